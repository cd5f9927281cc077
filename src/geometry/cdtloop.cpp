// Short path of the triangulation for one small simple loop (an L-shaped
// panel, a notched board): ear cutting inside the loop and in each pocket
// between the loop and its convex hull, then edge flips until every free edge
// is Delaunay. Where the constrained Delaunay triangulation is not unique (a
// free edge with four cocircular corners), or any test meets a zero (collinear
// corners, touching edges), the general run decides instead, so the result
// is always the triangle set the general run gives.
#include <cstring>

#include "core/memheap.h"
#include "geometry/cdtwork.h"
#include "geometry/predfilter.h"

namespace {

constexpr int kMaxN = kGeomCdtLoopMax;
constexpr int kMaxT = 2 * kMaxN;

struct LoopMesh {
    const double (*pts)[2];
    int count = 0;
    int v[kMaxT + 1][3];
    // edge_of[x][y]: 3t + i of the directed edge x -> y, 0 when none;
    // seg_of[x][y]: the segment on x - y, 0 for a free edge.
    int edge_of[kMaxN + 1][kMaxN + 1];
    int seg_of[kMaxN + 1][kMaxN + 1];

    int orient(int a, int b, int c) const { return geom_orient2d_fast(pts[a], pts[b], pts[c]); }

    void triangle_set(int t, int a, int b, int c)
    {
        v[t][0] = a, v[t][1] = b, v[t][2] = c;
        edge_of[b][c] = 3 * t;
        edge_of[c][a] = 3 * t + 1;
        edge_of[a][b] = 3 * t + 2;
    }
};

// Cuts the counter-clockwise polygon p[0..m-1] into ears. false when some
// step meets a zero or no ear is found.
bool ears_cut(LoopMesh& g, int* p, int m)
{
    while (m > 3) {
        bool cut = false;
        for (int k = 0; k < m && !cut; ++k) {
            int a = p[(k + m - 1) % m], b = p[k], c = p[(k + 1) % m];
            int turn = g.orient(a, b, c);
            if (turn == 0) return false;
            if (turn != -1) continue;
            bool blocked = false;
            for (int j = 0; j < m && !blocked; ++j) {
                int x = p[j];
                if (x == a || x == b || x == c) continue;
                int o1 = g.orient(a, b, x), o2 = g.orient(b, c, x), o3 = g.orient(c, a, x);
                if (o1 == 0 || o2 == 0 || o3 == 0) return false;
                blocked = o1 == -1 && o2 == -1 && o3 == -1;
            }
            if (blocked) continue;
            g.triangle_set(++g.count, a, b, c);
            for (int j = k; j + 1 < m; ++j) p[j] = p[j + 1];
            --m;
            cut = true;
        }
        if (!cut) return false;
    }
    if (g.orient(p[0], p[1], p[2]) != -1) return false;
    g.triangle_set(++g.count, p[0], p[1], p[2]);
    return true;
}

// Whether edges a-b and c-d (no common end) stay apart: 1 apart, 0 they meet
// or a test is zero.
int edges_apart(const LoopMesh& g, int a, int b, int c, int d)
{
    const double(*P)[2] = g.pts;
    for (int axis = 0; axis < 2; ++axis) {
        double lo1 = P[a][axis] < P[b][axis] ? P[a][axis] : P[b][axis];
        double hi1 = P[a][axis] < P[b][axis] ? P[b][axis] : P[a][axis];
        double lo2 = P[c][axis] < P[d][axis] ? P[c][axis] : P[d][axis];
        double hi2 = P[c][axis] < P[d][axis] ? P[d][axis] : P[c][axis];
        if (hi1 < lo2 || hi2 < lo1) return 1;
    }
    int o1 = g.orient(a, b, c), o2 = g.orient(a, b, d);
    int o3 = g.orient(c, d, a), o4 = g.orient(c, d, b);
    if (o1 == 0 || o2 == 0 || o3 == 0 || o4 == 0) return 0;
    return o1 != o2 && o3 != o4 ? 0 : 1;
}

}  // namespace

int geom_cdt_loop_triangulate(int* out_count, GeomTriple** out_v, GeomTriple** out_nb, GeomTriple** out_mk,
                              int n, const double (*pts)[2], const int (*segs)[2])
{
    if (n < 5 || n > kMaxN) return 0;
    int a[kMaxN];
    unsigned seen = 0;
    for (int k = 0; k < n; ++k) {
        a[k] = segs[k + 1][0];
        if (segs[k + 1][1] != segs[(k + 1) % n + 1][0]) return 0;
        seen |= 1u << a[k];
    }
    if (seen != ((1u << (n + 1)) - 2)) return 0;

    LoopMesh g;
    g.pts = pts;
    std::memset(g.edge_of, 0, sizeof g.edge_of);
    std::memset(g.seg_of, 0, sizeof g.seg_of);
    // The least point is a convex corner: its turn is the loop's winding.
    int lo = 0;
    for (int k = 1; k < n; ++k)
        if (geom_cdt_point_compare(pts[a[k]], pts[a[lo]]) < 0) lo = k;
    int turn = g.orient(a[(lo + n - 1) % n], a[lo], a[(lo + 1) % n]);
    if (turn == 0) return 0;
    // q: the corners counter-clockwise from the least one.
    int q[kMaxN], at[kMaxN + 1];
    for (int k = 0; k < n; ++k) {
        q[k] = turn == -1 ? a[(lo + k) % n] : a[(lo + n - k) % n];
        at[q[k]] = k;
    }
    for (int k = 1; k <= n; ++k) g.seg_of[segs[k][0]][segs[k][1]] = g.seg_of[segs[k][1]][segs[k][0]] = k;
    // A simple loop: no two edges meet but neighbours at their common corner.
    for (int i = 0; i < n; ++i) {
        if (g.orient(q[i], q[(i + 1) % n], q[(i + 2) % n]) == 0) return 0;
        for (int j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;
            if (!edges_apart(g, q[i], q[i + 1], q[j], q[(j + 1) % n])) return 0;
        }
    }

    // The convex hull by a monotone chain over the corners in point order;
    // a corner on a hull edge goes to the general run.
    int sorted[kMaxN];
    for (int k = 0; k < n; ++k) {
        int x = q[k], j = k;
        for (; j > 0 && geom_cdt_point_compare(pts[sorted[j - 1]], pts[x]) > 0; --j) sorted[j] = sorted[j - 1];
        sorted[j] = x;
    }
    int hull[2 * kMaxN], h = 0;
    for (int pass = 0; pass < 2; ++pass) {
        int floor = h;
        for (int k = 0; k < n; ++k) {
            int x = sorted[pass == 0 ? k : n - 1 - k];
            while (h >= floor + 2) {
                int o = g.orient(hull[h - 2], hull[h - 1], x);
                if (o == 0) return 0;
                if (o == -1) break;
                --h;
            }
            hull[h++] = x;
        }
        --h;  // each chain's last point starts the other chain
    }

    // Inside the loop, then each pocket: hull corners q[i], q[j] that are not
    // neighbours on the loop bound the pocket q[i], q[j], q[j - 1], ..., q[i + 1].
    int poly[kMaxN];
    std::memcpy(poly, q, sizeof(int) * (size_t)n);
    if (!ears_cut(g, poly, n)) return 0;
    // The hull visits the corners in loop order: its steps add up to one turn.
    int steps = 0;
    for (int k = 0; k < h; ++k) steps += (at[hull[(k + 1) % h]] - at[hull[k]] + n) % n;
    if (steps != n) return 0;
    for (int k = 0; k < h; ++k) {
        int i = at[hull[k]], j = at[hull[(k + 1) % h]];
        int len = (j - i + n) % n + 1;
        if (len == 2) continue;
        poly[0] = q[i];
        for (int m = 1; m < len; ++m) poly[m] = q[(j - m + 1 + n) % n];
        if (!ears_cut(g, poly, len)) return 0;
    }

    // Flips until every free inner edge is Delaunay; the last pass, which flips
    // nothing, also finds the ties that leave the choice to the general run.
    for (int pass = 0; pass < 4 * kMaxT; ++pass) {
        bool flipped = false, tie = false;
        for (int t = 1; t <= g.count; ++t)
            for (int i = 0; i < 3; ++i) {
                int c = g.v[t][i], x = g.v[t][(i + 1) % 3], y = g.v[t][(i + 2) % 3];
                int back = g.edge_of[y][x];
                if (!back || g.seg_of[x][y] || back / 3 < t) continue;
                int t2 = back / 3, d = g.v[t2][back % 3];
                int r = geom_incircle_fast(pts[c], pts[x], pts[y], pts[d]);
                if (r == 0) tie = true;
                if (r != -1) continue;
                g.edge_of[x][y] = g.edge_of[y][x] = 0;
                g.triangle_set(t, c, x, d);
                g.triangle_set(t2, d, y, c);
                flipped = true;
                i = 3;
            }
        if (!flipped) {
            if (tie) return 0;
            break;
        }
        if (pass + 1 == 4 * kMaxT) return 0;
    }

    GeomTriple* v = (GeomTriple*)mem_heap_malloc((size_t)(g.count + 1) * sizeof(GeomTriple));
    GeomTriple* nb = (GeomTriple*)mem_heap_malloc((size_t)(g.count + 1) * sizeof(GeomTriple));
    GeomTriple* mk = (GeomTriple*)mem_heap_malloc((size_t)(g.count + 1) * sizeof(GeomTriple));
    if (!v || !nb || !mk) {
        mem_heap_free(v);
        mem_heap_free(nb);
        mem_heap_free(mk);
        return -1;
    }
    for (int i = 0; i < 3; ++i) v[0][i] = nb[0][i] = mk[0][i] = 0;
    for (int t = 1; t <= g.count; ++t)
        for (int i = 0; i < 3; ++i) {
            int x = g.v[t][(i + 1) % 3], y = g.v[t][(i + 2) % 3];
            v[t][i] = g.v[t][i];
            nb[t][i] = g.edge_of[y][x];
            mk[t][i] = g.seg_of[x][y];
        }
    *out_v = v;
    *out_nb = nb;
    *out_mk = mk;
    *out_count = g.count;
    return 1;
}
