#include "plot/plothpgl.h"

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "annotation/textparams.h"
#include "appearance/pen.h"
#include "core/enc.h"
#include "core/mathdeg.h"
#include "core/memheap.h"

#include <cmath>
#include <string>

namespace {

constexpr double kTiny = 1.0 / 1048576.0;  // 2^-20

HpglContext* hp(PlotContext* c) { return reinterpret_cast<HpglContext*>(c); }

void put(PlotContext* c, int rc)
{
    if (rc < 0 && hp(c)->status == 0) hp(c)->status = rc;
}

template <class... A>
void out(PlotContext* c, const char* format, A... args)
{
    put(c, plot_out_printf(&hp(c)->out, format, args...));
}

void pen_select(PlotContext* c, int pen)
{
    if (pen == c->pen) return;
    out(c, "SP%d;\n", pen);
    c->pen = pen;
}

// LB with the text as the stream's characters, UTF-8, up to the end; an end-of-text
// character inside the text would end the label early and is left out.
void label(PlotContext* c, const char16_t* text, size_t n)
{
    size_t length = 0;
    while (length < n && text[length]) ++length;
    char small[256];
    char* utf8 = str_wide_to_utf8_buf(text, ptrdiff_t(length), small, sizeof small);
    std::string s = "LB";
    for (const char* p = utf8; p && *p; ++p)
        if (*p != '\x03') s += *p;
    if (utf8 != small) mem_heap_free(utf8);
    s += "\x03;\n";
    put(c, plot_out_bytes(&hp(c)->out, s.data(), s.size()));
}

// The head shared by runs and blocks: label origin, pen, character size and direction.
void text_head(PlotContext* c, int anchor, int pen, double height, double width_value, double angle)
{
    out(c, "LO%d;\n", hpgl_label_origin(anchor));
    pen_select(c, pen);
    const double h = height * 0.1;
    const double w = std::fabs(width_value) > kTiny ? h * width_value : h * 0.6;
    out(c, "SI%.2lf,%.2lf;\n", w, h);
    // A direction a hair below zero would print as -0.00.
    auto snap = [](double v) { return std::fabs(v) < 0.005 ? 0.0 : v; };
    out(c, "DI%.2lf,%.2lf;\n", snap(math_cos_deg(angle)), snap(math_sin_deg(angle)));
}

}  // namespace

int hpgl_label_origin(int anchor_kind)
{
    switch (anchor_kind) {
    case 12: return 1;
    case 15: return 4;
    case 18: return 7;
    default: return anchor_kind;
    }
}

int hpgl_begin_page(PlotContext* c, int sheet)
{
    double w = 0, h = 0;
    sheet_paper_size(c->model, sheet, &w, &h);
    const int W = int(w), H = int(h);
    for (const char* s : {"IN;\n", "SP0;\n", "CT;\n", "LT;\n", "PA;\n", "PU;\n", "RO0;\n"}) out(c, "%s", s);
    c->pen = 0;
    for (int p = 1; p <= pen_count(); ++p) {
        double r = 0, g = 0, b = 0;
        sheet_pen_colour(c->model, sheet, p, &r, &g, &b);
        out(c, "PW%.2lf,%d;\n", sheet_pen_width(c->model, sheet, p), p);
        out(c, "PC%d,%.2lf,%.2lf,%.2lf;\n", p, r * 255, g * 255, b * 255);
    }
    out(c, "IP%d,%d,%d,%d;\n", 0, 0, W, H);
    out(c, "SC%d,%d,%d,%d;\n", 0, W, 0, H);
    return plotdev_begin_page(c, sheet);
}

void hpgl_end_page(PlotContext* c, int sheet)
{
    plotdev_end_page(c, sheet);
    out(c, "PU;\n");
    out(c, "SP0;\n");
    c->pen = 0;
}

void hpgl_select_pen(PlotContext* c, int pen) { pen_select(c, pen); }

void hpgl_move(PlotContext* c, double x, double y) { out(c, "PU%.4lf,%.4lf;\n", x, y); }

void hpgl_draw(PlotContext* c, double x, double y) { out(c, "PD%.4lf,%.4lf;\n", x, y); }

void hpgl_text_run(PlotContext* c, double x, double y, const TextDrawParams* t, TextExtentCache*)
{
    if (!t || !t->text) return;
    const double angle = t->axes_explicit ? math_direction_deg(t->x_axis[0], t->x_axis[1]) : t->angle;
    text_head(c, t->anchor_kind, t->pen, t->height, t->width_value, angle);
    // The offset is in millimetres along the text's own axes.
    const double co = math_cos_deg(angle), si = math_sin_deg(angle);
    const double dx = 40 * (t->offset_x * co - t->offset_y * si), dy = 40 * (t->offset_x * si + t->offset_y * co);
    out(c, "PU%.2lf,%.2lf;\n", x + dx, y + dy);
    label(c, t->text, std::u16string::npos);
}

void hpgl_text_block(PlotContext* c, double x, double y, const TextBlockParams* t, TextExtentCache*)
{
    if (!t || !t->text) return;
    text_head(c, t->anchor_kind, t->pen, t->height, t->width_value, t->angle);
    out(c, "PU%.2lf,%.2lf;\n", x, y);
    // Lines end at a line feed; a carriage return before it is not part of the line.
    const std::u16string text(t->text);
    size_t from = 0;
    for (int line = 0; from <= text.size(); ++line) {
        size_t end = text.find(u'\n', from);
        if (end == std::u16string::npos) end = text.size();
        size_t n = end - from;
        if (n > 0 && text[from + n - 1] == u'\r') --n;
        if (line > 0) out(c, "CP0,-%d;\n", line);
        label(c, text.data() + from, n);
        out(c, "PU%.2lf,%.2lf;\n", x, y);
        from = end + 1;
    }
}

const PlotDevice* plotdev_hpgl()
{
    static const PlotDevice table = [] {
        PlotDevice d = *plotdev_generic();
        // A plotter draws neither partial views nor picture files.
        d.kind = plotdev_paper_kind;
        d.partial_view_element = nullptr;
        d.image_file = nullptr;
        d.begin_page = hpgl_begin_page;
        d.end_page = hpgl_end_page;
        d.pen = hpgl_select_pen;
        d.device_move = hpgl_move;
        d.device_line = hpgl_draw;
        d.text_run = hpgl_text_run;
        d.text_block = hpgl_text_block;
        return d;
    }();
    return &table;
}

void plotdev_hpgl_init(HpglContext* c, ProjectModel* model, const PlotOutput& output)
{
    plotdev_init_base(&c->base, model);
    c->base.device = plotdev_hpgl();
    c->out = output;
    c->status = 0;
}
