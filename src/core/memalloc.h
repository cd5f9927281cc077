// Allocator operation tables through which the tree containers take and return nodes.
// Every operation receives the four-letter tag of the table that owns the tree.
#pragma once
#include <cstdint>

struct AllocOps {
    void* (*alloc_aligned)(uint64_t count, uint64_t size, uint64_t tag);  // zeroed, 64-byte aligned
    void* (*alloc)(uint64_t count, uint64_t size, uint64_t tag);          // zeroed
    void (*free_aligned)(void* block, uint64_t tag);
    void (*free)(void* block, uint64_t tag);
    void* (*alloc_raw)(uint64_t count, uint64_t size, uint64_t tag);      // not zeroed, freed by free
};

// Over the core heap (core/memheap.h); ignores the tag.
extern const AllocOps mem_alloc_ops_default;

void* mem_aligned64_alloc(uint64_t count, uint64_t size, uint64_t tag);
void mem_aligned64_free(void* block, uint64_t tag);
void* mem_ops_calloc(uint64_t count, uint64_t size, uint64_t tag);
void* mem_ops_malloc(uint64_t count, uint64_t size, uint64_t tag);
void mem_ops_free(void* block, uint64_t tag);
