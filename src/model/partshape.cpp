/*
 * Answers two questions about a part's shape by walking its edges or faces and stopping at the
 * first one that rules the answer out. Nothing is cached, so an answer of 1 costs a full walk.
 */
#include "model/partshape.h"

#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/parttab.h"

int part_is_closed(ProjectModel* model, int part)
{
    int first_face = 0, last_face = -1;
    model_part_face_range(model, part, &first_face, &last_face);
    if (last_face < first_face || last_face < 1) return 0;
    int first = 0, last = -1;
    model_part_edge_range(model, part, &first, &last);
    for (int e = first < 1 ? 1 : first; e <= last; ++e) {
        int f1 = 0, f2 = 0;
        model_edge_faces(model, part, e, &f1, &f2);
        // An edge without a face on either side does not open the part.
        if ((f1 == 0) != (f2 == 0)) return 0;
    }
    return 1;
}

int part_is_all_triangles(ProjectModel* model, int part)
{
    int first = 0, last = -1;
    model_part_face_range(model, part, &first, &last);
    for (int f = first < 1 ? 1 : first; f <= last; ++f)
        if (model_face_vertex_count(model, part, f) > 3) return 0;
    return 1;
}
