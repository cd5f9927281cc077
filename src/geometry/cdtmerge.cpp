// Divide-and-conquer constrained Delaunay triangulation.
//
// Every vertex starts as a ring of open wedges (x, 0, 0), where corner 0 is a
// point at infinity; the rays between the wedges follow the vertex's segments,
// and the open sides below and above carry the segment directly below and
// above the vertex. Two neighbouring blocks are merged in three steps: the
// facing boundaries are gathered into two chains, kept in step at the marked
// edges that cross between the blocks (separators); corners hidden behind an
// open side are cut off (pockets); then the chains are zipped from the bottom
// up with the in-circle rule, never deleting a constrained edge.
#include <climits>

#include "geometry/cdtwork.h"
#include "geometry/predfilter.h"

void geom_cdt_triangle_free(CdtWork& w, int t)
{
    for (int i = 0; i < 3; ++i) {
        const int r = w.nb[t][i];
        if (r > 0 && w.nb[r / 3][r % 3] == 3 * t + i) w.nb[r / 3][r % 3] = 0;
        w.nb[t][i] = 0;
        w.mk[t][i] = 0;
    }
    w.v[t][0] = -w.free_head;
    w.v[t][1] = w.v[t][2] = INT_MIN;
    w.free_head = t;
}

namespace {

constexpr int kEndMark = -99;

inline int orient(const CdtWork& w, int a, int b, int c)
{
    return geom_orient2d_fast(w.pts[a], w.pts[b], w.pts[c]);
}

inline int& NB(CdtWork& w, int e) { return w.nb[e / 3][e % 3]; }
inline int& MK(CdtWork& w, int e) { return w.mk[e / 3][e % 3]; }

int triangle_take(CdtWork& w)
{
    int t = w.free_head;
    if (t <= 0) {
        w.status = -1;
        return 0;
    }
    w.free_head = -w.v[t][0];
    for (int i = 0; i < 3; ++i) w.v[t][i] = w.nb[t][i] = w.mk[t][i] = 0;
    return t;
}

// Gives edge k of t the reference and mark of a chain edge and points the
// other side (a mesh edge or a chain entry of side c) back at it.
void edge_attach(CdtWork& w, int t, int k, int ref, int mark, int c)
{
    w.nb[t][k] = ref;
    w.mk[t][k] = mark;
    if (ref > 0) {
        NB(w, ref) = 3 * t + k;
        MK(w, ref) = mark;
    } else if (ref < 0 && -ref <= w.top[c]) {
        w.chain[c][-ref].ref = 3 * t + k;
    }
}

bool chain_push(CdtWork& w, int c, int kind, int value, int ref, int mark)
{
    if (w.top[c] + 1 >= w.chain_cap) {
        w.status = -1;
        return false;
    }
    int k = ++w.top[c];
    w.chain[c][k] = {kind, value, ref, mark};
    if (kind == 1 && ref > 0) NB(w, ref) = -k;
    // An edge with the chain on both sides (the walk came back along it):
    // the two entries stand for each other until the zip gives it a triangle.
    if (kind == 1 && ref < 0 && -ref < k) w.chain[c][-ref].ref = -k;
    return true;
}

// Pops the top entry and any removed entries under it.
void chain_pop(CdtWork& w, int c)
{
    if (w.top[c] > 0) --w.top[c];
    while (w.top[c] > 0 && w.chain[c][w.top[c]].kind == -1) --w.top[c];
}

// Whether mark m1 comes before m2 from top to bottom.
bool mark_first(const CdtWork& w, int m1, int m2)
{
    if (m1 == -1) return true;
    if (m2 == -1) return false;
    if (m1 == kEndMark) return false;
    if (m2 == kEndMark) return true;
    if (m1 == -2) return false;
    if (m2 == -2) return true;
    return geom_cdt_segment_above(w, m1, m2);
}

// Contender test of the zip: by which of k1..k4 are real vertices.
int geom_cdt_contender_test(const CdtWork& w, int k1, int k2, int k3, int k4, int tie)
{
    const double(*P)[2] = w.pts;
    int code = (k1 > 0 ? 8 : 0) | (k2 > 0 ? 4 : 0) | (k3 > 0 ? 2 : 0) | (k4 > 0 ? 1 : 0);
    switch (code) {
    case 0: case 2: case 4: case 6: return 0;
    case 1: case 8: case 9: return 1;
    case 3: return P[k3][1] > P[k4][1];
    case 5: return P[k4][0] < P[k2][0] || (P[k4][0] == P[k2][0] && P[k2][1] <= P[k4][1]);
    case 7:
        if (orient(w, k3, k2, k4) == -1) return 0;
        return P[k2][0] > P[k4][0] || (P[k2][0] == P[k4][0] && P[k3][1] > P[k4][1]);
    case 10: return P[k1][0] > P[k3][0] || (P[k1][0] == P[k3][0] && P[k1][1] > P[k3][1]);
    case 11:
        if (orient(w, k1, k4, k3) == -1) return 1;
        return !(P[k3][0] > P[k1][0] || (P[k3][0] == P[k1][0] && P[k4][1] > P[k3][1]));
    case 12: return P[k1][1] > P[k2][1];
    case 13: return orient(w, k1, k2, k4) == -1;
    case 14: return orient(w, k1, k2, k3) != -1;
    default: {
        int r = geom_incircle_fast(P[k1], P[k2], P[k3], P[k4]);
        return r == -1 ? 1 : r == 1 ? 0 : tie;
    }
    }
}

// Appends a wedge (x, 0, 0) to a ring under construction, counter-clockwise
// after *prev: mk0 marks its open side, mk2 the ray shared with *prev.
int geom_cdt_wedge_new(CdtWork& w, int x, int mk0, int mk2, int* prev, int* first)
{
    int t = triangle_take(w);
    if (!t) return 0;
    w.v[t][0] = x;
    w.mk[t][0] = mk0;
    w.mk[t][2] = mk2;
    if (*prev) {
        w.nb[*prev][1] = 3 * t + 2;
        w.nb[t][2] = 3 * *prev + 1;
        w.mk[*prev][1] = mk2;
    } else {
        *first = t;
    }
    *prev = t;
    return t;
}

// The ring of wedges around vertex x: bottom, one per right-going segment,
// closing, top, one per left-going segment, closing. Returns the top edge.
int geom_cdt_vertex_ring(CdtWork& w, int x)
{
    int b = w.vs_start[x], e = w.vs_start[x + 1], r = b + w.vs_right[x];
    int first = 0, prev = 0;
    if (!geom_cdt_wedge_new(w, x, w.below[x] ? w.below[x] : -2, 0, &prev, &first)) return 0;
    int last = 0;
    for (int k = b; k < r; ++k) {
        if (!geom_cdt_wedge_new(w, x, 0, last, &prev, &first)) return 0;
        last = w.vs_list[k];
    }
    if (!geom_cdt_wedge_new(w, x, 0, last, &prev, &first)) return 0;
    int top = geom_cdt_wedge_new(w, x, w.above[x] ? w.above[x] : -1, 0, &prev, &first);
    if (!top) return 0;
    last = 0;
    for (int k = r; k < e; ++k) {
        if (!geom_cdt_wedge_new(w, x, 0, last, &prev, &first)) return 0;
        last = w.vs_list[k];
    }
    if (!geom_cdt_wedge_new(w, x, 0, last, &prev, &first)) return 0;
    // Close the ring: the last wedge's second ray is the bottom wedge's first.
    w.nb[prev][1] = 3 * first + 2;
    w.nb[first][2] = 3 * prev + 1;
    w.mk[prev][1] = w.mk[first][2];
    return 3 * top;
}

// One gathering walk around a block's facing side.
struct Walk {
    int t = 0, i = 0;
    int resume = 0;  // step to resume at: 1 start, 3 after a check, 6 after the end mark
};

enum WalkResult { kPause, kStop, kFail };

struct Gather {
    CdtWork& w;
    Walk walk[2];
    int pend_side = -1;
    int pend_mark = 0;

    bool sep_both(int mark) { return chain_push(w, 0, 2, mark, 0, 0) && chain_push(w, 1, 2, mark, 0, 0); }
    bool open_vertex(int k) { return chain_push(w, k, 1, 0, 0, 0); }

    // Settles a mark met by walk k. 1: the walk goes on, 0: it pauses, -1: failure.
    int mark(int k, int m)
    {
        if (pend_side < 0) {
            pend_side = k;
            pend_mark = m;
            return 0;
        }
        int o = pend_side;
        if (m == pend_mark) {
            pend_side = -1;
            return sep_both(m) ? 1 : -1;
        }
        if (mark_first(w, m, pend_mark)) {
            if (!sep_both(m) || !open_vertex(o)) return -1;
            return 1;
        }
        if (!sep_both(pend_mark) || !open_vertex(k)) return -1;
        pend_side = k;
        pend_mark = m;
        return 0;
    }

    WalkResult run(int k)
    {
        Walk& s = walk[k];
        int step = s.resume;
        for (long guard = 0;; ++guard) {
            if (guard > 4L * w.cap + 16) return kFail;
            switch (step) {
            case 1: {
                // geom_cdt_chains_gather starts at the block's top edge.
                step = 2;
                break;
            }
            case 2: {
                int j = (s.i - k + 2) % 3;
                int m = w.mk[s.t][j];
                step = 3;
                if (m != 0) {
                    int r = mark(k, m);
                    if (r < 0) return kFail;
                    if (r == 0) {
                        s.resume = 3;
                        return kPause;
                    }
                }
                break;
            }
            case 3: {
                int t = s.t, i = s.i;
                int j2 = (i + 1 + k) % 3;
                int n2 = w.nb[t][j2];
                if (n2 > 0 || w.mk[t][j2] != 0) {
                    if (!chain_push(w, k, 1, w.v[t][j2], w.nb[t][i], w.mk[t][i])) return kFail;
                    if (n2 > 0) {
                        s.i = (n2 % 3 + 1 + k) % 3;
                        geom_cdt_triangle_free(w, t);
                        s.t = n2 / 3;
                        step = 2;
                    } else {
                        step = 5;
                    }
                } else {
                    int ni = w.nb[t][i];
                    if (ni > 0) {
                        s.i = (ni % 3 + 1 + k) % 3;
                        geom_cdt_triangle_free(w, t);
                        s.t = ni / 3;
                        step = 2;
                    } else {
                        s.i = (i - k + 2) % 3;
                        step = 5;
                    }
                }
                break;
            }
            case 5: {
                int m = w.mk[s.t][(s.i + 1 + k) % 3];
                step = 6;
                if (m != 0) {
                    int r = mark(k, m);
                    if (r < 0) return kFail;
                    if (r == 0) {
                        s.resume = 6;
                        return kPause;
                    }
                }
                break;
            }
            case 6: {
                if (!chain_push(w, k, 1, w.v[s.t][(s.i - k + 2) % 3], 0, 0)) return kFail;
                geom_cdt_triangle_free(w, s.t);
                s.t = 0;
                if (pend_side == 1 - k) {
                    if (pend_mark == kEndMark) {
                        if (!sep_both(kEndMark)) return kFail;
                        // Only a sentinel past the lowest entries.
                        --w.top[0];
                        --w.top[1];
                        return kStop;
                    }
                    if (!sep_both(pend_mark) || !open_vertex(k)) return kFail;
                }
                pend_side = k;
                pend_mark = kEndMark;
                s.resume = 0;
                return kPause;
            }
            default:
                return kFail;
            }
        }
    }
};

// Step A: both facing boundaries into the chains. false on failure.
bool geom_cdt_chains_gather(CdtWork& w, int L, int R)
{
    Gather g{w, {}, -1, 0};
    for (int k = 0; k < 2; ++k) {
        int e = k == 0 ? L : R;
        g.walk[k].t = e / 3;
        g.walk[k].i = (e + 1 + k) % 3;
        g.walk[k].resume = 1;
        w.top[k] = 0;
    }
    int cur = 0;
    for (long guard = 0;; ++guard) {
        if (guard > 4L * w.cap + 16 || g.walk[cur].resume == 0) break;
        WalkResult r = g.run(cur);
        if (r == kStop) return true;
        if (r == kFail) break;
        cur = 1 - cur;
    }
    if (w.status == 0) w.status = -1;
    return false;
}

inline double X(const CdtWork& w, int p) { return w.pts[p][0]; }

// Index of the next vertex entry after position p (towards the stack top) in
// chain c, 0 when none; *passed tells whether a separator lay between.
int next_vertex(const CdtWork& w, int c, int p, bool* passed)
{
    for (int k = p + 1; k <= w.top[c]; ++k) {
        int kind = w.chain[c][k].kind;
        if (kind == 2) *passed = true;
        if (kind == 1) return k;
    }
    return 0;
}

// Cuts off the corners of chain c that follow the open top entry `open` of a
// section and are hidden behind each other seen from the other side's vertex
// a. The triangles made have an open corner and vanish at compaction.
void geom_cdt_pocket_trim_below(CdtWork& w, int c, int open, int a)
{
    const int s = c == 0 ? 1 : -1;
    CdtChainEntry* ch = w.chain[c];
    bool passed = false;
    int p0 = next_vertex(w, c, open, &passed);
    if (!p0 || passed || ch[p0].value <= 0) return;
    for (;;) {
        bool stop = false;
        int p1 = next_vertex(w, c, p0, &stop);
        if (!p1) return;
        int q0 = ch[p0].value, q1 = ch[p1].value;
        if (q1 == 0 || s * (X(w, q1) - X(w, q0)) <= 0 || s * orient(w, q0, a, q1) > 0) return;
        int t = triangle_take(w);
        if (!t) return;
        w.v[t][0] = 0;
        w.v[t][1] = c == 0 ? q0 : q1;
        w.v[t][2] = c == 0 ? q1 : q0;
        int opp_q1 = c == 0 ? 2 : 1, opp_q0 = c == 0 ? 1 : 2;
        edge_attach(w, t, 0, ch[p0].ref, ch[p0].mark, c);
        edge_attach(w, t, opp_q1, ch[open].ref, ch[open].mark, c);
        ch[open].ref = 3 * t + opp_q0;
        ch[open].mark = 0;
        w.nb[t][opp_q0] = -open;
        ch[p0].kind = -1;
        p0 = p1;
        if (stop) return;
    }
}

// The same for the section above the separator at sep, from its bottom entry up.
void geom_cdt_pocket_trim_above(CdtWork& w, int c, int sep, int a)
{
    const int s = c == 0 ? 1 : -1;
    CdtChainEntry* ch = w.chain[c];
    int p0 = sep - 1;
    while (p0 > 0 && ch[p0].kind == -1) --p0;
    if (p0 <= 0 || ch[p0].kind != 1 || ch[p0].value <= 0) return;
    for (;;) {
        int p1 = p0 - 1;
        while (p1 > 0 && ch[p1].kind == -1) --p1;
        if (p1 <= 0 || ch[p1].kind != 1) return;
        int q0 = ch[p0].value, q1 = ch[p1].value;
        if (q1 == 0 || s * (X(w, q1) - X(w, q0)) <= 0 || s * orient(w, q0, a, q1) < 0) return;
        int t = triangle_take(w);
        if (!t) return;
        w.v[t][0] = 0;
        w.v[t][1] = c == 0 ? q1 : q0;
        w.v[t][2] = c == 0 ? q0 : q1;
        int opp_q1 = c == 0 ? 1 : 2, opp_q0 = c == 0 ? 2 : 1;
        edge_attach(w, t, 0, ch[p1].ref, ch[p1].mark, c);
        edge_attach(w, t, opp_q1, ch[p0].ref, ch[p0].mark, c);
        ch[p1].ref = 3 * t + opp_q0;
        ch[p1].mark = 0;
        w.nb[t][opp_q0] = -p1;
        ch[p0].kind = -1;
        p0 = p1;
    }
}

void pocket_trim(CdtWork& w, int c, int open, int sep, int a)
{
    geom_cdt_pocket_trim_below(w, c, open, a);
    if (w.status == 0 && sep > 1) geom_cdt_pocket_trim_above(w, c, sep, a);
}

// Step B: scans the sections of both chains and trims the pockets.
void geom_cdt_pockets(CdtWork& w)
{
    // Separators sit at matching ranks in both chains.
    int p[2] = {w.top[0], w.top[1]};
    for (;;) {
        int sep[2], first[2];
        bool inside[2];
        for (int c = 0; c < 2; ++c) {
            int k = p[c];
            while (k > 0 && w.chain[c][k].kind != 2) --k;
            sep[c] = k;
            // A side with no corner in this section turns about the vertex
            // where its separators meet: the next vertex entry further down.
            first[c] = 0;
            for (int j = k + 1; j <= w.top[c]; ++j)
                if (w.chain[c][j].kind == 1) {
                    first[c] = j;
                    break;
                }
            inside[c] = first[c] > 0 && first[c] <= p[c];
        }
        if (first[0] && first[1]) {
            int l = w.chain[0][first[0]].value, r = w.chain[1][first[1]].value;
            if (l == 0 && r != 0 && inside[0]) pocket_trim(w, 0, first[0], sep[0], r);
            else if (r == 0 && l != 0 && inside[1]) pocket_trim(w, 1, first[1], sep[1], l);
            if (w.status) return;
        }
        if (sep[0] <= 0 || sep[1] <= 0) return;
        p[0] = sep[0] - 1;
        p[1] = sep[1] - 1;
    }
}

// Deletes the block's triangle behind the top chain edge of side c, whose
// far corner is u: the top entry takes the triangle's edge towards u and u
// becomes the new top.
bool edge_delete(CdtWork& w, int c, int e)
{
    int tt = e / 3, k = e % 3;
    int u = w.v[tt][k];
    // Left side: the edge runs a -> L, so (k + 1) is L-u and (k + 2) u-a.
    // Right side: R -> b, so (k + 2) is u-R and (k + 1) b-u.
    int keep = c == 0 ? (k + 1) % 3 : (k + 2) % 3;
    int low = c == 0 ? (k + 2) % 3 : (k + 1) % 3;
    int kref = w.nb[tt][keep], kmk = w.mk[tt][keep];
    int lref = w.nb[tt][low], lmk = w.mk[tt][low];
    geom_cdt_triangle_free(w, tt);
    CdtChainEntry& top = w.chain[c][w.top[c]];
    top.ref = kref;
    top.mark = kmk;
    if (kref > 0) NB(w, kref) = -w.top[c];
    return chain_push(w, c, 1, u, lref, lmk);
}

inline bool valid(const CdtWork& w, const CdtChainEntry& x, int a, int b)
{
    return x.kind == 1 && (a == 0 || b == 0 || x.value == 0 || orient(w, a, b, x.value) == -1);
}

// Step C: the zip from the bottom up. Returns the last base edge, 0 on failure.
int geom_cdt_zip(CdtWork& w)
{
    for (int c = 0; c < 2; ++c)
        while (w.top[c] > 0 && w.chain[c][w.top[c]].kind == -1) --w.top[c];
    CdtChainEntry* L = w.chain[0];
    CdtChainEntry* R = w.chain[1];
    if (w.top[0] <= 0 || w.top[1] <= 0) return 0;
    int a = L[w.top[0]].value, b = R[w.top[1]].value;
    chain_pop(w, 0);
    chain_pop(w, 1);
    int c = 0;
    if (L[w.top[0]].kind == 2 && R[w.top[1]].kind == 2) {
        c = L[w.top[0]].value;
        chain_pop(w, 0);
        chain_pop(w, 1);
    }
    int base = 0;
    while (w.top[0] > 0) {
        bool lv = valid(w, L[w.top[0]], a, b);
        if (lv) {
            for (;;) {
                const CdtChainEntry& x = L[w.top[0]];
                if (x.mark != 0 || x.ref <= 0) break;
                int u = w.v[x.ref / 3][x.ref % 3];
                if (u < 1 || geom_cdt_contender_test(w, a, b, u, x.value, 1) != 0) break;
                if (!edge_delete(w, 0, x.ref)) return 0;
            }
        }
        bool rv = w.top[1] > 0 && valid(w, R[w.top[1]], a, b);
        if (rv) {
            for (;;) {
                const CdtChainEntry& x = R[w.top[1]];
                if (x.mark != 0 || x.ref <= 0) break;
                int u = w.v[x.ref / 3][x.ref % 3];
                if (u < 1 || geom_cdt_contender_test(w, a, b, x.value, u, 0) != 1) break;
                if (!edge_delete(w, 1, x.ref)) return 0;
            }
        }
        int h;
        bool open = false;
        const int lk = L[w.top[0]].kind, rk = w.top[1] > 0 ? R[w.top[1]].kind : 0;
        if (lv && rv) h = geom_cdt_contender_test(w, a, b, L[w.top[0]].value, R[w.top[1]].value, 0);
        else if (lv) h = 0;
        else if (rv) h = 1;
        else if (lk == 1 && rk == 1) h = 0;
        else if (lk == 1 || rk == 1) {
            // One side has no corner left in this section, the other's next
            // corner is not above the base (collinear with it): the side
            // without a corner turns about its base vertex through the open
            // corner of the wedge between its two marked rays.
            h = lk == 1 ? 1 : 0;
            open = true;
        } else {
            w.status = -1;
            return 0;
        }
        CdtChainEntry chosen = open ? CdtChainEntry{1, 0, 0, 0} : w.chain[h][w.top[h]];
        if (!open) chain_pop(w, h);
        int g = 0;
        if (w.top[0] > 0 && w.top[1] > 0 && L[w.top[0]].kind == 2 && R[w.top[1]].kind == 2) {
            g = L[w.top[0]].value;
            chain_pop(w, 0);
            chain_pop(w, 1);
        }
        int t = triangle_take(w);
        if (!t) return 0;
        w.v[t][0] = chosen.value;
        w.v[t][1] = a;
        w.v[t][2] = b;
        w.nb[t][0] = base;
        w.mk[t][0] = c;
        if (base > 0) NB(w, base) = 3 * t;
        edge_attach(w, t, 2 - h, chosen.ref, chosen.mark, h);
        w.nb[t][h + 1] = 0;
        w.mk[t][h + 1] = g;
        base = 3 * t + h + 1;
        (h == 0 ? a : b) = chosen.value;
        c = g;
    }
    return base;
}

}  // namespace

int geom_triangulate_merge(CdtWork& w, int a, int b)
{
    if (a == b) {
        int e = geom_cdt_vertex_ring(w, w.order[a]);
        if (!e && w.status == 0) w.status = -1;
        return e;
    }
    int m = (a + b) / 2;
    int L = geom_triangulate_merge(w, a, m);
    if (!L) return 0;
    int R = geom_triangulate_merge(w, m + 1, b);
    if (!R) return 0;
    if (!geom_cdt_chains_gather(w, L, R)) return 0;
    geom_cdt_pockets(w);
    if (w.status) return 0;
    int e = geom_cdt_zip(w);
    if (!e && w.status == 0) w.status = -1;
    return e;
}
