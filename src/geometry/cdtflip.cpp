// Short path of the triangulation for larger faces: the points are
// triangulated without their segments first (the divide and conquer without
// open wedges is several times faster), then each segment that is not yet an
// edge is forced in by flipping the edges it crosses, and flips restore the
// empty-circle rule around the segments. Where that triangulation is not
// unique (a free edge with four cocircular corners) or any test meets a zero
// (a corner on a segment's line, crossing or repeated segments), the general
// run decides instead, so the result is always the triangle set it gives.
#include <climits>

#include "core/memheap.h"
#include "geometry/cdtwork.h"
#include "geometry/predfilter.h"

namespace {

struct FlipMesh {
    const double (*pts)[2];
    int count;
    GeomTriple* v;
    GeomTriple* nb;
    GeomTriple* mk;
    int* corner;           // corner[x]: 3t + i with v[t][i] == x, 0 when x is in no triangle
    int* queue;            // crossed edges of one segment, as (right, left) corner pairs
    int* stack;            // edge references still to check for the empty-circle rule
    unsigned char* state;  // per edge reference: kQueued, kSettled
    int depth = 0;

    int orient(int a, int b, int c) const { return geom_orient2d_fast(pts[a], pts[b], pts[c]); }

    // kQueued: on the stack; kSettled: found strictly outside its circle since
    // its quadrilateral last changed.
    static constexpr unsigned char kQueued = 1, kSettled = 2;

    void push(int e)
    {
        if (state[e] & kQueued) return;
        state[e] |= kQueued;
        stack[depth++] = e;
    }

    // Swaps the diagonal of the quadrilateral on edge e1 of t1: (p, u, w) and
    // (q, w, u) become (p, u, q) and (q, w, p). Their edges go on the stack.
    void flip(int t1, int e1)
    {
        const int r = nb[t1][e1], t2 = r / 3, e2 = r % 3;
        const int p = v[t1][e1], u = v[t1][(e1 + 1) % 3], w = v[t1][(e1 + 2) % 3], q = v[t2][e2];
        const int ra = nb[t1][(e1 + 1) % 3], ma = mk[t1][(e1 + 1) % 3];  // w -> p
        const int rb = nb[t1][(e1 + 2) % 3], mb = mk[t1][(e1 + 2) % 3];  // p -> u
        const int rc = nb[t2][(e2 + 1) % 3], mc = mk[t2][(e2 + 1) % 3];  // u -> q
        const int rd = nb[t2][(e2 + 2) % 3], md = mk[t2][(e2 + 2) % 3];  // q -> w
        const int side[2][3] = {{rc, 3 * t2 + 1, rb}, {ra, 3 * t1 + 1, rd}};
        const int mark[2][3] = {{mc, 0, mb}, {ma, 0, md}};
        const int tri[2] = {t1, t2};
        v[t1][0] = p, v[t1][1] = u, v[t1][2] = q;
        v[t2][0] = q, v[t2][1] = w, v[t2][2] = p;
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 3; ++i) {
                const int t = tri[k], x = side[k][i];
                nb[t][i] = x;
                mk[t][i] = mark[k][i];
                state[3 * t + i] &= (unsigned char)~kSettled;
                if (x <= 0 || i == 1) continue;
                nb[x / 3][x % 3] = 3 * t + i;
                state[x] &= (unsigned char)~kSettled;
            }
        corner[p] = 3 * t1, corner[u] = 3 * t1 + 1, corner[q] = 3 * t2, corner[w] = 3 * t2 + 1;
        push(3 * t1), push(3 * t1 + 1), push(3 * t1 + 2), push(3 * t2), push(3 * t2 + 2);
    }

    // Steps around corner e = 3t + i to the next triangle counter-clockwise
    // (ccw) or clockwise; 0 at the hull.
    int turn(int e, bool ccw) const
    {
        const int t = e / 3, i = e % 3;
        const int r = nb[t][(i + (ccw ? 1 : 2)) % 3];
        if (r <= 0) return 0;
        return 3 * (r / 3) + (r % 3 + (ccw ? 1 : 2)) % 3;
    }

    // Calls f(corner reference) for each triangle around vertex a until it
    // returns a non-zero value, which is returned; 0 when none did.
    template <class F>
    int around(int a, F f) const
    {
        const int start = corner[a];
        int e = start;
        for (int guard = 0; e && guard <= count; ++guard) {
            if (int r = f(e)) return r;
            e = turn(e, true);
            if (e == start) return 0;
        }
        e = turn(start, false);
        for (int guard = 0; e && e != start && guard <= count; ++guard, e = turn(e, false))
            if (int r = f(e)) return r;
        return 0;
    }

    // Reference of an edge joining a and b, 0 when there is none.
    int edge_find(int a, int b) const
    {
        return around(a, [&](int e) {
            const int t = e / 3, i = e % 3;
            if (v[t][(i + 1) % 3] == b) return 3 * t + (i + 2) % 3;
            if (v[t][(i + 2) % 3] == b) return 3 * t + (i + 1) % 3;
            return 0;
        });
    }

    // Whether edge p-q crosses segment a-b inside both: 1 yes, 0 no, -1 a zero.
    int crosses(int a, int b, int p, int q) const
    {
        if (p == a || p == b || q == a || q == b) return 0;
        const int sp = orient(a, b, p), sq = orient(a, b, q);
        if (sp == 0 || sq == 0) return -1;
        if (sp == sq) return 0;
        const int sa = orient(p, q, a), sb = orient(p, q, b);
        if (sa == 0 || sb == 0) return -1;
        return sa != sb;
    }

    int crossed_collect(int a, int b);
    int segment_insert(int a, int b, int m);
};

// Queues the edges that segment a-b crosses, walking from a; each as its
// corner on the right of a -> b, then the one on the left. Returns their
// count, -1 when a zero, a crossed segment or a broken walk sends the face to
// the general run.
int FlipMesh::crossed_collect(int a, int b)
{
    // The triangle at a whose wedge holds the direction to b.
    int first = around(a, [&](int e) {
        const int t = e / 3, i = e % 3;
        const int o1 = orient(a, v[t][(i + 1) % 3], b), o2 = orient(a, v[t][(i + 2) % 3], b);
        if (o1 == 0 || o2 == 0) return -1;
        return o1 == -1 && o2 == 1 ? 3 * t + i : 0;
    });
    if (first <= 0) return -1;
    int t = first / 3, i = first % 3, m = 0;
    for (int guard = 0; guard <= count; ++guard) {
        if (mk[t][i] != 0) return -1;
        queue[2 * m] = v[t][(i + 1) % 3];
        queue[2 * m + 1] = v[t][(i + 2) % 3];
        ++m;
        const int r = nb[t][i];
        if (r <= 0) return -1;
        const int t2 = r / 3, j = r % 3, x = v[t2][j];
        if (x == b) return m;
        const int o = orient(a, b, x);
        if (o == 0) return -1;
        t = t2;
        i = o == 1 ? (j + 2) % 3 : (j + 1) % 3;
    }
    return -1;
}

// Flips the m queued edges until a-b is an edge: an edge whose quadrilateral
// is not strictly convex waits for its turn again. 0 done, -1 the general run.
int FlipMesh::segment_insert(int a, int b, int m)
{
    int head = 0, size = m;
    for (long guard = 4L * m * m + 64; size > 0; --guard) {
        if (guard <= 0) return -1;
        const int u = queue[2 * head], w = queue[2 * head + 1];
        head = (head + 1) % m;
        --size;
        const int e = edge_find(u, w);
        if (e <= 0 || nb[e / 3][e % 3] <= 0) return -1;
        const int t1 = e / 3, e1 = e % 3, r = nb[t1][e1];
        const int p = v[t1][e1], q = v[r / 3][r % 3];
        const int o1 = orient(p, q, u), o2 = orient(p, q, w);
        if (o1 != 0 && o2 != 0 && o1 != o2) {
            flip(t1, e1);
            const int c = crosses(a, b, p, q);
            if (c < 0) return -1;
            if (c == 0) continue;
            queue[2 * ((head + size) % m)] = p;
            queue[2 * ((head + size) % m) + 1] = q;
        } else {
            queue[2 * ((head + size) % m)] = u;
            queue[2 * ((head + size) % m) + 1] = w;
        }
        ++size;
    }
    return 0;
}

}  // namespace

int geom_cdt_flip_constrain(int count, GeomTriple* v, GeomTriple* nb, GeomTriple* mk, int n,
                            const double (*pts)[2], int s, const int (*segs)[2])
{
    const size_t refs = 3 * ((size_t)count + 1);
    const size_t bytes = ((size_t)n + 1) * sizeof(int) + refs * 2 * sizeof(int) + refs * sizeof(int) + refs;
    unsigned char* block = (unsigned char*)mem_heap_malloc(bytes);
    if (!block) return -1;
    FlipMesh g{pts, count, v, nb, mk, (int*)block, nullptr, nullptr, nullptr};
    g.queue = g.corner + n + 1;
    g.stack = g.queue + 2 * refs;
    g.state = (unsigned char*)(g.stack + refs);
    for (int x = 0; x <= n; ++x) g.corner[x] = 0;
    for (size_t e = 0; e < refs; ++e) g.state[e] = 0;
    for (int t = count; t >= 1; --t)
        for (int i = 0; i < 3; ++i) g.corner[v[t][i]] = 3 * t + i;
    int rc = 1;
    for (int x = 1; x <= n && rc == 1; ++x)
        if (!g.corner[x]) rc = 0;
    // Each segment in turn; identical segments or one already marked go to the general run.
    for (int k = 1; k <= s && rc == 1; ++k) {
        const int a = segs[k][0], b = segs[k][1];
        if (a == b) continue;
        int e = g.edge_find(a, b);
        if (!e) {
            const int m = g.crossed_collect(a, b);
            if (m <= 0 || g.segment_insert(a, b, m) != 0 || !(e = g.edge_find(a, b))) rc = 0;
        }
        if (rc == 1 && mk[e / 3][e % 3] != 0) rc = 0;
        if (rc == 1) {
            mk[e / 3][e % 3] = k;
            const int r = nb[e / 3][e % 3];
            if (r > 0) mk[r / 3][r % 3] = k;
        }
    }
    // The empty-circle rule around what the flips changed.
    for (long guard = 16L * count + 64; rc == 1 && g.depth > 0; --guard) {
        if (guard <= 0) {
            rc = 0;
            break;
        }
        const int e = g.stack[--g.depth], t = e / 3, i = e % 3;
        g.state[e] &= (unsigned char)~FlipMesh::kQueued;
        const int r = nb[t][i];
        if (r <= 0 || mk[t][i] != 0) continue;
        const int q = v[r / 3][r % 3];
        const int circle = geom_incircle_fast(pts[v[t][0]], pts[v[t][1]], pts[v[t][2]], pts[q]);
        if (circle == 1) g.state[e] |= FlipMesh::kSettled;
        if (circle != -1) continue;
        const int o1 = g.orient(v[t][i], q, v[t][(i + 1) % 3]), o2 = g.orient(v[t][i], q, v[t][(i + 2) % 3]);
        if (o1 == 0 || o2 == 0 || o1 == o2) rc = 0;
        else g.flip(t, i);
    }
    // Unique only when every free edge has its far corner strictly outside.
    for (int t = 1; t <= count && rc == 1; ++t)
        for (int i = 0; i < 3; ++i) {
            const int r = nb[t][i];
            if (r <= 3 * t + i || mk[t][i] != 0 || ((g.state[3 * t + i] | g.state[r]) & FlipMesh::kSettled)) continue;
            if (geom_incircle_fast(pts[v[t][0]], pts[v[t][1]], pts[v[t][2]], pts[v[r / 3][r % 3]]) != 1) {
                rc = 0;
                break;
            }
        }
    mem_heap_free(block);
    return rc;
}
