// Per-object GPU records: which slot of the GPU store a part or group owns and which
// geometry kinds have been uploaded for it, and the per-part mesh used to draw single
// faces. The records live in the document model's part and group tables.
#pragma once
#include <cstdint>

struct PartMeshCache {
    double matrix[16];  // OpenGL order, identity until a move sets it
    int32_t built;
    int32_t matrix_set;
    int32_t projection_kind;
    int32_t vertex_count;
    int32_t byte_size;
    int32_t alloc_size;
    uint32_t buffer;
    void* client;
};

struct PartGpuEntry {
    uint32_t entry_id;
    uint32_t slot;
    uint32_t built;       // geometry kinds uploaded (bits of the kinds)
    int32_t hatch_flags;
    uint32_t widest_pen;
    PartMeshCache mesh;
};

struct GroupGpuEntry {
    uint32_t entry_id;
    uint32_t slot;
    uint32_t built;
};

// The record of a part or group of the document model; null outside 1..count.
PartGpuEntry* ogl2_part_gpu_entry_get(int part);
GroupGpuEntry* ogl2_group_gpu_entry_get(int group);
// Releases the part's uploaded geometry (every kind at once) so that the next refresh
// rebuilds it; nothing for a part without built kinds.
void ogl2_part_gpu_drop(int part);
