// The bytes the process holds on its heap, the drivers' allocations included: the
// sanitizer's count in a sanitizer build, glibc's (small blocks and mapped ones) otherwise.
// For tests that look for memory left behind by something undone, with a wide margin.
#pragma once
#include <cstddef>

#ifdef __SANITIZE_ADDRESS__
// The sanitizer runtime's count; GCC ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
inline size_t heap_bytes_in_use() { return __sanitizer_get_current_allocated_bytes(); }
#else
#include <malloc.h>
inline size_t heap_bytes_in_use()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}
#endif
