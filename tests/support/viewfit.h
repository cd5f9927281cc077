// A view of a given kind whose window is fitted about a 3-D box with a margin: the set-up
// the tests and benches share to see a whole scene.
#pragma once
#include "geometry/camsetup.h"
#include "geometry/viewproj.h"

#include <algorithm>

// box: min x, y, z, max x, y, z; margin: a share of the larger projected side.
inline void view_fit_box(ProjectModel* model, ViewRecord& rec, ViewTransform& vt, int kind, const double* box,
                         double margin)
{
    ogl2_view_record_init(&rec);
    rec.kind = kind;
    rec.angle_x = 23;
    rec.angle_z = 50;
    rec.x0 = rec.y0 = -1, rec.x1 = rec.y1 = 1;
    ogl2_view_camera_setup(model, &vt, &rec, 1.0, nullptr, nullptr);
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (int c = 0; c < 8; ++c) {
        const double p[3] = {box[c & 1 ? 3 : 0], box[c & 2 ? 4 : 1], box[c & 4 ? 5 : 2]};
        double w[3];
        ogl2_view_transform_point(&vt, w, p);
        for (int a = 0; a < 2; ++a) lo[a] = std::min(lo[a], w[a]), hi[a] = std::max(hi[a], w[a]);
    }
    const double m = margin * std::max(hi[0] - lo[0], hi[1] - lo[1]);
    rec.x0 = lo[0] - m, rec.x1 = hi[0] + m, rec.y0 = lo[1] - m, rec.y1 = hi[1] + m;
    ogl2_view_camera_setup(model, &vt, &rec, (rec.x1 - rec.x0) / (rec.y1 - rec.y0), nullptr, nullptr);
}
