/*
 * Places direction markers on a part's outline from the banding of its edges, and tests whether a
 * part is banding alone. The outline is first read into paired 1-based point and edge arrays, then
 * a state is read for each edge. An outline without faces gets one marker at a fixed corner, equal
 * states give at most one marker placed by the edge values, and mixed states give one marker per
 * run of non-zero edges. These routes end in the same helper, which stores a point, a direction
 * and an edge value in the part data. The outline searches work on two chosen axes and leave the
 * model alone.
 */
#include "geometry/bandmark.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/list.h"
#include "core/listrec.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "geometry/intersect.h"
#include "model/bandentry.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/geomcache.h"
#include "model/model.h"
#include "model/partdata.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "model/topo.h"

namespace {

double coord(const Point3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

Point3 point_of(ProjectModel* model, int p)
{
    Point3 q{};
    model_point_coords(model, 0, p, &q.x, &q.y, &q.z);
    return q;
}

// Only the direction to the second point is kept, not its distance, so another point further along
// the same side would give the same marker. Any negative result is folded into -1; otherwise the
// result is passed on as the marker count.
int add_marker(ProjectModel* model, int part, const Point3& at, const Point3& toward, int edge)
{
    Point3 dir{toward.x - at.x, toward.y - at.y, toward.z - at.z};
    math_normalize_point(&dir);
    const int rc = partdata_wb_point_pair_add(model, part, &at, &dir, banding_edge_layer_value(model, edge, 1));
    return rc < 0 ? -1 : rc;
}

// Marker at the middle of side i (pts[i] to pts[i mod n + 1]), pointing along it.
int side_marker(ProjectModel* model, int part, int edge, int n, const Point3* pts, int i)
{
    const Point3& a = pts[i];
    // The modulo closes the outline: with n = 4, side 4 runs from point 4 to point 4 % 4 + 1 = 1.
    const Point3& b = pts[i % n + 1];
    const Point3 mid{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    return add_marker(model, part, mid, b, edge);
}

// Strips an offset of 100 or 200 from an edge value, so 103 and 203 both become 3. The even
// positions have no form with 200: 204 becomes 0 like any other unlisted value, and
// outline_position_find answers 0 with the longest side or, on an evenly divided outline, with
// point 1.
int position_code(int h)
{
    switch (h) {
    case 1: case 101: case 201: return 1;
    case 2: case 102: return 2;
    case 3: case 103: case 203: return 3;
    case 4: case 104: return 4;
    case 6: case 106: return 6;
    case 7: case 107: case 207: return 7;
    case 8: case 108: return 8;
    case 9: case 109: case 209: return 9;
    case -1: case -101: case -201: return -1;
    default: return 0;
    }
}

// The outline of the part: points and matching edges, both 1-based; false when there
// is none or its edges do not pair up with its points.
bool outline_get(ProjectModel* model, int part, std::vector<Point3>* pts, std::vector<int32_t>* edges)
{
    // Entry 0 is a filler that makes both arrays 1-based, so a size of 1 means an empty outline.
    pts->assign(1, Point3{});
    edges->assign(1, 0);
    IntList ordered{};
    if (model_part_face_count(model, part) > 0) {
        const int face = model_part_first_face(model, part);
        int n = 0;
        int32_t* refs = nullptr;
        if (model_face_vertices_copy(model, part, face, &n, &refs, nullptr) < 0) {
            mem_heap_free(refs);
            return false;
        }
        // Copying ends at the first reference that is not positive; later vertices of the face do
        // not enter the outline.
        for (int k = 1; k <= n && refs[k] > 0; ++k) pts->push_back(point_of(model, refs[k]));
        mem_heap_free(refs);
        model_face_edges_ordered(model, part, face, &ordered, 1);
    } else {
        IntList points{};
        IntListList loops{};
        model_part_edge_loops(model, part, &points, &loops, 0);
        // Without faces, the first loop counts only if it has as many edges as there are points.
        // Otherwise both arrays stay empty and the size test at the end returns false.
        if (loops.count >= 1 && loops.items[1].count == points.count)
            for (int k = 1; k <= loops.items[1].count; ++k) {
                list_int_append(loops.items[1].items[k], &ordered);
                pts->push_back(point_of(model, std::abs(points.items[k])));
            }
        list_int_free(&points);
        list_intlists_free(&loops);
    }
    for (int k = 1; k <= ordered.count; ++k) edges->push_back(ordered.items[k]);
    list_int_free(&ordered);
    // Edge i must run from point i to the next: a loop with missing edges has fewer.
    return pts->size() > 1 && pts->size() == edges->size();
}

}  // namespace

// Distance is measured in the plane of axes a1 and a2 only. On a tie the lowest index stays, and
// with n = 0 the result is 0 with a distance of DBL_MAX.
int outline_nearest_point(int n, const Point3* pts, int a1, int a2, double u, double v, double* distance)
{
    int best = 0;
    double d = DBL_MAX;
    for (int i = 1; i <= n; ++i) {
        const double di = geom_hypot2(coord(pts[i], a1) - u, coord(pts[i], a2) - v);
        if (di < d) d = di, best = i;
    }
    if (distance) *distance = d;
    return best;
}

// Returns a side only if its middle is strictly nearer to the target than the nearest point, which
// is always left in *point. For the triangle (0,0), (100,0), (50,80) and target (50,80), point 3
// has distance 0, no middle can beat it, and the result is 0.
int outline_nearest_side_middle(int* point, int n, const Point3* pts, int a1, int a2, double u, double v)
{
    double dp = DBL_MAX;
    *point = outline_nearest_point(n, pts, a1, a2, u, v, &dp);
    int best = 0;
    double d = dp;
    for (int i = 1; i <= n; ++i) {
        const Point3& a = pts[i];
        const Point3& b = pts[i % n + 1];
        const double mu = (coord(a, a1) + coord(b, a1)) / 2, mv = (coord(a, a2) + coord(b, a2)) / 2;
        const double di = geom_hypot2(mu - u, mv - v);
        if (di < d) d = di, best = i;
    }
    return best;
}

// Lengths are taken in the plane of the two axes. A later side must be longer by more than the
// tolerance to replace an earlier one, so among equal sides the walking direction decides: a
// square gives side 1 forwards and side 4 backwards.
int outline_longest_side(int n, const Point3* pts, int a1, int a2, int backwards)
{
    int best = 0;
    double len = -1;
    for (int k = 0; k < n; ++k) {
        const int i = backwards ? n - k : k + 1;
        const Point3& a = pts[i];
        const Point3& b = pts[i % n + 1];
        const double l = geom_hypot2(coord(b, a1) - coord(a, a1), coord(b, a2) - coord(a, a2));
        if (best == 0 || l > len + math_tolerance) best = i, len = l;
    }
    return best;
}

// Codes 1 to 9 lie around the bounding rectangle of the points, with 1 to 3 at the high end of the
// second axis and 7 to 9 at the low end. Odd codes look for the point nearest a corner; even ones
// compare side middles and points against the middle of a rectangle edge. Code 5 finds nothing.
int outline_position_find(int code, int reverse, int n, const Point3* pts, int a1, int a2, int* point, int* side)
{
    *point = *side = 0;
    if (n < 1) return 0;
    double lo_u = DBL_MAX, hi_u = -DBL_MAX, lo_v = DBL_MAX, hi_v = -DBL_MAX;
    for (int i = 1; i <= n; ++i) {
        lo_u = std::fmin(lo_u, coord(pts[i], a1)), hi_u = std::fmax(hi_u, coord(pts[i], a1));
        lo_v = std::fmin(lo_v, coord(pts[i], a2)), hi_v = std::fmax(hi_v, coord(pts[i], a2));
    }
    const double mid_u = (lo_u + hi_u) / 2, mid_v = (lo_v + hi_v) / 2;
    switch (code) {
    case 1: *point = outline_nearest_point(n, pts, a1, a2, lo_u, hi_v, nullptr); return 1;
    case 3: *point = outline_nearest_point(n, pts, a1, a2, hi_u, hi_v, nullptr); return 1;
    case 7: *point = outline_nearest_point(n, pts, a1, a2, lo_u, lo_v, nullptr); return 1;
    case 9: *point = outline_nearest_point(n, pts, a1, a2, hi_u, lo_v, nullptr); return 1;
    case 2: *side = outline_nearest_side_middle(point, n, pts, a1, a2, mid_u, hi_v); break;
    case 4: *side = outline_nearest_side_middle(point, n, pts, a1, a2, lo_u, mid_v); break;
    case 6: *side = outline_nearest_side_middle(point, n, pts, a1, a2, hi_u, mid_v); break;
    case 8: *side = outline_nearest_side_middle(point, n, pts, a1, a2, mid_u, lo_v); break;
    case -1: *point = reverse ? n : 1; return 1;
    case 0: {
        // Twelve or more sides of nearly equal length are treated as a rounded outline, where no
        // side stands out, so point 1 is used. Nearly equal means within a tenth of side 1: if
        // that is 100, lengths from 90 to 110 pass.
        if (n > 11) {
            const double first = geom_hypot2(coord(pts[2], a1) - coord(pts[1], a1), coord(pts[2], a2) - coord(pts[1], a2));
            bool equal = true;
            for (int i = 2; i <= n && equal; ++i) {
                const Point3& a = pts[i];
                const Point3& b = pts[i % n + 1];
                const double l = geom_hypot2(coord(b, a1) - coord(a, a1), coord(b, a2) - coord(a, a2));
                equal = std::fabs(l - first) <= 0.1 * first;
            }
            if (equal) {
                *point = 1;
                return 1;
            }
        }
        *side = outline_longest_side(n, pts, a1, a2, reverse);
        return *side > 0;
    }
    default: return 0;
    }
    // The side search also fills in the nearest point, so it is cleared here to leave exactly one
    // of the two results set.
    if (*side) *point = 0;
    return *side > 0 || *point > 0;
}

int banding_marker_add(ProjectModel* model, int part, int edge, int start, int next, int alt_start, int alt_next,
                       const Point3* pts)
{
    if (banding_edge_type(model, edge) == 1) return add_marker(model, part, pts[alt_start], pts[alt_next], edge);
    return add_marker(model, part, pts[start], pts[next], edge);
}

// The non-zero entries of states are consumed: each run is set to 0 once its marker is added,
// which keeps the outer loop from marking it again. States that differ but are non-zero belong to
// the same run. When adding fails, the markers already added remain.
int banding_markers_by_runs(ProjectModel* model, int part, int n, const int32_t* edges, int32_t* states,
                            const Point3* pts)
{
    // Starting just behind an unbanded edge keeps a run that passes from edge n to edge 1 in one
    // piece. With states 2, 0, 0, 2 the walk begins at edge 3 and finds the single run 4, 1. If no
    // state is 0, it begins at edge 1.
    int begin = 1;
    for (int i = 1; i <= n; ++i)
        if (states[i] == 0) {
            begin = i % n + 1;
            break;
        }
    int count = 0;
    for (int k = 0; k < n; ++k) {
        const int i = (begin - 1 + k) % n + 1;
        if (states[i] == 0) continue;
        // The run starting at edge i.
        int last = i;
        while (states[last % n + 1] != 0 && last % n + 1 != i) last = last % n + 1;
        // The point where the run ends. For the run 4, 1 of four edges this is point 2, so the
        // marker goes from point 4 toward 1, or for type 1 from point 2 back toward 1.
        const int after = last % n + 1;
        const int rc = banding_marker_add(model, part, edges[i], i, i % n + 1, after, last, pts);
        if (rc < 0) return -1;
        count = rc;
        for (int j = i;; j = j % n + 1) {
            states[j] = 0;
            if (j == last) break;
        }
    }
    return count;
}

int banding_marker_by_code(ProjectModel* model, int part, int n, const int32_t* edges_in, const Point3* pts_in)
{
    // Working copies including the unused entry 0, because type 1 reorders both arrays while the
    // originals are still being read.
    std::vector<int32_t> edges(edges_in, edges_in + n + 1);
    std::vector<Point3> pts(pts_in, pts_in + n + 1);
    const int type = banding_edge_type(model, edges[1]);
    if (type == 1) {
        // The other way round, point 1 staying first: point k becomes point n + 2 - k and
        // edge k (k -> k + 1) becomes the edge from the new k to k + 1, the old n + 1 - k.
        for (int k = 2; k <= n; ++k) pts[size_t(k)] = pts_in[n + 2 - k];
        for (int k = 1; k <= n; ++k) edges[size_t(k)] = edges_in[n + 1 - k];
    }
    const int h = banding_edge_value(model, edges[1]);
    // The first edge selects the rule, but the marker goes to the first edge in the current order
    // whose value is exactly 10, which need not be edge 1.
    if (h == 10 || h == 110) {
        for (int i = 1; i <= n; ++i)
            if (banding_edge_value(model, edges[size_t(i)]) == 10) return side_marker(model, part, edges[size_t(i)], n, pts.data(), i);
        return 0;
    }
    if (h == 11 || h == 211) {
        // Filled from index 1, with entry 0 unused. The marker belongs at the corner shared by the
        // first two edges of value 11, so fewer than two give no marker.
        int32_t pair[3] = {0, 0, 0};
        int found = 0;
        for (int i = 1; i <= n && found < 2; ++i)
            if (banding_edge_value(model, edges[size_t(i)]) == 11) pair[++found] = edges[size_t(i)];
        if (found < 2) return 0;
        const int common = model_edges_common_point(model, pair);
        if (common <= 0) return 0;
        const Point3 c = point_of(model, common);
        // The outline keeps coordinates but no point numbers, so the shared corner is found again
        // by position. The edge taken is the one leaving that corner in the current order,
        // reversed or not.
        for (int i = 1; i <= n; ++i)
            if (std::fabs(pts[size_t(i)].x - c.x) <= math_tolerance && std::fabs(pts[size_t(i)].y - c.y) <= math_tolerance &&
                std::fabs(pts[size_t(i)].z - c.z) <= math_tolerance)
                return add_marker(model, part, pts[size_t(i)], pts[size_t(i % n + 1)], edges[size_t(i)]);
        return 0;
    }
    int point = 0, side = 0;
    // For type 1 the backward search undoes the renumbering: code -1 picks point n, which was
    // point 2, and edge n, which was edge 1. The marker therefore stays on original edge 1 but
    // points from its end to its start.
    if (!outline_position_find(position_code(h), type != 0, n, pts.data(), 0, 1, &point, &side)) return 0;
    if (side > 0) return side_marker(model, part, edges[size_t(side)], n, pts.data(), side);
    return add_marker(model, part, pts[size_t(point)], pts[size_t(point % n + 1)], edges[size_t(point)]);
}

int banding_markers_build(ProjectModel* model, int part)
{
    if (part < 1 || part > model->parts.count) return 0;
    std::vector<Point3> pts;
    std::vector<int32_t> edges;
    if (!outline_get(model, part, &pts, &edges)) return 0;
    const int n = int(edges.size()) - 1;
    std::vector<int32_t> states(size_t(n) + 1, 0);
    bool same = true, any = false;
    for (int i = 1; i <= n; ++i) {
        states[size_t(i)] = banding_edge_entry_state(model, edges[size_t(i)]);
        // One such edge rules out markers for the whole part, and nothing has been added yet at
        // this stage.
        if (states[size_t(i)] == 1 || states[size_t(i)] == 4) return 0;
        same = same && states[size_t(i)] == states[1];
        any = any || states[size_t(i)] != 0;
    }
    if (!any) return 0;
    // With n = 1 both index pairs collapse to point 1, which keeps the lookups inside the array.
    if (model_part_face_count(model, part) < 1) {
        const int rc = banding_marker_add(model, part, edges[1], 1, n > 1 ? 2 : 1, n, n > 1 ? n - 1 : n, pts.data());
        return rc < 0 ? -1 : rc;
    }
    // Equal states are all non-zero here, since an outline of zeros has already returned, so the
    // rule by code only sees outlines banded all the way round.
    return same ? banding_marker_by_code(model, part, n, edges.data(), pts.data())
                : banding_markers_by_runs(model, part, n, edges.data(), states.data(), pts.data());
}

int part_is_banding_only(ProjectModel* model, int part)
{
    if (part < 1 || part > model->parts.count) return 0;
    if (model_part_face_count(model, part) > 0) {
        // The thickness must be computed before the cached value is read on the next line.
        model_part_thickness_compute(model, part, 0);
        if (model_part_thickness_cached(model, part) > math_tolerance) return 0;
    }
    int first, last;
    model_part_edge_range(model, part, &first, &last);
    // A part without edges is rejected here; the loop below would otherwise pass it without
    // testing anything.
    if (first < 1 || last < first) return 0;
    for (int e = first; e <= last; ++e)
        if (!banding_edge_has_banding(model, e)) return 0;
    return 1;
}

int model_part_is_banding_outline(ProjectModel* model, int part) { return part_is_banding_only(model, part); }
