// Parts-list table drawing through the device table.
#include "plot/plottabledraw.h"

#include "annotation/drawsink.h"
#include "annotation/textparams.h"
#include "plot/plotdev.h"
#include "plot/plotsink.h"

void plot_table_line(PlotContext* c, int pen, double x0, double y0, double x1, double y1)
{
    // Pen 0 means no line. Returning before the device is touched also leaves the pen selected
    // earlier in force.
    if (!c || pen == 0) return;
    c->device->pen(c, pen);
    c->device->move_clipped(c, x0, y0);
    c->device->draw_clipped(c, x1, y1);
}

void plot_table_text_run(PlotContext* c, double x, double y, const TextDrawParams* text)
{
    // text_run is an optional device entry, so a device without it draws no run. The final null is
    // the extent cache: table texts own no slot for one.
    if (c && c->device->text_run) c->device->text_run(c, x, y, text, nullptr);
}

TextBlockParams plot_table_block_params(const TextDrawParams* text, double width)
{
    // Value-initialised, so a field not copied below stays zero. text is read unchecked here; the
    // block drawing function tests it for null first.
    TextBlockParams block{};
    block.text = text->text;
    block.anchor_kind = text->anchor_kind;
    block.face = text->face;
    block.font_size = text->font_size;
    block.height = text->height;
    block.width_value = text->width_value;
    block.bold = text->bold;
    block.italic = text->italic;
    block.angle = text->angle;
    block.pen = text->pen;
    block.block_width = width;
    return block;
}

void plot_table_text_block(PlotContext* c, double x, double y, const TextDrawParams* text, double width)
{
    if (!c || !c->device->text_block || !text || text->pen == 0) return;
    const TextBlockParams block = plot_table_block_params(text, width);
    c->device->text_block(c, x, y, &block, nullptr);
}

void plot_fill_rect(PlotContext* c, int fill, double x0, double x1, double y0, double y1)
{
    if (!c || fill == 0) return;
    // One polygon where the device has it: two triangles leave a seam along the diagonal
    // once the fill is rasterised with anti-aliasing.
    PlotDrawSink sink;
    // Sets the sink up over the device; every path from here reaches the matching clear at the
    // end.
    sink_plot_init(&sink, c);
    TriangleFill f{};
    f.pen = fill;
    f.edges = 7;
    // Corners run around the rectangle, although the parameters come as x0, x1, y0, y1: a call
    // with 0, 10, 0, 5 gives (0,0), (10,0), (10,5), (0,5).
    const double points[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    const int corners[4] = {0, 1, 2, 3};
    const DrawSinkTable* t = sink.base.table;
    // A missing polygon entry and one that returns 0 both lead to the two triangles, which share
    // the diagonal from (x0,y0) to (x1,y1).
    if (!t->polygon || !t->polygon(&sink.base, 4, corners, points, &f)) {
        t->triangle(&sink.base, x0, y0, x1, y0, x1, y1, &f);
        t->triangle(&sink.base, x0, y0, x1, y1, x0, y1, &f);
    }
    sink_plot_clear(&sink);
}

int plot_table_clip_push(PlotContext* c, const PlotClipShape* shape)
{
    // Gives 0 when nothing could be pushed; otherwise the device's depth, to be handed back to the
    // pop.
    return c && c->device->clip_push ? c->device->clip_push(c, shape) : 0;
}

void plot_table_clip_pop(PlotContext* c, int depth)
{
    if (c && c->device->clip_pop) c->device->clip_pop(c, depth);
}
