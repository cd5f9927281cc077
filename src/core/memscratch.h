// Grow-only scratch blocks on the core heap, kept between the calls of a routine that
// runs once per part: a loop over tens of thousands of small parts then reuses one
// block instead of going to the heap (and faulting fresh pages) for each part.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/memheap.h"

template <class T>
struct MemScratch {
    T* p = nullptr;
    size_t capacity = 0;

    MemScratch() = default;
    ~MemScratch() { mem_heap_free(p); }
    MemScratch(const MemScratch&) = delete;
    MemScratch& operator=(const MemScratch&) = delete;

    // Room for n values, not zeroed (the old contents are not kept); null when n <= 0
    // or memory runs out.
    T* get(int64_t n)
    {
        if (n <= 0) return nullptr;
        if (size_t(n) > capacity) {
            size_t c = capacity < 64 ? 64 : capacity;
            while (c < size_t(n)) c *= 2;
            mem_heap_free(p);
            p = static_cast<T*>(mem_heap_malloc(c * sizeof(T)));
            capacity = p ? c : 0;
        }
        return p;
    }
};
