// Part labels of boards in plan and axonometric views: a numbered circle (or a 270-degree
// arc with two ticks for a second programme) with the board's name and size above an
// underline and its description below. The list is built for one drawing and freed
// after it; every point in it is already projected into view coordinates.
#pragma once
#include <cstdint>

#include "annotation/textparams.h"

struct DrawSink;
struct ViewTransform;

struct PartLabelText {
    char16_t* text;  // owned; null or empty is not drawn
    double x, y;
    double angle;
    int32_t anchor_kind;
    double height;  // handed to the text drawer
};

struct PartLabelItem {
    int32_t flat_value;  // 1..4
    int32_t text_count;  // 3 or 4
    int32_t circle, arc;
    PartLabelText texts[4];
    double cx, cy;    // projected centre
    double radius;    // in the label plane
    int32_t segments;  // of the full circle
    double arc_start, arc_sweep;
    int32_t line_count;
    double lines[3][4];  // x1, y1, x2, y2, projected
    int32_t axes;        // texts run along the projected axes below (views other than plan)
    double x_axis[2], y_axis[2];
};

struct PartLabelList {
    int32_t count;
    int32_t capacity;
    PartLabelItem* items;  // owned, 1-based
    int32_t line_pen, text_pen;
    double width_ratio;
    int32_t bold, italic;
    char16_t face[32];
};

// A text run of a label list's face, width, style and pen, the rest zero (font size 0).
TextDrawParams label_text_params(const char16_t* face, double width_value, int bold, int italic, int pen);

// Circles and arcs about a projected centre c with their rim offsets r (cos t, sin t)
// in the label plane: as they are in a plan view, projected through vt otherwise. Arcs
// run in 144 steps from start to start + sweep (degrees).
void sink_draw_plane_circle(DrawSink* sink, double cx, double cy, double r, int segments);
void sink_draw_plane_arc(DrawSink* sink, double cx, double cy, double r, double start, double sweep);
void sink_draw_projected_circle(DrawSink* sink, const ViewTransform* vt, double cx, double cy, double r);
void sink_draw_projected_arc(DrawSink* sink, const ViewTransform* vt, double cx, double cy, double r, double start,
                             double sweep);
// An offset (dx, dy) in the label plane as a view-coordinate offset.
void label_offset_project(const ViewTransform* vt, double dx, double dy, double* sx, double* sy);
// The direction of (dx, dy) in the view as a unit vector out[2] ((0, 0) when it has none):
// the text axes of labels outside plan views.
void label_axis_project(const ViewTransform* vt, double dx, double dy, double* out);
