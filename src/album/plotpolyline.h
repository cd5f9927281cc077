// The 2-D polyline of a plot entity: points and segments between them, with the two
// line attributes of each segment and the line-pattern phase at both segment ends.
#pragma once
#include <cstdint>

struct PlotPolyline {
    int32_t point_count;
    double (*points)[2];     // 1-based {x, y}
    int32_t segment_count;
    int32_t* start_points;   // 1-based, signed point indexes (the sign is ignored)
    int32_t* end_points;
    int32_t* attribute_a;    // a chain continues only over equal attributes
    int32_t* attribute_b;
    double* start_phases;    // 1-based outputs
    double* end_phases;
};
