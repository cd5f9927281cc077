// The OpenGL draw sink over a primitive batcher.
#include "ogl2/oglsink.h"

#include <cstring>

namespace {

PrimBatcher* batch(DrawSink* s) { return &reinterpret_cast<GlDrawSink*>(s)->batch; }
bool ready(DrawSink* s) { return batch(s)->start != nullptr; }

void set_pen(DrawSink* s, int pen)
{
    if (ready(s)) ogl2_batch_pen_set(batch(s), pen, 1);
}
void set_line_type(DrawSink* s, int line_type)
{
    if (ready(s)) ogl2_batch_line_type_set(batch(s), line_type);
}
void move_to(DrawSink* s, double x, double y)
{
    s->x = x, s->y = y, s->length = 0;
    if (ready(s)) ogl2_batch_move_to_2d(batch(s), x, y);
}
void line_to(DrawSink* s, double x, double y)
{
    s->x = x, s->y = y;
    if (ready(s)) ogl2_batch_line_to_2d(batch(s), x, y);
}
void move_phase(DrawSink* s, double x, double y, double length)
{
    s->x = x, s->y = y, s->length = length;
    if (ready(s)) ogl2_batch_move_to_2d_dist(batch(s), x, y, length);
}
void line_phase(DrawSink* s, double x, double y, double length)
{
    s->x = x, s->y = y, s->length = length;
    if (ready(s)) ogl2_batch_line_to_2d_dist(batch(s), x, y, length);
}
void triangle(DrawSink* s, const double* c)
{
    if (!ready(s)) return;
    const TexturedTriangleDesc pen_only{batch(s)->pen, nullptr, nullptr, nullptr, {}};
    ogl2_batch_textured_triangle(batch(s), c[0], c[1], c[2], c[3], c[4], c[5], pen_only);
}
// A fan over the listed points (convex polygons, as the drawers give them).
void polygon(DrawSink* s, int count, const int* index, const double* p)
{
    if (!ready(s) || count < 3) return;
    for (int k = 1; k + 1 < count; ++k) {
        const double c[6] = {p[2 * index[0]], p[2 * index[0] + 1], p[2 * index[k]],
                             p[2 * index[k] + 1], p[2 * index[k + 1]], p[2 * index[k + 1] + 1]};
        triangle(s, c);
    }
}
// Widths follow the pens; texts and extras arrive with their drawers.
void set_line_width(DrawSink*, double) {}
void extra(DrawSink*, const void*) {}
void text(DrawSink*, const void*) {}
void text_item(DrawSink*, const void*) {}

} // namespace

int sink_gl_init(ProjectModel* model, GlDrawSink* sink, const DisplayRecord& display, OverlayCanvas* canvas,
                 const ViewRect& rect, const ViewTransform& transform)
{
    std::memset(sink, 0, sizeof *sink);
    sink->table = DrawSinkTable{set_pen, set_line_type, set_line_width, extra, move_to, line_to, move_phase,
                                line_phase, triangle, polygon, text, text_item};
    sink->base.table = &sink->table;
    if (canvas) ogl2_canvas_text_context_init(&sink->text, canvas, &rect, &transform);
    return ogl2_batch_init_screen(model, &sink->batch, rect, transform, display);
}

void sink_gl_free(GlDrawSink* sink) { ogl2_batch_free(&sink->batch); }
