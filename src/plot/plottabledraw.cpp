// Parts-list table drawing through the device table. Text blocks and filled shapes
// take the draw sinks' fill and block records, which this device layer does not define
// yet: until they land, blocks and fills are laid out but not drawn.
#include "plot/plottabledraw.h"

#include "annotation/textparams.h"
#include "plot/plotdev.h"

void plot_table_line(PlotContext* c, int pen, double x0, double y0, double x1, double y1)
{
    if (!c || pen == 0) return;
    c->device->pen(c, pen);
    c->device->move_clipped(c, x0, y0);
    c->device->draw_clipped(c, x1, y1);
}

void plot_table_text_run(PlotContext* c, double x, double y, const TextDrawParams* text)
{
    if (c && c->device->text_run) c->device->text_run(c, x, y, text, nullptr);
}

void plot_table_text_block(PlotContext*, double, double, const TextDrawParams*, double) {}

void plot_fill_rect(PlotContext*, int, double, double, double, double) {}

int plot_table_clip_push(PlotContext* c, const PlotClipShape* shape)
{
    return c && c->device->clip_push ? c->device->clip_push(c, shape) : 0;
}

void plot_table_clip_pop(PlotContext* c, int depth)
{
    if (c && c->device->clip_pop) c->device->clip_pop(c, depth);
}
