/*
 * Searches, writes and reshapes a sorted sequence whose inner nodes mirror the first element of
 * each child. A search follows those copies down to one leaf through descend and ends there with a
 * binary search. Writes must keep leaf and copies equal, since a stale copy would send later
 * searches to the wrong leaf: set_element does this for one element, refresh_copies for a range
 * already written. Inserts, erases, resizes and shifts go to the shared seqimpl routines with
 * Kind::Key.
 */
#include "core/seqkey.h"

#include "core/seqtreeimpl.h"

#include <cstring>

using namespace seqimpl;

namespace {

Header header(const SeqKeyTree* t)
{
    auto* m = const_cast<SeqKeyTree*>(t);
    // Header points at the tree's own fields, so the shared routines change root, count and depth
    // in place. The last slot, which the reference tree fills with its base, stays null here.
    return {&m->root, &m->count, &m->depth, nullptr};
}

Params params(uint64_t size, int32_t per_leaf, const AllocOps* ops, uint64_t tag)
{
    return {Kind::Key, size, per_leaf, ops, tag};
}

// Writes element i (zeros when element is null) and every copy of it on the path.
void set_element(const Header& h, uint64_t size, int32_t i, const void* element)
{
    void* cur = *h.root;
    uint32_t local = static_cast<uint32_t>(i);
    auto write = [&](char* dst) {
        if (element) std::memcpy(dst, element, size);
        else std::memset(dst, 0, size);
    };
    for (int level = *h.depth; level > 1; --level) {
        Node* x = static_cast<Node*>(cur);
        const int k = child_holding(x, local);
        local -= cum_before(x, k);
        // A local index of 0 means the element is the first of child k, so the copy must change
        // too. With children ending at 3 and 7, i = 3 goes to child 1 with local 0 and rewrites
        // that copy and the ones below it; i = 4 leaves local 1 and touches no copy.
        if (local == 0) write(node_copy(x, k, size));
        cur = x->child[k];
    }
    write(static_cast<char*>(cur) + uint64_t(local) * size);
}

void copy_elem(const Header& h, const Params& p, int32_t dst, int32_t src)
{
    // A plain memcpy into the leaf would leave old copies above dst whenever dst is the first
    // element of a child.
    set_element(h, p.size, dst, locate(h, p.size, src, nullptr));
}

void clear_elem(const Header& h, const Params& p, int32_t i) { set_element(h, p.size, i, nullptr); }

const ElemMoves key_moves = {copy_elem, clear_elem};

// Descends to the leaf that may hold key: at each node the last child whose copy passes
// test (child 0 otherwise). Returns the leaf, its count and the elements before it.
template <class Pick>
void* descend(const SeqKeyTree* tree, Pick pick, uint32_t* leaf_count, int32_t* before)
{
    // At depth 1 the loop is skipped: the root is itself the leaf and holds all elements. Depth 0
    // has no leaf, so callers return before coming here.
    void* cur = tree->root;
    uint32_t count = static_cast<uint32_t>(tree->count);
    *before = 0;
    for (int level = tree->depth; level > 1; --level) {
        const Node* x = static_cast<const Node*>(cur);
        const int k = pick(x);
        // leaf_count stays unset on this way out, so a caller whose pick can be negative tests for
        // null before using it.
        if (k < 0) return nullptr;
        *before += static_cast<int32_t>(cum_before(x, k));
        count = x->cum[k] - cum_before(x, k);
        cur = x->child[k];
    }
    *leaf_count = count;
    return cur;
}

// Refreshes the copies, in the subtree at cur (height level), of the children whose first
// element lies in [lo, hi) (indexes local to the subtree). Returns the subtree's first
// element when lo is 0, which is when the caller needs it.
const char* refresh_copies(void* cur, int level, uint32_t lo, uint32_t hi, uint64_t size)
{
    if (level == 1) return static_cast<const char*>(cur);
    Node* x = static_cast<Node*>(cur);
    const char* first = nullptr;
    for (int k = 0, m = node_children(x); k < m; ++k) {
        const uint32_t b = cum_before(x, k), e = x->cum[k];
        if (e <= lo || b >= hi) continue;
        const char* f = refresh_copies(x->child[k], level - 1, lo > b ? lo - b : 0, (hi < e ? hi : e) - b, size);
        // Only children whose first element was rewritten need a new copy. With three children of
        // 4 and the range [2, 9), child 0 keeps its copy but is still entered for [2, 4), while
        // children 1 and 2 are refreshed from [0, 4) and [0, 1).
        if (b >= lo) std::memcpy(node_copy(x, k, size), f, size);
        if (k == 0) first = f;
    }
    return first;
}

} // namespace

int seqtree_key_write_range(SeqKeyTree* tree, int32_t pos, int32_t n, uint64_t size, const void* elements)
{
    if (int rc = seqtree_write_range(tree, pos, n, size, elements); rc < 0) return rc;
    // Runs after the leaf write because the copies are read back from the leaves. A tree of depth
    // 1 has no inner nodes to refresh.
    if (n > 0 && tree->depth > 1)
        refresh_copies(tree->root, tree->depth, uint32_t(pos), uint32_t(pos) + uint32_t(n), size);
    return 0;
}

int seqtree_key_insert(SeqKeyTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                       uint64_t tag)
{
    return insert(header(tree), params(size, per_leaf, ops, tag), pos, n);
}

void seqtree_key_erase(SeqKeyTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                       uint64_t tag)
{
    erase(header(tree), params(size, per_leaf, ops, tag), pos, n);
}

int seqtree_key_resize(SeqKeyTree* tree, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops, uint64_t tag)
{
    return resize(header(tree), params(size, per_leaf, ops, tag), n);
}

void seqtree_key_shift_insert(SeqKeyTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf,
                              const AllocOps* ops, uint64_t tag)
{
    shift_insert(header(tree), params(size, per_leaf, ops, tag), pos, n, key_moves);
}

void seqtree_key_shift_remove(SeqKeyTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf,
                              const AllocOps* ops, uint64_t tag)
{
    shift_remove(header(tree), params(size, per_leaf, ops, tag), pos, n, key_moves);
}

void seqtree_key_set(SeqKeyTree* tree, int32_t i, uint64_t size, const void* element)
{
    // set_element does no range check of its own.
    if (i < 0 || i >= tree->count) return;
    set_element(header(tree), size, i, element);
}

int32_t seqtree_key_lower_bound(const SeqKeyTree* tree, uint64_t size, const void* key, SeqKeyCmpFn cmp)
{
    if (tree->depth == 0) return 0;
    auto pick = [&](const Node* x) {
        // Takes the last child whose first element is strictly less than key, so the first of
        // several equal elements is not passed over. With first elements 2, 5, 5 and key 5 it
        // takes child 0, as another 5 may end that child.
        for (int j = node_children(x) - 1; j >= 1; --j) {
            if (cmp(key, node_copy(x, j, size)) > 0) return j;
        }
        return 0;
    };
    uint32_t n = 0;
    int32_t before = 0;
    const char* leaf = static_cast<const char*>(descend(tree, pick, &n, &before));
    uint32_t lo = 0, hi = n;
    while (lo != hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (cmp(key, leaf + uint64_t(mid) * size) > 0) lo = mid + 1;
        else hi = mid;
    }
    // lo may equal n: a leaf holding 2 and 4 with 6 elements before it gives 8 for key 5, the
    // position just past that leaf.
    return before + static_cast<int32_t>(lo);
}

void* seqtree_key_find(const SeqKeyTree* tree, uint64_t size, const void* key, SeqKeyCmpFn cmp, int32_t* out_index)
{
    // Set before any return so that each miss leaves -1, which seqtree_key_find_index relies on.
    if (out_index) *out_index = -1;
    if (tree->depth == 0) return nullptr;
    auto pick = [&](const Node* x) {
        // Unlike the lower bound, an equal first element is accepted, since any match will do. If
        // even child 0 starts above key, no element can match and -1 ends the search.
        for (int j = node_children(x) - 1; j >= 0; --j) {
            if (cmp(key, node_copy(x, j, size)) >= 0) return j;
        }
        return -1;
    };
    uint32_t n = 0;
    int32_t before = 0;
    char* leaf = static_cast<char*>(descend(tree, pick, &n, &before));
    if (!leaf) return nullptr;
    uint32_t lo = 0, hi = n;
    while (lo != hi) {
        const uint32_t mid = (lo + hi) / 2;
        const int c = cmp(key, leaf + uint64_t(mid) * size);
        if (c < 0) hi = mid;
        else if (c > 0) lo = mid + 1;
        else {
            if (out_index) *out_index = before + static_cast<int32_t>(mid);
            return leaf + uint64_t(mid) * size;
        }
    }
    return nullptr;
}

int32_t seqtree_key_find_index(const SeqKeyTree* tree, uint64_t size, const void* key, SeqKeyCmpFn cmp)
{
    int32_t i = -1;
    seqtree_key_find(tree, size, key, cmp, &i);
    return i;
}
