// The triangulation's preparation: the segments around each vertex in angular
// order, and a plane sweep that finds the segment directly below and above
// every vertex and rejects crossing or overlapping segments.
#include <algorithm>
#include <cassert>
#include <climits>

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

int geom_cdt_event_compare(const CdtWork& w, const CdtSweepEvent& a, const CdtSweepEvent& b)
{
    if (a.vertex != b.vertex)
        if (const int c = geom_cdt_point_compare(w.pts[a.vertex], w.pts[b.vertex])) return c;
    return a.kind < b.kind ? -1 : a.kind > b.kind ? 1 : 0;
}

int geom_cdt_angle_compare(const CdtWork& w, int c, int a, int b)
{
    int oa = w.seg_end[a][0] == c ? w.seg_end[a][1] : w.seg_end[a][0];
    int ob = w.seg_end[b][0] == c ? w.seg_end[b][1] : w.seg_end[b][0];
    return orient(w, c, oa, ob);
}

namespace {

// Orders segment (ka, kb) against segment (na, nb), -1 when the first lies
// below; a vertex query has ka == kb. Sets *status to -2 when the two cannot
// be ordered (they cross or overlap, or the query vertex lies on the second).
inline int segment_order(const CdtWork& w, int ka, int kb, int na, int nb, int* status)
{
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
        *status = -2;
        return -1;
    }
    return r;
}

}  // namespace

static int geom_cdt_segment_compare(void* ctx, const RbNode* key, const RbNode* node)
{
    SweepCtx* c = (SweepCtx*)ctx;
    const SweepNode* K = (const SweepNode*)key;
    const SweepNode* N = (const SweepNode*)node;
    return segment_order(*c->w, K->a, K->b, N->a, N->b, &c->status);
}

namespace {

// Up to this many segments active at once the array serves.
constexpr int kArrayActiveMax = 64;

// The active segments from bottom to top in a red-black tree: any number of
// them at a logarithmic cost per step.
struct TreeActive {
    CdtWork& w;
    SweepCtx ctx;
    RbNode* root = nullptr;

    // Besides the ordering comparisons, two segments that become neighbours
    // when a segment between them leaves are tested: the comparisons alone
    // need not ever meet two crossing segments that some other segment kept
    // apart. (A new segment was compared with its neighbours on its way in:
    // they lie on its search path.)
    void remove(int seg)
    {
        RbNode* x = &ctx.nodes[seg].node;
        RbNode* p = rbtree_prev(x);
        RbNode* q = rbtree_next(x);
        rbtree_remove_node(&root, x, nullptr);
        if (p && q && segments_meet(w, ((SweepNode*)p)->seg, ((SweepNode*)q)->seg)) ctx.status = -2;
    }
    void insert(int seg)
    {
        SweepNode* sn = &ctx.nodes[seg];
        sn->seg = seg;
        sn->a = w.seg_end[seg][0];
        sn->b = w.seg_end[seg][1];
        if (rbtree_insert(&root, &sn->node, geom_cdt_segment_compare, &ctx, nullptr)) ctx.status = -2;
    }
    void query(int vertex)
    {
        SweepNode key{};
        key.a = key.b = vertex;
        // The key equals no node (that fails the run), so the segment
        // above is the one after the segment below.
        RbNode* lo = rbtree_last_less(root, &key.node, geom_cdt_segment_compare, &ctx, nullptr);
        RbNode* hi = lo ? rbtree_next(lo) : rbtree_first(root);
        w.below[vertex] = lo ? ((SweepNode*)lo)->seg : 0;
        w.above[vertex] = hi ? ((SweepNode*)hi)->seg : 0;
    }
};

// The same in a sorted array, for the few segments a face usually has active
// at once: a binary search with the comparison inlined and a short move beat
// the tree's calls through a pointer. Its searches meet the same neighbours.
struct ArrayActive {
    CdtWork& w;
    int* seg;
    int count = 0;
    int status = 0;

    // The first position whose segment lies above the key.
    int position(int ka, int kb)
    {
        int lo = 0, hi = count;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            const int* e = w.seg_end[seg[mid]];
            if (segment_order(w, ka, kb, e[0], e[1], &status) < 0) hi = mid;
            else lo = mid + 1;
        }
        return lo;
    }
    void remove(int s)
    {
        int p = 0;
        while (p < count && seg[p] != s) ++p;
        if (p == count) return;
        if (p > 0 && p + 1 < count && segments_meet(w, seg[p - 1], seg[p + 1])) status = -2;
        for (int k = p; k + 1 < count; ++k) seg[k] = seg[k + 1];
        --count;
    }
    void insert(int s)
    {
        int p = position(w.seg_end[s][0], w.seg_end[s][1]);
        for (int k = count; k > p; --k) seg[k] = seg[k - 1];
        seg[p] = s;
        ++count;
    }
    void query(int vertex)
    {
        int p = position(vertex, vertex);
        w.below[vertex] = p > 0 ? seg[p - 1] : 0;
        w.above[vertex] = p < count ? seg[p] : 0;
    }
};

template <class Active>
void event_run(Active& active, const CdtSweepEvent& e)
{
    if (e.kind == CDT_EVENT_LEAVE) active.remove(e.segment);
    else if (e.kind == CDT_EVENT_VERTEX) active.query(e.vertex);
    else active.insert(e.segment);
}

// The events in their order without a sort: the vertices are sorted already, and at
// each one the segments ending there leave, the vertex is placed, then the segments
// starting there enter. Stops at the first failure.
template <class Active>
int geom_cdt_sweep_events(const CdtWork& w, Active& active, int& status)
{
    CdtSweepEvent last{};
    auto run = [&](const CdtSweepEvent& e) {
        assert(last.kind == 0 || geom_cdt_event_compare(w, last, e) <= 0);
        last = e;
        event_run(active, e);
    };
    for (int k = 0; k < w.d && status == 0; ++k) {
        const int x = w.order[k];
        const int b = w.vs_start[x], e = w.vs_start[x + 1], r = b + w.vs_right[x];
        for (int j = r; j < e && status == 0; ++j) run({CDT_EVENT_LEAVE, x, w.vs_list[j]});
        if (status) break;
        run({CDT_EVENT_VERTEX, x, 0});
        for (int j = b; j < r && status == 0; ++j) run({CDT_EVENT_ENTER, x, w.vs_list[j]});
    }
    return status;
}

}  // namespace

size_t geom_cdt_sweep_scratch_bytes(int n, int s)
{
    // The nodes of the bounds sweep or its array, the index of the segment
    // pass and its cursors (those two run first, the sweep after: all are counted).
    auto padded = [](size_t b) { return (b + 15) & ~(size_t)15; };
    return padded(std::max(((size_t)s + 1) * sizeof(SweepNode), kArrayActiveMax * sizeof(int))) +
           padded(((size_t)s + 1) * sizeof(int)) + padded(((size_t)n + 1) * 2 * sizeof(int));
}

int geom_cdt_segment_bounds(CdtWork& w)
{
    // The most segments active at once decides between the array and the tree.
    int most = 0;
    for (int k = 0, now = 0; k < w.d; ++k) {
        const int x = w.order[k];
        const int right = w.vs_right[x], all = w.vs_start[x + 1] - w.vs_start[x];
        now += right - (all - right);
        if (now > most) most = now;
    }
    if (most <= kArrayActiveMax) {
        int* seg = (int*)geom_cdt_scratch(w, (size_t)kArrayActiveMax * sizeof(int));
        if (!seg) return -1;
        ArrayActive active{w, seg};
        return geom_cdt_sweep_events(w, active, active.status);
    }
    SweepNode* nodes = (SweepNode*)geom_cdt_scratch(w, ((size_t)w.s + 1) * sizeof(SweepNode));
    if (!nodes) return -1;
    TreeActive active{w, SweepCtx{&w, nodes, 0}};
    return geom_cdt_sweep_events(w, active, active.ctx.status);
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
