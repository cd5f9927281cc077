// Scratch arrays of the block readers and the element count of an optional block.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/memheap.h"
#include "projfile/pfcontainer.h"

// n zeroed values on the heap (null when that fails or n <= 0), freed with the buffer.
template <class T>
struct PfBuffer {
    T* p = nullptr;
    explicit PfBuffer(int64_t n) { p = n > 0 ? static_cast<T*>(mem_heap_calloc(size_t(n), sizeof(T))) : nullptr; }
    ~PfBuffer() { mem_heap_free(p); }
    PfBuffer(const PfBuffer&) = delete;
    PfBuffer& operator=(const PfBuffer&) = delete;
};

// The elements of a block, -1 when the file has no such block.
inline int64_t projfile_block_elements(int id, ProjFileReader* reader)
{
    return projfile_block_exists(id, reader) ? projfile_block_count(id, reader) : -1;
}
