// Zeroing allocation and block moves over raw arrays of fixed-size elements.
#pragma once
#include <cstdint>

// Exchanges size bytes of x and y (non-overlapping); used by the callback forms below.
using MemSwapFn = void (*)(void* ctx, void* x, void* y, uint64_t size);

// *out := a zeroed block of count x size bytes from the core heap; 0 or -8001 (*out null).
int mem_calloc(void** out, uint64_t count, uint64_t size);
// Resizes the core-heap block *block to count x size bytes; every byte past the old
// contents reads 0. 0 = ok (count x size = 0 frees and nulls *block), -8003 block null,
// -8002 size overflow, -8001 no memory (the old block is kept).
int mem_resize_zeroed(void** block, uint64_t count, uint64_t size);

void mem_swap(void* a, void* b, uint64_t size);
void mem_reverse(void* p, int64_t n, uint64_t size);
void mem_reverse_cb(void* p, int64_t n, uint64_t size, MemSwapFn swap, void* ctx);
// Rotates left by k mod n places: the element at 0-based k mod n comes first.
void mem_rotate(void* p, int64_t n, uint64_t size, int64_t k);
void mem_rotate_cb(void* p, int64_t n, uint64_t size, int64_t k, MemSwapFn swap, void* ctx);

// 1-based arrays: ints a[1..n]; points of three doubles, point i at p[3i+1 .. 3i+3].
void mem_reverse_ints1(int n, int* a);
void mem_reverse_points1(int n, double* p);
// Brings point k first (rotation left by (k - 1) mod n); nothing when k = 1 or n < 2.
void mem_rotate_points1(int n, int k, double* p);
// Cuts n before the first negative item, then brings item k first; parallel (may be
// null) is rotated the same way over the cut length. Nothing when k < 2 or k > length + 1.
void mem_rotate_ints1(int n, int k, int* a, int* parallel);
// The same rotation without the cut; nothing when k < 1 or k > n + 1.
void mem_rotate_ints1_plain(int n, int k, int* a);
