// The plot adapter sink. Points are transformed into the sheet on the way through;
// what the device lacks (filled triangles, filled polygons) falls back or reports so.
#include "plot/plotsink.h"

#include "annotation/textparams.h"
#include "core/membuf.h"
#include "plot/plotdev.h"

#include <cstring>
#include <initializer_list>

namespace {

PlotDrawSink* ps(DrawSink* s) { return reinterpret_cast<PlotDrawSink*>(s); }
const PlotDevice* dev(DrawSink* s) { return ps(s)->context->device; }

void place(const PlotDrawSink* s, double x, double y, double* ox, double* oy)
{
    *ox = (x * s->cosine - y * s->sine) * s->scale + s->offset_x;
    *oy = (x * s->sine + y * s->cosine) * s->scale + s->offset_y;
}

void sink_plot_pen(DrawSink* s, int pen)
{
    ps(s)->pen = pen;
    dev(s)->pen(ps(s)->context, pen);
}
void sink_plot_line_type(DrawSink* s, int line_type)
{
    ps(s)->line_type = line_type;
    dev(s)->line_type(ps(s)->context, line_type);
}
void sink_plot_line_width(DrawSink*, double) {}
void sink_plot_extra(DrawSink* s, int value)
{
    if (dev(s)->extra_value) dev(s)->extra_value(ps(s)->context, value);
}
void sink_plot_move(DrawSink* s, double x, double y, double phase)
{
    double px, py;
    place(ps(s), x, y, &px, &py);
    dev(s)->move_dashed(ps(s)->context, px, py, phase * ps(s)->scale);
}
void sink_plot_line(DrawSink* s, double x, double y, double phase)
{
    double px, py;
    place(ps(s), x, y, &px, &py);
    dev(s)->draw_dashed(ps(s)->context, px, py, phase * ps(s)->scale);
}

// The flagged edges as clipped lines in the fill's pen, solid; the sink's pen and line
// type afterwards.
void outline(PlotDrawSink* s, const double (*c)[2], int pen, int edges)
{
    PlotContext* ctx = s->context;
    const PlotDevice* d = ctx->device;
    d->pen(ctx, pen);
    d->line_type(ctx, 1);
    if (edges & 1) d->move_clipped(ctx, c[0][0], c[0][1]), d->draw_clipped(ctx, c[1][0], c[1][1]);
    else if (edges & 2) d->move_clipped(ctx, c[1][0], c[1][1]);
    if (edges & 2) d->draw_clipped(ctx, c[2][0], c[2][1]);
    else if (edges & 4) d->move_clipped(ctx, c[2][0], c[2][1]);
    if (edges & 4) d->draw_clipped(ctx, c[0][0], c[0][1]);
    d->pen(ctx, s->pen);
    d->line_type(ctx, s->line_type);
}

void sink_plot_triangle(DrawSink* s, double x1, double y1, double x2, double y2, double x3, double y3,
                        const TriangleFill* f)
{
    double c[3][2];
    place(ps(s), x1, y1, &c[0][0], &c[0][1]);
    place(ps(s), x2, y2, &c[1][0], &c[1][1]);
    place(ps(s), x3, y3, &c[2][0], &c[2][1]);
    if (dev(s)->fill_triangle) {
        dev(s)->fill_triangle(ps(s)->context, c[0][0], c[0][1], c[1][0], c[1][1], c[2][0], c[2][1], f);
        return;
    }
    outline(ps(s), c, f->pen, f->edges);
}

// The caller's points stay as they are: a point shared by two polygons would otherwise
// move twice, and the caller's triangle fallback would transform them again.
int sink_plot_polygon(DrawSink* s, int count, const int* indexes, const double* points, const TriangleFill* f)
{
    if (!dev(s)->fill_polygon || count < 1) return 0;
    int last = 0;
    for (int i = 0; i < count; ++i) {
        if (indexes[i] < 0) return 0;
        if (indexes[i] > last) last = indexes[i];
    }
    MemBuffer<double> copy(2 * (int64_t(last) + 1));
    if (!copy.p) return 0;
    for (int i = 0; i < count; ++i) {
        const int k = indexes[i];
        place(ps(s), points[2 * k], points[2 * k + 1], &copy.p[2 * k], &copy.p[2 * k + 1]);
    }
    dev(s)->fill_polygon(ps(s)->context, count, indexes, copy.p, f);
    return 1;
}

// Texts turn with the sheet; their height and size do not scale.
void sink_plot_text(DrawSink* s, double x, double y, const TextDrawParams* p, TextExtentCache* cache)
{
    if (!dev(s)->text_run) return;
    TextDrawParams turned = *p;
    const PlotDrawSink* a = ps(s);
    turned.angle += a->angle;
    for (double* axis : {turned.x_axis, turned.y_axis}) {
        const double u = axis[0], v = axis[1];
        axis[0] = u * a->cosine - v * a->sine;
        axis[1] = u * a->sine + v * a->cosine;
    }
    double px, py;
    place(a, x, y, &px, &py);
    dev(s)->text_run(a->context, px, py, &turned, cache);
}
void sink_plot_text_block(DrawSink* s, double x, double y, const TextBlockParams* p, TextExtentCache* cache)
{
    if (!dev(s)->text_block) return;
    TextBlockParams turned = *p;
    turned.angle += ps(s)->angle;
    double px, py;
    place(ps(s), x, y, &px, &py);
    dev(s)->text_block(ps(s)->context, px, py, &turned, cache);
}

DrawSinkTable plot_table()
{
    DrawSinkTable t = {sink_plot_pen,        sink_plot_line_type, sink_plot_line_width, sink_plot_extra,
                       nullptr,              nullptr,             sink_plot_move,       sink_plot_line,
                       sink_plot_triangle,   sink_plot_polygon,   sink_plot_text,       sink_plot_text_block};
    t.move_to = sink_base_table()->move_to;
    t.line_to = sink_base_table()->line_to;
    return t;
}

}  // namespace

const DrawSinkTable* sink_plot_table()
{
    static const DrawSinkTable table = plot_table();
    return &table;
}

void sink_plot_init(PlotDrawSink* sink, PlotContext* context)
{
    std::memset(sink, 0, sizeof *sink);
    sink_base_init(&sink->base);
    sink->base.table = sink_plot_table();
    sink->context = context;
    sink->scale = 1;
    sink->cosine = 1;
}

void sink_plot_clear(PlotDrawSink* sink)
{
    sink->context = nullptr;
    sink->scale = 0;
    sink->offset_x = sink->offset_y = 0;
    sink_clear(&sink->base);
}
