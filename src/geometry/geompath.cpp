// The path walk of draw sinks: moves and lines that carry the length walked since the
// last move, so that dashed line types continue their pattern round the corners of a
// polyline.
#include "annotation/drawsink.h"
#include "geometry/geombox.h"
#include "geometry/intersect.h"

void geom_polyline_start(DrawSink* sink, double x, double y)
{
    sink->table->move_phase(sink, x, y, 0.0);
    sink->x = x, sink->y = y, sink->length = 0.0;
}

void geom_polyline_step(DrawSink* sink, double x, double y)
{
    const double length = sink->length + geom_hypot2(x - sink->x, y - sink->y);
    sink->table->line_phase(sink, x, y, length);
    sink->x = x, sink->y = y, sink->length = length;
}
