// Stand-in until the model's box caches and visibility land: boxes straight from the
// points, every part shown.
#include "model/modelbox.h"

#include "model/model.h"
#include "model/parttab.h"
#include "model/pointtab.h"

#include <algorithm>

int model_part_box(ProjectModel* model, int part, double* minx, double* maxx, double* miny, double* maxy,
                   double* minz, double* maxz)
{
    int first = model_part_first_point(model, part), last = model_part_last_point(model, part);
    if (first < 1 || last < first) return -2;
    double lo[3], hi[3];
    for (int i = first; i <= last; ++i) {
        double p[3];
        model_point_get(model, 0, i, p);
        for (int k = 0; k < 3; ++k) {
            lo[k] = i == first ? p[k] : std::min(lo[k], p[k]);
            hi[k] = i == first ? p[k] : std::max(hi[k], p[k]);
        }
    }
    *minx = lo[0], *maxx = hi[0], *miny = lo[1], *maxy = hi[1], *minz = lo[2], *maxz = hi[2];
    return 0;
}

int model_box(ProjectModel* model, double* min, double* max)
{
    int found = 0;
    for (int i = 1; i <= model_part_count(model); ++i) {
        double b[6];
        if (model_part_box(model, i, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) < 0) continue;
        for (int k = 0; k < 3; ++k) {
            min[k] = found ? std::min(min[k], b[2 * k]) : b[2 * k];
            max[k] = found ? std::max(max[k], b[2 * k + 1]) : b[2 * k + 1];
        }
        found = 1;
    }
    return found;
}

int partvis_part_is_visible(ProjectModel*, int, int, int, int, int, int* flag)
{
    if (flag) *flag = 0;
    return 1;
}
