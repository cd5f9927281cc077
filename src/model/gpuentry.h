// The model's records of what the renderer keeps on the GPU: the document's GPU object
// store (its layout is the renderer's, ogl2/gpustore.h), and each part's and group's slot
// in it with the geometry kinds already uploaded, the part's mesh for drawing single
// faces and its widest-pen cache. Only the document model (model_static) has such
// records: every call on another model does nothing. Freeing GL objects goes through the
// GPU hooks (model/gpuhook.h).
#pragma once
#include <cstdint>

struct ProjectModel;
struct GpuStoreEntry;
struct GpuChunk;

struct GpuObjectStore {
    int32_t entry_count;
    int32_t entry_capacity;
    GpuStoreEntry* entries;  // ascending ids
    int32_t key_size;        // key bytes behind kind and stride (at most 16)
    int32_t last_id;
    int32_t texture_extent;  // min(GL_MAX_TEXTURE_SIZE, 2048)
    int32_t chunk_size;      // bytes per chunk; 0 = not initialised
    GpuChunk* recycled;      // chunks waiting for reuse (singly linked)
};

// Geometry kinds of a part's built-kinds word.
enum {
    PART_GPU_FACES = 0x01,
    PART_GPU_EDGES = 0x02,
    PART_GPU_HIDDEN_EDGES = 0x04,
    PART_GPU_POINTS = 0x08,
    PART_GPU_REFPOINTS = 0x10,
    PART_GPU_HATCH = 0x20,
    PART_GPU_SOLID_TRIANGLES = 0x80,
};

// Hatch flags: line and picture hatches drawn from the store; symbol hatches face by face.
enum { PART_HATCH_STORE = 0x1, PART_HATCH_SYMBOL = 0x2 };

struct MeshBufferRecord {
    int32_t byte_size;
    int32_t allocated;  // of the GL buffer
    uint32_t buffer;
    void* client;  // the data before upload, null after
};

// A part's triangles, three vertices each of 36 bytes: texture coordinates (2 floats),
// smoothed normal (3), world position (3), one float 0.
// All zero bytes is the initial record: the matrix then reads as the identity, so slots
// grown with the part table start initial without being written.
struct PartMeshCache {
    double matrix[16];  // OpenGL order, translation in 12..14; read only while matrix_set
    int32_t built;
    int32_t matrix_set;  // 0: the part has not moved, its matrix is the identity
    int32_t projection_kind;  // of the texture coordinates: 1 planar, 2 spherical, 3 cylindrical
    int32_t vertex_count;
    MeshBufferRecord buffer;
};

struct PartGpuEntry {
    uint32_t entry_id;  // store slot {entry id, slot}; 0 without one
    uint32_t slot;
    uint32_t built;       // PART_GPU_* kinds uploaded
    int32_t hatch_flags;  // PART_HATCH_*, written by the hatch builder
    uint32_t widest_pen;  // of the part's edges for the sheet last asked about; 0 unknown
    PartMeshCache mesh;
};
static_assert(sizeof(PartGpuEntry) == 192, "the part table sizes its per-part array by it");

struct GroupGpuEntry {
    int32_t entry_id;
    int32_t slot;
    int32_t built;  // only PART_GPU_REFPOINTS
};

// Mesh cache initial (the identity matrix); slot, kinds and pen cache 0; hatch flags kept.
void ogl2_part_gpu_entry_init(PartGpuEntry* entry);
// dst takes over src's fields and mesh; src is left as after init.
void ogl2_part_gpu_entry_move(PartGpuEntry* dst, PartGpuEntry* src);
// All zero: the identity matrix and an empty buffer record.
void ogl2_part_mesh_init(PartMeshCache* mesh);
// The mesh's matrix (16 doubles, OpenGL order): the identity until the part moves.
const double* ogl2_part_mesh_matrix(const PartMeshCache* mesh);
// Deletes the mesh's buffer and client data; initial with the identity matrix, projection kept.
void ogl2_part_mesh_reset(PartMeshCache* mesh);
// dst takes the whole record, buffer included; src is left as after init.
void ogl2_part_mesh_move(PartMeshCache* dst, PartMeshCache* src);

// Makes the records of every part when there are none: for the document, or for a record
// read on another thread that becomes the document (the others never use them).
int model_part_gpu_entries_make(ProjectModel* model);
// The part's record, the records made on first use; null for another model or a bad part.
PartGpuEntry* ogl2_part_gpu_entry_get(ProjectModel* model, int part);
// The part's record when the records exist; null otherwise (nothing is made).
PartGpuEntry* model_part_gpu_entry_find(ProjectModel* model, int part);
// Mesh and pen cache reset; the slot freed in the store.
void ogl2_part_gpu_release(ProjectModel* model, int part);
void ogl2_parts_gpu_release_all(ProjectModel* model);
// Drops what a part change (CHANGE_* bits) makes stale.
void ogl2_part_gpu_invalidate(ProjectModel* model, int part, int32_t flags);
// Releases every geometry kind of the part's slot (all its ranges die together).
void ogl2_part_gpu_drop(ProjectModel* model, int part);

uint32_t ogl2_part_pen_cache_get(ProjectModel* model, int part);
void ogl2_part_pen_cache_set(ProjectModel* model, int part, uint32_t pen);
void ogl2_parts_pen_cache_clear(ProjectModel* model);

void ogl2_group_gpu_entry_init(GroupGpuEntry* entry);
// Every text's store slot given back and zeroed (the table itself stays).
void ogl2_texts_gpu_release_all(ProjectModel* model);
void ogl2_groups_gpu_release_all(ProjectModel* model);
void ogl2_group_gpu_invalidate(ProjectModel* model, int group, int drop);
