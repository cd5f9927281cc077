// The coordinate axes of a view: the project's user coordinate system as one view sees
// it, the frames of the view's plane and of the floor, and their distances.
#pragma once
#include <cstdint>

struct AxisFrame {
    double origin[3];
    double axis1[3], axis2[3], axis3[3];  // unit vectors
    double offset;                        // how far the origin was moved along axis 3
};

struct ViewAxes {
    int32_t flags;  // 2, 4, 8: axis 1, 2, 3 not parallel to the viewing direction
    int32_t order[3];
    double origin[3];
    double axis1[3], axis2[3], axis3[3];
    double scales[3];
    AxisFrame view_plane;
    AxisFrame floor;
    double view_plane_component;
    double floor_component;
    double factors[2];
};

// The identity system at the origin, scales and factors 1.
void ogl2_view_axes_init(ViewAxes* axes);
