// Stand-in until the per-part records land: computed on each call, no workshop flags,
// no per-part materials and no pattern coordinates.
#include "model/partdraw.h"

#include <map>

#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/refpoint.h"
#include "appearance/mat.h"
#include "appearance/pen.h"

int model_part_main_edge_pen(ProjectModel* model, int part)
{
    int first, last;
    model_part_edge_range(model, part, &first, &last);
    std::map<int, int> uses;
    for (int e = first; e >= 1 && e <= last; ++e)
        if (model_edge_kind(model, part, e) != 0) ++uses[model_edge_pen(model, part, e)];
    int best = 1, most = 0;
    for (auto [pen, n] : uses)
        if (n > most) best = pen, most = n;
    return best;
}

void model_parts_main_edge_pen_fill(ProjectModel*) {}

int model_face_material_resolve(ProjectModel* model, int face, int* flags)
{
    *flags = 0;
    int id = model_face_material_id(model, face);
    int index = id ? mat_find_by_id(model, id) : 0;
    if (index > 0) *flags = 1;
    return index > 0 ? index : 0;
}

int model_part_refpoint_coords(ProjectModel* model, int part, int k, double* x, double* y, double* z)
{
    if (k < 1 || k > model_refpoint_count_of(model, 4, part)) return -1;
    return model_refpoint_coords(part, k, x, y, z, model_part_refpoints(model));
}

int model_part_is_closed(ProjectModel* model, int part)
{
    int first, last;
    model_part_edge_range(model, part, &first, &last);
    if (model_part_has_no_faces(model, part) || first < 1 || last < first) return 0;
    for (int e = first; e <= last; ++e) {
        int f1, f2;
        model_edge_faces(model, part, e, &f1, &f2);
        if ((f1 == 0) != (f2 == 0)) return 0;
    }
    return 1;
}

void model_part_edge_data_ensure(ProjectModel*, int) {}
int model_part_edge_data_get(ProjectModel*, int, int, double* u0, double* u1)
{
    *u0 = *u1 = 0;
    return -1;
}
int partdata_has_wsflag_2_or_8(ProjectModel*, int) { return 0; }
int partdata_is_flagged_special(ProjectModel*, int, int) { return 0; }

int model_parts_pen_usage(ProjectModel* model, int)
{
    int best = 1;
    double widest = 1;
    for (int e = 1; e <= model_edge_count(model); ++e) {
        const int pen = model_edge_pen(model, 0, e);
        if (pen_width_get(model, pen) > widest) widest = pen_width_get(model, pen), best = pen;
    }
    return best;
}
