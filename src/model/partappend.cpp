/*
 * Adds parts, faces and edges to the model's global tables. A new part starts with empty ranges
 * just past the table ends; edges go to the end of their table, and model_last_part_close then
 * stretches the last part's ranges over what was added. The close must therefore come before
 * another part is appended.
 */
#include "model/partappend.h"

#include "model/options.h"
#include "model/change.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/rangeshift.h"

int model_part_append_empty(ProjectModel* model, int register_part, int with_default_material,
                            int continue_unit_number)
{
    const int i = model_part_append(model, register_part, with_default_material, 0, continue_unit_number);
    if (i < 0) return i;
    // An empty range has its last index one below its first: with 8 points, 6 faces and 12 edges
    // the ranges are 9..8, 7..6 and 13..12.
    const int p = model->points.count, f = model->faces.count, e = model->edges.count;
    model_part_set_data(model, i, PART_KIND_BUILT, p + 1, p, f + 1, f, e + 1, e);
    return i;
}

int model_part_face_append(ProjectModel* model, int part, int n, const int32_t* refs)
{
    int face = 0;
    // With a last face of 6 the new face gets index 7, and the old face 7 becomes 8, so face
    // indexes held by the caller may be out of date afterwards.
    if (part > 0) {
        // A face slot right after the part's last face; later parts move up by one.
        face = model_part_last_face(model, part) + 1;
        if (int rc = model_face_table_shift(model, face, 1, part); rc < 0) return rc;
        if (int rc = model_face_vertex_count_change(model, face, n); rc < 0) return rc;
    } else if (model_face_append(model, n, &face) < 0) {
        return -1;
    }
    if (refs) model_face_vertices_write(model, 0, model_face_vertex_first(model, 0, face), n, refs);
    // A slot used before keeps no hatching, material, id or link of its old face.
    model_face_reset(model, face);
    return face;
}

// The part argument is ignored: the edge goes to the table end, and its index is the edge count
// after the append. The setters get part 0 together with this global index.
int model_edge_append(ProjectModel* model, int, int p1, int p2, int f1, int f2)
{
    if (model_edge_append_empty(model, 0, 0) < 0) return -1;
    const int edge = model->edges.count;
    model_edge_points_set(model, 0, edge, p1, p2);
    model_edge_faces_set(model, 0, edge, f1, f2);
    model_edge_pen_linetype_set(model, 0, edge, opt_current_pen_get(model), opt_current_linetype_get(model));
    return edge;
}

// A part opened with points 9..8 becomes 9..12 after four points are added. The ranges are set
// before the notification, so whoever handles it finds the finished part.
int model_last_part_close(ProjectModel* model)
{
    const int part = model->parts.count;
    if (part <= 0) return part;
    model_part_last_point_set(model, part, model->points.count);
    model_part_last_face_set(model, part, model->faces.count);
    model_part_last_edge_set(model, part, model->edges.count);
    change_part_notify(model, part, 0, 0, 0);
    return part;
}

int model_edge_append_with(ProjectModel* model, int part, int p1, int p2, int f1, int f2, int pen, int linetype,
                           const BandingValue* entry, const BandingValue* strip, int with_banding)
{
    const int edge = model_edge_append(model, part, p1, p2, f1, f2);
    if (edge < 0) return edge;
    model_edge_pen_linetype_set(model, 0, edge, pen != 0 ? pen : opt_current_pen_get(model),
                                linetype != 0 ? linetype : opt_current_linetype_get(model));
    // Both records must be given even if just one has a nonzero first; the two flags tell which of
    // them counts. The setter takes strip before entry, the reverse of this function's parameters.
    if (with_banding && entry && strip && (entry->first || strip->first))
        banding_edge_values_set(model, edge, strip, entry, strip->first != 0, entry->first != 0);
    return edge;
}
