// Scratch arrays on the core heap that free themselves when they go out of scope.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/memheap.h"

// Asks a MemBuffer for values left unwritten, for scratch that is filled whole before
// anything reads it: no zeroing of memory the fill overwrites anyway.
struct MemUnset {};
inline constexpr MemUnset mem_unset{};

// n zeroed values (null when that fails or n <= 0), freed with the buffer.
template <class T>
struct MemBuffer {
    T* p = nullptr;
    explicit MemBuffer(int64_t n) { p = n > 0 ? static_cast<T*>(mem_heap_calloc(size_t(n), sizeof(T))) : nullptr; }
    MemBuffer(int64_t n, MemUnset)
    {
        const bool fits = n > 0 && uint64_t(n) <= SIZE_MAX / sizeof(T);
        p = fits ? static_cast<T*>(mem_heap_malloc(size_t(n) * sizeof(T))) : nullptr;
    }
    ~MemBuffer() { mem_heap_free(p); }
    MemBuffer(const MemBuffer&) = delete;
    MemBuffer& operator=(const MemBuffer&) = delete;
};

// max(n, 1) zeroed values from the core heap, so that an empty table still gets a
// block to free; null when out of memory.
template <class T>
T* mem_heap_zeroed_array(int64_t n)
{
    return static_cast<T*>(mem_heap_calloc(static_cast<size_t>(n < 1 ? 1 : n), sizeof(T)));
}
