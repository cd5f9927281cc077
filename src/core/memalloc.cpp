/*
 * Provides the default allocator table over the core heap. Aligned blocks carry their distance
 * from the raw heap block in the four bytes before them, so they must be released by the aligned
 * free, and plain blocks by the plain one.
 */
#include "core/memalloc.h"

#include "core/memheap.h"

#include <cstring>

void* mem_aligned64_alloc(uint64_t count, uint64_t size, uint64_t)
{
    uint64_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes) || bytes > UINT64_MAX - 68) return nullptr;
    char* raw = static_cast<char*>(mem_heap_calloc(1, bytes + 68));
    if (!raw) return nullptr;
    // Adding 67 and rounding down leaves at least 4 bytes for the distance: a raw address 16 past
    // a 64-byte boundary gives a distance of 48.
    const uintptr_t at = (reinterpret_cast<uintptr_t>(raw) + 67) & ~uintptr_t(63);
    const int32_t distance = static_cast<int32_t>(at - reinterpret_cast<uintptr_t>(raw));  // 4 .. 67
    char* block = raw + distance;
    std::memcpy(block - 4, &distance, 4);
    return block;
}

void mem_aligned64_free(void* block, uint64_t)
{
    if (!block) return;
    int32_t distance = 0;
    std::memcpy(&distance, static_cast<char*>(block) - 4, 4);
    mem_heap_free(static_cast<char*>(block) - distance);
}

void* mem_ops_calloc(uint64_t count, uint64_t size, uint64_t) { return mem_heap_calloc(count, size); }

void* mem_ops_malloc(uint64_t count, uint64_t size, uint64_t)
{
    uint64_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes) || bytes > SIZE_MAX) return nullptr;
    return mem_heap_malloc(size_t(bytes));
}

void mem_ops_free(void* block, uint64_t) { mem_heap_free(block); }

const AllocOps mem_alloc_ops_default = {mem_aligned64_alloc, mem_ops_calloc, mem_aligned64_free, mem_ops_free,
                                         mem_ops_malloc};
