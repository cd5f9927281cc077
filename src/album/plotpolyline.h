// The 2-D polyline of a plot entity: points and segments between them, with the two
// line attributes of each segment and the line-pattern phase at both segment ends.
#pragma once
#include <cstdint>

struct PlotPolyline {
    int32_t point_count;
    const double* x;               // 1-based point coordinates, as the graphics records
    const double* y;               // of the sheet entities keep them
    int32_t segment_count;
    const int32_t* start_points;   // 1-based, signed point indexes (the sign is ignored)
    const int32_t* end_points;
    const int32_t* attribute_a;    // a chain continues only over equal attributes
    const int32_t* attribute_b;
    double* start_phases;          // 1-based outputs
    double* end_phases;
};
