#include "annotation/dimsink.h"

void dim_sink_pen(DrawSink* sink, int pen) { sink->table->set_pen(sink, pen); }
void dim_sink_line_type(DrawSink* sink, int line_type) { sink->table->set_line_type(sink, line_type); }
void dim_sink_line_width(DrawSink* sink, double width) { sink->table->set_line_width(sink, width); }

void dim_sink_segment(DrawSink* sink, const double* a, const double* b)
{
    sink->table->move_to(sink, a[0], a[1]);
    sink->table->line_to(sink, b[0], b[1]);
}

void dim_sink_triangle(DrawSink* sink, int pen, const double* a, const double* b, const double* c, int edges)
{
    TriangleFill fill{};
    fill.pen = pen;
    fill.edges = edges;
    sink->table->triangle(sink, a[0], a[1], b[0], b[1], c[0], c[1], &fill);
}

void dim_sink_text(DrawSink* sink, const DimSinkText* text)
{
    sink->table->text(sink, text->x, text->y, text->params, text->extent);
}
