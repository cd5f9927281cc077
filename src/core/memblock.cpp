/*
 * Allocates and resizes zeroed heap blocks and reorders fixed-size elements in place. Rotation is
 * made of three reversals and reversal of pairwise swaps, so neither needs scratch memory. The
 * 1-based forms only shift the base pointer and translate the item number into a left shift.
 */
#include "core/memblock.h"

#include "core/memheap.h"

#include <cstring>

int mem_calloc(void** out, uint64_t count, uint64_t size)
{
    *out = mem_heap_calloc(count, size);
    // A null result for an empty request is not an error.
    if (!*out && count && size) return -8001;
    return 0;
}

int mem_resize_zeroed(void** block, uint64_t count, uint64_t size)
{
    if (!block) return -8003;
    if (count == 0 || size == 0) {
        mem_heap_free(*block);
        *block = nullptr;
        return 0;
    }
    if (count > UINT64_MAX / size) return -8002;
    const uint64_t bytes = count * size;
    // The old usable size has to be read before the realloc, after which the old block may no
    // longer exist.
    const uint64_t used = mem_heap_usable_size(*block);
    void* grown = mem_heap_realloc(*block, bytes);
    if (!grown) {
        if (bytes > used) return -8001;
        // The heap refused to shrink: keep the block, but past the new size it must read 0.
        std::memset(static_cast<char*>(*block) + bytes, 0, used - bytes);
        return 0;
    }
    char* b = static_cast<char*>(grown);
    if (used < bytes) std::memset(b + used, 0, bytes - used);
    const uint64_t usable = mem_heap_usable_size(grown);
    // The slack behind the requested size is cleared as well, because the next resize counts all
    // usable bytes as old contents and does not zero them.
    if (usable > bytes) std::memset(b + bytes, 0, usable - bytes);
    *block = grown;
    return 0;
}

void mem_swap(void* a, void* b, uint64_t size)
{
    // The low bits of the combined value are clear only if both addresses and the size are
    // multiples of the word size, so one test covers all three.
    const uintptr_t align = reinterpret_cast<uintptr_t>(a) | reinterpret_cast<uintptr_t>(b) | size;
    if ((align & 7) == 0) {
        auto* x = static_cast<uint64_t*>(a);
        auto* y = static_cast<uint64_t*>(b);
        for (uint64_t i = 0; i < size / 8; ++i) { uint64_t t = x[i]; x[i] = y[i]; y[i] = t; }
    } else if ((align & 3) == 0) {
        auto* x = static_cast<uint32_t*>(a);
        auto* y = static_cast<uint32_t*>(b);
        for (uint64_t i = 0; i < size / 4; ++i) { uint32_t t = x[i]; x[i] = y[i]; y[i] = t; }
    } else {
        auto* x = static_cast<unsigned char*>(a);
        auto* y = static_cast<unsigned char*>(b);
        for (uint64_t i = 0; i < size; ++i) { unsigned char t = x[i]; x[i] = y[i]; y[i] = t; }
    }
}

void mem_reverse_cb(void* p, int64_t n, uint64_t size, MemSwapFn swap, void* ctx)
{
    if (n <= 1 || size == 0) return;
    char* base = static_cast<char*>(p);
    // The indices stop when they meet, so the middle element of an odd count stays in place.
    for (int64_t i = 0, j = n - 1; i < j; ++i, --j) {
        if (swap) swap(ctx, base + i * size, base + j * size, size);
        else mem_swap(base + i * size, base + j * size, size);
    }
}

void mem_reverse(void* p, int64_t n, uint64_t size) { mem_reverse_cb(p, n, size, nullptr, nullptr); }

void mem_rotate_cb(void* p, int64_t n, uint64_t size, int64_t k, MemSwapFn swap, void* ctx)
{
    if (n <= 1 || size == 0) return;
    k %= n;
    // The remainder keeps the sign of k, so a right rotation by one of five items, k = -1, becomes
    // a left rotation by 4.
    if (k < 0) k += n;
    if (k == 0) return;
    char* base = static_cast<char*>(p);
    // With 1 2 3 4 5 and k = 2 the reversals give 2 1 3 4 5, then 2 1 5 4 3, then 3 4 5 1 2.
    mem_reverse_cb(base, k, size, swap, ctx);
    mem_reverse_cb(base + k * size, n - k, size, swap, ctx);
    mem_reverse_cb(base, n, size, swap, ctx);
}

void mem_rotate(void* p, int64_t n, uint64_t size, int64_t k) { mem_rotate_cb(p, n, size, k, nullptr, nullptr); }

void mem_reverse_ints1(int n, int* a) { mem_reverse(a + 1, n, sizeof(int)); }

void mem_reverse_points1(int n, double* p) { mem_reverse(p + 4, n, 3 * sizeof(double)); }

void mem_rotate_points1(int n, int k, double* p)
{
    if (k == 1 || n < 2) return;
    const uint64_t shift = (static_cast<uint64_t>(static_cast<int64_t>(k)) - 1) % static_cast<uint64_t>(n);
    mem_rotate(p + 4, n, 3 * sizeof(double), static_cast<int64_t>(shift));
}

void mem_rotate_ints1_plain(int n, int k, int* a)
{
    // In place by reversals: same result as a rotation through a scratch copy, and it cannot fail.
    if (n < 1 || k < 1 || k > n + 1) return;
    // k = n + 1 gives a shift of n, which the modulo reduces to no move.
    mem_rotate(a + 1, n, sizeof(int), k - 1);
}

void mem_rotate_ints1(int n, int k, int* a, int* parallel)
{
    if (k < 2) return;
    // The cut is found before anything moves and comes from a alone; the signs in parallel are not
    // looked at. For 7 8 9 -1 5 and k = 2 the length becomes 3 and the result is 8 9 7 -1 5.
    for (int i = 1; i <= n; ++i) {
        if (a[i] < 0) { n = i - 1; break; }
    }
    if (k > n + 1) return;
    mem_rotate_ints1_plain(n, k, a);
    if (parallel) mem_rotate_ints1_plain(n, k, parallel);
}
