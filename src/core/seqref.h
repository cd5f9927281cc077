// Relative-reference tree sequence: every 32-bit word of every element is a signed
// reference to a 1-based index of another table (0 = none), stored relative to the path
// offset of its leaf (the header's base plus the offsets of the inner nodes on the way),
// modulo M = 0x7fffffff. Adding a constant to the references of any range is therefore
// logarithmic. Elements are 4 or 8 bytes. A zeroed header is an empty tree.
#pragma once
#include "core/memalloc.h"
#include "core/seqtree.h"

#include <cstdint>

struct SeqRefTree {
    void* root;
    int32_t count;
    int32_t base;  // offset of the whole tree, 0 .. M-1
    int32_t depth;
};

// fn(run, run_count, size, offset, user): offset is the path offset of the run's leaf.
using SeqRefVisitFn = int (*)(void* run, int32_t run_count, uint64_t size, int32_t offset, void* user);

// The reference that stored word s means at path offset o, and the word that stores
// reference r there; magnitudes lie in 1 .. M, 0 is none, the sign is kept.
int32_t seqtree_ref_read_word(int32_t s, int32_t offset);
int32_t seqtree_ref_write_word(int32_t r, int32_t offset);

// Element i and its path offset; null when out of range (*offset is then the base).
void* seqtree_ref_at(const SeqRefTree* tree, int32_t i, uint64_t size, int32_t* offset);
// Adds d to every reference of elements pos .. pos + n - 1 (a bad range does nothing).
void seqtree_ref_add(SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t d);
// Bulk paths over the references of elements pos .. pos + n - 1 as a flat int32 array
// (size / 4 words per element), decoded and encoded a leaf run at a time. 0, or -8002
// for a bad range (nothing copied).
int seqtree_ref_read_range(const SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t* out);
int seqtree_ref_write_range(SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, const int32_t* refs);
// Writes elements pos .. pos + n - 1 a leaf run at a time, with no flat copy between:
// fill(words, count, at, user) puts the plain references of count elements, element
// pos + at first, into words (size / 4 per element); the run then stores them. 0, the
// first negative result of fill, or -8002 for a bad range (nothing written).
using SeqRefFillFn = int (*)(int32_t* words, int32_t count, int32_t at, void* user);
int seqtree_ref_fill(SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, SeqRefFillFn fill, void* user);
// Inserts n elements with the references of refs before pos: 0, -8001 (unchanged), -8002.
int seqtree_ref_insert_from(SeqRefTree* tree, int32_t pos, int32_t n, const int32_t* refs, uint64_t size,
                            int32_t per_leaf, const AllocOps* ops, uint64_t tag);
int seqtree_ref_insert(SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                       uint64_t tag);
void seqtree_ref_erase(SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                       uint64_t tag);
int seqtree_ref_resize(SeqRefTree* tree, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops, uint64_t tag);
// seqtree_resize_unset on a reference tree: elements 0 .. unset - 1 of an empty tree are
// left for the caller's seqtree_ref_write_range.
int seqtree_ref_resize_unset(SeqRefTree* tree, int32_t n, int32_t unset, uint64_t size, int32_t per_leaf,
                             const AllocOps* ops, uint64_t tag);
void seqtree_ref_shift_insert(SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf,
                              const AllocOps* ops, uint64_t tag);
void seqtree_ref_shift_remove(SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf,
                              const AllocOps* ops, uint64_t tag);
int seqtree_ref_visit(SeqRefTree* tree, int32_t pos, int32_t n, uint64_t size, SeqRefVisitFn fn, void* user);
// Frees all nodes and zeroes the whole header, the base too.
void seqtree_ext_free(SeqRefTree* tree, const AllocOps* ops, uint64_t tag);
// Visitor that writes the run's references as int32 values to *(int32_t**)user and
// advances that pointer.
int seqtree_ref_decode_run(void* run, int32_t run_count, uint64_t size, int32_t offset, void* user);
// Visitor that sets the references of its run to none.
int seqtree_visit_zero(void* run, int32_t run_count, uint64_t size, int32_t offset, void* user);
