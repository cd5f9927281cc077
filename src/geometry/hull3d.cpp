// 3-D convex hull by randomised incremental insertion with conflict lists: each
// face keeps the points above it, farthest first. A face drawn at random is
// split at its farthest point v, and the flip pass (hull3dflip.cpp) flips the
// edges that v sees over until the surface is convex again; the points of the
// faces that changed go to v's new faces. Points left as vertices on the hull
// of the others are removed after the run (hull3dcover.cpp). Flat input is
// closed by a temporary apex above the plane and comes back as a two-sided
// sheet.
#include "geometry/hull.h"

#include <cmath>
#include <cstring>

#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/statics.h"
#include "geometry/hull3dwork.h"
#include "geometry/intersect.h"
#include "geometry/rngseed.h"

namespace {

constexpr double t = math_tolerance;

template <class T>
T* zalloc(int64_t n)
{
    return static_cast<T*>(mem_heap_calloc(size_t(n), sizeof(T)));
}

void pending_add(HullWork* w, int f)
{
    if (w->pend_pos[f]) return;
    w->pend[++w->pend_count] = f;
    w->pend_pos[f] = w->pend_count;
}

// Uniform in [0, count) from the thread's engine, seeded on first use.
int draw_below(int count)
{
    RngThreadEngine& rng = rng_thread_engine();
    if (!rng.seeded) app_random_seed();
    const uint32_t c = uint32_t(count);
    if ((c & (c - 1)) == 0) return int(rng.engine() & (c - 1));
    const uint64_t limit = (uint64_t(1) << 32) / c * c;
    uint32_t r = uint32_t(rng.engine());
    for (int draws = 1; draws < 10 && r >= limit; ++draws) r = uint32_t(rng.engine());
    return int(r % c);
}

// Puts point i into face f's list: first when farther than the head.
void list_put(HullWork* w, int f, int i, double d)
{
    const int h = w->head[f];
    if (!h || d > geom_hull_3d_height(w, f, h)) {
        w->next[i] = h;
        w->head[f] = i;
    } else {
        w->next[i] = w->next[h];
        w->next[h] = i;
    }
}

// The corner of face f that holds point v, -1 none.
int corner_of(const HullWork* w, int f, int v)
{
    for (int k = 0; k < 3; ++k)
        if (w->tri[3 * f + k] == v) return k;
    return -1;
}

// Flat input: a point above the first triangle closes the volume for the run.
void apex_place(HullWork* w, Point3* points)
{
    const int32_t* v = w->tri + 3;
    const Point3 &a = points[v[0]], &b = points[v[1]], &c = points[v[2]];
    const double h = geom_hypot3(a.x - b.x, a.y - b.y, a.z - b.z) + geom_hypot3(b.x - c.x, b.y - c.y, b.z - c.z);
    const Point3& n = w->nrm[1];
    const int apex = ++w->n;
    points[apex] = {(a.x + b.x + c.x) / 3 + h * n.x, (a.y + b.y + c.y) / 3 + h * n.y, (a.z + b.z + c.z) / 3 + h * n.z};
    w->head[1] = apex;
    w->next[apex] = 0;
}

// Whether point i projects into face f's triangle, or within the tolerance of it.
bool over_face(const HullWork* w, int f, int i)
{
    const Point3& n = w->nrm[f];
    for (int k = 0; k < 3; ++k) {
        const Point3 &a = w->p[w->tri[3 * f + k]], &b = w->p[w->tri[3 * f + (k + 1) % 3]], &x = w->p[i];
        const Point3 ab{b.x - a.x, b.y - a.y, b.z - a.z}, ax{x.x - a.x, x.y - a.y, x.z - a.z};
        Point3 c;
        math_cross(&c, &ab, &ax);
        if (c.x * n.x + c.y * n.y + c.z * n.z < -t * geom_hypot3(ab.x, ab.y, ab.z)) return false;
    }
    return true;
}

// The points of face f's list and of the side list that none of the three
// faces of a split takes: a point over the face lies in the new tetrahedron and
// is dropped; one beside it is not inside (the tetrahedron is a sliver when v
// lies within about the tolerance of f's plane) and waits in the side list for
// the next split. Returns that list.
int split_leftovers(HullWork* w, int f)
{
    int keep = 0;
    for (int i = w->side, after = 0; i; i = after) {
        after = w->next[i];
        if (over_face(w, f, i)) continue;
        w->next[i] = keep;
        keep = i;
    }
    return keep;
}

// One insertion: face f's farthest point v splits it, the flip pass restores
// convexity and the orphans go to v's faces. 0, -5 or -6.
int insert_point(HullWork* w, int f, int limit)
{
    const int v = w->head[f];
    ++w->visit;
    for (int k = 0; k < 3; ++k) {
        w->stamp[w->tri[3 * f + k]] = w->visit;
        geom_hull_3d_stack_push(w, w->adj[3 * f + k]);
    }
    if (w->faces > limit) return -5;
    w->placed[v] = 1;
    // The old face's corners and normal stay in the last slot for a moment.
    const int old = w->faces + 3;
    std::memcpy(w->tri + 3 * old, w->tri + 3 * f, 3 * sizeof(int32_t));
    w->nrm[old] = w->nrm[f];
    geom_hull_3d_split(w, f, v);
    const int32_t three[3] = {f, w->faces - 1, w->faces};
    const int side = w->side;
    w->side = 0;
    geom_hull_3d_assign(w, three, 3, three, 1, side, &w->side);
    w->side = split_leftovers(w, old);
    std::memset(w->tri + 3 * old, 0, 3 * sizeof(int32_t));
    int last = 3 * f + 2;
    if (int rc = geom_hull_3d_flip_pass(w, v, &last); rc < 0) return rc;
    geom_hull_3d_orphans_place(w, v, last);
    return 0;
}

// Flat input: the faces of the apex go and the rest is doubled into a closed
// two-sided sheet in new arrays; the triangle count, or -1.
int sheet_close(HullWork* w, int apex, int32_t** tri, int32_t** adj, Point3** nrm)
{
    for (int f = w->faces; f >= 1; --f) {
        if (corner_of(w, f, apex) < 0) continue;
        for (int k = 0; k < 3; ++k)
            if (const int code = w->adj[3 * f + k]) w->adj[code] = 0;
        geom_hull_3d_face_remove(w, f, nullptr);
    }
    const int m = w->faces;
    int32_t* st = zalloc<int32_t>(3 * (2 * int64_t(m) + 1));
    int32_t* sa = zalloc<int32_t>(3 * (2 * int64_t(m) + 1));
    Point3* sn = zalloc<Point3>(2 * int64_t(m) + 1);
    if (!st || !sa || !sn) {
        mem_heap_free(st);
        mem_heap_free(sa);
        mem_heap_free(sn);
        return -1;
    }
    std::memcpy(st, w->tri, sizeof(int32_t) * 3 * (size_t(m) + 1));
    std::memcpy(sa, w->adj, sizeof(int32_t) * 3 * (size_t(m) + 1));
    std::memcpy(sn, w->nrm, sizeof(Point3) * (size_t(m) + 1));
    for (int i = 1; i <= m; ++i) {
        const int j = m + i;
        st[3 * j] = st[3 * i + 2];
        st[3 * j + 1] = st[3 * i + 1];
        st[3 * j + 2] = st[3 * i];
        sn[j] = {-sn[i].x, -sn[i].y, -sn[i].z};
    }
    // Edge k of the back face is edge 2 - k of the front one.
    for (int i = 1; i <= m; ++i)
        for (int k = 0; k < 3; ++k) {
            const int back = 3 * (m + i) + k, front = 3 * i + (2 - k), code = sa[front];
            if (code && code <= 3 * m + 2)
                sa[back] = 3 * (m + code / 3) + (2 - code % 3);
            else {  // the sheet's rim: front and back meet
                sa[back] = front;
                sa[front] = back;
            }
        }
    *tri = st, *adj = sa, *nrm = sn;
    return 2 * m;
}

}  // namespace

bool geom_hull_3d_work_alloc(HullWork* w, int n)
{
    w->n = n;
    w->cap = 2 * n - 1;
    const int64_t faces = int64_t(w->cap) + 1, points = int64_t(n) + 2;
    w->tri = zalloc<int32_t>(3 * faces);
    w->adj = zalloc<int32_t>(3 * faces);
    w->nrm = zalloc<Point3>(faces);
    w->head = zalloc<int32_t>(faces);
    w->pend = zalloc<int32_t>(faces);
    w->pend_pos = zalloc<int32_t>(faces);
    w->stack = zalloc<int32_t>(faces);
    w->stack_pos = zalloc<int32_t>(faces);
    w->next = zalloc<int32_t>(points);
    w->stamp = zalloc<int32_t>(points);
    w->placed = zalloc<uint8_t>(points);
    return w->tri && w->adj && w->nrm && w->head && w->pend && w->pend_pos && w->stack && w->stack_pos &&
           w->next && w->stamp && w->placed;
}

void geom_hull_3d_work_free(HullWork* w)
{
    for (void* a : {(void*)w->tri, (void*)w->adj, (void*)w->nrm, (void*)w->head, (void*)w->pend,
                    (void*)w->pend_pos, (void*)w->stack, (void*)w->stack_pos, (void*)w->next, (void*)w->stamp,
                    (void*)w->placed})
        mem_heap_free(a);
    *w = HullWork{};
}

void geom_hull_3d_face_normal(HullWork* w, int f)
{
    const int32_t* v = w->tri + 3 * f;
    const Point3 &a = w->p[v[0]], &b = w->p[v[1]], &c = w->p[v[2]];
    const Point3 ab{b.x - a.x, b.y - a.y, b.z - a.z}, ac{c.x - a.x, c.y - a.y, c.z - a.z};
    Point3 x;
    math_cross(&x, &ab, &ac);
    const double l = geom_hypot3(x.x, x.y, x.z);
    w->nrm[f] = l > 0 ? Point3{x.x / l, x.y / l, x.z / l} : Point3{0, 0, 0};
    pending_add(w, f);
}

void geom_hull_3d_assign(HullWork* w, const int32_t* faces, int nf, const int32_t* takes, int nt, int extra,
                         int* overflow)
{
    int lists[4], nl = 0;
    for (int k = 0; k < nt; ++k) {
        lists[nl++] = w->head[takes[k]];
        w->head[takes[k]] = 0;
    }
    lists[nl++] = extra;
    double best[3] = {t, t, t};
    for (int l = 0; l < nl; ++l)
        for (int i = lists[l], after = 0; i; i = after) {
            after = w->next[i];
            if (w->placed[i]) continue;
            int win = 0;
            double d = geom_hull_3d_height(w, faces[0], i);
            for (int k = 1; k < nf; ++k)
                if (const double e = geom_hull_3d_height(w, faces[k], i); e > d) d = e, win = k;
            const int f = faces[win];
            if (d > best[win]) {
                best[win] = d;
                w->next[i] = w->head[f];
                w->head[f] = i;
            } else if (d > t) {
                const int h = w->head[f];
                w->next[i] = w->next[h];
                w->next[h] = i;
            } else if (overflow) {
                w->next[i] = *overflow;
                *overflow = i;
            }
        }
}

int geom_hull_3d_start(HullWork* w)
{
    const Point3* p = w->p;
    int b = 0, c = 0;
    for (int i = 2; i <= w->n && !b; ++i)
        if (geom_hypot3(p[i].x - p[1].x, p[i].y - p[1].y, p[i].z - p[1].z) > t) b = i;
    if (!b) return -3;
    Point3 u{p[b].x - p[1].x, p[b].y - p[1].y, p[b].z - p[1].z};
    math_normalize3(&u.x, &u.y, &u.z, 0.0);
    for (int i = b + 1; i <= w->n && !c; ++i) {
        const Point3 d{p[i].x - p[1].x, p[i].y - p[1].y, p[i].z - p[1].z};
        Point3 x;
        math_cross(&x, &d, &u);
        if (geom_hypot3(x.x, x.y, x.z) > t) c = i;
    }
    if (!c) return -3;
    const int32_t corners[6] = {1, b, c, 1, c, b};
    std::memcpy(w->tri + 3, corners, sizeof corners);
    w->faces = 2;
    geom_hull_3d_glue(w, 3 + 0, 6 + 0);
    geom_hull_3d_glue(w, 3 + 1, 6 + 2);
    geom_hull_3d_glue(w, 3 + 2, 6 + 1);
    geom_hull_3d_face_normal(w, 1);
    geom_hull_3d_face_normal(w, 2);
    w->placed[1] = w->placed[b] = w->placed[c] = 1;
    for (int i = 1; i < w->n; ++i) w->next[i] = i + 1;
    w->next[w->n] = 0;
    const int32_t both[2] = {1, 2};
    geom_hull_3d_assign(w, both, 2, both, 0, 1, &w->side);
    return 0;
}

void geom_hull_3d_split(HullWork* w, int f, int v)
{
    const int b = w->faces + 1, c = w->faces + 2;
    w->faces += 2;
    int32_t* q = w->tri + 3 * f;
    const int q0 = q[0], q1 = q[1], q2 = q[2];
    const int o0 = w->adj[3 * f], o1 = w->adj[3 * f + 1], o2 = w->adj[3 * f + 2];
    const int32_t corners[9] = {q0, q1, v, q1, q2, v, q2, q0, v};
    std::memcpy(q, corners, 3 * sizeof(int32_t));
    std::memcpy(w->tri + 3 * b, corners + 3, 6 * sizeof(int32_t));
    w->head[b] = w->head[c] = 0;
    geom_hull_3d_glue(w, 3 * f + 2, o2);
    geom_hull_3d_glue(w, 3 * b + 2, o0);
    geom_hull_3d_glue(w, 3 * c + 2, o1);
    geom_hull_3d_glue(w, 3 * f + 0, 3 * b + 1);
    geom_hull_3d_glue(w, 3 * b + 0, 3 * c + 1);
    geom_hull_3d_glue(w, 3 * c + 0, 3 * f + 1);
    geom_hull_3d_face_normal(w, f);
    geom_hull_3d_face_normal(w, b);
    geom_hull_3d_face_normal(w, c);
}

void geom_hull_3d_orphans_place(HullWork* w, int v, int start)
{
    const int first = start / 3;
    for (int i = w->orphans, after = 0; i; i = after) {
        after = w->next[i];
        int f = first, steps = 0;
        for (int c = corner_of(w, f, v); c >= 0 && steps < w->faces; ++steps) {
            if (const double d = geom_hull_3d_height(w, f, i); d > t) {
                list_put(w, f, i, d);
                break;
            }
            f = w->adj[3 * f + (c + 1) % 3] / 3;
            if (f == first) break;
            c = corner_of(w, f, v);
        }
    }
    w->orphans = 0;
}

int geom_hull_3d(int32_t** triangles, int32_t** adjacency, Point3** normals, int n, Point3* points)
{
    *triangles = *adjacency = nullptr;
    *normals = nullptr;
    if (n < 3) return -2;
    if (n > (INT32_MAX - 16) / 6) return -1;
    HullWork w;
    w.p = points;
    int rc = geom_hull_3d_work_alloc(&w, n) ? geom_hull_3d_start(&w) : -1;
    const int apex = rc == 0 && !w.head[1] && !w.head[2] ? n + 1 : 0;
    if (apex) apex_place(&w, points);
    while (rc == 0 && w.pend_count > 0) {
        const int f = w.pend[1 + draw_below(w.pend_count)];
        geom_hull_3d_pending_drop(&w, f);
        if (w.head[f]) rc = insert_point(&w, f, 2 * n - 4);
    }
    if (rc == 0) rc = geom_hull_3d_covered_drop(&w);
    if (rc == 0 && apex) rc = sheet_close(&w, apex, triangles, adjacency, normals);
    else if (rc == 0) {
        rc = w.faces;
        *triangles = w.tri, *adjacency = w.adj, *normals = w.nrm;
        w.tri = w.adj = nullptr;
        w.nrm = nullptr;
    }
    geom_hull_3d_work_free(&w);
    return rc;
}
