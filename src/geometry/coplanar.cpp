// Merging the coplanar faces of parts (the hull of a triangle mesh back into its
// flat sides).
#include <cmath>

#include "core/list.h"
#include "geometry/geomtopo.h"
#include "geometry/measure.h"
#include "geometry/normcache.h"
#include "geometry/partaxes.h"
#include "model/change.h"
#include "model/edgetab.h"
#include "model/facemerge.h"
#include "model/model.h"

namespace {

// Works in two passes: the edge loop only reads the part and collects edges, and one call then
// merges them, so edge numbers hold during the scan. Returns the merge's result, 0 for a part
// without edges or with none to merge, or a negative code.
int part_merge(ProjectModel* model, int part, double tolerance)
{
    int first = 0, last = -1;
    model_part_edge_range(model, part, &first, &last);
    if (first < 1 || last < first) return 0;
    if (geom_face_normals_build(model, part) < 0) return -8001;
    IntList edges{};
    for (int e = last; e >= first; --e) {
        // Tested at each edge, so the topology is rebuilt whenever it is found unset.
        if (geom_face_topology_state(model, part) == 0) {
            const int rc = geom_face_topology_build(model, part);
            if (rc < 0) return list_int_free(&edges), rc;
        }
        int f = 0, g = 0, a = 0, b = 0;
        model_edge_faces(model, part, e, &f, &g);
        // An edge with a face missing on one side, or the same face on both, has no pair to merge.
        if (f <= 0 || g <= 0 || f == g) continue;
        model_edge_points(model, part, e, &a, &b);
        // Faces that run the edge the same way are no consistent surface to merge.
        if (geom_face_edge_direction(model, part, f, a, b) * geom_face_edge_direction(model, part, g, a, b) >= 0)
            continue;
        // Flat neighbours measure 180 degrees, so a tolerance of 0.1 accepts 179.9 to 180.1.
        const double angle = geom_faces_angle(model, f, g);
        if (angle < 180 - tolerance || angle > 180 + tolerance) continue;
        if (list_int_append(e, &edges) < 0) return list_int_free(&edges), -8001;
    }
    IntList merged{};
    const int rc = edges.count > 0 ? model_part_faces_merge(model, part, &edges, &merged) : 0;
    if (rc >= 0 && edges.count > 0) change_part_notify(model, part, 0, 1, 1);
    list_int_free(&edges);
    list_int_free(&merged);
    return rc;
}

}  // namespace

int geom_parts_coplanar_merge(ProjectModel* model, const IntList* parts, double tolerance)
{
    if (tolerance < 0) tolerance = 0.1;
    // Numbers outside the model are skipped; a failure stops the loop, and parts merged before it
    // stay merged.
    for (int i = 1; parts && i <= parts->count; ++i) {
        const int part = parts->items[i];
        if (part < 1 || part > model->parts.count) continue;
        if (const int rc = part_merge(model, part, tolerance); rc < 0) return rc;
    }
    return 0;
}
