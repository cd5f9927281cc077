/*
 * Copies faces within a model as new points, faces and edges, and can bind the result into a new
 * part. The points are appended first; each face then takes the next of them in turn, one per
 * positive reference, so the point list and the faces must run in the same order. Edges are
 * rebuilt from each face's corners, with their looks taken from the matching source edge. Wrapping
 * then finds the point and edge ranges that the new faces use. Failures come back as negative
 * codes, and what was already appended stays.
 */
#include "geometry/partface.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "appearance/hatchface.h"
#include "core/list.h"
#include "core/listpair.h"
#include "core/memheap.h"
#include "geometry/geompart.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/partappend.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "model/rangeshift.h"
#include "model/topo.h"

namespace {

// Zero counts as positive, so a sign can be multiplied onto a reference without wiping it out.
int sign_of(int r) { return r < 0 ? -1 : 1; }

// Copies one face; next_point is the first new point not yet used.
int face_copy(ProjectModel* model, int face, int part, int* next_point, int mode)
{
    int n = 0;
    int32_t* r = nullptr;
    // A face without corners counts as success and adds nothing, which is why callers compare face
    // counts before wrapping.
    if (model_face_vertices_copy(model, part, face, &n, &r, nullptr) < 0 || n < 1) {
        mem_heap_free(r);
        return n < 1 ? 0 : -1;
    }
    std::vector<int32_t> refs(size_t(n) + 1, 0);
    std::vector<int> source(size_t(n) + 1, 0);  // source point of each new corner
    int loop_start = 0;
    // References are 1-based, and a value that is not positive closes a loop. With r = 5, 6, 7, -5
    // and next point 11, refs becomes 11, 12, 13, -11.
    for (int j = 1; j <= n; ++j) {
        if (r[j] > 0) {
            refs[size_t(j)] = (*next_point)++;
            source[size_t(j)] = r[j];
            if (loop_start == 0) loop_start = j;
        } else {
            // The loop's end names its first point: the copy of that point.
            refs[size_t(j)] = loop_start ? -refs[size_t(loop_start)] : r[j];
            loop_start = 0;
        }
    }
    // The face goes in before its edges, because each edge names nf as its first face.
    const int nf = model_part_face_append(model, 0, n, refs.data());
    if (nf < 0) {
        mem_heap_free(r);
        return nf;
    }
    int fe = 0, le = -1;
    model_part_edge_range(model, part, &fe, &le);
    int start = 1;
    for (int j = 1; j <= n; ++j) {
        if (r[j] <= 0) {
            start = j + 1;
            continue;
        }
        // The last corner of a loop pairs with the loop's first one. In 5, 6, 7, -5 the corner at
        // position 3 meets -5 and goes back to position 1, giving the edge 7 to 5.
        const int k = j < n && r[j + 1] > 0 ? j + 1 : start;
        const int a = r[j], b = r[k];
        // Without a matching source edge, the new one keeps pen 1, line type 1 and zeroed banding.
        const int src = fe >= 1 ? model_edge_find_by_points(model, a, b, fe, le) : 0;
        int pen = 1, linetype = 1, s1 = 1, s2 = 1;
        BandingValue strip{}, entry{};
        if (src > 0) {
            model_edge_pen_linetype(model, 0, src, &pen, &linetype);
            banding_edge_values(model, src, &strip, &entry);
            int e1, e2;
            model_edge_points(model, 0, src, &e1, &e2);
            // Signs belong to the end points, not to their order, and the source edge may run the
            // other way. For source edge (-7, 6) walked from 6 to 7, s1 is 1 and s2 is -1, so the
            // minus stays with the copy of point 7.
            if (std::abs(e1) == a) s1 = sign_of(e1), s2 = sign_of(e2);
            else s1 = sign_of(e2), s2 = sign_of(e1);
        }
        const int ne = model_edge_append_with(model, 0, s1 * refs[size_t(j)], s2 * refs[size_t(k)], nf, 0, pen,
                                              linetype, &entry, &strip, 1);
        if (ne < 0) {
            mem_heap_free(r);
            return ne;
        }
        if (mode == 1 && src > 0) {
            // Ids and links are kept only once some edge has one.
            const int id = model_edge_id(model, 0, src);
            // If the id array cannot be provided, the copy goes on without the id.
            if (id != 0 && model_edge_ids_ensure(model) >= 0) model_edge_id_set(model, 0, ne, id);
            const int kind = model_edge_link_kind(model, 0, src), link = model_edge_link_id(model, 0, src);
            if ((kind != 0 || link != 0) && model_edge_links_ensure(model) >= 0) {
                model_edge_link_kind_set(model, 0, ne, kind);
                model_edge_link_id_set(model, 0, ne, link);
            }
        }
    }
    mem_heap_free(r);
    model_face_attrs_copy(model, nf, face);
    return 0;
}

}  // namespace

// The point counter runs on across all listed faces, so a second face starts where the first
// stopped. Points base + 1 onward must therefore already match the faces' order.
int model_faces_copy(ProjectModel* model, const IntPairList* faces, const IntList*, int base, int mode)
{
    int next = base + 1;
    for (int i = 1; i <= faces->count; ++i)
        if (int rc = face_copy(model, faces->first[i], faces->second[i], &next, mode); rc < 0) return rc;
    return 0;
}

namespace {

// Appends copies of points[first..last] at their positions.
int points_copy(ProjectModel* model, const IntList* points, int first, int last)
{
    for (int k = first; k <= last; ++k) {
        double x, y, z;
        model_point_coords_local(model, 0, points->items[k], &x, &y, &z);
        if (int rc = model_part_point_append(model, 0, x, y, z, 1); rc < 0) return rc;
    }
    return 0;
}

// The number of points a face's copy takes from the point list: its positive references.
int face_point_count(ProjectModel* model, int face)
{
    const int n = model_face_vertex_count(model, 0, face);
    const int v0 = model_face_vertex_first(model, 0, face);
    int count = 0;
    for (int k = 0; k < n; ++k) count += model_face_vertex(model, 0, v0 + k) > 0;
    return count;
}

// One new part per run of pairs from the same source part: its points, its faces, then
// the part wrapped round them and welded, before the next run's points are appended.
int faces_copy_per_part(ProjectModel* model, const IntList* points, const IntPairList* faces, int mode)
{
    // Pairs are grouped only while neighbours share a source part: parts 3, 3, 5, 3 make three
    // runs, and so up to three new parts.
    int used = 0, made = 0;
    for (int i = 1; i <= faces->count;) {
        int j = i, need = 0;
        for (; j <= faces->count && faces->second[j] == faces->second[i]; ++j) {
            // Checked before this run appends anything; parts made from earlier runs remain in the
            // model.
            if (faces->first[j] < 1 || faces->first[j] > model->faces.count) return -8003;
            need += face_point_count(model, faces->first[j]);
        }
        if (used + need > points->count) return -8003;
        // Read afresh for each run, since the previous run has added its own points and faces and
        // been welded.
        const int base = model->points.count, c = model->faces.count;
        if (int rc = points_copy(model, points, used + 1, used + need); rc < 0) return rc;
        // A view of the run (the arrays are 1-based).
        IntPairList run{j - i, j - i, faces->first + i - 1, faces->second + i - 1};
        if (int rc = model_faces_copy(model, &run, points, base, mode); rc < 0) return rc;
        // A run of empty faces adds no face, and then no part is made or counted.
        if (model->faces.count > c) {
            if (int part = model_part_wrap_faces(model, c + 1, model->faces.count, 1, 10); part < 0) return part;
            ++made;
        }
        used += need;
        i = j;
    }
    return made;
}

}  // namespace

int model_faces_copy_out(ProjectModel* model, const IntList* points, const IntPairList* faces, int mode, int multi_part)
{
    if (multi_part) return faces_copy_per_part(model, points, faces, mode);
    const int base = model->points.count;
    if (int rc = points_copy(model, points, 1, points->count); rc < 0) return rc;
    return model_faces_copy(model, faces, points, base, mode);
}

// The part is described by ranges, so whatever lies between the ends is taken in too: references
// 12, 15 and 13 give points 12 to 15, including 14. The faces' points and edges should therefore
// stand together in their tables.
int model_part_wrap_faces(ProjectModel* model, int first, int last, int weld, int kind)
{
    if (first < 1 || last < first || last > model->faces.count) return -1;
    int lo = INT_MAX, hi = 0;
    for (int f = first; f <= last; ++f) {
        const int n = model_face_vertex_count(model, 0, f);
        const int v0 = model_face_vertex_first(model, 0, f);
        for (int k = 0; k < n; ++k) {
            // Loop ends are negative references, hence the absolute value; zero names no point.
            const int p = std::abs(model_face_vertex(model, 0, v0 + k));
            if (p > 0) lo = std::min(lo, p), hi = std::max(hi, p);
        }
    }
    if (hi == 0) return -1;
    int fe = 0, le = 0;
    // The whole edge table is scanned, and bordering on either side is enough. With no such edge,
    // both ends of the range stay 0.
    for (int e = 1; e <= model->edges.count; ++e) {
        int f1, f2;
        model_edge_faces(model, 0, e, &f1, &f2);
        if ((f1 >= first && f1 <= last) || (f2 >= first && f2 <= last)) {
            if (fe == 0) fe = e;
            le = e;
        }
    }
    const int part = model_part_append_with_data(model, 0, 0, kind, lo, hi, first, last, fe, le);
    // Welding needs the part's index, so it follows the append. Its result does not affect the
    // return value.
    if (part > 0 && weld) geom_part_points_weld(model, part, 0, 0, nullptr);
    return part;
}

int model_part_from_face(ProjectModel* model, int face, int mode)
{
    if (face < 1 || face > model->faces.count) return -1;
    IntList one{}, points{};
    IntPairList pairs{};
    int rc = list_int_append(face, &one);
    if (rc >= 0) rc = model_points_of_faces(model, &one, &points);
    if (rc >= 0) rc = list_intpair_append(face, model_part_of_face(model, face, 0), &pairs);
    // Taken before copying, so that c + 1 is the first face added.
    const int c = model->faces.count;
    if (rc >= 0) rc = model_faces_copy_out(model, &points, &pairs, mode);
    // The lists are released before rc is tested, so failures free them as well.
    list_int_free(&one);
    list_int_free(&points);
    list_intpair_free(&pairs);
    if (rc < 0) return rc;
    // If the copy added no face, first exceeds last and the wrap returns -1.
    const int part = model_part_wrap_faces(model, c + 1, model->faces.count, 1, 10);
    // Has to follow the copy, which brings over the source face's attributes.
    if (part > 0) hatch_face_clear(model, model->faces.count);
    return part;
}
