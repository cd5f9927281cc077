// Counted tree sequence: count elements of one fixed size addressed by position, with
// logarithmic lookup, insert and erase. A zeroed header is an empty tree. The element
// size, elements per leaf, allocator table and owner tag are not stored: pass the same
// values on every call for one tree. Element pointers stay valid only until the next
// insert, erase, resize or shift.
#pragma once
#include "core/memalloc.h"

#include <cstdint>

struct SeqTree {
    void* root;     // a leaf block at depth 1, an inner node deeper, null when empty
    int32_t count;  // 0 .. 0x7fffffff
    int32_t depth;  // 0 = empty
};

// Visitor of a run of consecutive elements; a negative result stops the walk.
using SeqVisitFn = int (*)(void* run, int32_t run_count, uint64_t size, void* user);
// cmp(user, key, element): negative, zero or positive as key is less, equal or greater.
using SeqCmpFn = int (*)(void* user, const void* key, const void* element);

// Element i, or null when i < 0 or i >= count.
void* seqtree_at(const SeqTree* tree, int32_t i, uint64_t size);
// Inserts n zero-filled elements before pos (pos = count appends). 0, -8001 (tree
// unchanged) or -8002 for a bad position or count overflow.
int seqtree_insert(SeqTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                   uint64_t tag);
void seqtree_free(SeqTree* tree, const AllocOps* ops, uint64_t tag);
// Calls fn on each contiguous run of elements pos .. pos + n - 1 (n = -1: to the end).
int seqtree_visit_range(SeqTree* tree, int32_t pos, int32_t n, uint64_t size, SeqVisitFn fn, void* user);
// On a range kept sorted by cmp: the first element equal to key, or -1.
int32_t seqtree_search_exact(const void* key, const SeqTree* tree, int32_t pos, int32_t n, uint64_t size, SeqCmpFn cmp,
                             void* user);
// The first index of the range whose element is not less than key (the range end if none).
int32_t seqtree_search_lower(const void* key, const SeqTree* tree, int32_t pos, int32_t n, uint64_t size, SeqCmpFn cmp,
                             void* user);
// Stable in-place sort of elements pos .. pos + n - 1; cmp gets two elements.
void seqtree_merge_sort(SeqTree* tree, int32_t pos, int32_t n, uint64_t size, SeqCmpFn cmp, void* user);
// Visitor that zero-fills its run.
int seqtree_visit_zero(void* run, int32_t run_count, uint64_t size, void* user);

// Bulk paths: elements pos .. pos + n - 1 copied to or from a flat array, a leaf run at
// a time. 0, or -8002 for a bad range (nothing copied).
int seqtree_read_range(const SeqTree* tree, int32_t pos, int32_t n, uint64_t size, void* out);
int seqtree_write_range(SeqTree* tree, int32_t pos, int32_t n, uint64_t size, const void* in);
// Inserts n elements copied from src before pos: 0, -8001 (tree unchanged) or -8002.
int seqtree_insert_from(SeqTree* tree, int32_t pos, int32_t n, const void* src, uint64_t size, int32_t per_leaf,
                        const AllocOps* ops, uint64_t tag);
// Removes elements pos .. pos + n - 1; a bad range changes nothing.
void seqtree_erase(SeqTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                   uint64_t tag);
// Sets the count to max(n, 0): appends zero elements or erases the last ones.
int seqtree_resize(SeqTree* tree, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops, uint64_t tag);
// As seqtree_resize, but an empty tree grown to n elements leaves elements 0 .. unset - 1
// as the heap gives them: the caller writes every one of them before anything reads the
// tree (a column read whole straight after). The others are zero; a tree that is not
// empty is resized as by seqtree_resize.
int seqtree_resize_unset(SeqTree* tree, int32_t n, int32_t unset, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                         uint64_t tag);
// Count-keeping shifts: open n zero elements at pos and drop the last n, or remove n at
// pos and append n zeros. They never fail: without memory they move element by element.
void seqtree_shift_insert(SeqTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                          uint64_t tag);
void seqtree_shift_remove(SeqTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                          uint64_t tag);
