/*
 * Gives the seqimpl tree engine a face for plain elements, which carry no keys, totals or offsets
 * and are addressed by index. A call wraps the SeqTree fields as pointers in a Header and the
 * caller's size, leaf capacity, allocator and tag in Params, and the engine then changes the tree
 * through those pointers. Range copies and visits go through walk with a small context struct,
 * while searching and sorting fetch elements one at a time by index. Nothing is kept between
 * calls.
 */
#include "core/seqtree.h"

#include "core/memsort.h"
#include "core/seqtreeimpl.h"

#include <cstring>

using namespace seqimpl;

namespace {

Header header(const SeqTree* t)
{
    // The engine takes mutable pointers even for reading, so const is dropped here. Functions that
    // take a const tree may pass this header only to calls that leave root, count and depth alone,
    // such as locate and walk.
    auto* m = const_cast<SeqTree*>(t);
    return {&m->root, &m->count, &m->depth, nullptr};
}

Params params(uint64_t size, int32_t per_leaf, const AllocOps* ops, uint64_t tag)
{
    return {Kind::Plain, size, per_leaf, ops, tag};
}

void copy_elem(const Header& h, const Params& p, int32_t dst, int32_t src)
{
    // locate checks no bounds, so both indexes must be below the count. The shifts use indexes at
    // least one apart, so the two elements do not overlap, as memcpy requires.
    std::memcpy(locate(h, p.size, dst, nullptr), locate(h, p.size, src, nullptr), p.size);
}

void clear_elem(const Header& h, const Params& p, int32_t i) { std::memset(locate(h, p.size, i, nullptr), 0, p.size); }

// Used by the shifts when insert fails and elements have to be moved in place.
const ElemMoves plain_moves = {copy_elem, clear_elem};

struct VisitCtx {
    SeqVisitFn fn;
    uint64_t size;
    void* user;
};

int visit_thunk(void* ctx, char* run, int32_t run_count, uint32_t)
{
    auto* v = static_cast<VisitCtx*>(ctx);
    return v->fn(run, run_count, v->size, v->user);
}

struct SortCtx {
    const SeqTree* tree;
    uint64_t size;
    SeqCmpFn cmp;
    void* user;
};

int sort_compare(void* ctx, int64_t i, int64_t j)
{
    auto* s = static_cast<SortCtx*>(ctx);
    // Element i takes the place of the key, so one SeqCmpFn serves searching and sorting. Indexes
    // are positions in the whole tree, not relative to the sorted range.
    return s->cmp(s->user, seqtree_at(s->tree, static_cast<int32_t>(i), s->size),
                  seqtree_at(s->tree, static_cast<int32_t>(j), s->size));
}

void sort_swap(void* ctx, int64_t i, int64_t j)
{
    auto* s = static_cast<SortCtx*>(ctx);
    mem_swap(seqtree_at(s->tree, static_cast<int32_t>(i), s->size), seqtree_at(s->tree, static_cast<int32_t>(j), s->size),
             s->size);
}

struct CopyCtx {
    char* flat;
    uint64_t size;
    bool into_tree;
};

int copy_run(void* ctx, char* run, int32_t run_count, uint32_t)
{
    auto* c = static_cast<CopyCtx*>(ctx);
    const uint64_t bytes = uint64_t(run_count) * c->size;
    if (c->into_tree) std::memcpy(run, c->flat, bytes);
    else std::memcpy(c->flat, run, bytes);
    // flat is a cursor: walk delivers the runs in ascending order, so the next run continues where
    // this one ended.
    c->flat += bytes;
    return 0;
}

int copy_range(const SeqTree* tree, int32_t pos, int32_t n, uint64_t size, char* flat, bool into_tree)
{
    // walk reads n = -1 as "to the end" and accepts n = 0 at any position, so both cases are
    // settled before it is called.
    if (n < 0) return -8002;
    if (n == 0) return pos >= 0 && pos <= tree->count ? 0 : -8002;
    CopyCtx c = {flat, size, into_tree};
    return walk(header(tree), size, false, pos, n, copy_run, &c);
}

} // namespace

int seqtree_read_range(const SeqTree* tree, int32_t pos, int32_t n, uint64_t size, void* out)
{
    return copy_range(tree, pos, n, size, static_cast<char*>(out), false);
}

int seqtree_write_range(SeqTree* tree, int32_t pos, int32_t n, uint64_t size, const void* in)
{
    return copy_range(tree, pos, n, size, static_cast<char*>(const_cast<void*>(in)), true);
}

int seqtree_insert_from(SeqTree* tree, int32_t pos, int32_t n, const void* src, uint64_t size, int32_t per_leaf,
                        const AllocOps* ops, uint64_t tag)
{
    // After a successful insert the range exists, so the write finds it valid. src must not point
    // into this tree, because the insert moves elements.
    if (int rc = seqtree_insert(tree, pos, n, size, per_leaf, ops, tag); rc < 0) return rc;
    return seqtree_write_range(tree, pos, n, size, src);
}

void* seqtree_at(const SeqTree* tree, int32_t i, uint64_t size)
{
    if (i < 0 || i >= tree->count) return nullptr;
    return locate(header(tree), size, i, nullptr);
}

int seqtree_insert(SeqTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                   uint64_t tag)
{
    return insert(header(tree), params(size, per_leaf, ops, tag), pos, n);
}

void seqtree_free(SeqTree* tree, const AllocOps* ops, uint64_t tag)
{
    // Freeing reads neither the element size nor the leaf capacity, so 0 and 1 do here.
    free_all(header(tree), params(0, 1, ops, tag));
}

int seqtree_visit_range(SeqTree* tree, int32_t pos, int32_t n, uint64_t size, SeqVisitFn fn, void* user)
{
    VisitCtx v = {fn, size, user};
    return walk(header(tree), size, false, pos, n, visit_thunk, &v);
}

int32_t seqtree_search_lower(const void* key, const SeqTree* tree, int32_t pos, int32_t n, uint64_t size, SeqCmpFn cmp,
                             void* user)
{
    const int32_t count = tree->count;
    int32_t lo = pos < 0 ? 0 : (pos > count ? count : pos);
    if (n == 0 || n < -1) return lo;
    // Comparing n with count - lo before adding keeps lo + n from overflowing.
    int32_t hi = (n == -1 || n >= count - lo) ? count : lo + n;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        // Elements before lo are less than key and those from hi on are not, so the first of
        // several equal elements is found. For 10, 20, 20, 30 and key 20, mid 2 gives hi = 2, mid
        // 1 gives hi = 1 and mid 0 gives lo = 1.
        if (cmp(user, key, seqtree_at(tree, mid, size)) > 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

int32_t seqtree_search_exact(const void* key, const SeqTree* tree, int32_t pos, int32_t n, uint64_t size, SeqCmpFn cmp,
                             void* user)
{
    const int32_t count = tree->count;
    if (pos >= count) return -1;
    if (pos < 0) pos = 0;
    if (n == -1 || n >= count - pos) n = count - pos;
    if (n < 1) return -1;
    const int32_t i = seqtree_search_lower(key, tree, pos, n, size, cmp, user);
    // The lower search returns the range end when every element is less, so the bound is tested
    // before the element is read. In 10, 20, 30 key 25 gives index 2, whose 30 is not equal: -1.
    if (i < pos + n && cmp(user, key, seqtree_at(tree, i, size)) == 0) return i;
    return -1;
}

void seqtree_merge_sort(SeqTree* tree, int32_t pos, int32_t n, uint64_t size, SeqCmpFn cmp, void* user)
{
    // Here n = -1 does not mean the rest of the tree; it returns like every n below 2.
    if (pos < 0 || n < 2 || n > tree->count || pos > tree->count - n) return;
    SortCtx s = {tree, size, cmp, user};
    mem_merge_sort_index(pos, n, sort_compare, sort_swap, &s);
}

int seqtree_visit_zero(void* run, int32_t run_count, uint64_t size, void*)
{
    std::memset(run, 0, static_cast<uint64_t>(run_count) * size);
    return 0;
}

void seqtree_erase(SeqTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                   uint64_t tag)
{
    erase(header(tree), params(size, per_leaf, ops, tag), pos, n);
}

int seqtree_resize(SeqTree* tree, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops, uint64_t tag)
{
    return resize(header(tree), params(size, per_leaf, ops, tag), n);
}

int seqtree_resize_unset(SeqTree* tree, int32_t n, int32_t unset, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                         uint64_t tag)
{
    Params p = params(size, per_leaf, ops, tag);
    // Only building from an empty tree reads unset.
    p.unset = unset;
    return resize(header(tree), p, n);
}

void seqtree_shift_insert(SeqTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                          uint64_t tag)
{
    shift_insert(header(tree), params(size, per_leaf, ops, tag), pos, n, plain_moves);
}

void seqtree_shift_remove(SeqTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                          uint64_t tag)
{
    shift_remove(header(tree), params(size, per_leaf, ops, tag), pos, n, plain_moves);
}
