// Cutting one line of a view into visible and hidden pieces: the cuts are the points
// where a face pierces the line and where an occluder outline passes in front of it;
// one ray from the eye through each piece's middle decides its state.
#include "plot/hiddenline.h"

#include <algorithm>
#include <cmath>

#include "core/mathdeg.h"
#include "core/memheap.h"
#include "geometry/boxtree.h"
#include "geometry/clip.h"
#include "geometry/measure.h"
#include "geometry/oglview.h"
#include "geometry/raybox.h"
#include "geometry/tricache.h"
#include "model/edgetab.h"
#include "model/geomcache.h"
#include "model/parttab.h"
#include "model/pointtab.h"

namespace {

constexpr double kTol = math_tolerance;

Point3 sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 cross(const Point3& a, const Point3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Point3 along(const Point3& a, const Point3& b, double t)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}
// The sight vector at p: from the eye to p (perspective), or the view direction.
Point3 sight(const double* eye, const Point3& p)
{
    return {eye[3] * p.x - eye[0], eye[3] * p.y - eye[1], eye[3] * p.z - eye[2]};
}
void view_of(const ViewTransform* vt, const Point3& p, double* out)
{
    const double in[3] = {p.x, p.y, p.z};
    ogl2_view_transform_point(vt, out, in);
}

// Room for index n; from 32 by doubling, else exactly what is needed.
int bounds_fit(HiddenBoundaries* b, int n)
{
    if (n < b->capacity) return 0;
    int64_t want = b->capacity < 32 ? 32 : int64_t(b->capacity) * 2;
    while (want <= n) want *= 2;
    if (want > INT32_MAX) want = int64_t(n) + 1;
    void* grown = mem_heap_realloc(b->items, size_t(want) * sizeof(HiddenBoundary));
    if (!grown) {
        want = int64_t(n) + 1;
        grown = mem_heap_realloc(b->items, size_t(want) * sizeof(HiddenBoundary));
        if (!grown) return -1;
    }
    b->items = static_cast<HiddenBoundary*>(grown);
    b->capacity = int32_t(want);
    return 0;
}

struct Cut {
    const HiddenSplitContext* ctx;
    HiddenBoundaries* bounds;
    int count;  // boundaries in use
    Point3 a, b, c0, c1, dir;
    double t0, t1, length;
    int failed;
    // piercing walk
    int part, base;
    const int32_t (*tris)[3];
};

int bound_add(Cut* k, double t)
{
    if (bounds_fit(k->bounds, k->count) < 0) {
        k->failed = 1;
        return 1;
    }
    k->bounds->items[k->count++] = {0, 0, 0, t};
    return 0;
}

int pierce_triangle(int t, RayBoxSetup*, void* user)
{
    auto* k = static_cast<Cut*>(user);
    const HiddenSplitContext* c = k->ctx;
    if (c->face_filter && !c->face_filter(c->model, k->part, geom_triangle_face_find(c->model, k->part, t), c->filter))
        return 0;
    const int32_t tri[3] = {k->base + k->tris[t][0], k->base + k->tris[t][1], k->base + k->tris[t][2]};
    double q = 0, w[2];
    if (!geom_ray_triangle_hit(c->model, tri, &k->c0, &k->dir, &q, w)) return 0;
    if (q < 0 || !(q < (k->t1 - k->t0) * k->length)) return 0;
    return bound_add(k, q / k->length + k->t0);
}

int pierce_part(int part, RayBoxSetup* setup, void* user)
{
    auto* k = static_cast<Cut*>(user);
    const HiddenSplitContext* c = k->ctx;
    if (c->part_filter && !c->part_filter(c->model, part, c->filter)) return 0;
    if (geom_part_triangulate(c->model, part) < 0) return 0;
    int n = 0, count = 0;
    const BoxTreeNode3* nodes = nullptr;
    const int32_t* index = nullptr;
    if (model_part_tri_boxtree_get(c->model, part, &n, &nodes, &index) < 0 || !nodes) return 0;
    if (geom_part_triangles_get(c->model, part, &count, &k->tris) < 0 || !k->tris) return 0;
    if (hidden_scratch_tri_fit(c->scratch, n) < 0) return 0;
    k->part = part;
    k->base = model_part_first_point(c->model, part) - 1;
    RayBoxSetup tri = *setup;
    const int rc = geom_ray_tree_walk(nodes, index, &tri, c->scratch->tri_stack, c->scratch->tri_capacity + 1,
                                      pierce_triangle, k);
    return rc > 0 ? rc : 0;
}

void pierce(Cut* k)
{
    const HiddenSplitContext* c = k->ctx;
    int parts = 0;
    const BoxTreeNode3* nodes = nullptr;
    const int32_t* index = nullptr;
    if (model_part_boxtree_get(c->model, &parts, &nodes, &index) < 0 || !nodes) return;
    const double o[3] = {k->c0.x, k->c0.y, k->c0.z}, d[3] = {k->dir.x, k->dir.y, k->dir.z};
    RayBoxSetup setup;
    ray_box_setup(&setup, o, d, (k->t1 - k->t0) * k->length, 1, 0);
    geom_ray_tree_walk(nodes, index, &setup, c->scratch->part_stack, c->scratch->part_capacity + 1, pierce_part, k);
}

// The 3-D segment of an occluder item; 0 when it has none.
int item_segment(const HiddenSplitContext* c, const HiddenOccluderItem& item, Point3* e0, Point3* e1)
{
    if (item.code > 0) {
        int p1 = 0, p2 = 0;
        model_edge_points(c->model, item.part, item.code, &p1, &p2);
        model_point_coords(c->model, 0, p1, &e0->x, &e0->y, &e0->z);
        model_point_coords(c->model, 0, p2, &e1->x, &e1->y, &e1->z);
        return 1;
    }
    int count = 0;
    const int32_t(*tris)[3] = nullptr;
    const int t = 1 - item.code;
    if (geom_part_triangles_get(c->model, item.part, &count, &tris) < 0 || !tris || t < 1 || t > count) return 0;
    const int base = model_part_first_point(c->model, item.part) - 1;
    Point3 corners[3];
    for (int i = 0; i < 3; ++i)
        model_point_coords(c->model, 0, base + tris[t][i], &corners[i].x, &corners[i].y, &corners[i].z);
    return geom_triangle_clip_plane(e0, e1, corners, c->occluders->view_planes[4]);
}

// Where the item passes in front of (or through) the line, a cut.
void cross_item(Cut* k, const HiddenOccluderItem& item, const Point3& n)
{
    const double* eye = k->ctx->occluders->eye;
    Point3 e0, e1;
    if (!item_segment(k->ctx, item, &e0, &e1)) return;
    Point3 m = cross(sight(eye, e0), sub(e1, e0));
    const double ml = std::sqrt(dot(m, m));
    if (ml < kTol) return;
    m = {m.x / ml, m.y / ml, m.z / ml};
    const double a = dot(n, sub(e0, k->c0)), b = dot(n, sub(e1, k->c0));
    if (std::fabs(a - b) < kTol || a * b > 0) return;
    const double p = dot(m, sub(k->c0, e0)), q = dot(m, sub(k->c1, e0));
    if (std::fabs(p - q) < kTol || p * q > 0) return;
    const Point3 x = along(e0, e1, a / (a - b));
    const double s = p / (p - q);
    const Point3 y = along(k->c0, k->c1, s);
    Point3 r = sight(eye, x);
    const double rl = std::sqrt(dot(r, r));
    if (!(rl > 0)) return;
    r = {r.x / rl, r.y / rl, r.z / rl};
    if (dot(r, x) <= dot(r, y) + kTol) bound_add(k, k->t0 + s * (k->t1 - k->t0));
}

// The planar slab form of the segment s0 + t w, 0 <= t <= h, widened on the minor axis.
struct Ray2 {
    double origin[2], inv_near[2], inv_far[2];
    int sign[2];
    double length;
};

void hidden_ray2d_setup(Ray2* r, const double* s0, const double* w, double h)
{
    const int major = std::fabs(w[1]) > std::fabs(w[0]) ? 1 : 0;
    for (int a = 0; a < 2; ++a) {
        const double inv = 1.0 / w[a];
        r->origin[a] = -s0[a];
        r->sign[a] = std::signbit(w[a]) ? 1 : 0;
        const double widen = a == major ? 0 : (std::fabs(inv * w[major]) + 1) * 0x1p-50;
        r->inv_near[a] = std::isinf(inv) ? inv : inv * std::fmax(0.0, 1 - widen);
        r->inv_far[a] = std::isinf(inv) ? inv : inv * (1 + widen);
    }
    r->length = h;
}

int ray2_hits(const BoxTreeNode2& node, int side, const Ray2& r)
{
    double t_near = 0, t_far = r.length;
    for (int a = 0; a < 2; ++a) {
        const double lo = node.bounds[4 * a + side], hi = node.bounds[4 * a + 2 + side];
        const double t0 = ((r.sign[a] ? hi : lo) + r.origin[a]) * r.inv_near[a];
        const double t1 = ((r.sign[a] ? lo : hi) + r.origin[a]) * r.inv_far[a];
        if (t0 > t_near) t_near = t0;
        if (t1 < t_far) t_far = t1;
        if (t_near > t_far) return 0;
    }
    return 1;
}

void cross_occluders(Cut* k, const Point3& n, const double* s0, const double* w, double h)
{
    const HiddenOccluders* occ = k->ctx->occluders;
    if (!occ || !occ->nodes || occ->item_count < 1) return;
    Ray2 r;
    hidden_ray2d_setup(&r, s0, w, h);
    RayStackEntry* stack = k->ctx->scratch->occluder_stack;
    const int capacity = k->ctx->scratch->occluder_capacity + 1;
    int top = 0;
    stack[top++] = {0, 1};
    while (top > 0 && !k->failed) {
        const int32_t link = stack[--top].link;
        if (link < 0) {
            for (int i = -link;; ++i) {
                const int item = occ->index[i];
                cross_item(k, occ->items[item < 0 ? -item : item], n);
                if (item < 0) break;
            }
            continue;
        }
        const BoxTreeNode2& node = occ->nodes[link];
        const int32_t child[2] = {node.left, node.right};
        for (int side = 0; side < 2; ++side)
            if (child[side] != 0 && ray2_hits(node, side, r) && top < capacity) stack[top++] = {0, child[side]};
    }
}

bool bound_less(const HiddenBoundary& a, const HiddenBoundary& b) { return a.t < b.t; }

// Keeps one boundary per change of state: 0..pieces; the state of the first piece, or
// -1 when no piece is left.
int classify(Cut* k, int* pieces)
{
    const HiddenSplitContext* c = k->ctx;
    HiddenBoundary* b = k->bounds->items;
    int state = -1, first = -1, n = 0;
    for (int i = 1; i < k->count; ++i) {
        if ((b[i].t - b[n].t) * k->length < kTol) continue;
        const Point3 mid = along(k->a, k->b, (b[i].t + b[n].t) / 2);
        const Point3 v = sight(c->occluders->eye, mid);
        if (std::sqrt(dot(v, v)) < kTol) continue;
        // A query that cannot walk the parts' tree has nothing that hides: visible.
        const int s = hidden_ray_query(c->model, &mid, c->vt, c->clip, c->scratch, c->part_filter, c->face_filter,
                                       c->filter, nullptr) != 0;
        if (first < 0) first = state = s, n = 0;
        if (s != state || n == 0) {
            if (s != state) state = s;
            ++n;
        }
        b[n] = b[i];
    }
    *pieces = n;
    return n > 0 ? first : -1;
}

// The cuts of the clipped line c0..c1: 0 with the count set, or -1 out of memory.
int hidden_edge_cut(Cut* k, int* count)
{
    *count = 0;
    double s0[3], s1[3];
    view_of(k->ctx->vt, k->c0, s0);
    view_of(k->ctx->vt, k->c1, s1);
    const double h = std::hypot(s1[0] - s0[0], s1[1] - s0[1]);
    if (h < kTol) return 0;  // seen end-on
    Point3 n = cross(sight(k->ctx->occluders->eye, k->c0), k->dir);
    const double nl = std::sqrt(dot(n, n));
    if (nl < kTol) return 0;  // lies in a sight line
    n = {n.x / nl, n.y / nl, n.z / nl};
    pierce(k);
    const double w[2] = {(s1[0] - s0[0]) / h, (s1[1] - s0[1]) / h};
    cross_occluders(k, n, s0, w, h);
    if (k->failed) return -1;
    std::sort(k->bounds->items + 1, k->bounds->items + k->count, bound_less);
    int pieces = 0;
    const int first = classify(k, &pieces);
    if (first < 0) return 0;
    *count = first ? pieces : -pieces;
    return 0;
}

}  // namespace

void hidden_boundaries_free(HiddenBoundaries* bounds)
{
    mem_heap_free(bounds->items);
    *bounds = {};
}

int hidden_edge_split(const HiddenSplitContext* ctx, int* count, HiddenBoundaries* bounds, int, const Point3* a,
                      const Point3* b)
{
    *count = 0;
    if (bounds_fit(bounds, 1) < 0) return -1;
    Cut k{ctx, bounds, 2, *a, *b, {}, {}, {}, 0, 1, 0, 0, 0, 0, nullptr};
    k.length = std::sqrt(dot(sub(*b, *a), sub(*b, *a)));
    if (!(k.length >= kTol)) return 0;
    k.dir = {(b->x - a->x) / k.length, (b->y - a->y) / k.length, (b->z - a->z) / k.length};
    const HiddenOccluders* occ = ctx->occluders;
    if (!geom_segment_clip_interval(5, occ->view_planes, a, b, &k.t0, &k.t1)) return 0;
    if (!geom_segment_clip_interval(occ->clip_count, occ->clip_planes, a, b, &k.t0, &k.t1)) return 0;
    k.c0 = along(*a, *b, k.t0);
    k.c1 = along(*a, *b, k.t1);
    // Boundary 0 starts the line, boundary 1 ends it; the cuts follow.
    bounds->items[0] = {0, 0, 0, k.t0};
    bounds->items[1] = {0, 0, 0, k.t1};
    int n = 1;
    if (ctx->remove_hidden) {
        if (hidden_edge_cut(&k, &n) < 0) return -1;
    }
    for (int i = 0; i <= (n < 0 ? -n : n) && n != 0; ++i) {
        HiddenBoundary& e = bounds->items[i];
        double v[3];
        view_of(ctx->vt, along(*a, *b, e.t), v);
        e.x = v[0], e.y = v[1], e.depth = v[2];
    }
    *count = n;
    return 0;
}
