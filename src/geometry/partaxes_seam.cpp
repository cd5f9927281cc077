// Stand-in until the part analysis lands: the axis-aligned box of the part's
// points, its axes ordered by extent (longest first).
#include "geometry/partaxes.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "model/model.h"

// The frame holds four points of three doubles: the box's low corner, then one point per axis at
// unit distance from it, so the extents are found only in sizes. An empty point range gives -1
// with both arrays left at zero.
int geom_part_axes_compute(ProjectModel* model, int part, double* sizes, double* frame, double* extra)
{
    std::memset(sizes, 0, 3 * sizeof(double));
    std::memset(frame, 0, 12 * sizeof(double));
    *extra = 0;
    int first = 0, last = -1;
    model_part_point_range(model, part, &first, &last);
    if (first < 1 || last < first) return -1;
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int p = first; p <= last; ++p) {
        double c[3];
        model_point_get(model, part, p, c);
        for (int a = 0; a < 3; ++a) lo[a] = std::fmin(lo[a], c[a]), hi[a] = std::fmax(hi[a], c[a]);
    }
    int order[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (hi[order[j]] - lo[order[j]] > hi[order[i]] - lo[order[i]]) std::swap(order[i], order[j]);
    for (int a = 0; a < 3; ++a) frame[a] = lo[a];
    for (int k = 0; k < 3; ++k) {
        sizes[k] = hi[order[k]] - lo[order[k]];
        // Only the coordinate named by order[k] moves off the corner.
        for (int a = 0; a < 3; ++a) frame[3 + 3 * k + a] = lo[a] + (a == order[k] ? 1.0 : 0.0);
    }
    return 0;
}

int geom_part_axes_get(ProjectModel* model, int part, double* frame)
{
    double sizes[3], extra;
    return geom_part_axes_compute(model, part, sizes, frame, &extra);
}
