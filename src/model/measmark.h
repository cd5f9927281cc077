// The measuring tool's marker segments that stay in the view after a measurement (the
// radius command's circles), in the model's interaction state.
#pragma once
#include <cstdint>

#include "core/mathvec.h"

struct ProjectModel;

// With screen_sized set, end - start is a direction in units of 70 screen pixels.
struct MeasureSegment {
    Point3 start;
    Point3 end;
    int32_t pen1, pen2;
    int32_t style1, style2;  // passed to the line shader as they are
    float dash_start;
    int32_t screen_sized;
    int32_t reserved[2];
};
using MeasureMarkerSeg = MeasureSegment;

struct MeasureSegmentList {
    int32_t count;
    int32_t last;  // 1-based, item 0 unused
    MeasureSegment* items;
};

// The growth rule of the measurement list, for arrays of segment-sized items.
int measure_seg_array_resize(MeasureSegment** items, int32_t* last, int64_t n);
int measure_seg_count_get(ProjectModel* model);
// Segment n (1-based); a zero segment outside 1..count.
void measure_marker_copy(ProjectModel* model, MeasureMarkerSeg* out, int n);
// The model's segments: the new count, or -1 when the list cannot grow.
int measure_marker_add(ProjectModel* model, const MeasureMarkerSeg* seg);
// An n-segment circle about centre and axis, each segment a copy of the template;
// a segment the list cannot take is left out.
void measure_marker_circle_add(ProjectModel* model, const Point3* centre, const Point3* axis, double radius,
                               const MeasureSegment* templ, double n);
void measure_marker_anchor_get(ProjectModel* model, Point3* out);
int measure_marker_scaled_get(ProjectModel* model);
// Frees the segments and zeroes the anchor.
void measure_markers_clear(ProjectModel* model);
