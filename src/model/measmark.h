// The measuring tool's marker segments that stay in the view after a measurement.
#pragma once
#include <cstdint>

#include "core/mathvec.h"

struct ProjectModel;

// With screen_sized set, end - start is a direction in units of 70 screen pixels.
struct MeasureMarkerSeg {
    Point3 start;
    Point3 end;
    int32_t screen_sized;
};

int measure_seg_count_get(ProjectModel* model);
// Segment n (1-based); a zero segment outside 1..count.
void measure_marker_copy(ProjectModel* model, MeasureMarkerSeg* out, int n);
// The model's segments: the new count, or -1 when the list cannot grow.
int measure_marker_add(ProjectModel* model, const MeasureMarkerSeg* seg);
void measure_markers_clear(ProjectModel* model);
