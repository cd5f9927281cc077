// The plot adapter sink: annotation drawing turned, scaled and shifted onto a sheet and
// handed to the positions of a plot device.
#pragma once
#include <cstdint>

#include "annotation/drawsink.h"

struct PlotContext;

struct PlotDrawSink {
    DrawSink base;  // first: the drawers see a DrawSink*
    PlotContext* context;
    int32_t pen, line_type;  // the last set, restored after an outline fallback
    // x' = (x cos - y sin) scale + offset x, y' = (x sin + y cos) scale + offset y.
    double scale;
    double offset_x, offset_y;  // plot units
    double angle;               // degrees; texts turn by it
    double sine, cosine;
};

const DrawSinkTable* sink_plot_table();
// Zeroes the adapter, then the table, the context, scale 1 and no turn or shift. The
// caller sets the transform fields afterwards.
void sink_plot_init(PlotDrawSink* sink, PlotContext* context);
void sink_plot_clear(PlotDrawSink* sink);
