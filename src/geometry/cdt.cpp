// Constrained Delaunay triangulation: the driver, compaction and outside
// removal. The distinct points are sorted, the segments around each vertex
// ordered and bounded by a sweep (cdtsweep.cpp), and the points triangulated
// by divide and conquer (cdtmerge.cpp); every decision is an exact predicate,
// and the sorted order with fixed tie rules makes the result independent of
// the input order.
#include "geometry/cdt.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/memheap.h"
#include "geometry/cdtwork.h"
#include "geometry/predfilter.h"

namespace {

struct WorkMem {
    CdtWork w;
    ~WorkMem()
    {
        mem_heap_free(w.scratch);
        mem_heap_free(w.v);
        mem_heap_free(w.nb);
        mem_heap_free(w.mk);
    }
};

size_t padded(size_t bytes) { return (bytes + 15) & ~(size_t)15; }

int run(CdtWork& w, int* out_count, int n, const double (*pts)[2], int s, const int (*segs)[2])
{
    w.pts = pts;
    w.n = n;
    w.s = s;
    // The chains are sized for n distinct vertices: d is not known yet and never exceeds n.
    w.chain_cap = 4 * n + 6 * s + 16;
    size_t un = (size_t)n, us = (size_t)s;
    w.scratch_size = padded(un * sizeof(int)) + padded((un + 1) * sizeof(int)) + padded((us + 1) * sizeof(int[2])) +
                     padded((un + 2) * sizeof(int)) + 3 * padded((un + 1) * sizeof(int)) +
                     padded((2 * us + 1) * sizeof(int)) + 2 * padded((size_t)w.chain_cap * sizeof(CdtChainEntry)) +
                     geom_cdt_sweep_scratch_bytes(n, s);
    w.scratch = (unsigned char*)mem_heap_calloc(w.scratch_size, 1);
    if (!w.scratch) return -1;
    w.order = (int*)geom_cdt_scratch(w, un * sizeof(int));
    w.rep = (int*)geom_cdt_scratch(w, (un + 1) * sizeof(int));
    w.seg_end = (int(*)[2])geom_cdt_scratch(w, (us + 1) * sizeof(int[2]));
    w.vs_start = (int*)geom_cdt_scratch(w, (un + 2) * sizeof(int));
    w.vs_right = (int*)geom_cdt_scratch(w, (un + 1) * sizeof(int));
    w.vs_list = (int*)geom_cdt_scratch(w, (2 * us + 1) * sizeof(int));
    w.below = (int*)geom_cdt_scratch(w, (un + 1) * sizeof(int));
    w.above = (int*)geom_cdt_scratch(w, (un + 1) * sizeof(int));
    w.chain[0] = (CdtChainEntry*)geom_cdt_scratch(w, (size_t)w.chain_cap * sizeof(CdtChainEntry));
    w.chain[1] = (CdtChainEntry*)geom_cdt_scratch(w, (size_t)w.chain_cap * sizeof(CdtChainEntry));

    // Coincident points are one vertex: the first of them stands for all.
    geom_cdt_vertices_sort(w.order, n, pts);
    int d = 0;
    for (int k = 0; k < n; ++k) {
        int x = w.order[k];
        if (d > 0 && geom_cdt_point_compare(pts[x], pts[w.order[d - 1]]) == 0) {
            w.rep[x] = w.order[d - 1];
        } else {
            w.rep[x] = x;
            w.order[d++] = x;
        }
    }
    w.d = d;
    for (int k = 1; k <= s; ++k) {
        int a = w.rep[segs[k][0]], b = w.rep[segs[k][1]];
        int c = geom_cdt_point_compare(pts[a], pts[b]);
        if (c == 0) continue;
        w.seg_end[k][0] = c < 0 ? a : b;
        w.seg_end[k][1] = c < 0 ? b : a;
    }
    int rc = geom_cdt_vertex_segments(w);
    if (rc) return rc;
    rc = geom_cdt_segment_bounds(w);
    if (rc) return rc;

    w.cap = 4 * d + 2 * s + 8;
    size_t tri_bytes = (size_t)(w.cap + 1) * sizeof(GeomTriple);
    w.v = (GeomTriple*)mem_heap_malloc(tri_bytes);
    w.nb = (GeomTriple*)mem_heap_calloc((size_t)w.cap + 1, sizeof(GeomTriple));
    w.mk = (GeomTriple*)mem_heap_calloc((size_t)w.cap + 1, sizeof(GeomTriple));
    // A chain holds a block side's corners, two entries per separator and the
    // corners that the zip uncovers; a full chain fails the run, never overruns.
    w.chain_cap = 4 * d + 6 * s + 16;
    if (!w.v || !w.nb || !w.mk) return -1;
    w.chain[0][0] = w.chain[1][0] = CdtChainEntry{0, 0, 0, 0};
    std::memset(w.v[0], 0, sizeof(GeomTriple));
    for (int t = 1; t <= w.cap; ++t) {
        w.v[t][0] = t < w.cap ? -(t + 1) : 0;
        w.v[t][1] = w.v[t][2] = INT_MIN;
    }
    w.free_head = 1;

    if (!geom_triangulate_merge(w, 0, d - 1)) return w.status ? w.status : -1;
    *out_count = geom_cdt_compact(w.cap, w.v, w.nb, w.mk);
    return 0;
}

// A strictly convex quadrilateral given as one closed loop (the most common
// face by far) needs neither the sweep nor the merge: it is two triangles on
// its Delaunay diagonal, laid out as the general run lays them out. Returns 1
// when it produced the result, 0 when the input is not such a loop, -1 when
// memory runs out.
int quad_triangulate(int* out_count, GeomTriple** out_v, GeomTriple** out_nb, GeomTriple** out_mk,
                     const double (*pts)[2], const int (*segs)[2])
{
    int a[4];
    for (int k = 0; k < 4; ++k) {
        a[k] = segs[k + 1][0];
        if (segs[k + 1][1] != segs[(k + 1) % 4 + 1][0]) return 0;
    }
    if ((1 << a[0] | 1 << a[1] | 1 << a[2] | 1 << a[3]) != 0x1e) return 0;
    int turn = geom_orient2d_fast(pts[a[0]], pts[a[1]], pts[a[2]]);
    if (turn == 0) return 0;
    for (int k = 1; k < 4; ++k)
        if (geom_orient2d_fast(pts[a[k]], pts[a[(k + 1) % 4]], pts[a[(k + 2) % 4]]) != turn) return 0;
    // q: the corners in the mesh's winding from the least point on, so that the
    // result does not depend on where the loop starts or which way it runs;
    // seg[k]: the segment from q[k] to q[k + 1].
    int first = 0;
    for (int k = 1; k < 4; ++k)
        if (geom_cdt_point_compare(pts[a[k]], pts[a[first]]) < 0) first = k;
    int q[4], seg[4];
    for (int k = 0; k < 4; ++k) {
        int j = turn == -1 ? (first + k) % 4 : (first + 4 - k) % 4;
        q[k] = a[j];
        seg[k] = turn == -1 ? j + 1 : (j + 3) % 4 + 1;
    }
    // The diagonal runs from q[d] to q[d + 2]. On a circle through all four the
    // merge decides as the general run does: of the two least points (the left
    // block) and the two others, the loop edge that goes from left to right is
    // the base, and a tie takes the left block's candidate, so the diagonal
    // ends at that edge's right corner.
    int r = geom_incircle_fast(pts[q[0]], pts[q[1]], pts[q[2]], pts[q[3]]);
    int d = r == 1 ? 0 : 1;
    if (r == 0) {
        bool left[4];
        for (int k = 0; k < 4; ++k) {
            int below = 0;
            for (int j = 0; j < 4; ++j) below += geom_cdt_point_compare(pts[q[j]], pts[q[k]]) < 0;
            left[k] = below < 2;
        }
        for (int k = 0; k < 4; ++k)
            if (left[k] && !left[(k + 1) % 4]) d = (k + 1) % 2;
    }
    GeomTriple* v = (GeomTriple*)mem_heap_malloc(3 * sizeof(GeomTriple));
    GeomTriple* nb = (GeomTriple*)mem_heap_calloc(3, sizeof(GeomTriple));
    GeomTriple* mk = (GeomTriple*)mem_heap_calloc(3, sizeof(GeomTriple));
    if (!v || !nb || !mk) {
        mem_heap_free(v);
        mem_heap_free(nb);
        mem_heap_free(mk);
        return -1;
    }
    int r0 = q[d], r1 = q[d + 1], r2 = q[d + 2], r3 = q[(d + 3) % 4];
    std::memset(v[0], 0, sizeof(GeomTriple));
    v[1][0] = r0, v[1][1] = r1, v[1][2] = r2;
    v[2][0] = r0, v[2][1] = r2, v[2][2] = r3;
    mk[1][0] = seg[d + 1], mk[1][2] = seg[d];
    mk[2][0] = seg[(d + 2) % 4], mk[2][1] = seg[(d + 3) % 4];
    nb[1][1] = 3 * 2 + 2;
    nb[2][2] = 3 * 1 + 1;
    *out_v = v;
    *out_nb = nb;
    *out_mk = mk;
    *out_count = 2;
    return 1;
}

// Whether four consecutive segments close a rectangle with sides along the
// axes (a panel's cut-out). Its corners lie on one circle: with nothing inside
// it the result is not unique there, which only the general run settles.
bool axis_rectangle_loop(const double (*pts)[2], int s, const int (*segs)[2])
{
    auto axis_parallel = [pts](const int* e) {
        return pts[e[0]][0] == pts[e[1]][0] || pts[e[0]][1] == pts[e[1]][1];
    };
    for (int k = 1; k + 3 <= s; ++k) {
        bool closed = segs[k][1] == segs[k + 1][0] && segs[k + 1][1] == segs[k + 2][0] &&
                      segs[k + 2][1] == segs[k + 3][0] && segs[k + 3][1] == segs[k][0];
        if (closed && axis_parallel(segs[k]) && axis_parallel(segs[k + 1]) && axis_parallel(segs[k + 2]) &&
            axis_parallel(segs[k + 3]))
            return true;
    }
    return false;
}

// The points without their segments, then the segments flipped in
// (cdtflip.cpp). Returns 1 when that produced the result, 0 when the general
// run must decide, -1 when memory runs out.
int flip_triangulate(int* out_count, GeomTriple** out_v, GeomTriple** out_nb, GeomTriple** out_mk, int n,
                     const double (*pts)[2], int s, const int (*segs)[2])
{
    WorkMem m;
    int count = 0;
    int rc = run(m.w, &count, n, pts, 0, nullptr);
    if (rc != 0) return rc == -1 ? -1 : 0;
    // Coincident points merge into one vertex: the general run numbers them.
    if (m.w.d != n) return 0;
    rc = geom_cdt_flip_constrain(count, m.w.v, m.w.nb, m.w.mk, n, pts, s, segs);
    if (rc != 1) return rc;
    *out_count = count;
    *out_v = m.w.v;
    *out_nb = m.w.nb;
    *out_mk = m.w.mk;
    m.w.v = m.w.nb = m.w.mk = nullptr;
    return 1;
}

}  // namespace

int geom_triangulate_polygon(int* out_count, GeomTriple** out_v, GeomTriple** out_nb,
                             GeomTriple** out_mk, int n, const double (*pts)[2], int s,
                             const int (*segs)[2])
{
    *out_count = 0;
    *out_v = *out_nb = *out_mk = nullptr;
    // Edge references 3t + i over 4n + 2s + 8 slots must stay within int.
    if (n < 1 || s < 0 || !pts || (s > 0 && !segs) || (long long)n + s > (INT_MAX - 64) / 16) return -8003;
    for (int k = 1; k <= s; ++k)
        if (segs[k][0] < 1 || segs[k][0] > n || segs[k][1] < 1 || segs[k][1] > n) return -8003;
    for (int k = 1; k <= n; ++k)
        if (!std::isfinite(pts[k][0]) || !std::isfinite(pts[k][1])) return -8003;
    uint32_t fp = geom_fp_enter();
    int rc;
    if (n == 4 && s == 4 && (rc = quad_triangulate(out_count, out_v, out_nb, out_mk, pts, segs)) != 0) {
        geom_fp_leave(fp);
        return rc < 0 ? -1 : 0;
    }
    if (s == n && n <= kGeomCdtLoopMax &&
        (rc = geom_cdt_loop_triangulate(out_count, out_v, out_nb, out_mk, n, pts, segs)) != 0) {
        geom_fp_leave(fp);
        return rc < 0 ? -1 : 0;
    }
    if (s > 0 && n > kGeomCdtLoopMax && !axis_rectangle_loop(pts, s, segs) &&
        (rc = flip_triangulate(out_count, out_v, out_nb, out_mk, n, pts, s, segs)) != 0) {
        geom_fp_leave(fp);
        return rc < 0 ? -1 : 0;
    }
    {
        WorkMem m;
        rc = run(m.w, out_count, n, pts, s, segs);
        if (rc == 0) {
            *out_v = m.w.v;
            *out_nb = m.w.nb;
            *out_mk = m.w.mk;
            m.w.v = m.w.nb = m.w.mk = nullptr;
        } else {
            *out_count = 0;
        }
    }
    geom_fp_leave(fp);
    return rc;
}

void* geom_cdt_scratch(CdtWork& w, size_t bytes)
{
    bytes = padded(bytes);
    if (bytes > w.scratch_size - w.scratch_used) return nullptr;
    void* p = w.scratch + w.scratch_used;
    w.scratch_used += bytes;
    return p;
}

void geom_cdt_vertices_sort(int* order, int n, const double (*pts)[2])
{
    for (int k = 0; k < n; ++k) order[k] = k + 1;
    std::sort(order, order + n, [pts](int x, int y) {
        int c = geom_cdt_point_compare(pts[x], pts[y]);
        return c != 0 ? c < 0 : x < y;
    });
}

int geom_cdt_compact(int count, GeomTriple* v, GeomTriple* nb, GeomTriple* mk)
{
    int pos = 0;
    for (int t = 1; t <= count; ++t) {
        bool drop = v[t][0] < 1 || v[t][1] < 1 || v[t][2] < 1;
        if (drop) {
            for (int i = 0; i < 3; ++i) {
                int r = nb[t][i];
                if (r > 0) nb[r / 3][r % 3] = 0;
            }
            continue;
        }
        ++pos;
        for (int i = 0; i < 3; ++i) {
            v[pos][i] = v[t][i];
            mk[pos][i] = mk[t][i] > 0 ? mk[t][i] : 0;
            int r = nb[t][i];
            nb[pos][i] = r > 0 ? r : 0;
            if (r > 0) nb[r / 3][r % 3] = 3 * pos + i;
        }
    }
    return pos;
}

namespace {

void triangle_remove(GeomTriple* v, int t)
{
    v[t][0] = v[t][1] = v[t][2] = INT_MIN;
}

// Removes everything reachable from the removed triangle t0 without crossing a
// constrained edge. The walk needs no stack: the link from a triangle back to
// the one it was entered from is the only one-sided link left, so it leads home.
void outside_flood(int t0, GeomTriple* v, GeomTriple* nb, GeomTriple* mk)
{
    int t = t0, e = 0;
    for (;;) {
        int n = nb[t][e];
        bool free_edge = mk[t][e] == 0;
        if (free_edge && n > 0 && mk[n / 3][n % 3] == 0) {
            nb[t][e] = 0;
            int t2 = n / 3, j = n % 3;
            if (v[t2][j] >= 1) {
                triangle_remove(v, t2);
                t = t2;
                e = j;
            } else if (nb[t2][j] != 0) {
                nb[t2][j] = 0;
            } else {
                t = t2;
                e = j;
            }
        } else if (!free_edge || n > 0) {
            mk[t][e] = 0;
            if (n > 0) nb[n / 3][n % 3] = 0;
            nb[t][e] = 0;
        }
        e = (e + 1) % 3;
        if (t == t0 && e == 0) break;
    }
}

}  // namespace

int geom_cdt_outside_remove(int count, GeomTriple* v, GeomTriple* nb, GeomTriple* mk,
                            const int (*segs)[2], const unsigned char* dup)
{
    for (int t = 1; t <= count; ++t) {
        for (int i = 0; i < 3 && v[t][0] >= 1; ++i) {
            int m = mk[t][i];
            if (m <= 0 || (dup && dup[m])) continue;
            // Edge i runs from v[(i + 1) % 3] to v[(i + 2) % 3]; the triangle is
            // inside when that is the segment's own direction. Both ends are
            // compared since a merged duplicate point carries another number.
            int from = v[t][(i + 1) % 3], to = v[t][(i + 2) % 3];
            if (from == segs[m][0] || to == segs[m][1]) continue;
            triangle_remove(v, t);
            outside_flood(t, v, nb, mk);
        }
    }
    return geom_cdt_compact(count, v, nb, mk);
}
