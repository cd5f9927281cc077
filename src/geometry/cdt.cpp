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
#include "geometry/predicates.h"

namespace {

struct WorkMem {
    CdtWork w;
    ~WorkMem()
    {
        mem_heap_free(w.order);
        mem_heap_free(w.rep);
        mem_heap_free(w.seg_end);
        mem_heap_free(w.vs_start);
        mem_heap_free(w.vs_right);
        mem_heap_free(w.vs_list);
        mem_heap_free(w.below);
        mem_heap_free(w.above);
        mem_heap_free(w.v);
        mem_heap_free(w.nb);
        mem_heap_free(w.mk);
        mem_heap_free(w.chain[0]);
        mem_heap_free(w.chain[1]);
    }
};

int run(CdtWork& w, int* out_count, int n, const double (*pts)[2], int s, const int (*segs)[2])
{
    w.pts = pts;
    w.n = n;
    w.s = s;
    w.order = (int*)mem_heap_malloc((size_t)n * sizeof(int));
    w.rep = (int*)mem_heap_malloc(((size_t)n + 1) * sizeof(int));
    w.seg_end = (int(*)[2])mem_heap_calloc((size_t)s + 1, sizeof(int[2]));
    w.vs_start = (int*)mem_heap_calloc((size_t)n + 2, sizeof(int));
    w.vs_right = (int*)mem_heap_calloc((size_t)n + 1, sizeof(int));
    w.vs_list = (int*)mem_heap_calloc(2 * (size_t)s + 1, sizeof(int));
    w.below = (int*)mem_heap_calloc((size_t)n + 1, sizeof(int));
    w.above = (int*)mem_heap_calloc((size_t)n + 1, sizeof(int));
    if (!w.order || !w.rep || !w.seg_end || !w.vs_start || !w.vs_right || !w.vs_list || !w.below || !w.above)
        return -1;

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
    w.chain[0] = (CdtChainEntry*)mem_heap_malloc((size_t)w.chain_cap * sizeof(CdtChainEntry));
    w.chain[1] = (CdtChainEntry*)mem_heap_malloc((size_t)w.chain_cap * sizeof(CdtChainEntry));
    if (!w.v || !w.nb || !w.mk || !w.chain[0] || !w.chain[1]) return -1;
    w.chain[0][0] = w.chain[1][0] = CdtChainEntry{0, 0, 0, 0};
    std::memset(w.v[0], 0, sizeof(GeomTriple));
    for (int t = 1; t <= w.cap; ++t) {
        w.v[t][0] = t < w.cap ? -(t + 1) : 0;
        w.v[t][1] = w.v[t][2] = INT_MIN;
    }
    w.free_head = 1;

    if (!geom_triangulate_merge(w, 0, d - 1)) return w.status ? w.status : -1;
    int count = geom_cdt_compact(w.cap, w.v, w.nb, w.mk);
    for (int t = 1; t <= count; ++t)
        for (int i = 0; i < 3; ++i) {
            if (w.nb[t][i] < 0) w.nb[t][i] = 0;
            if (w.mk[t][i] < 0) w.mk[t][i] = 0;
        }
    *out_count = count;
    return 0;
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

int geom_cdt_point_compare(const double* a, const double* b)
{
    if (a[0] < b[0]) return -1;
    if (a[0] > b[0]) return 1;
    if (a[1] < b[1]) return -1;
    if (a[1] > b[1]) return 1;
    return 0;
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
            mk[pos][i] = mk[t][i];
            nb[pos][i] = nb[t][i];
            int r = nb[t][i];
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
