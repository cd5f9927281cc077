#include "core/memheap.h"

#include <cstdlib>
#include <malloc.h>

namespace {

const MemHeapHooks c_heap = {std::malloc, std::calloc, std::realloc, std::free};
const MemHeapHooks* current = &c_heap;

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

const MemHeapHooks* mem_heap_set_hooks(const MemHeapHooks* hooks)
{
    const MemHeapHooks* old = current;
    current = hooks ? hooks : &c_heap;
    return old;
}
