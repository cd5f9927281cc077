/*
 * Keeps references in a tree as words relative to offsets stored along the path, so that shifting
 * a range mostly changes offsets and not words. Readers and writers pass through ref_walk, which
 * hands each leaf run and its offset to a callback that decodes or encodes the run in one pass.
 * seqtree_ref_add puts its constant as high in the tree as the range allows. Moving an element
 * between leaves must re-base its words, which is why the shift calls pass ref_moves to the shared
 * seqimpl routines.
 */
#include "core/seqref.h"

#include "core/seqtreeimpl.h"

#include <algorithm>
#include <cstring>

using namespace seqimpl;

namespace {

Header header(const SeqRefTree* t)
{
    auto* m = const_cast<SeqRefTree*>(t);
    // The base goes in the extra slot, where full_offset reads it back through h.extra.
    return {&m->root, &m->count, &m->depth, &m->base};
}

Params params(uint64_t size, int32_t per_leaf, const AllocOps* ops, uint64_t tag)
{
    return {Kind::Ref, size, per_leaf, ops, tag};
}

uint32_t reduce(int64_t d)
{
    // Values already in 0 .. M-1 skip the division.
    if (d >= 0 && d < kRefModulus) return static_cast<uint32_t>(d);
    const int64_t r = d % kRefModulus;
    // The remainder takes the sign of d, so a negative one is lifted by M: -5 becomes M - 5, which
    // acts as subtracting 5.
    return static_cast<uint32_t>(r < 0 ? r + kRefModulus : r);
}

// The path from locate lacks the base, so it is added here; reduce brings the signed base into
// range first.
uint32_t full_offset(const Header& h, uint32_t path) { return ref_add_mod(reduce(*h.extra), path); }

// Moves element src to dst re-basing every word, so that it reads back the same there.
void copy_elem(const Header& h, const Params& p, int32_t dst, int32_t src)
{
    uint32_t o1 = 0, o2 = 0;
    const auto* from = reinterpret_cast<const int32_t*>(locate(h, p.size, src, &o1));
    auto* to = reinterpret_cast<int32_t*>(locate(h, p.size, dst, &o2));
    // The base is part of both full offsets and cancels, so the path offsets suffice. A word 5
    // under offset 10 means 15; moved under offset 3 it becomes 5 + 7 = 12, which again reads as
    // 15.
    const uint32_t delta = ref_sub_mod(o1, o2);
    for (uint64_t w = 0; w < p.size / 4; ++w) to[w] = ref_word_add(from[w], delta);
}

// Zero means none under any offset, so clearing needs no re-basing.
void clear_elem(const Header& h, const Params& p, int32_t i) { std::memset(locate(h, p.size, i, nullptr), 0, p.size); }

const ElemMoves ref_moves = {copy_elem, clear_elem};

void add_words(char* run, uint64_t n, uint64_t size, uint32_t d)
{
    auto* w = reinterpret_cast<int32_t*>(run);
    for (uint64_t i = 0; i < n * size / 4; ++i) w[i] = ref_word_add(w[i], d);
}

// Adds d over local [lo, hi): a child covered completely takes d in its offset.
void add_in(void* node, int h, uint32_t lo, uint32_t hi, uint64_t size, uint32_t d)
{
    if (h == 1) {
        add_words(static_cast<char*>(node) + uint64_t(lo) * size, hi - lo, size, d);
        return;
    }
    Node* x = static_cast<Node*>(node);
    // A node has up to four children and unused slots are null. For three children of 4 and the
    // range [2, 9), child 1 takes d in its offset, while child 0 is entered for [2, 4) and child 2
    // for [0, 1). Only children cut by an end of the range are entered, which keeps the work
    // logarithmic.
    for (int k = child_holding(x, lo); k < 4 && x->child[k] && cum_before(x, k) < hi; ++k) {
        const uint32_t b = cum_before(x, k);
        const uint32_t from = std::max(lo, b), to = std::min(hi, x->cum[k]);
        if (from == b && to == x->cum[k])
            node_aux(x)[k] = static_cast<int32_t>(ref_add_mod(static_cast<uint32_t>(node_aux(x)[k]), d));
        else add_in(x->child[k], h - 1, from - b, to - b, size, d);
    }
}

struct VisitCtx {
    SeqRefVisitFn fn;
    uint64_t size;
    void* user;
};

// Adapts the public visitor to the callback form of walk, adding the element size that walk does
// not pass on.
int visit_thunk(void* ctx, char* run, int32_t run_count, uint32_t off)
{
    auto* v = static_cast<VisitCtx*>(ctx);
    return v->fn(run, run_count, v->size, static_cast<int32_t>(off), v->user);
}

// Offsets of a run are the same for all its words: decoding adds the offset, encoding
// (ref_fill_run) adds its complement, with one compare per word and no division.
struct RefReadCtx {
    // Next place to write; each run moves it on, so the runs must come in index order.
    int32_t* flat;
    uint64_t words_per_elem;
};

int ref_read_run(void* ctx, char* run, int32_t run_count, uint32_t off)
{
    auto* c = static_cast<RefReadCtx*>(ctx);
    const auto* w = reinterpret_cast<const int32_t*>(run);
    const uint64_t words = uint64_t(run_count) * c->words_per_elem;
    if (off == 0)  // a run on a path without offsets stores the references as they are
        std::memcpy(c->flat, w, words * 4);
    else
        for (uint64_t i = 0; i < words; ++i) c->flat[i] = ref_word_add(w[i], off);
    c->flat += words;
    return 0;
}

struct RefFillCtx {
    SeqRefFillFn fill;
    void* user;
    uint64_t words_per_elem;
    // Elements filled so far, counted from the start of the range and not of the tree.
    int32_t at;
};

int ref_fill_run(void* ctx, char* run, int32_t run_count, uint32_t off)
{
    auto* c = static_cast<RefFillCtx*>(ctx);
    auto* w = reinterpret_cast<int32_t*>(run);
    // fill writes plain references straight into leaf memory. It must set every word of the run,
    // because the loop below encodes them all and would shift a word that was still in stored
    // form.
    if (int rc = c->fill(w, run_count, c->at, c->user); rc < 0) return rc;
    // Encoded in place while the run is still in the cache.
    if (off != 0) {
        // Adding M - off subtracts off modulo M. With off = 10, reference 15 is stored as 5, and a
        // reader adds 10 again.
        const uint32_t d = kRefModulus - off;
        const uint64_t words = uint64_t(run_count) * c->words_per_elem;
        for (uint64_t i = 0; i < words; ++i) w[i] = ref_word_add(w[i], d);
    }
    c->at += run_count;
    return 0;
}

// Walks elements pos .. pos + n - 1 with fn; n == 0 checks pos alone.
int ref_walk(const SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, WalkFn fn, void* ctx)
{
    // A negative n is refused here, whereas seqtree_ref_visit hands n to walk unchanged. An empty
    // range may start at count, just past the last element.
    if (n < 0) return -8002;
    if (n == 0) return pos >= 0 && pos <= tree->count ? 0 : -8002;
    return walk(header(tree), size, true, pos, n, fn, ctx);
}

} // namespace

int seqtree_ref_read_range(const SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t* out)
{
    RefReadCtx c = {out, size / 4};
    return ref_walk(tree, pos, n, size, ref_read_run, &c);
}

int seqtree_ref_fill(SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, SeqRefFillFn fill, void* user)
{
    RefFillCtx c = {fill, user, size / 4, 0};
    return ref_walk(tree, pos, n, size, ref_fill_run, &c);
}

int seqtree_ref_write_range(SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, const int32_t* refs)
{
    struct Flat {
        const int32_t* refs;
        uint64_t words_per_elem;
    } f{refs, size / 4};
    // The lambda captures nothing, so that it converts to the plain function pointer SeqRefFillFn;
    // its source array travels through user. As at counts from pos, it indexes refs directly.
    auto copy = [](int32_t* words, int32_t count, int32_t at, void* user) {
        const auto* f = static_cast<const Flat*>(user);
        std::memcpy(words, f->refs + uint64_t(at) * f->words_per_elem, uint64_t(count) * f->words_per_elem * 4);
        return 0;
    };
    return seqtree_ref_fill(tree, pos, n, size, copy, &f);
}

int seqtree_ref_insert_from(SeqRefTree* tree, int32_t pos, int32_t n, const int32_t* refs, uint64_t size,
                            int32_t per_leaf, const AllocOps* ops, uint64_t tag)
{
    // The elements must exist before the write, which then replaces their contents with refs
    // encoded for the leaves they landed in.
    if (int rc = seqtree_ref_insert(tree, pos, n, size, per_leaf, ops, tag); rc < 0) return rc;
    return seqtree_ref_write_range(tree, pos, n, size, refs);
}

int32_t seqtree_ref_read_word(int32_t s, int32_t offset) { return ref_word_add(s, reduce(offset)); }

// Widened before the negation because the lowest int32 value has no positive counterpart in 32
// bits.
int32_t seqtree_ref_write_word(int32_t r, int32_t offset) { return ref_word_add(r, reduce(-int64_t(offset))); }

void* seqtree_ref_at(const SeqRefTree* tree, int32_t i, uint64_t size, int32_t* offset)
{
    const Header h = header(tree);
    if (i < 0 || i >= tree->count) {
        if (offset) *offset = tree->base;
        return nullptr;
    }
    uint32_t path = 0;
    void* e = locate(h, size, i, &path);
    // The element holds stored words, so a caller needs this offset with seqtree_ref_read_word to
    // get the real references.
    if (offset) *offset = static_cast<int32_t>(full_offset(h, path));
    return e;
}

void seqtree_ref_add(SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t d)
{
    // Comparing pos with count - n avoids forming pos + n before it is known to fit in an int32.
    if (n <= 0 || pos < 0 || n > tree->count || pos > tree->count - n) return;
    const uint32_t dm = reduce(d);
    if (dm == 0) return;
    // The whole tree is shifted by the base alone, without touching a node. This also spares a
    // tree of depth 1 from having each word rewritten.
    if (pos == 0 && n == tree->count) {
        tree->base = static_cast<int32_t>(ref_add_mod(reduce(tree->base), dm));
        return;
    }
    add_in(tree->root, tree->depth, static_cast<uint32_t>(pos), static_cast<uint32_t>(pos + n), size, dm);
}

int seqtree_ref_insert(SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                       uint64_t tag)
{
    return insert(header(tree), params(size, per_leaf, ops, tag), pos, n);
}

void seqtree_ref_erase(SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                       uint64_t tag)
{
    erase(header(tree), params(size, per_leaf, ops, tag), pos, n);
}

int seqtree_ref_resize(SeqRefTree* tree, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops, uint64_t tag)
{
    return resize(header(tree), params(size, per_leaf, ops, tag), n);
}

int seqtree_ref_resize_unset(SeqRefTree* tree, int32_t n, int32_t unset, uint64_t size, int32_t per_leaf,
                             const AllocOps* ops, uint64_t tag)
{
    Params p = params(size, per_leaf, ops, tag);
    p.unset = unset;
    return resize(header(tree), p, n);
}

void seqtree_ref_shift_insert(SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf,
                              const AllocOps* ops, uint64_t tag)
{
    // The shift may carry elements between leaves with different offsets, so it needs the
    // re-basing copy in ref_moves.
    shift_insert(header(tree), params(size, per_leaf, ops, tag), pos, n, ref_moves);
}

void seqtree_ref_shift_remove(SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf,
                              const AllocOps* ops, uint64_t tag)
{
    shift_remove(header(tree), params(size, per_leaf, ops, tag), pos, n, ref_moves);
}

int seqtree_ref_visit(SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, SeqRefVisitFn fn, void* user)
{
    VisitCtx v = {fn, size, user};
    // Visitors see the stored words, not plain references, and must apply the offset they are
    // given.
    return walk(header(tree), size, true, pos, n, visit_thunk, &v);
}

void seqtree_ext_free(SeqRefTree* tree, const AllocOps* ops, uint64_t tag)
{
    free_all(header(tree), params(4, 1, ops, tag));
}

int seqtree_ref_decode_run(void* run, int32_t run_count, uint64_t size, int32_t offset, void* user)
{
    auto** out = static_cast<int32_t**>(user);
    const auto* w = static_cast<const int32_t*>(run);
    const uint64_t words = uint64_t(run_count) * size / 4;
    for (uint64_t i = 0; i < words; ++i) (*out)[i] = seqtree_ref_read_word(w[i], offset);
    *out += words;
    return 0;
}

int seqtree_visit_zero(void* run, int32_t run_count, uint64_t size, int32_t, void*)
{
    // The offset is ignored because a zero word reads as none whatever the path.
    std::memset(run, 0, uint64_t(run_count) * size);
    return 0;
}
