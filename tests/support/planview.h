// A plan view for tests: looking down -z from z = 10, screen x and y are model x and y.
#pragma once
#include <cstring>

#include "geometry/oglview.h"

namespace geomtest {

inline ViewTransform plan_view(int kind = VT_ORTHO)
{
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    vt.kind = kind;
    std::memset(vt.modelview, 0, sizeof vt.modelview);
    vt.modelview[0] = vt.modelview[5] = vt.modelview[10] = vt.modelview[15] = 1.0;
    vt.modelview[14] = -10.0;  // column-major translation: the eye at z = 10
    vt.near_dist = 1.0, vt.far_dist = 100.0, vt.near_min = 0.1, vt.target_distance = 10.0;
    vt.x0 = -20, vt.x1 = 20, vt.y0 = -15, vt.y1 = 15;
    vt.state = 0;
    return vt;
}

}  // namespace geomtest
