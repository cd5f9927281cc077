// The hull part: a new part whose faces are the 3-D hull of the points of
// given parts, with one edge per pair of neighbouring hull triangles.
#include "geometry/hull.h"

#include "core/list.h"
#include "core/membuf.h"
#include "core/memheap.h"
#include "geometry/localframe.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/partappend.h"
#include "model/parttab.h"
#include "model/pointtab.h"

namespace {

// Table ends before the part was added, to put back after a failed step.
struct ModelEnds {
    int parts, points, faces, vertices, edges;
};

ModelEnds model_ends(ProjectModel* model)
{
    return {model->parts.count, model->points.count, model->faces.count, model->faces.used_vertices,
            model->edges.count};
}

// Cuts each table back to its recorded end, which works after a failure at any stage of
// hull_part_append, since a table that never grew just gets its old count again.
void model_ends_restore(ProjectModel* model, const ModelEnds& e)
{
    if (model->parts.count > e.parts) {
        // The loop takes its upper bound from the current count, so the slots must be reset before
        // that count is lowered.
        for (int i = e.parts + 1; i <= model->parts.count; ++i) model_part_slot_init(model, i);
        model->parts.count = e.parts;
    }
    model_edge_count_set(model, e.edges);
    model_face_count_set(model, e.faces);
    model_face_vertex_used_set(model, e.vertices);
    model_point_count_set(model, e.points);
}

// Appends the part for the hull triangles; 0, or the first failing code.
int hull_part_append(ProjectModel* model, int count, const int32_t* tri, const int32_t* adj, const Point3* pts,
                     int32_t* new_index)
{
    const int part = model_part_append_empty(model);
    if (part < 0) return part;
    // Face numbers start at 1, so corners start at index 3: four faces fill 3 to 14. new_index
    // must come in zeroed, as 0 marks a point not yet appended; a corner shared by several
    // triangles is then appended once, and points off the hull not at all.
    for (int k = 3; k < 3 * (count + 1); ++k) {
        const int v = tri[k];
        if (new_index[v]) continue;
        const int p = model_part_point_append(model, 0, pts[v].x, pts[v].y, pts[v].z, 0);
        if (p < 0) return p;
        new_index[v] = p;
    }
    int first_face = 0;
    for (int f = 1; f <= count; ++f) {
        const int32_t refs[4] = {0, new_index[tri[3 * f]], new_index[tri[3 * f + 1]], new_index[tri[3 * f + 2]]};
        const int face = model_part_face_append(model, part, 3, refs);
        if (face < 0) return face;
        if (f == 1) first_face = face;
    }
    for (int l = 1; l <= count; ++l) {
        for (int k = 0; k < 3; ++k) {
            const int g = adj[3 * l + k] / 3;
            // Both triangles of an edge list it, and the higher-numbered one appends it: the edge
            // between faces 2 and 5 is skipped at l = 2 and added at l = 5.
            if (g >= l) continue;
            const int a = new_index[tri[3 * l + (k + 1) % 3]], b = new_index[tri[3 * l + (k + 2) % 3]];
            // Hull face f became model face first_face + f - 1, which relies on the faces having
            // been appended in one unbroken run.
            const int rc = model_edge_append(model, part, a, b, first_face + l - 1, first_face + g - 1);
            if (rc < 0) return rc;
        }
    }
    model_last_part_close(model);
    return 0;
}

}  // namespace

int geom_hull_part_make(ProjectModel* model, const IntList* parts)
{
    const int was_local = scene_local_coords_enable(model, 0);
    int64_t total = 0;
    for (int i = 1; parts && i <= parts->count; ++i) total += model_part_point_count(model, parts->items[i]);
    // Slot 0 stays unused and the hull may place a flat apex at n + 1, hence two extra.
    MemBuffer<Point3> pts(total + 2);
    int32_t *tri = nullptr, *adj = nullptr;
    Point3* nrm = nullptr;
    int count = -1;
    // When this fails, count stays -1 and the model is left alone. The bound keeps half-edge
    // codes, about 6n for 2n - 1 faces, within 32 bits.
    if (pts.p && total < INT32_MAX / 8) {
        int n = 0;
        for (int i = 1; i <= parts->count; ++i) {
            int first = 0, last = -1;
            model_part_point_range(model, parts->items[i], &first, &last);
            for (int p = first; p <= last && first > 0; ++p) model_point_get(model, 0, p, &pts.p[++n].x);
        }
        count = geom_hull_3d(&tri, &adj, &nrm, n, pts.p);
    }
    if (count > 0) {
        MemBuffer<int32_t> new_index(total + 2);
        // Taken before the first append, so a half-built part can be removed again.
        const ModelEnds ends = model_ends(model);
        if (!new_index.p || hull_part_append(model, count, tri, adj, pts.p, new_index.p) < 0)
            model_ends_restore(model, ends);
    }
    mem_heap_free(tri);
    mem_heap_free(adj);
    mem_heap_free(nrm);
    scene_local_coords_enable(model, was_local);
    return 0;
}
