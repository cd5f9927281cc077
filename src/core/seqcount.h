// Prefix-count tree sequence: non-negative int32 counts, each the length of a run in a
// concatenated sequence, with the start offset of any element and the element holding any
// offset in logarithmic time. Leaves hold running sums inside the leaf; inner nodes hold
// running totals of their children. A zeroed header is an empty tree.
#pragma once
#include "core/memalloc.h"

#include <cstdint>

struct SeqCountTree {
    void* root;
    int32_t count;
    int32_t total;  // sum of all counts
    int32_t depth;
};

// Visitor of a run of leaf entries (running sums continuing from before); start is the
// offset of the leaf's first element. It may rewrite the entries, keeping them
// non-decreasing from before.
using SeqCntVisitFn = int (*)(int32_t* entries, int32_t run_count, int32_t before, int32_t start, void* user);

// Start offset and count of element i; -8002 (both 0) when out of range.
int seqtree_cnt_get(const SeqCountTree* tree, int32_t i, int32_t* start, int32_t* count);
// Adds delta to element i's count; 0 at once for delta 0, -8002 when out of range.
int seqtree_cnt_add(SeqCountTree* tree, int32_t i, int32_t delta);
// The element whose run holds offset; -1 when offset < 0 or offset >= total.
int32_t seqtree_cnt_find_offset(const SeqCountTree* tree, int32_t offset);
// Bulk paths: the counts of elements pos .. pos + n - 1 to or from a flat array, a leaf
// run at a time, sums and total brought up to date. 0, or -8002 for a bad range, a
// negative count or a total above 0x7fffffff (nothing changed).
int seqtree_cnt_read_range(const SeqCountTree* tree, int32_t pos, int32_t n, int32_t* counts);
int seqtree_cnt_write_range(SeqCountTree* tree, int32_t pos, int32_t n, const int32_t* counts);
// Inserts n elements with the given counts before pos: 0, -8001 or -8002 (unchanged).
int seqtree_cnt_insert_from(SeqCountTree* tree, int32_t pos, int32_t n, const int32_t* counts, int32_t per_leaf,
                            const AllocOps* ops, uint64_t tag);
// Elements are 4 bytes whatever size says.
int seqtree_cnt_insert(SeqCountTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                       uint64_t tag);
void seqtree_cnt_erase(SeqCountTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                       uint64_t tag);
int seqtree_cnt_resize(SeqCountTree* tree, int32_t n, int32_t per_leaf, const AllocOps* ops, uint64_t tag);
void seqtree_cnt_shift_insert(SeqCountTree* tree, int32_t pos, int32_t n, int32_t per_leaf, const AllocOps* ops,
                              uint64_t tag);
void seqtree_cnt_shift_remove(SeqCountTree* tree, int32_t pos, int32_t n, int32_t per_leaf, const AllocOps* ops,
                              uint64_t tag);
// Calls fn on each run of pos .. pos + n - 1 (n = -1: to the end) and brings every sum
// and the total up to date; returns the last result of fn (-8002 for a bad range).
int seqtree_cnt_visit(SeqCountTree* tree, int32_t pos, int32_t n, SeqCntVisitFn fn, void* user);
// Frees all nodes and zeroes the whole header.
void seqtree_ext_free(SeqCountTree* tree, const AllocOps* ops, uint64_t tag);
// Visitor that sets every count of its run to 0.
int seqtree_cnt_visit_clear(int32_t* entries, int32_t run_count, int32_t before, int32_t start, void* user);
