// Sorted tree sequence: a counted tree sequence whose inner nodes keep a copy of the first
// element of each child, so that a search by key reads one copy per level. The owner keeps
// the order: it finds the place with seqtree_key_lower_bound, opens it with an insert or
// shift and writes the element with seqtree_key_set (never through a pointer, except for
// bytes the compare function does not read). seqtree_at and seqtree_free work unchanged.
#pragma once
#include "core/seqtree.h"

using SeqKeyTree = SeqTree;

// cmp(key, element): negative, zero or positive as key is less, equal or greater.
using SeqKeyCmpFn = int (*)(const void* key, const void* element);

int seqtree_key_insert(SeqKeyTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                       uint64_t tag);
void seqtree_key_erase(SeqKeyTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops,
                       uint64_t tag);
int seqtree_key_resize(SeqKeyTree* tree, int32_t n, uint64_t size, int32_t per_leaf, const AllocOps* ops, uint64_t tag);
void seqtree_key_shift_insert(SeqKeyTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf,
                              const AllocOps* ops, uint64_t tag);
void seqtree_key_shift_remove(SeqKeyTree* tree, int32_t pos, int32_t n, uint64_t size, int32_t per_leaf,
                              const AllocOps* ops, uint64_t tag);
// Copies size bytes into position i and refreshes the copies above it; nothing when out of range.
void seqtree_key_set(SeqKeyTree* tree, int32_t i, uint64_t size, const void* element);
// Elements pos .. pos + n - 1 from a flat array, as seqtree_key_set writes each, with each
// copy above them refreshed once: 0, or -8002 for a bad range (nothing written).
int seqtree_key_write_range(SeqKeyTree* tree, int32_t pos, int32_t n, uint64_t size, const void* elements);
// The number of elements less than key.
int32_t seqtree_key_lower_bound(const SeqKeyTree* tree, uint64_t size, const void* key, SeqKeyCmpFn cmp);
// An element equal to key (not necessarily the first of equal ones), or -1 / null.
int32_t seqtree_key_find_index(const SeqKeyTree* tree, uint64_t size, const void* key, SeqKeyCmpFn cmp);
void* seqtree_key_find(const SeqKeyTree* tree, uint64_t size, const void* key, SeqKeyCmpFn cmp, int32_t* out_index);
