/*
 * Stores a sequence of counts as a tree of running sums, so that finding an element's start,
 * finding the element at an offset and changing one count each take a single descent. Leaf entries
 * are cumulative within their leaf; inner nodes keep cumulative totals per child beside the
 * cumulative element numbers, and tree->total holds the whole sum. Structural changes go through
 * the shared seqimpl functions, while ranges are read and written through seqtree_cnt_visit, which
 * carries changed sums upwards after a callback.
 */
#include "core/seqcount.h"

#include "core/seqtreeimpl.h"

#include <algorithm>

using namespace seqimpl;

namespace {

Header header(const SeqCountTree* t)
{
    auto* m = const_cast<SeqCountTree*>(t);
    return {&m->root, &m->count, &m->depth, &m->total};
}

Params params(int32_t per_leaf, const AllocOps* ops, uint64_t tag) { return {Kind::Count, 4, per_leaf, ops, tag}; }

// Sums are kept in unsigned arithmetic so that a caller's bad delta wraps instead of
// being undefined.
int32_t plus(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// The header view starts at the tree record itself.
void copy_elem(const Header& h, const Params&, int32_t dst, int32_t src)
{
    auto* t = reinterpret_cast<SeqCountTree*>(h.root);
    int32_t s = 0, want = 0, have = 0;
    seqtree_cnt_get(t, src, &s, &want);
    seqtree_cnt_get(t, dst, &s, &have);
    // Adding the difference, instead of copying the entry, keeps the running sums of later
    // elements right.
    seqtree_cnt_add(t, dst, want - have);
}

void clear_elem(const Header& h, const Params&, int32_t i)
{
    auto* t = reinterpret_cast<SeqCountTree*>(h.root);
    int32_t s = 0, have = 0;
    seqtree_cnt_get(t, i, &s, &have);
    seqtree_cnt_add(t, i, -have);
}

const ElemMoves count_moves = {copy_elem, clear_elem};

struct VisitState {
    SeqCntVisitFn fn;
    void* user;
    int result;
    bool stop;
};

// Visits [lo, hi) of the subtree; returns the change of the subtree's total.
int32_t visit_in(void* node, int h, uint32_t cnt, uint32_t lo, uint32_t hi, int32_t start, VisitState& v)
{
    if (h == 1) {
        auto* e = static_cast<int32_t*>(node);
        const int32_t before = lo ? e[lo - 1] : 0;
        const int32_t old_last = e[hi - 1];
        // The callback gets the sum before its run within the leaf and, as start, the sum before
        // the leaf.
        v.result = v.fn(e + lo, static_cast<int32_t>(hi - lo), before, start, v.user);
        if (v.result < 0) v.stop = true;
        // The last visited entry shows the change of the whole run. With entries 2, 5, 9 and the
        // first two rewritten as 3, 7, g is 2 and the third becomes 11.
        const int32_t g = plus(e[hi - 1], -old_last);
        if (g != 0) {
            for (uint32_t k = hi; k < cnt; ++k) e[k] = plus(e[k], g);
        }
        return g;
    }
    Node* x = static_cast<Node*>(node);
    int32_t* tot = node_aux(x);
    int32_t change = 0;
    // A negative callback result ends the walk after that leaf, but the leaf's change still
    // reaches the totals above.
    for (int k = child_holding(x, lo); k < 4 && x->child[k] && cum_before(x, k) < hi && !v.stop; ++k) {
        const uint32_t b = cum_before(x, k);
        const int32_t child_start = plus(start, k ? tot[k - 1] : 0);
        const int32_t g = visit_in(x->child[k], h - 1, x->cum[k] - b, std::max(lo, b) - b, std::min(hi, x->cum[k]) - b,
                                   child_start, v);
        if (g != 0) {
            // Later children are updated at once, so the next child_start already includes the
            // change.
            for (int j = k; j < 4 && x->child[j]; ++j) tot[j] = plus(tot[j], g);
            change = plus(change, g);
        }
    }
    return change;
}

} // namespace

// Reads a count as the difference of neighbouring sums: in a single leaf 2, 5, 9, index 1 gives
// start 2 and count 3. A bad index leaves both outputs zero.
int seqtree_cnt_get(const SeqCountTree* tree, int32_t i, int32_t* start, int32_t* count)
{
    *start = 0;
    *count = 0;
    if (i < 0 || i >= tree->count) return -8002;
    const void* cur = tree->root;
    uint32_t local = static_cast<uint32_t>(i);
    int32_t s = 0;
    for (int level = tree->depth; level > 1; --level) {
        const Node* x = static_cast<const Node*>(cur);
        const int k = child_holding(x, local);
        local -= cum_before(x, k);
        if (k) s = plus(s, node_aux(x)[k - 1]);
        cur = x->child[k];
    }
    const auto* e = static_cast<const int32_t*>(cur);
    const int32_t prev = local ? e[local - 1] : 0;
    *start = plus(s, prev);
    *count = plus(e[local], -prev);
    return 0;
}

// Adds delta to the running sums that include element i: the child totals from its branch onwards
// on each level, then the rest of its leaf. A zero delta returns 0 before the index is checked.
int seqtree_cnt_add(SeqCountTree* tree, int32_t i, int32_t delta)
{
    if (delta == 0) return 0;
    if (i < 0 || i >= tree->count) return -8002;
    void* cur = tree->root;
    uint32_t local = static_cast<uint32_t>(i);
    uint32_t leaf_count = static_cast<uint32_t>(tree->count);
    for (int level = tree->depth; level > 1; --level) {
        Node* x = static_cast<Node*>(cur);
        const int k = child_holding(x, local);
        for (int j = k; j < 4 && x->child[j]; ++j) node_aux(x)[j] = plus(node_aux(x)[j], delta);
        local -= cum_before(x, k);
        leaf_count = x->cum[k] - cum_before(x, k);
        cur = x->child[k];
    }
    auto* e = static_cast<int32_t*>(cur);
    for (uint32_t k = local; k < leaf_count; ++k) e[k] = plus(e[k], delta);
    tree->total = plus(tree->total, delta);
    return 0;
}

// Finds the element whose range holds the offset; -1 outside 0 to total - 1. The search needs sums
// that do not decrease, so counts must not be negative. Elements with count 0 are skipped: in a
// leaf 2, 2, 5, offset 2 gives index 2.
int32_t seqtree_cnt_find_offset(const SeqCountTree* tree, int32_t offset)
{
    if (offset < 0 || offset >= tree->total) return -1;
    const void* cur = tree->root;
    uint32_t leaf_count = static_cast<uint32_t>(tree->count);
    int32_t result = 0;
    for (int level = tree->depth; level > 1; --level) {
        const Node* x = static_cast<const Node*>(cur);
        const int32_t* tot = node_aux(x);
        const int m = node_children(x);
        int k = 0;
        while (k < m - 1 && tot[k] <= offset) ++k;
        result += static_cast<int32_t>(cum_before(x, k));
        // From here on the offset is relative to the chosen child.
        if (k) offset -= tot[k - 1];
        leaf_count = x->cum[k] - cum_before(x, k);
        cur = x->child[k];
    }
    const auto* e = static_cast<const int32_t*>(cur);
    uint32_t lo = 0, hi = leaf_count;
    while (lo != hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (e[mid] > offset) hi = mid;
        else lo = mid + 1;
    }
    if (lo >= leaf_count) return -1;  // only when the sums are inconsistent
    return result + static_cast<int32_t>(lo);
}

int seqtree_cnt_insert(SeqCountTree* tree, int32_t pos, int32_t n, uint64_t, int32_t per_leaf, const AllocOps* ops,
                       uint64_t tag)
{
    return insert(header(tree), params(per_leaf, ops, tag), pos, n);
}

void seqtree_cnt_erase(SeqCountTree* tree, int32_t pos, int32_t n, uint64_t, int32_t per_leaf, const AllocOps* ops,
                       uint64_t tag)
{
    erase(header(tree), params(per_leaf, ops, tag), pos, n);
}

int seqtree_cnt_resize(SeqCountTree* tree, int32_t n, int32_t per_leaf, const AllocOps* ops, uint64_t tag)
{
    return resize(header(tree), params(per_leaf, ops, tag), n);
}

void seqtree_cnt_shift_insert(SeqCountTree* tree, int32_t pos, int32_t n, int32_t per_leaf, const AllocOps* ops,
                              uint64_t tag)
{
    shift_insert(header(tree), params(per_leaf, ops, tag), pos, n, count_moves);
}

void seqtree_cnt_shift_remove(SeqCountTree* tree, int32_t pos, int32_t n, int32_t per_leaf, const AllocOps* ops,
                              uint64_t tag)
{
    shift_remove(header(tree), params(per_leaf, ops, tag), pos, n, count_moves);
}

// An n of -1 means up to the end. The callback may rewrite its run but must leave running sums
// that continue from before. Returns the last callback's result.
int seqtree_cnt_visit(SeqCountTree* tree, int32_t pos, int32_t n, SeqCntVisitFn fn, void* user)
{
    if (n == 0) return 0;
    if (pos < 0 || pos >= tree->count) return -8002;
    if (n == -1) n = tree->count - pos;
    if (n < 0 || n > tree->count - pos) return -8002;
    VisitState v = {fn, user, 0, false};
    const int32_t g = visit_in(tree->root, tree->depth, static_cast<uint32_t>(tree->count), static_cast<uint32_t>(pos),
                               static_cast<uint32_t>(pos + n), 0, v);
    tree->total = plus(tree->total, g);
    return v.result;
}

void seqtree_ext_free(SeqCountTree* tree, const AllocOps* ops, uint64_t tag)
{
    free_all(header(tree), params(1, ops, tag));
}

// An entry equal to the sum before it is a count of zero, so repeating before clears the run.
int seqtree_cnt_visit_clear(int32_t* entries, int32_t run_count, int32_t before, int32_t, void*)
{
    for (int32_t k = 0; k < run_count; ++k) entries[k] = before;
    return 0;
}

namespace {

struct CountCopy {
    int32_t* flat;
    bool into_tree;
};

// Converts between plain counts and running sums. With before 4, counts 1, 0, 3 become entries 5,
// 5, 8; reading takes the differences again.
int count_copy_run(int32_t* entries, int32_t run_count, int32_t before, int32_t, void* user)
{
    auto* c = static_cast<CountCopy*>(user);
    int32_t sum = before;
    for (int32_t k = 0; k < run_count; ++k) {
        if (c->into_tree) {
            sum = plus(sum, c->flat[k]);
            entries[k] = sum;
        } else {
            c->flat[k] = plus(entries[k], -sum);
            sum = entries[k];
        }
    }
    // The run in the next leaf continues where this one ended.
    c->flat += run_count;
    return 0;
}

bool range_ok(const SeqCountTree* tree, int32_t pos, int32_t n)
{
    // Written as count - pos, since pos + n could overflow.
    return n >= 0 && pos >= 0 && pos <= tree->count && n <= tree->count - pos;
}

// Whether the total stays in int32 when the counts of [pos, pos + n) are replaced by
// the given ones (replaced = 0: inserted before pos), none of them negative.
bool counts_fit(const SeqCountTree* tree, int32_t pos, int32_t n, const int32_t* counts, bool replaced)
{
    // 64 bits are enough here: fewer than 2^31 counts, each below 2^31.
    int64_t old = 0, added = 0;
    if (replaced && n > 0) {
        int32_t s0 = 0, c0 = 0, s1 = 0, c1 = 0;
        seqtree_cnt_get(tree, pos, &s0, &c0);
        seqtree_cnt_get(tree, pos + n - 1, &s1, &c1);
        // The end of the last element minus the start of the first is the sum being replaced.
        old = int64_t(s1) + c1 - s0;
    }
    for (int32_t k = 0; k < n; ++k) {
        if (counts[k] < 0) return false;
        added += counts[k];
    }
    return int64_t(tree->total) - old + added <= 0x7fffffff;
}

}  // namespace

int seqtree_cnt_read_range(const SeqCountTree* tree, int32_t pos, int32_t n, int32_t* counts)
{
    if (!range_ok(tree, pos, n)) return -8002;
    if (n == 0) return 0;
    CountCopy c = {counts, false};
    // The const_cast holds because the reading callback leaves the entries unchanged, so no sums
    // are adjusted.
    return seqtree_cnt_visit(const_cast<SeqCountTree*>(tree), pos, n, count_copy_run, &c);
}

int seqtree_cnt_write_range(SeqCountTree* tree, int32_t pos, int32_t n, const int32_t* counts)
{
    // Checked before the visit, so a rejected range or count leaves the tree untouched.
    if (!range_ok(tree, pos, n) || !counts_fit(tree, pos, n, counts, true)) return -8002;
    if (n == 0) return 0;
    CountCopy c = {const_cast<int32_t*>(counts), true};
    return seqtree_cnt_visit(tree, pos, n, count_copy_run, &c);
}

int seqtree_cnt_insert_from(SeqCountTree* tree, int32_t pos, int32_t n, const int32_t* counts, int32_t per_leaf,
                            const AllocOps* ops, uint64_t tag)
{
    // Checked before the insert, so that a failure leaves the tree as it was.
    if (n < 0 || pos < 0 || pos > tree->count || !counts_fit(tree, pos, n, counts, false)) return -8002;
    if (int rc = seqtree_cnt_insert(tree, pos, n, 4, per_leaf, ops, tag); rc < 0) return rc;
    return seqtree_cnt_write_range(tree, pos, n, counts);
}
