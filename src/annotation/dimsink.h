// The calls the dimension drawer makes on a draw sink, in one place so that they
// follow the sink interface.
#pragma once
#include "annotation/dimtab.h"
#include "annotation/drawsink.h"
#include "annotation/textparams.h"

// What the text operation of a sink receives from the dimension drawer: the run, its
// anchor in view coordinates and the measured-extent slot of the dimension.
struct DimSinkText {
    const TextDrawParams* params;
    double x, y;
    TextExtentCache* extent;
};

void dim_sink_pen(DrawSink* sink, int pen);
void dim_sink_line_type(DrawSink* sink, int line_type);
void dim_sink_line_width(DrawSink* sink, double width);
void dim_sink_segment(DrawSink* sink, const double* a, const double* b);
// Three corners a, b, c (x, y each), filled with the pen; edges are the sides an
// outline fallback draws (TriangleFill's edge flags).
void dim_sink_triangle(DrawSink* sink, int pen, const double* a, const double* b, const double* c, int edges);
void dim_sink_text(DrawSink* sink, const DimSinkText* text);
