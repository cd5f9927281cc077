#include "core/memheap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

const MemHeapHooks c_heap = {std::malloc, std::calloc, std::realloc, std::free};
const MemHeapHooks* current = &c_heap;

// Below this a block is grown in place where the heap can and its tail cleared: its
// pages are few and, being small, shared with other blocks that are in use anyway.
// Larger blocks are moved unit by unit (unit_place).
constexpr size_t large_from = 256 * 1024;
// One page.
constexpr size_t copy_unit = 4096;
const unsigned char zero_unit[copy_unit] = {};

bool unit_zero(const unsigned char* p, size_t n) { return std::memcmp(p, zero_unit, n) == 0; }

// Gives the n bytes at dst the n bytes at src (zeros for null), writing only where they
// differ by unit: reading a page never written maps the shared zero page, and a fresh
// page, or one the heap kept from a block that held zeros, is left as it is.
void unit_place(unsigned char* dst, const unsigned char* src, size_t n)
{
    if (src && !unit_zero(src, n)) std::memcpy(dst, src, n);
    else if (!unit_zero(dst, n)) std::memset(dst, 0, n);
}

} // namespace

void* mem_heap_malloc(size_t bytes) { return current->malloc_fn(bytes); }
void* mem_heap_calloc(size_t count, size_t size) { return current->calloc_fn(count, size); }
void* mem_heap_realloc(void* block, size_t bytes) { return current->realloc_fn(block, bytes); }
void mem_heap_free(void* block) { current->free_fn(block); }

size_t mem_heap_usable_size(void* block)
{
    // Hooks only decide whether an allocation succeeds; blocks always come from the C heap.
    return block ? malloc_usable_size(block) : 0;
}

void* mem_heap_grow_zeroed(void* block, size_t old_bytes, size_t new_bytes)
{
    if (new_bytes < large_from) {
        if (!block) return mem_heap_calloc(1, new_bytes);
        auto* grown = static_cast<unsigned char*>(mem_heap_realloc(block, new_bytes));
        if (grown) std::memset(grown + old_bytes, 0, new_bytes - old_bytes);
        return grown;
    }
    auto* grown = static_cast<unsigned char*>(mem_heap_malloc(new_bytes));
    if (!grown) return nullptr;
    const auto* old = static_cast<const unsigned char*>(block);
    for (size_t at = 0; at < old_bytes; at += copy_unit)
        unit_place(grown + at, old + at, std::min(copy_unit, old_bytes - at));
    for (size_t at = old_bytes; at < new_bytes; at += copy_unit)
        unit_place(grown + at, nullptr, std::min(copy_unit, new_bytes - at));
    mem_heap_free(block);
    return grown;
}

const MemHeapHooks* mem_heap_set_hooks(const MemHeapHooks* hooks)
{
    const MemHeapHooks* old = current;
    current = hooks ? hooks : &c_heap;
    return old;
}
