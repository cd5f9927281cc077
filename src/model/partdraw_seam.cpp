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



int model_face_material_resolve(ProjectModel* model, int face, int* flags)
{
    *flags = 0;
    // A face without a material and one whose id is not found both give 0 with flags 0.
    int id = model_face_material_id(model, face);
    int index = id ? mat_find_by_id(model, id) : 0;
    if (index > 0) *flags = 1;
    return index > 0 ? index : 0;
}

int model_part_refpoint_coords(ProjectModel* model, int part, int k, double* x, double* y, double* z)
{
    // The range check comes first, so the lookup only sees k from 1 to the part's count.
    if (k < 1 || k > model_refpoint_count_of(model, 4, part)) return -1;
    return model_refpoint_coords(part, k, x, y, z, model_part_refpoints(model));
}

int model_part_is_closed(ProjectModel* model, int part)
{
    int first, last;
    model_part_edge_range(model, part, &first, &last);
    // A part without faces or with an empty edge range is not closed.
    if (model_part_has_no_faces(model, part) || first < 1 || last < first) return 0;
    for (int e = first; e <= last; ++e) {
        int f1, f2;
        model_edge_faces(model, part, e, &f1, &f2);
        // Faces 7 and 0 mark an open border and end the search; an edge with no face on either
        // side does not count against the part.
        if ((f1 == 0) != (f2 == 0)) return 0;
    }
    return 1;
}


