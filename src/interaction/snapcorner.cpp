// The corner frame of a face found by a snap: the face corner nearest the snapped
// point that sees it without crossing an edge of the face, and the two in-plane
// directions there (along a corner edge and square to it).
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/list.h"
#include "core/mathdeg.h"
#include "geometry/intersect.h"
#include "geometry/localframe.h"
#include "interaction/snapwork.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/topo.h"

namespace {

struct Corner {
    int position;  // in the face's vertex list
    int point;
    double dist2;
};

Point3 sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

bool unit(Point3* v)
{
    const double l = std::sqrt(dot(*v, *v));
    if (!(l > math_tolerance)) return false;
    v->x /= l, v->y /= l, v->z /= l;
    return true;
}

// 1 when the segment from the corner to the snapped point crosses an edge of the face
// (both parameters of their closest approach strictly inside).
bool crosses_an_edge(ProjectModel* model, const IntList& edges, const Point3& from, const Point3& to)
{
    for (int k = 1; k <= edges.count; ++k) {
        int p1, p2;
        model_edge_points(model, 0, edges.items[k], &p1, &p2);
        const Point3 a = snap_model_point(model, p1), b = snap_model_point(model, p2);
        Point3 near;
        double s = 0, t = 0;
        if (geom_lines_closest(&near, &from, &to, &a, &b, &s, &t) == 0 && s > 0 && s < 1 && t > 0 && t < 1)
            return true;
    }
    return false;
}

// The loop of the vertex list holding position k: [start, end), hole marks between loops.
void loop_of(ProjectModel* model, int face, int n, int k, int* start, int* end)
{
    *start = k;
    while (*start > 0 && model_face_vertex_at(model, 0, face, *start - 1) > 0) --*start;
    *end = k + 1;
    while (*end < n && model_face_vertex_at(model, 0, face, *end) > 0) ++*end;
}

}  // namespace

void snap_surface_refine(ProjectModel* model, PickResult* r, const Point3& at, uint64_t mode_flags)
{
    r->flags &= ~SNAP_CORNER_FRAME;
    const int face = r->face, n = model_face_vertex_count(model, 0, face);
    if (face <= 0 || n < 3) return;
    std::vector<Corner> corners;
    for (int k = 0; k < n; ++k) {
        const int p = model_face_vertex_at(model, 0, face, k);
        if (p <= 0) continue;  // a hole mark is no corner
        const Point3 d = sub(snap_model_point(model, p), at);
        corners.push_back({k, p, dot(d, d)});
    }
    std::stable_sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.dist2 < b.dist2; });
    IntList edges{};
    model_face_edges(model, 0, face, &edges);
    const Corner* seen = nullptr;
    for (const Corner& c : corners)
        if (!crosses_an_edge(model, edges, snap_model_point(model, c.point), at)) {
            seen = &c;
            break;
        }
    list_int_free(&edges);
    if (!seen) return;
    int start, end;
    loop_of(model, face, n, seen->position, &start, &end);
    if (end - start < 3) return;
    const int before = seen->position > start ? seen->position - 1 : end - 1;
    const int after = seen->position + 1 < end ? seen->position + 1 : start;
    const Point3 c = snap_model_point(model, seen->point);
    Point3 to_after = sub(snap_model_point(model, model_face_vertex_at(model, 0, face, after)), c);
    Point3 to_before = sub(snap_model_point(model, model_face_vertex_at(model, 0, face, before)), c);
    // The edge towards the next corner, or with the axes bit the one towards the
    // previous; where that edge has no length, the other.
    const bool first_ok = unit(&to_after), second_ok = unit(&to_before);
    Point3 d1 = (mode_flags & SNAP_AXES) ? to_before : to_after;
    if (!((mode_flags & SNAP_AXES) ? second_ok : first_ok)) d1 = (mode_flags & SNAP_AXES) ? to_after : to_before;
    if (!first_ok && !second_ok) return;
    double nl[3] = {r->normal[0], r->normal[1], r->normal[2]}, nw[3];
    scene_local_to_world(model, nw, nl, 0);
    Point3 d2{nw[1] * d1.z - nw[2] * d1.y, nw[2] * d1.x - nw[0] * d1.z, nw[0] * d1.y - nw[1] * d1.x};
    if (!unit(&d2)) return;
    const double w1[3] = {d1.x, d1.y, d1.z}, w2[3] = {d2.x, d2.y, d2.z};
    scene_world_to_local(model, r->corner_dir1, w1, 0);
    scene_world_to_local(model, r->corner_dir2, w2, 0);
    r->point = seen->point;
    r->flags |= SNAP_CORNER_FRAME;
}
