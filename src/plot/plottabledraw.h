// The drawing calls of parts-list tables, kept in one place: lines, text runs, text
// blocks and cell fills through the plot device.
#pragma once

struct PlotContext;
struct TextDrawParams;
struct TextBlockParams;
struct PlotClipShape;

void plot_table_line(PlotContext* c, int pen, double x0, double y0, double x1, double y1);
void plot_table_text_run(PlotContext* c, double x, double y, const TextDrawParams* text);
// The list texts above and below the table, wrapped to width (millimetres); the block
// params are the ones the layout measures.
TextBlockParams plot_table_block_params(const TextDrawParams* text, double width);
void plot_table_text_block(PlotContext* c, double x, double y, const TextDrawParams* text, double width);
// Fills a rectangle through the plot sink: one polygon, or two triangles where the
// device has no polygon fill; nothing for fill 0 or no context.
void plot_fill_rect(PlotContext* c, int fill, double x0, double x1, double y0, double y1);
// Clips the cell texts to their column (device positions 12 and 13).
int plot_table_clip_push(PlotContext* c, const PlotClipShape* shape);
void plot_table_clip_pop(PlotContext* c, int depth);
