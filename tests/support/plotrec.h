// A plot device for tests: every position logs its call with its arguments, then runs the
// generic operation where there is one (so clipped and dashed strokes still reach
// positions 21 and 22). Any position can be left absent.
#pragma once
#include "annotation/drawsink.h"
#include "annotation/textparams.h"
#include "plot/plotdev.h"

#include <functional>
#include <string>
#include <vector>

namespace plottest {

// One logged call: pos is the index of the device position, args holds its numbers in parameter
// order, with ints widened to double. Positions that take a struct log selected fields instead, so
// read the matching lambda in fill() before indexing args. The strings are copies and stay valid
// after the call returns.
struct PlotCall {
    int pos;
    std::vector<double> args;
    std::u16string text;  // of a text run or block, a picture file
    std::u16string face;  // of a text run or block
};

// The context handed out points at table_, whose lambdas log a call and then forward it to
// generic_ with the same context. A generic operation that calls the device again therefore comes
// back through table_ and is logged after the call that caused it.
class PlotRecorder {
public:
    explicit PlotRecorder(ProjectModel* model)
    {
        // The base is initialised first, and only then is its device pointed at table_. The
        // generic table is copied by value, so a lambda can still forward to it while the
        // context's own device is the recording one.
        plotdev_init_base(&ctx_.base, model);
        ctx_.owner = this;
        generic_ = *plotdev_generic();
        fill();
        ctx_.base.device = &table_;
    }
    // Releases what plotdev_init_base set up, so the context must not be used once the recorder is
    // gone.
    ~PlotRecorder() { plotdev_free_base(&ctx_.base); }
    // Copying is off because ctx_ holds pointers to this very object, owner and device; a copy
    // would log into the original.
    PlotRecorder(const PlotRecorder&) = delete;
    PlotRecorder& operator=(const PlotRecorder&) = delete;

    // Use only this pointer with the recorder's table: the lambdas cast it back to Ctx to find
    // their recorder.
    PlotContext* context() { return &ctx_.base; }
    // Leaves a position out of the table.
    void drop(int pos) { reinterpret_cast<void (**)()>(&table_)[pos] = nullptr; }
    // The answer of position 0.
    int kind = 1;
    // The answer of position 28 (-1: the picture cannot be loaded).
    int image_answer = 0;
    // Called after each call is logged.
    std::function<void(const PlotCall&)> on_call;

    // Grows in call order and is never cleared here; a test that wants only later calls clears it
    // itself.
    std::vector<PlotCall> calls;
    std::vector<int> positions() const
    {
        std::vector<int> v;
        for (const PlotCall& c : calls) v.push_back(c.pos);
        return v;
    }
    // The calls at one position.
    std::vector<PlotCall> at(int pos) const
    {
        std::vector<PlotCall> v;
        for (const PlotCall& c : calls)
            if (c.pos == pos) v.push_back(c);
        return v;
    }

private:
    // base must stay the first member: of() casts a PlotContext pointer straight to Ctx, which
    // works only while both share one address.
    struct Ctx {
        PlotContext base;
        PlotRecorder* owner;
    };
    Ctx ctx_{};
    PlotDevice table_{};
    PlotDevice generic_{};

    static PlotRecorder& of(PlotContext* c) { return *reinterpret_cast<Ctx*>(c)->owner; }
    static const PlotDevice& gen(PlotContext* c) { return of(c).generic_; }
    static void log(PlotContext* c, int pos, std::vector<double> args, std::u16string text = {},
                    std::u16string face = {})
    {
        // The entry is stored before on_call runs, so the callback already finds it in calls. Its
        // reference points into the vector and holds only until another call is logged, which
        // matters if the callback draws.
        PlotRecorder& r = of(c);
        r.calls.push_back({pos, std::move(args), std::move(text), std::move(face)});
        if (r.on_call) r.on_call(r.calls.back());
    }
    using D = double;

    void fill()
    {
        // The lambdas capture nothing, as they must convert to plain function pointers; the
        // context argument is their one way to the recorder. Where a lambda forwards, it logs
        // first, which puts the outer call ahead of the nested ones.
        PlotDevice& t = table_;
        // The comma yields its last operand. kind is read after log, so an on_call handler can
        // still change this answer.
        t.kind = [](PlotContext* c) { return log(c, 0, {}), of(c).kind; };
        t.begin_page = [](PlotContext* c, int s) { return log(c, 1, {D(s)}), gen(c).begin_page(c, s); };
        t.end_page = [](PlotContext* c, int s) { log(c, 2, {D(s)}), gen(c).end_page(c, s); };
        t.view_element = [](PlotContext* c, int s, int e) { log(c, 3, {D(s), D(e)}); };
        t.text_element = [](PlotContext* c, int s, int e) { log(c, 4, {D(s), D(e)}); };
        t.bitmap_element = [](PlotContext* c, int s, int e) { log(c, 5, {D(s), D(e)}); };
        t.section_element = [](PlotContext* c, int s, int e) { log(c, 6, {D(s), D(e)}); };
        t.partial_view_element = [](PlotContext* c, int s, int e) { log(c, 7, {D(s), D(e)}); };
        t.graphics_element = [](PlotContext* c, int s, int e) { log(c, 8, {D(s), D(e)}); };
        t.dimension_element = [](PlotContext* c, int s, int e) { log(c, 9, {D(s), D(e)}); };
        t.list_table_element = [](PlotContext* c, int s, int e) { log(c, 10, {D(s), D(e)}); };
        t.partset_view_element = [](PlotContext* c, int s, int e) { log(c, 11, {D(s), D(e)}); };
        t.clip_push = [](PlotContext* c, const PlotClipShape* k) {
            log(c, 12, {D(k->kind), k->cx, k->cy, k->width, k->height, k->angle});
            return gen(c).clip_push(c, k);
        };
        t.clip_pop = [](PlotContext* c, int d) { log(c, 13, {D(d)}), gen(c).clip_pop(c, d); };
        // Only logged, like extra_value, the element positions and the final drawing positions;
        // nothing is forwarded, unlike line_type.
        t.pen = [](PlotContext* c, int p) { log(c, 14, {D(p)}); };
        t.line_type = [](PlotContext* c, int l) { log(c, 15, {D(l)}), gen(c).line_type(c, l); };
        t.extra_value = [](PlotContext* c, int v) { log(c, 16, {D(v)}); };
        t.move_dashed = [](PlotContext* c, D x, D y, D d) { log(c, 17, {x, y, d}), gen(c).move_dashed(c, x, y, d); };
        t.draw_dashed = [](PlotContext* c, D x, D y, D d) { log(c, 18, {x, y, d}), gen(c).draw_dashed(c, x, y, d); };
        t.move_clipped = [](PlotContext* c, D x, D y) { log(c, 19, {x, y}), gen(c).move_clipped(c, x, y); };
        t.draw_clipped = [](PlotContext* c, D x, D y) { log(c, 20, {x, y}), gen(c).draw_clipped(c, x, y); };
        t.device_move = [](PlotContext* c, D x, D y) { log(c, 21, {x, y}); };
        t.device_line = [](PlotContext* c, D x, D y) { log(c, 22, {x, y}); };
        t.dot = [](PlotContext* c, D x, D y) { log(c, 23, {x, y}); };
        t.fill_triangle = [](PlotContext* c, D x1, D y1, D x2, D y2, D x3, D y3, const TriangleFill* f) {
            // A null fill is logged as pen 0.
            log(c, 24, {x1, y1, x2, y2, x3, y3, D(f ? f->pen : 0)});
        };
        // The count, then each corner's point, then the fill's pen and edge flags.
        t.fill_polygon = [](PlotContext* c, int n, const int* k, const double* p, const TriangleFill* f) {
            // k selects corners from p, which holds x, y pairs: k[i] = 2 reads p[4] and p[5]. A
            // triangle thus logs 1 + 6 + 2 = 9 numbers.
            std::vector<double> v{D(n)};
            for (int i = 0; i < n; ++i) v.push_back(p[2 * k[i]]), v.push_back(p[2 * k[i] + 1]);
            v.push_back(D(f ? f->pen : 0)), v.push_back(D(f ? f->edges : 0));
            log(c, 25, v);
        };
        t.text_run = [](PlotContext* c, D x, D y, const TextDrawParams* p, TextExtentCache*) {
            log(c, 26, {x, y, D(p->anchor_kind), p->height, p->width_value, D(p->pen)},
                p->text ? p->text : u"", p->face ? p->face : u"");
        };
        t.text_block = [](PlotContext* c, D x, D y, const TextBlockParams* p, TextExtentCache*) {
            log(c, 27, {x, y, D(p->anchor_kind), p->height, p->width_value, D(p->pen), p->angle, p->block_width},
                p->text ? p->text : u"", p->face ? p->face : u"");
        };
        t.image_file = [](PlotContext* c, D x, D y, D w, D h, D a, const char16_t* f, int filter) {
            log(c, 28, {x, y, w, h, a, D(filter)}, f ? f : u"");
            // Read after logging, so on_call can choose the answer for each picture.
            return of(c).image_answer;
        };
        t.image_pixels = [](PlotContext* c, D x, D y, D w, D h, D a, const ImageInfo*, const uint8_t*, int filter) {
            log(c, 29, {x, y, w, h, a, D(filter)});
        };
    }
};

}  // namespace plottest
