// The triangulation's preparation: the segments around each vertex in angular
// order, and a plane sweep that finds the segment directly below and above
// every vertex and rejects crossing or overlapping segments.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/rbtree.h"
#include "geometry/cdtwork.h"
#include "geometry/predfilter.h"

namespace {

inline int orient(const CdtWork& w, int a, int b, int c)
{
    return geom_orient2d_fast(w.pts[a], w.pts[b], w.pts[c]);
}

// The exact test for two active segments that must not meet except at a
// shared end: true when they cross, overlap or one touches the other's inside.
bool segments_meet(const CdtWork& w, int s1, int s2)
{
    int a = w.seg_end[s1][0], b = w.seg_end[s1][1];
    int c = w.seg_end[s2][0], d = w.seg_end[s2][1];
    auto within = [&](int p, int q, int r) {  // r on the line p-q: strictly between them?
        int x = geom_cdt_point_compare(w.pts[p], w.pts[r]);
        int y = geom_cdt_point_compare(w.pts[r], w.pts[q]);
        return x == y && x != 0;
    };
    if (a == c || a == d || b == c || b == d) {
        // A shared end: they meet elsewhere only by running along each other.
        int p = (a == c || a == d) ? a : b;
        int q = p == a ? b : a;
        int r = (c == p) ? d : c;
        return orient(w, p, q, r) == 0 &&
               geom_cdt_point_compare(w.pts[q], w.pts[p]) == geom_cdt_point_compare(w.pts[r], w.pts[p]);
    }
    int o1 = orient(w, a, b, c), o2 = orient(w, a, b, d);
    int o3 = orient(w, c, d, a), o4 = orient(w, c, d, b);
    if (o1 * o2 < 0 && o3 * o4 < 0) return true;
    if (o1 == 0 && within(a, b, c)) return true;
    if (o2 == 0 && within(a, b, d)) return true;
    if (o3 == 0 && within(c, d, a)) return true;
    if (o4 == 0 && within(c, d, b)) return true;
    return false;
}

struct SweepNode {
    RbNode node;  // first member: the tree hands back RbNode pointers
    int seg;
    int a, b;  // left and right end (equal for a vertex query)
};

struct SweepCtx {
    CdtWork* w;
    SweepNode* nodes;
    int status;
};

}  // namespace

bool geom_cdt_segment_above(const CdtWork& w, int s1, int s2)
{
    int l1 = w.seg_end[s1][0], r1 = w.seg_end[s1][1];
    int l2 = w.seg_end[s2][0], r2 = w.seg_end[s2][1];
    if (r1 == r2) return orient(w, l2, r2, l1) == -1;
    if (l1 == l2) return orient(w, l2, r2, r1) == -1;
    int t = orient(w, r1, l1, l2);
    if (t * orient(w, r1, l1, r2) > 0) return t == -1;
    t = orient(w, l2, r2, l1);
    if (t * orient(w, l2, r2, r1) > 0) return t == -1;
    return w.pts[l1][1] > w.pts[l2][1];
}

int geom_cdt_angle_compare(const CdtWork& w, int c, int a, int b)
{
    int oa = w.seg_end[a][0] == c ? w.seg_end[a][1] : w.seg_end[a][0];
    int ob = w.seg_end[b][0] == c ? w.seg_end[b][1] : w.seg_end[b][0];
    return orient(w, c, oa, ob);
}

// Orders key segment K against tree segment N, -1 when K lies below. Sets the
// run's status to -2 when the two cannot be ordered (they cross or overlap, or
// the key vertex lies on N).
static int geom_cdt_segment_compare(void* ctx, const RbNode* key, const RbNode* node)
{
    SweepCtx* c = (SweepCtx*)ctx;
    const CdtWork& w = *c->w;
    const SweepNode* K = (const SweepNode*)key;
    const SweepNode* N = (const SweepNode*)node;
    int ka = K->a, kb = K->b, na = N->a, nb = N->b;
    int r;
    if (ka == kb) {
        // A vertex query: the orientations against the degenerate key vanish,
        // only the side of N's line is left.
        r = orient(w, nb, na, ka);
    } else if (ka == na) {
        r = orient(w, ka, kb, nb);
    } else if (kb == nb) {
        r = orient(w, ka, kb, na);
    } else {
        r = orient(w, ka, kb, na);
        if (r * orient(w, ka, kb, nb) > 0) return r;
        r = orient(w, nb, na, ka);
        if (r * orient(w, nb, na, kb) > 0) return r;
        r = 0;
    }
    if (r == 0) {
        c->status = -2;
        return -1;
    }
    return r;
}

// Sweep events as sortable keys: the point's rank in the sorted order, then
// the kind (1 a segment ends, 2 a vertex is queried, 3 a segment starts), then
// the segment number. Integer keys spare the sort the point comparisons.
inline uint64_t event_key(uint64_t rank, uint64_t kind, uint64_t seg) { return rank << 34 | kind << 32 | seg; }

static int geom_cdt_sweep_events(const CdtWork& w, uint64_t* ev, int* rank)
{
    int count = 0;
    for (int k = 0; k < w.d; ++k) {
        rank[w.order[k]] = k;
        ev[count++] = event_key((uint64_t)k, 2, 0);
    }
    for (int k = 1; k <= w.s; ++k) {
        if (!w.seg_end[k][0]) continue;
        ev[count++] = event_key((uint64_t)rank[w.seg_end[k][0]], 3, (uint64_t)k);
        ev[count++] = event_key((uint64_t)rank[w.seg_end[k][1]], 1, (uint64_t)k);
    }
    std::sort(ev, ev + count);
    return count;
}

size_t geom_cdt_sweep_scratch_bytes(int n, int s)
{
    // The events and nodes of the bounds sweep, the index of the segment pass
    // and its cursors (those two run first, the sweep after: both are counted).
    auto padded = [](size_t b) { return (b + 15) & ~(size_t)15; };
    return padded(((size_t)n + 2 * (size_t)s) * sizeof(uint64_t)) + padded(((size_t)n + 1) * sizeof(int)) +
           padded(((size_t)s + 1) * sizeof(SweepNode)) +
           padded(((size_t)s + 1) * sizeof(int)) + padded(((size_t)n + 1) * 2 * sizeof(int));
}

int geom_cdt_segment_bounds(CdtWork& w)
{
    uint64_t* ev = (uint64_t*)geom_cdt_scratch(w, ((size_t)w.d + 2 * (size_t)w.s) * sizeof(uint64_t));
    int* rank = (int*)geom_cdt_scratch(w, ((size_t)w.n + 1) * sizeof(int));
    SweepNode* nodes = (SweepNode*)geom_cdt_scratch(w, ((size_t)w.s + 1) * sizeof(SweepNode));
    if (!ev || !rank || !nodes) return -1;
    int count = geom_cdt_sweep_events(w, ev, rank);
    SweepCtx ctx{&w, nodes, 0};
    RbNode* root = nullptr;
    SweepNode key{};
    // Besides the ordering comparisons, two segments that become neighbours
    // when a segment between them leaves are tested: the comparisons alone
    // need not ever meet two crossing segments that some other segment kept
    // apart. (A new segment was compared with its neighbours on its way in:
    // they lie on its search path.)
    auto neighbours_meet = [&](RbNode* x, RbNode* y) {
        return x && y && segments_meet(w, ((SweepNode*)x)->seg, ((SweepNode*)y)->seg);
    };
    for (int k = 0; k < count && ctx.status == 0; ++k) {
        const int kind = (int)(ev[k] >> 32 & 3), seg = (int)(uint32_t)ev[k];
        if (kind == 1) {
            RbNode* x = &nodes[seg].node;
            RbNode* p = rbtree_prev(x);
            RbNode* q = rbtree_next(x);
            rbtree_remove_node(&root, x, nullptr);
            if (neighbours_meet(p, q)) ctx.status = -2;
        } else if (kind == 3) {
            SweepNode* sn = &nodes[seg];
            sn->seg = seg;
            sn->a = w.seg_end[seg][0];
            sn->b = w.seg_end[seg][1];
            RbNode* old = rbtree_insert(&root, &sn->node, geom_cdt_segment_compare, &ctx, nullptr);
            if (old) ctx.status = -2;
        } else {
            const int vertex = w.order[ev[k] >> 34];
            key.a = key.b = vertex;
            // The key equals no node (that fails the run), so the segment
            // above is the one after the segment below.
            RbNode* lo = rbtree_last_less(root, &key.node, geom_cdt_segment_compare, &ctx, nullptr);
            RbNode* hi = lo ? rbtree_next(lo) : rbtree_first(root);
            w.below[vertex] = lo ? ((SweepNode*)lo)->seg : 0;
            w.above[vertex] = hi ? ((SweepNode*)hi)->seg : 0;
        }
    }
    return ctx.status;
}

int geom_cdt_vertex_segments(CdtWork& w)
{
    const int s = w.s;
    // Identical segments (a shared edge of two loops) are one edge: the first keeps it.
    int* idx = (int*)geom_cdt_scratch(w, ((size_t)s + 1) * sizeof(int));
    if (!idx) return -1;
    int m = 0;
    for (int k = 1; k <= s; ++k)
        if (w.seg_end[k][0]) idx[m++] = k;
    std::sort(idx, idx + m, [&w](int x, int y) {
        if (w.seg_end[x][0] != w.seg_end[y][0]) return w.seg_end[x][0] < w.seg_end[y][0];
        if (w.seg_end[x][1] != w.seg_end[y][1]) return w.seg_end[x][1] < w.seg_end[y][1];
        return x < y;
    });
    for (int k = 1, kept = idx[0]; k < m; ++k) {
        int* e = w.seg_end[idx[k]];
        if (e[0] == w.seg_end[kept][0] && e[1] == w.seg_end[kept][1]) e[0] = e[1] = 0;
        else kept = idx[k];
    }

    // Count at both ends, turn counts into starts, fill right-going first.
    int* fill = w.vs_right;  // reused below as the right-going counts
    for (int k = 0; k <= w.n + 1; ++k) w.vs_start[k] = 0;
    for (int k = 0; k <= w.n; ++k) fill[k] = 0;
    for (int k = 1; k <= s; ++k) {
        if (!w.seg_end[k][0]) continue;
        ++w.vs_start[w.seg_end[k][0]];
        ++w.vs_start[w.seg_end[k][1]];
        ++fill[w.seg_end[k][0]];
    }
    int sum = 0;
    for (int v = 1; v <= w.n + 1; ++v) {
        int c = w.vs_start[v];
        w.vs_start[v] = sum;
        sum += c;
    }
    w.vs_start[0] = 0;
    // Cursor per vertex: right-going from the start, left-going after them.
    int* rcur = (int*)geom_cdt_scratch(w, ((size_t)w.n + 1) * 2 * sizeof(int));
    if (!rcur) return -1;
    int* lcur = rcur + w.n + 1;
    for (int v = 1; v <= w.n; ++v) {
        rcur[v] = w.vs_start[v];
        lcur[v] = w.vs_start[v] + fill[v];
    }
    for (int k = 1; k <= s; ++k) {
        if (!w.seg_end[k][0]) continue;
        w.vs_list[rcur[w.seg_end[k][0]]++] = k;
        w.vs_list[lcur[w.seg_end[k][1]]++] = k;
    }

    for (int v = 1; v <= w.n; ++v) {
        int b = w.vs_start[v], e = w.vs_start[v + 1], r = b + fill[v];
        auto ccw = [&w, v](int x, int y) { return geom_cdt_angle_compare(w, v, x, y) == -1; };
        std::sort(w.vs_list + b, w.vs_list + r, ccw);
        std::sort(w.vs_list + r, w.vs_list + e, ccw);
        // Two segments leaving a vertex in one direction overlap.
        for (int k = b + 1; k < e; ++k)
            if (k != r && geom_cdt_angle_compare(w, v, w.vs_list[k - 1], w.vs_list[k]) == 0) return -2;
    }
    return 0;
}
