// Sorting, partitioning, binary searching and duplicate removal over raw arrays
// (base p, n elements of size bytes).
#pragma once
#include "core/memblock.h"

#include <cstdint>

using MemCompareFn = int (*)(const void* x, const void* y);
using MemCompareCtxFn = int (*)(void* ctx, const void* x, const void* y);
using MemClassifyFn = int (*)(void* ctx, const void* element);

// The same sort over abstract positions first .. first + n - 1: compare(ctx, i, j) and
// swap(ctx, i, j) address the elements, so it also serves non-contiguous sequences.
using MemIndexCompareFn = int (*)(void* ctx, int64_t i, int64_t j);
using MemIndexSwapFn = void (*)(void* ctx, int64_t i, int64_t j);
void mem_merge_sort_index(int64_t first, int64_t n, MemIndexCompareFn compare, MemIndexSwapFn swap, void* ctx);

// Stable in-place merge sort without a buffer; swap null means mem_swap.
void mem_merge_sort(void* p, int64_t n, uint64_t size, MemCompareCtxFn compare, MemSwapFn swap, void* ctx);
// Stable in-place merge of the sorted runs [0, first) and [first, first + second) at p.
void mem_sym_merge(void* p, int64_t first_length, int64_t second_length, uint64_t size, MemCompareCtxFn compare,
                   MemSwapFn swap, void* ctx);
// Stable partition into negative, zero, positive classes; scratch holds n elements.
// Returns the number of negative elements.
int64_t mem_partition3(void* p, void* scratch, int64_t n, uint64_t size, MemClassifyFn classify, void* ctx);

// Row tables sorted by the 1-based column (not stable); -1 for a bad row length or column.
int list_sort_int_rows(int32_t* rows, int row_count, int row_length, int column, int descending);
int list_sort_uint_rows(uint32_t* rows, int row_count, int row_length, int column, int descending);
int list_sort_double_rows(double* rows, int row_count, int row_length, int column, int descending);

// compare(key, element); the first element not ordering before key (p + n x size if none).
void* mem_lower_bound(const void* key, const void* p, int64_t n, uint64_t size, MemCompareFn compare);
void* mem_lower_bound_ctx(const void* key, const void* p, int64_t n, uint64_t size, MemCompareCtxFn compare, void* ctx);
// The first element equal to key, or null.
void* mem_bsearch_exact(const void* key, const void* p, int64_t n, uint64_t size, MemCompareFn compare);
void* mem_bsearch_exact_ctx(const void* key, const void* p, int64_t n, uint64_t size, MemCompareCtxFn compare, void* ctx);

// Drops adjacent duplicates in place; returns the number kept.
int64_t mem_unique(void* p, int64_t n, uint64_t size, MemCompareFn compare);
// Keeps the first occurrence of every value of unsorted data, in order, packed at the front;
// returns the number kept. Elements past it are left undefined.
int64_t mem_unique_stable(void* p, int64_t n, uint64_t size, MemCompareCtxFn compare, void* ctx);
// 1 when every element orders strictly before the next.
int mem_is_sorted_strict(const void* p, int64_t n, uint64_t size, MemCompareFn compare);
