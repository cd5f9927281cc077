// The base table of draw sinks.
#include "annotation/drawsink.h"

#include "geometry/geombox.h"

namespace {

const DrawSinkTable kBase = {nullptr, nullptr, nullptr, nullptr, geom_polyline_start, geom_polyline_step,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

void sink_clear(DrawSink* sink) { *sink = DrawSink{nullptr, 0, 0, 0}; }

void sink_base_init(DrawSink* sink) { *sink = DrawSink{&kBase, 0, 0, 0}; }

const DrawSinkTable* sink_base_table() { return &kBase; }
