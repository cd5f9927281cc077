#include "core/seqtreeimpl.h"

#include <algorithm>
#include <cstring>

namespace seqimpl {

namespace {

void erase_in_leaf(const Params& p, void* leaf, uint32_t cnt, uint32_t lo, uint32_t hi)
{
    const uint32_t n = hi - lo;
    leaf_open(p, leaf, cnt);
    std::memmove(leaf_at(p, leaf, lo), leaf_at(p, leaf, hi), uint64_t(cnt - hi) * p.size);
    std::memset(leaf_at(p, leaf, cnt - n), 0, uint64_t(n) * p.size);
    leaf_close(p, leaf, cnt - n);
}

// Erase by levels: the boundary nodes of the erased range and their neighbours on the
// same level (also under other parents) are held in a small table of loaded nodes whose
// children are edited as slots and written back bottom-up at the end.
struct ERec {
    void* node;
    ERec* parent;
    int level;         // 0 = root
    uint32_t off;      // path offset below the base (reference trees)
    uint32_t cnt;      // leaf: elements; inner: elements after the final count
    Slot s[4];         // inner: children; a null child is a removed slot
    bool leaf;
    bool emptied;
};

struct Eraser {
    const Params& p;
    int depth;
    ERec* recs;
    int used = 0;
    int cap;
    bool lost[kMaxDepth] = {};

    ERec* find(void* node)
    {
        for (int i = 0; i < used; ++i) {
            if (recs[i].node == node) return &recs[i];
        }
        return nullptr;
    }

    ERec* add(void* node, ERec* parent, int level, uint32_t off, uint32_t count)
    {
        if (ERec* r = find(node)) return r;
        if (used == cap) return nullptr;
        ERec* r = &recs[used++];
        *r = ERec{};
        r->node = node;
        r->parent = parent;
        r->level = level;
        r->off = off;
        r->leaf = level == depth - 1;
        if (r->leaf) r->cnt = count;
        else load(static_cast<Node*>(node), r->s, p);
        return r;
    }

    ERec* child_rec(ERec* x, int k)
    {
        const Slot& s = x->s[k];
        return add(s.child, x, x->level + 1, p.kind == Kind::Ref ? ref_add_mod(x->off, s.off) : 0, s.count);
    }

    int slot_of(const ERec* x, const void* child) const
    {
        for (int k = 0; k < 4; ++k) {
            if (x->s[k].child == child) return k;
        }
        return -1;
    }

    uint32_t fill(const ERec* r) const
    {
        if (r->leaf) return r->cnt;
        uint32_t m = 0;
        for (const Slot& s : r->s) m += s.child != nullptr;
        return m;
    }

    // The next (dir > 0) or previous node on the same level in the current tree.
    ERec* neighbour(ERec* x, int dir)
    {
        ERec* parent = x->parent;
        if (!parent) return nullptr;
        for (int k = slot_of(parent, x->node) + dir; k >= 0 && k < 4; k += dir) {
            if (parent->s[k].child) return child_rec(parent, k);
        }
        for (ERec* q = neighbour(parent, dir); q; q = neighbour(q, dir)) {
            for (int k = dir > 0 ? 0 : 3; k >= 0 && k < 4; k += dir) {
                if (q->s[k].child) return child_rec(q, k);
            }
        }
        return nullptr;
    }

    // Path to element i of the unchanged tree; out[l] is the node on level l, *local the
    // index inside the leaf.
    void load_path(void* root, uint32_t count, uint32_t i, ERec** out, uint32_t* local)
    {
        ERec* r = add(root, nullptr, 0, 0, count);
        for (int l = 0; r; ++l) {
            out[l] = r;
            if (r->leaf) {
                *local = i;
                return;
            }
            const Node* x = static_cast<const Node*>(r->node);
            const int k = child_holding(x, i);
            i -= cum_before(x, k);
            r = child_rec(r, k);
        }
    }

    void unlink(ERec* r)
    {
        r->emptied = true;
        if (!r->parent) return;
        const int k = slot_of(r->parent, r->node);
        if (k >= 0) r->parent->s[k] = {nullptr, 0, 0};
        lost[r->parent->level] = true;
    }

    void compact(ERec* r)
    {
        int m = 0;
        for (int k = 0; k < 4; ++k) {
            if (r->s[k].child) r->s[m++] = r->s[k];
        }
        for (int k = m; k < 4; ++k) r->s[k] = {nullptr, 0, 0};
    }

    // Moves every item of src to the end (or front) of dst, a node on the same level.
    void join(ERec* dst, ERec* src, bool at_front)
    {
        const uint32_t delta = p.kind == Kind::Ref ? ref_sub_mod(src->off, dst->off) : 0;
        if (dst->leaf) {
            leaf_open(p, dst->node, dst->cnt);
            leaf_open(p, src->node, src->cnt);
            if (at_front) {
                std::memmove(leaf_at(p, dst->node, src->cnt), dst->node, uint64_t(dst->cnt) * p.size);
                move_elems(p, dst->node, src->node, src->cnt, delta);
            } else {
                move_elems(p, leaf_at(p, dst->node, dst->cnt), src->node, src->cnt, delta);
            }
            dst->cnt += src->cnt;
            leaf_close(p, dst->node, dst->cnt);
            std::memset(src->node, 0, uint64_t(src->cnt) * p.size);
            src->cnt = 0;
            return;
        }
        compact(dst);
        compact(src);
        const int md = static_cast<int>(fill(dst)), ms = static_cast<int>(fill(src));
        for (int k = 0; k < ms; ++k) {
            src->s[k].off = ref_add_mod(src->s[k].off, delta);
            if (ERec* c = find(src->s[k].child)) c->parent = dst;
        }
        if (at_front) {
            for (int k = md - 1; k >= 0; --k) dst->s[k + ms] = dst->s[k];
            for (int k = 0; k < ms; ++k) dst->s[k] = src->s[k];
        } else {
            for (int k = 0; k < ms; ++k) dst->s[md + k] = src->s[k];
        }
        for (Slot& s : src->s) s = {nullptr, 0, 0};
    }

    // The decision of one level; returns the right neighbour when a merge emptied it.
    ERec* rebalance(ERec* first, ERec* last)
    {
        const uint64_t H = first->leaf ? static_cast<uint64_t>(p.per_leaf) / 2 : 2;
        ERec* a = neighbour(first, -1);
        ERec* d = neighbour(last, +1);
        const bool same = first == last;
        const uint64_t A = a ? fill(a) : 2 * H, D = d ? fill(d) : 2 * H;
        const uint64_t front = fill(first), tail = same ? 0 : fill(last);
        const uint64_t F = front + tail;
        ERec* emptied_d = nullptr;
        if (F <= H) {
            if (a && d && F + A + D <= H) {
                join(a, first, false);
                if (!same) join(a, last, false);
                join(a, d, false);
                emptied_d = d;
            } else if (F == 0 || (a && F + A <= H)) {
                if (a) {
                    join(a, first, false);
                    if (!same) join(a, last, false);
                }
            } else if (d && F + D <= H) {
                if (!same) join(d, last, true);
                join(d, first, true);
            } else if (!same) {
                join(first, last, false);
            }
        } else if (!same) {
            if (front > 0 && !(front + A > H)) join(a, first, false);
            if (tail > 0 && !(tail + D > H)) join(d, last, true);
        }
        for (ERec* r : {first, last, d}) {
            if (r && !r->emptied && fill(r) == 0) unlink(r);
        }
        return emptied_d;
    }
};

// Removes elements [pos, pos + n) (not all of them) and rebalances the boundary nodes.
void erase_levels(const Header& h, const Params& p, uint32_t pos, uint32_t n)
{
    const int depth = *h.depth;
    const uint32_t count = static_cast<uint32_t>(*h.count);
    ERec recs[kMaxDepth * 8];  // two paths and the neighbours beside them
    Eraser e{p, depth, recs, 0, kMaxDepth * 8};
    ERec* fp[kMaxDepth];
    ERec* lp[kMaxDepth];
    uint32_t lo = 0, hi = 0;
    e.load_path(*h.root, count, pos, fp, &lo);
    e.load_path(*h.root, count, pos + n - 1, lp, &hi);
    ++hi;

    // Free everything strictly between the two paths.
    int c = 0;
    while (c + 1 < depth && fp[c + 1] == lp[c + 1]) ++c;
    int dropped_level = depth;  // the highest level a node between the paths was freed on
    auto drop = [&](ERec* x, int k) {
        if (!x->s[k].child) return;
        free_subtree(p, x->s[k].child, depth - x->level - 1);
        x->s[k] = {nullptr, 0, 0};
        e.lost[x->level] = true;
        dropped_level = std::min(dropped_level, x->level + 1);
    };
    for (int l = c; l + 1 < depth; ++l) {
        const int kf = e.slot_of(fp[l], fp[l + 1]->node);
        const int kl = e.slot_of(lp[l], lp[l + 1]->node);
        if (l == c) {
            for (int k = kf + 1; k < kl; ++k) drop(fp[l], k);
        } else {
            for (int k = kf + 1; k < 4; ++k) drop(fp[l], k);
            for (int k = 0; k < kl; ++k) drop(lp[l], k);
        }
    }

    // Leaf level: the first leaf keeps what lies before the range, the last what follows it.
    ERec* first = fp[depth - 1];
    ERec* last = lp[depth - 1];
    if (first == last) {
        erase_in_leaf(p, first->node, first->cnt, lo, hi);
        first->cnt -= n;
    } else {
        erase_in_leaf(p, first->node, first->cnt, lo, first->cnt);
        first->cnt = lo;
        erase_in_leaf(p, last->node, last->cnt, 0, hi);
        last->cnt -= hi;
    }

    // Level by level upwards; a level is left as it is when nothing was taken from it:
    // its nodes lost no child and no node between the paths went on it or above. When a merge
    // empties the right neighbour under the next parent, that parent becomes the last node
    // above, and the old last nodes above are left empty between the two: they go too.
    ERec* stale[kMaxDepth];
    int nstale = 0;
    for (int l = depth - 1; l >= 1; --l) {
        for (int i = 0; i < nstale; ++i) {
            if (!stale[i]->emptied && e.fill(stale[i]) == 0) e.unlink(stale[i]);
        }
        ERec* emptied_d = nullptr;
        if (l == depth - 1 || e.lost[l] || dropped_level <= l) emptied_d = e.rebalance(first, last);
        ERec* up_first = first->parent;
        ERec* up_last = emptied_d && emptied_d->parent != last->parent ? emptied_d->parent : last->parent;
        ERec* up[kMaxDepth];
        int nup = 0;
        auto push = [&](ERec* r) {
            if (!r || r == up_first || r == up_last || nup == kMaxDepth) return;
            for (int i = 0; i < nup; ++i) {
                if (up[i] == r) return;
            }
            up[nup++] = r;
        };
        for (int i = 0; i < nstale; ++i) push(stale[i]->parent);
        push(last->parent);
        std::copy(up, up + nup, stale);
        nstale = nup;
        first = up_first;
        last = up_last;
    }

    // Counts bottom-up, then every loaded inner node is written back.
    for (int l = depth - 2; l >= 0; --l) {
        for (int i = 0; i < e.used; ++i) {
            ERec* r = &recs[i];
            if (r->level != l || r->emptied) continue;
            e.compact(r);
            const int m = static_cast<int>(e.fill(r));
            uint32_t sum = 0;
            for (int k = 0; k < m; ++k) {
                if (const ERec* c2 = e.find(r->s[k].child)) r->s[k].count = c2->cnt;
                sum += r->s[k].count;
            }
            r->cnt = sum;
            store(p, static_cast<Node*>(r->node), depth - l, r->s, m);
        }
    }
    for (int i = 0; i < e.used; ++i) {
        if (recs[i].emptied) free_node_only(p, recs[i].node, recs[i].leaf ? 1 : 2);
    }
}

} // namespace

void erase(const Header& h, const Params& p, int32_t pos, int32_t n)
{
    const int32_t count = *h.count;
    if (n < 1 || pos < 0 || n > count || pos > count - n) return;
    if (n == count) {
        free_all(h, p);
        return;
    }
    erase_levels(h, p, static_cast<uint32_t>(pos), static_cast<uint32_t>(n));
    *h.count = count - n;
    while (*h.depth > 1) {
        Node* r = static_cast<Node*>(*h.root);
        if (node_children(r) != 1) break;
        if (p.kind == Kind::Ref)
            *h.extra = static_cast<int32_t>(ref_add_mod(static_cast<uint32_t>(*h.extra), static_cast<uint32_t>(node_aux(r)[0])));
        *h.root = r->child[0];
        p.ops->free_aligned(r, p.tag);
        --*h.depth;
    }
    if (p.kind == Kind::Count) *h.extra = root_total(h);
}

} // namespace seqimpl
