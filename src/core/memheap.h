// The C-heap family that every container of the program allocates through.
// Tests replace the hooks to fail a chosen allocation; production code never does.
#pragma once
#include <cstddef>

struct MemHeapHooks {
    void* (*malloc_fn)(size_t bytes);
    void* (*calloc_fn)(size_t count, size_t size);
    void* (*realloc_fn)(void* block, size_t bytes);
    void (*free_fn)(void* block);
};

void* mem_heap_malloc(size_t bytes);
void* mem_heap_calloc(size_t count, size_t size);
void* mem_heap_realloc(void* block, size_t bytes);
void mem_heap_free(void* block);
// Usable size of a block from this family as the heap reports it (0 for null).
size_t mem_heap_usable_size(void* block);

// Grows a block of old_bytes to new_bytes (new_bytes >= old_bytes; null grows from
// nothing) with the bytes past old_bytes zero: the grown block, or null with the old
// block unchanged. A large block is written only page by page where its bytes differ
// from what they must be (the old block's, or zero): pages that stay zero are never
// written, so fresh ones cost no resident memory until something is stored there.
void* mem_heap_grow_zeroed(void* block, size_t old_bytes, size_t new_bytes);

// Installs hooks (null restores the C heap); returns the previous table.
const MemHeapHooks* mem_heap_set_hooks(const MemHeapHooks* hooks);
