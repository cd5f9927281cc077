// The OpenGL draw sink over a primitive batcher and the overlay canvas.
#include "ogl2/oglsink.h"

#include "appearance/pen.h"
#include "core/mathdeg.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/pentex.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

GlDrawSink* gl(DrawSink* s) { return reinterpret_cast<GlDrawSink*>(s); }
bool ready(DrawSink* s) { return gl(s)->batch.start != nullptr; }
bool strokes(DrawSink* s) { return !(gl(s)->pass_flags & SINK_GL_NO_VECTORS) && ready(s); }
bool texts(DrawSink* s) { return !(gl(s)->pass_flags & SINK_GL_NO_TEXT) && gl(s)->graphics.cr; }

// Never skipped: a pen also picks the colour of what other passes draw.
void sink_gl_pen(DrawSink* s, int pen)
{
    if (pen > PEN_MAX_ID) return;
    if (ready(s)) {
        ogl2_batch_pen_set(&gl(s)->batch, pen, 1);
    } else {
        gl(s)->batch.pen = pen;
    }
}
void sink_gl_line_type(DrawSink* s, int line_type)
{
    if (strokes(s)) ogl2_batch_line_type_set(&gl(s)->batch, line_type);
}
void sink_gl_line_width(DrawSink* s, double width)
{
    if (gl(s)->pass_flags & SINK_GL_NO_VECTORS) return;
    const float w = float(std::max(1.0, std::trunc(width)));
    PrimBatcher* b = &gl(s)->batch;
    if (w == b->line_width) return;
    if (ready(s)) ogl2_batch_flush(b);
    b->line_width = w;
}
void sink_gl_move(DrawSink* s, double x, double y, double phase)
{
    if (strokes(s)) ogl2_batch_move_to_2d_dist(&gl(s)->batch, x, y, phase);
}
void sink_gl_line(DrawSink* s, double x, double y, double phase)
{
    if (strokes(s)) ogl2_batch_line_to_2d_dist(&gl(s)->batch, x, y, phase);
}
void sink_gl_triangle(DrawSink* s, double x1, double y1, double x2, double y2, double x3, double y3,
                      const TriangleFill* f)
{
    if (strokes(s)) ogl2_batch_fill_triangle(&gl(s)->batch, x1, y1, x2, y2, x3, y3, f);
}

void sink_gl_text(DrawSink* s, double x, double y, const TextDrawParams* p, TextExtentCache* cache)
{
    if (texts(s)) text_draw_gdiplus(&gl(s)->graphics, &gl(s)->transform, x, y, p, ogl2_pen_color_source(), cache, nullptr);
}
void sink_gl_text_block(DrawSink* s, double x, double y, const TextBlockParams* p, TextExtentCache* cache)
{
    if (texts(s)) text_draw_record(&gl(s)->graphics, &gl(s)->transform, x, y, p, ogl2_pen_color_source(), cache);
}

const DrawSinkTable kGlTable = {sink_gl_pen,  sink_gl_line_type, sink_gl_line_width, nullptr,
                                nullptr,      nullptr,           sink_gl_move,       sink_gl_line,
                                sink_gl_triangle, nullptr,       sink_gl_text,       sink_gl_text_block};

DrawSinkTable gl_table()
{
    DrawSinkTable t = kGlTable;
    t.move_to = sink_base_table()->move_to;
    t.line_to = sink_base_table()->line_to;
    return t;
}

}  // namespace

const DrawSinkTable* sink_gl_table()
{
    static const DrawSinkTable table = gl_table();
    return &table;
}

TextTransform sink_gl_text_transform(const ViewRect& rect, const ViewTransform& vt, double pen_scale)
{
    TextTransform t{};
    const double w = vt.x1 - vt.x0;
    t.offset_x = -vt.x0, t.offset_y = -vt.y0;
    t.pixels_per_unit = w != 0 ? rect.width / w : 1;
    t.pixels_per_text_unit = w != 0 && pen_scale != 0 ? rect.width / (w * pen_scale) : t.pixels_per_unit;
    const double c = math_cos_deg(vt.rotation), s = math_sin_deg(vt.rotation);
    const double xs[2] = {vt.x0, vt.x1}, ys[2] = {vt.y0, vt.y1};
    t.visible[0] = t.visible[1] = INFINITY;
    t.visible[2] = t.visible[3] = -INFINITY;
    for (double x : xs)
        for (double y : ys) {
            const double u = x * c + y * s, v = y * c - x * s;
            t.visible[0] = std::min(t.visible[0], u), t.visible[2] = std::max(t.visible[2], u);
            t.visible[1] = std::min(t.visible[1], v), t.visible[3] = std::max(t.visible[3], v);
        }
    t.visible[0] += t.offset_x, t.visible[2] += t.offset_x;
    t.visible[1] += t.offset_y, t.visible[3] += t.offset_y;
    return t;
}

int sink_gl_init(ProjectModel* model, GlDrawSink* sink, const DisplayRecord& display, OverlayCanvas* canvas,
                 const ViewRect& rect, const ViewTransform& transform)
{
    std::memset(sink, 0, sizeof *sink);
    sink_base_init(&sink->base);
    sink->base.table = sink_gl_table();
    sink->graphics = TextGraphics{canvas ? canvas->cr : nullptr, 0};
    sink->transform = sink_gl_text_transform(rect, transform, display.pen_scale);
    sink->pass_flags = display.pass_flags;
    return ogl2_batch_init_screen(model, &sink->batch, rect, transform, display);
}

void sink_gl_free(GlDrawSink* sink)
{
    ogl2_batch_free(&sink->batch);
    sink->graphics = TextGraphics{};
    sink->transform = TextTransform{};
    sink->pass_flags = 0;
    sink_clear(&sink->base);
}
