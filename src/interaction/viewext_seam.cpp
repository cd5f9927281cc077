// Stand-in until the interaction layer lands: extents from the model box alone.
#include "interaction/viewext.h"

#include "app/options.h"
#include "core/mathvec.h"
#include "model/modelbox.h"
#include "ogl2/oglview.h"

#include <algorithm>

namespace {

void model_box_or_cube(ProjectModel* model, double* min, double* max)
{
    Point3 lo, hi;
    if (model_box(model, &lo, &hi) >= 0) {
        min[0] = lo.x, min[1] = lo.y, min[2] = lo.z;
        max[0] = hi.x, max[1] = hi.y, max[2] = hi.z;
    } else {
        for (int k = 0; k < 3; ++k) min[k] = 0, max[k] = 1000;
    }
    for (int k = 0; k < 3; ++k) {
        double grow = std::max(0.0, 0.1 - (max[k] - min[k])) / 2;
        min[k] -= grow, max[k] += grow;
    }
}

}  // namespace

int view_extents_3d_get(ProjectModel* model, int, double* box, int, int, const CameraSettings*, void*, void*)
{
    model_box_or_cube(model, box, box + 3);
    return 0;
}

int view_extents_2d_get(ProjectModel* model, double about_x, double about_z, double* rect, int, int,
                        const CameraSettings*, void*, void*)
{
    double lo[3], hi[3];
    model_box_or_cube(model, lo, hi);
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ogl2_view_modelview_axo(&vt, about_x, about_z, nullptr, nullptr);
    for (int c = 0; c < 8; ++c) {
        double p[3] = {c & 1 ? hi[0] : lo[0], c & 2 ? hi[1] : lo[1], c & 4 ? hi[2] : lo[2]}, q[3];
        ogl2_view_transform_point(&vt, q, p);
        rect[0] = c ? std::min(rect[0], q[0]) : q[0];
        rect[1] = c ? std::min(rect[1], q[1]) : q[1];
        rect[2] = c ? std::max(rect[2], q[0]) : q[0];
        rect[3] = c ? std::max(rect[3], q[1]) : q[1];
    }
    return 0;
}

void view_zoom_all_perspective(ProjectModel*) {}

void view_axo_angles_get(ProjectModel* model, double* about_x, double* about_z)
{
    opt_axo_angles_get(model, about_x, about_z);
}
