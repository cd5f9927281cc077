#include "geometry/geompart.h"

#include "model/model.h"
#include "model/rangeshift.h"

#include <algorithm>
#include <cstdlib>

void geom_part_edges_remove(ProjectModel* model, int part, int n, const int32_t* list)
{
    if (n <= 0 || !list) return;
    int first = 0, last = -1;
    model_part_edge_range(model, part, &first, &last);
    // From the highest down, so that the lower indexes of the list stay valid.
    for (int k = n; k >= 1; --k) {
        const int e = list[k];
        if (e < first || e > last || (k < n && e >= list[k + 1])) continue;
        for (int f = e; f < last; ++f) model_edge_copy(model, f, f + 1, 0);
        model_edge_table_shift(model, last + 1, -1, part);
        --last;
    }
}

void geom_part_points_remove(ProjectModel* model, int part, int n, int32_t* list, int)
{
    if (n <= 0 || !list) return;
    std::sort(list + 1, list + 1 + n);
    n = int(std::unique(list + 1, list + 1 + n) - (list + 1));
    int first = 0, last = -1;
    model_part_point_range(model, part, &first, &last);
    for (int k = n; k >= 1; --k)
        if (list[k] >= first && list[k] <= last) model_point_table_shift(model, list[k] + 1, -1, part);
}
