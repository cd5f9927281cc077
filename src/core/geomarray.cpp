/*
 * Resizes an int array to hold n slots, growing ahead of need and shrinking only when it is far
 * too large, so that small changes seldom reallocate.
 */
#include "core/geomarray.h"

#include "core/list.h"
#include "core/memheap.h"

#include <cstring>

int geom_int_array_resize(int32_t** items, int32_t* capacity, int64_t n)
{
    if (n == 0) {
        mem_heap_free(*items);
        *items = nullptr;
        *capacity = 0;
        return 0;
    }
    if (n < 0 || n > 0x7fffffff) return -8002;
    int64_t c = (*items && *capacity > 0) ? *capacity : 0;
    if (c < n) {
        int64_t grown = list_growth_slots(c, n);
        void* p = mem_heap_realloc(*items, size_t(grown) * sizeof(int32_t));
        if (!p) {
            grown = n;
            p = mem_heap_realloc(*items, size_t(grown) * sizeof(int32_t));
            if (!p) return -8001;
        }
        // realloc leaves the added part undefined; only slots from c on are cleared.
        std::memset(static_cast<int32_t*>(p) + c, 0, size_t(grown - c) * sizeof(int32_t));
        *items = static_cast<int32_t*>(p);
        *capacity = static_cast<int32_t>(grown);
        return 0;
    }
    if (c >= 64 && c / 4 >= n) {
        // Halves until a quarter of h is below n, but never under 32 slots: capacity 1024 with n =
        // 10 goes through 512, 256, 128 and 64 to 32.
        int64_t h = c / 2;
        while (h / 4 >= n && c > 127) {
            c = h;
            h = c / 2;
        }
        // A refused shrink keeps the larger array, which is still valid.
        void* p = mem_heap_realloc(*items, size_t(h) * sizeof(int32_t));
        if (p) {
            *items = static_cast<int32_t*>(p);
            *capacity = static_cast<int32_t>(h);
        }
    }
    return 0;
}
