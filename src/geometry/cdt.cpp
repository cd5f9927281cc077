// Constrained Delaunay triangulation.
//
// The distinct points are inserted in x-then-y order, so every new point lies
// outside the hull built so far and only has to be joined to the hull edges it
// sees; the hull is closed off by open triangles whose corner 0 is a point at
// infinity, which gives every vertex a closed ring of triangles. Lawson flips
// keep the mesh Delaunay. Each segment is then recovered by flipping the edges
// it crosses (crossing a constrained edge or meeting a vertex on the way means
// the input is invalid), and a final round of flips makes every unconstrained
// edge locally Delaunay again. Insertion in sorted order with a strict
// in-circle test makes the result independent of the input order.
#include "geometry/cdt.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/memheap.h"
#include "geometry/predicates.h"

namespace {

struct IntStack {
    int* items = nullptr;
    int count = 0;
    int cap = 0;
};

bool stack_push(IntStack& s, int value)
{
    if (s.count == s.cap) {
        if (s.cap > INT_MAX / 4) return false;
        int ncap = s.cap ? s.cap * 2 : 64;
        void* p = mem_heap_realloc(s.items, (size_t)ncap * sizeof(int));
        if (!p) return false;
        s.items = (int*)p;
        s.cap = ncap;
    }
    s.items[s.count++] = value;
    return true;
}

struct Mesh {
    const double (*pts)[2] = nullptr;
    GeomTriple* v = nullptr;
    GeomTriple* nb = nullptr;
    GeomTriple* mk = nullptr;
    int cap = 0;   // triangle slots 1..cap
    int used = 0;  // slots 1..used are taken
    int* vtri = nullptr;  // vertex -> a triangle that has it as a corner
    IntStack check;       // edge references to test for the Delaunay rule
    IntStack queue;       // edges crossed by a segment, as vertex pairs
};

inline int& NB(Mesh& m, int e) { return m.nb[e / 3][e % 3]; }
inline int& MK(Mesh& m, int e) { return m.mk[e / 3][e % 3]; }

inline int orient(const Mesh& m, int a, int b, int c)
{
    return geom_orient2d_exact(m.pts[a], m.pts[b], m.pts[c]);
}

inline bool is_open(const Mesh& m, int t)
{
    return m.v[t][0] < 1 || m.v[t][1] < 1 || m.v[t][2] < 1;
}

inline void link(Mesh& m, int e1, int e2)
{
    NB(m, e1) = e2;
    NB(m, e2) = e1;
}

int triangle_new(Mesh& m, int a, int b, int c)
{
    int t = ++m.used;  // capacity is sized for the exact triangle count
    m.v[t][0] = a;
    m.v[t][1] = b;
    m.v[t][2] = c;
    for (int i = 0; i < 3; ++i) m.nb[t][i] = m.mk[t][i] = 0;
    if (a > 0) m.vtri[a] = t;
    if (b > 0) m.vtri[b] = t;
    if (c > 0) m.vtri[c] = t;
    return t;
}

inline int corner_index(const Mesh& m, int t, int u)
{
    return m.v[t][0] == u ? 0 : m.v[t][1] == u ? 1 : 2;
}

// Gives edge k of triangle t the neighbour reference and mark of an edge that
// moved there, and points the neighbour back at it.
inline void edge_set(Mesh& m, int t, int k, int ref, int mark)
{
    m.nb[t][k] = ref;
    m.mk[t][k] = mark;
    if (ref > 0) NB(m, ref) = 3 * t + k;
}

// Replaces the edge opposite corner i of t by the other diagonal of the
// quadrilateral that t forms with its neighbour there.
void flip(Mesh& m, int t, int i)
{
    int p = m.v[t][i], a1 = m.v[t][(i + 1) % 3], a2 = m.v[t][(i + 2) % 3];
    int r = m.nb[t][i];
    int t2 = r / 3, j = r % 3;
    int q = m.v[t2][j];
    int ea = 3 * t + (i + 2) % 3, eb = 3 * t + (i + 1) % 3;
    int ec = 3 * t2 + (j + 1) % 3, ed = 3 * t2 + (j + 2) % 3;
    int na = NB(m, ea), nbb = NB(m, eb), nc = NB(m, ec), nd = NB(m, ed);
    int ma = MK(m, ea), mb = MK(m, eb), mc = MK(m, ec), md = MK(m, ed);
    m.v[t][0] = p, m.v[t][1] = a1, m.v[t][2] = q;
    m.v[t2][0] = q, m.v[t2][1] = a2, m.v[t2][2] = p;
    edge_set(m, t, 0, nc, mc);
    edge_set(m, t, 2, na, ma);
    edge_set(m, t2, 0, nbb, mb);
    edge_set(m, t2, 2, nd, md);
    m.nb[t][1] = 3 * t2 + 1;
    m.nb[t2][1] = 3 * t + 1;
    m.mk[t][1] = m.mk[t2][1] = 0;
    m.vtri[p] = m.vtri[a1] = t;
    m.vtri[q] = m.vtri[a2] = t2;
}

// Lawson flips until every unconstrained edge between two real triangles is
// locally Delaunay. false when memory runs out.
bool legalize(Mesh& m)
{
    while (m.check.count > 0) {
        int e = m.check.items[--m.check.count];
        int t = e / 3, i = e % 3;
        int r = m.nb[t][i];
        if (r == 0 || m.mk[t][i] != 0) continue;
        int t2 = r / 3;
        if (is_open(m, t) || is_open(m, t2)) continue;
        int q = m.v[t2][r % 3];
        const double(*P)[2] = m.pts;
        if (geom_incircle_exact(P[m.v[t][0]], P[m.v[t][1]], P[m.v[t][2]], P[q]) != -1) continue;
        flip(m, t, i);
        if (!stack_push(m.check, 3 * t) || !stack_push(m.check, 3 * t + 2) ||
            !stack_push(m.check, 3 * t2) || !stack_push(m.check, 3 * t2 + 2))
            return false;
    }
    return true;
}

// The reference of an edge joining a and b (in either direction), or -1.
int edge_find(const Mesh& m, int a, int b)
{
    int t = m.vtri[a];
    int i = corner_index(m, t, a);
    for (int guard = 0; guard <= m.used; ++guard) {
        if (m.v[t][(i + 1) % 3] == b) return 3 * t + (i + 2) % 3;
        if (m.v[t][(i + 2) % 3] == b) return 3 * t + (i + 1) % 3;
        int r = m.nb[t][(i + 1) % 3];  // counter-clockwise to the next triangle around a
        if (r == 0) return -1;
        t = r / 3;
        i = (r % 3 + 1) % 3;
        if (t == m.vtri[a]) return -1;
    }
    return -1;
}

// Joins point p, outside the hull, to the hull edges it sees. prev is a hull
// vertex next to the visible part (the point inserted last).
bool hull_insert(Mesh& m, int p, int prev)
{
    // An open triangle (0, y, x) stands for the hull edge x -> y.
    auto visible = [&](int g) { return orient(m, m.v[g][2], m.v[g][1], p) == 1; };
    int g = 0;
    int t = m.vtri[prev];
    int i = corner_index(m, t, prev);
    for (int guard = 0; guard <= m.used && !g; ++guard) {
        if (m.v[t][0] == 0 && visible(t)) g = t;
        int r = m.nb[t][(i + 1) % 3];
        t = r / 3;
        i = (r % 3 + 1) % 3;
        if (t == m.vtri[prev]) break;
    }
    for (int k = 1; k <= m.used && !g; ++k)  // not expected: scan the whole hull
        if (m.v[k][0] == 0 && visible(k)) g = k;
    if (!g) return false;

    int first = g, last = g;
    for (;;) {
        int pg = m.nb[first][1] / 3;
        if (pg == last || !visible(pg)) break;
        first = pg;
    }
    for (;;) {
        int ng = m.nb[last][2] / 3;
        if (ng == first || !visible(ng)) break;
        last = ng;
    }
    int gprev = m.nb[first][1], gnext = m.nb[last][2];
    int a0 = m.v[first][2], ar = m.v[last][1];
    for (int h = first;; h = m.nb[h][2] / 3) {
        m.v[h][0] = p;
        if (!stack_push(m.check, 3 * h)) return false;
        if (h == last) break;
    }
    int ga = triangle_new(m, 0, p, a0);
    int gb = triangle_new(m, 0, ar, p);
    link(m, 3 * ga, 3 * first + 1);
    link(m, 3 * ga + 1, gprev);
    link(m, 3 * ga + 2, 3 * gb + 1);
    link(m, 3 * gb, 3 * last + 2);
    link(m, 3 * gb + 2, gnext);
    m.vtri[p] = ga;
    return legalize(m);
}

// The exact x-then-y comparison, for points already known to be collinear
// with u: tells whether x lies on the same side of u as w.
inline bool same_side(const Mesh& m, int u, int x, int w)
{
    return geom_cdt_point_compare(m.pts[x], m.pts[u]) == geom_cdt_point_compare(m.pts[w], m.pts[u]);
}

bool queue_push_pair(Mesh& m, int a, int b)
{
    return stack_push(m.queue, a) && stack_push(m.queue, b);
}

// Makes u - w an edge of the mesh and marks it with segment k.
// 0, -1 (memory or an inconsistent mesh), -2 (invalid constraint).
int segment_insert(Mesh& m, int k, int u, int w)
{
    int e = edge_find(m, u, w);
    if (e < 0) {
        // The triangle around u through which the segment leaves u.
        int t = m.vtri[u];
        int i = corner_index(m, t, u);
        int start = 0, iu = 0;
        for (int guard = 0; guard <= m.used; ++guard) {
            int x = m.v[t][(i + 1) % 3], y = m.v[t][(i + 2) % 3];
            if (x > 0 && y > 0) {
                int ox = orient(m, u, x, w), oy = orient(m, u, y, w);
                if ((ox == 0 && same_side(m, u, x, w)) || (oy == 0 && same_side(m, u, y, w)))
                    return -2;  // a vertex inside the segment
                if (ox == -1 && oy == 1) {
                    start = t;
                    iu = i;
                    break;
                }
            }
            int r = m.nb[t][(i + 1) % 3];
            t = r / 3;
            i = (r % 3 + 1) % 3;
            if (t == m.vtri[u]) break;
        }
        if (!start) return -1;

        // Walk along the segment and queue every edge it crosses.
        m.queue.count = 0;
        t = start;
        int crossings = 0;
        for (;; ++crossings) {
            if (crossings > m.used) return -1;
            if (m.mk[t][iu] != 0) return -2;  // crosses another segment
            if (!queue_push_pair(m, m.v[t][(iu + 1) % 3], m.v[t][(iu + 2) % 3])) return -1;
            int r = m.nb[t][iu];
            int t2 = r / 3, j = r % 3;
            int c = m.v[t2][j];
            if (c == w) break;
            if (c < 1) return -1;
            int o = orient(m, u, w, c);
            if (o == 0) return -2;  // a vertex inside the segment
            int s1 = m.v[t2][(j + 1) % 3];
            iu = (o == orient(m, u, w, s1)) ? (j + 1) % 3 : (j + 2) % 3;
            t = t2;
        }

        // Flip crossed edges away; an edge whose quadrilateral is not convex
        // waits at the back of the queue (this always makes progress).
        long long budget = 64LL * (crossings + 2) * (crossings + 2) + 10000;
        int head = 0;
        while (head < m.queue.count) {
            if (--budget < 0) return -1;
            int a = m.queue.items[head], b = m.queue.items[head + 1];
            head += 2;
            int ce = edge_find(m, a, b);
            if (ce < 0) return -1;
            int ct = ce / 3, ci = ce % 3;
            int r = m.nb[ct][ci];
            int p = m.v[ct][ci], q = m.v[r / 3][r % 3];
            if (orient(m, p, q, a) * orient(m, p, q, b) < 0) {
                flip(m, ct, ci);
                if (p != u && p != w && q != u && q != w && orient(m, u, w, p) * orient(m, u, w, q) < 0 &&
                    orient(m, p, q, u) * orient(m, p, q, w) < 0) {
                    if (!queue_push_pair(m, p, q)) return -1;
                }
            } else if (!queue_push_pair(m, a, b)) {
                return -1;
            }
            if (head > 4096 && head * 2 > m.queue.count) {
                std::memmove(m.queue.items, m.queue.items + head, (size_t)(m.queue.count - head) * sizeof(int));
                m.queue.count -= head;
                head = 0;
            }
        }
        e = edge_find(m, u, w);
        if (e < 0) return -1;
    }
    if (MK(m, e) == 0) {
        MK(m, e) = k;
        MK(m, NB(m, e)) = k;
    }
    return 0;
}

struct Work {
    int* order = nullptr;
    int* dist = nullptr;
    int* rep = nullptr;
    Mesh mesh;

    ~Work()
    {
        mem_heap_free(order);
        mem_heap_free(dist);
        mem_heap_free(rep);
        mem_heap_free(mesh.vtri);
        mem_heap_free(mesh.check.items);
        mem_heap_free(mesh.queue.items);
        mem_heap_free(mesh.v);
        mem_heap_free(mesh.nb);
        mem_heap_free(mesh.mk);
    }
};

// Runs the triangulation inside the caller's floating-point guard.
int triangulate(Work& w, int* out_count, int n, const double (*pts)[2], int s, const int (*segs)[2])
{
    Mesh& m = w.mesh;
    m.pts = pts;
    // A triangulation of d distinct points with the open triangles has 2d - 2 triangles.
    m.cap = 2 * n + 2;
    size_t tri_bytes = (size_t)(m.cap + 1) * sizeof(GeomTriple);
    w.order = (int*)mem_heap_malloc((size_t)n * sizeof(int));
    w.dist = (int*)mem_heap_malloc((size_t)n * sizeof(int));
    w.rep = (int*)mem_heap_malloc((size_t)(n + 1) * sizeof(int));
    m.vtri = (int*)mem_heap_calloc((size_t)n + 1, sizeof(int));
    m.v = (GeomTriple*)mem_heap_malloc(tri_bytes);
    m.nb = (GeomTriple*)mem_heap_malloc(tri_bytes);
    m.mk = (GeomTriple*)mem_heap_malloc(tri_bytes);
    if (!w.order || !w.dist || !w.rep || !m.vtri || !m.v || !m.nb || !m.mk) return -1;
    std::memset(m.v[0], 0, sizeof(GeomTriple));
    std::memset(m.nb[0], 0, sizeof(GeomTriple));
    std::memset(m.mk[0], 0, sizeof(GeomTriple));

    geom_cdt_vertices_sort(w.order, n, pts);
    int d = 0;
    for (int k = 0; k < n; ++k) {
        int x = w.order[k];
        if (d > 0 && geom_cdt_point_compare(pts[x], pts[w.dist[d - 1]]) == 0) {
            w.rep[x] = w.dist[d - 1];
        } else {
            w.rep[x] = x;
            w.dist[d++] = x;
        }
    }
    int* D = w.dist;

    int apex = 0;  // position of the first point off the line through D[0], D[1]
    for (int k = 2; k < d && !apex; ++k)
        if (orient(m, D[0], D[1], D[k]) != 0) apex = k;

    if (!apex) {
        // All points on one line: no triangles; a segment that passes over a
        // point between its ends is still invalid.
        int* pos = m.vtri;  // free for use: no triangle exists
        for (int k = 0; k < d; ++k) pos[D[k]] = k;
        for (int k = 1; k <= s; ++k) {
            int a = w.rep[segs[k][0]], b = w.rep[segs[k][1]];
            if (a != b && std::abs(pos[a] - pos[b]) > 1) return -2;
        }
        *out_count = 0;
        return 0;
    }

    int a = D[0], b = D[1], c = D[apex];
    if (orient(m, a, b, c) == 1) std::swap(b, c);
    int t = triangle_new(m, a, b, c);
    int gab = triangle_new(m, 0, b, a), gbc = triangle_new(m, 0, c, b), gca = triangle_new(m, 0, a, c);
    link(m, 3 * gab, 3 * t + 2);
    link(m, 3 * gbc, 3 * t);
    link(m, 3 * gca, 3 * t + 1);
    link(m, 3 * gab + 2, 3 * gbc + 1);
    link(m, 3 * gbc + 2, 3 * gca + 1);
    link(m, 3 * gca + 2, 3 * gab + 1);

    for (int k = 2; k < d; ++k) {
        if (k == apex) continue;
        if (!hull_insert(m, D[k], D[k - 1])) return -1;
    }

    for (int k = 1; k <= s; ++k) {
        int u = w.rep[segs[k][0]], v = w.rep[segs[k][1]];
        if (u == v) continue;
        int rc = segment_insert(m, k, u, v);
        if (rc < 0) return rc;
    }
    m.check.count = 0;
    for (int k = 1; k <= m.used; ++k)
        for (int i = 0; i < 3; ++i)
            if (!stack_push(m.check, 3 * k + i)) return -1;
    if (!legalize(m)) return -1;

    *out_count = geom_cdt_compact(m.used, m.v, m.nb, m.mk);
    return 0;
}

}  // namespace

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

int geom_triangulate_polygon(int* out_count, GeomTriple** out_v, GeomTriple** out_nb,
                             GeomTriple** out_mk, int n, const double (*pts)[2], int s,
                             const int (*segs)[2])
{
    *out_count = 0;
    *out_v = *out_nb = *out_mk = nullptr;
    if (n < 1 || s < 0 || !pts || (s > 0 && !segs) || n > (INT_MAX - 8) / 6) return -8003;
    for (int k = 1; k <= s; ++k)
        if (segs[k][0] < 1 || segs[k][0] > n || segs[k][1] < 1 || segs[k][1] > n) return -8003;
    // Non-finite coordinates have no order: the sort and the predicates need one.
    for (int k = 1; k <= n; ++k)
        if (!std::isfinite(pts[k][0]) || !std::isfinite(pts[k][1])) return -8003;

    uint32_t fp = geom_fp_enter();
    int rc;
    {
        Work w;
        rc = triangulate(w, out_count, n, pts, s, segs);
        if (rc == 0) {
            *out_v = w.mesh.v;
            *out_nb = w.mesh.nb;
            *out_mk = w.mesh.mk;
            w.mesh.v = w.mesh.nb = w.mesh.mk = nullptr;
        } else {
            *out_count = 0;
        }
    }
    geom_fp_leave(fp);
    return rc;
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
