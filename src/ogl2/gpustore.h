// The per-object GPU store of the document and the per-part GPU entries.
#pragma once
#include <cstdint>

struct ProjectModel;

struct GpuObjectStore {
    int32_t slot_count;
    int32_t slot_capacity;
    void* slots;  // owned
};

// Per part: the renderer's handles and the pens that the edge caches remember.
struct GpuPartEntry {
    int32_t main_edge_pen;
    int32_t heaviest_pen;
    int32_t flags;
    int32_t object_id;
    unsigned char state[176];
};
static_assert(sizeof(GpuPartEntry) == 192);

void gpu_store_free(GpuObjectStore* store);
// Zeroes a per-part GPU entry without releasing anything.
void ogl2_part_gpu_entry_init(GpuPartEntry* entry);
// Releases the GPU data of every part's entry (the static instance only).
void ogl2_part_gpu_entries_release(ProjectModel* model);
