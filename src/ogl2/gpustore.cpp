#include "ogl2/gpustore.h"

#include "core/memheap.h"

#include <cstring>

void gpu_store_free(GpuObjectStore* store)
{
    mem_heap_free(store->slots);
    std::memset(store, 0, sizeof *store);
}

void ogl2_part_gpu_entry_init(GpuPartEntry* entry) { std::memset(entry, 0, sizeof *entry); }

// GPU objects exist only once the renderer creates them.
void ogl2_part_gpu_entries_release(ProjectModel*) {}
