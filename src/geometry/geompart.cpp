#include "geometry/geompart.h"

#include "core/mathdeg.h"
#include "model/model.h"
#include "model/rangeshift.h"

#include <algorithm>
#include <cmath>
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

int geom_face_normal_newell(ProjectModel* model, int face, double* normal)
{
    normal[0] = normal[1] = 0.0;
    normal[2] = 1.0;
    const int n = model_face_outer_vertex_count(model, 0, face);
    const int start = model_face_vertex_start(model, 0, face);
    if (n < 3 || start == 0) return -1;
    double s[3] = {0, 0, 0};
    double a[3], b[3];
    for (int k = 0; k < n; ++k) {
        model_point_get(model, 0, std::abs(model_face_vertex_read(model, start + k)), a);
        model_point_get(model, 0, std::abs(model_face_vertex_read(model, start + (k + 1) % n)), b);
        s[0] += (a[1] - b[1]) * (a[2] + b[2]);
        s[1] += (a[2] - b[2]) * (a[0] + b[0]);
        s[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    const double len = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    if (!(len > 0.0)) return -1;
    for (int i = 0; i < 3; ++i) normal[i] = s[i] / len;
    return 0;
}

double geom_faces_angle(ProjectModel* model, int face_a, int face_b)
{
    if (face_b <= 0) return 0.0;
    double na[3], nb[3];
    geom_face_normal_newell(model, face_a, na);
    geom_face_normal_newell(model, face_b, nb);
    double c = na[0] * nb[0] + na[1] * nb[1] + na[2] * nb[2];
    return 180.0 - math_acos_deg(std::clamp(c, -1.0, 1.0));
}
