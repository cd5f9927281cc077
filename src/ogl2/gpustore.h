// The per-object GPU store: every drawable object owns an instance slot; its geometry
// lives in pooled vertex buffers (chunks) shared by objects of the same geometry kind,
// stride and key; per-slot visibility, offset and rotation live in three data textures
// per entry that the vertex programs read through the slot's texel. Slots are named by
// {entry id, slot}; ids start at 1, 0 means none. The store lives in the document model;
// every call needs the shared GL context current.
#pragma once
#include <cstdint>

#include "model/gpuentry.h"  // GpuObjectStore, the record the document model keeps

struct ProjectModel;
struct GpuStoreEntry;
struct GpuChunk;

// The document's store.
GpuObjectStore* ogl2_gpu_store();

// Once, while the chunk size is 0: key size and the driver's limits.
void ogl2_gpu_store_init(GpuObjectStore* store, int key_size);
// Resizes the entry array to count entries; 0, -8001, -8002.
int ogl2_gpu_store_grow(GpuObjectStore* store, int count);
GpuStoreEntry* ogl2_gpu_store_entry_find(GpuObjectStore* store, int id);
// Allocates a slot (shown, no offset, no rotation); 0 or a negative status.
int ogl2_gpu_store_slot(GpuObjectStore* store, int* entry_id, int* slot);
void ogl2_gpu_store_slot_texel(const GpuObjectStore* store, int slot, int16_t* x, int16_t* y);
void ogl2_gpu_store_set_visible(GpuObjectStore* store, int entry_id, int slot, int shown);
int ogl2_gpu_store_is_visible(GpuObjectStore* store, int entry_id, int slot);
// Bit of a slot whose faces close into a solid: set by the faces' build, cleared with
// the slot's geometry. The programs read only the visibility and highlight bits.
constexpr uint32_t GPU_SLOT_CLOSED = 4;
void ogl2_gpu_store_set_closed(GpuObjectStore* store, int entry_id, int slot, int closed);
int ogl2_gpu_store_is_closed(GpuObjectStore* store, int entry_id, int slot);
// 1 unchanged, 0 changed, -1 missing entry.
int ogl2_gpu_store_set_offset(GpuObjectStore* store, int entry_id, int slot, const double* point);
void ogl2_gpu_store_add_offset(GpuObjectStore* store, int entry_id, int slot, const double* vector);
int ogl2_gpu_store_set_rotation(GpuObjectStore* store, int entry_id, int slot, const double* quaternion,
                                int do_not_count);
// 1 when a slot of any entry is turned (the programs then read the rotation texture).
int ogl2_gpu_store_any_rotated(const GpuObjectStore* store);
// Turns a slot about a point by a unit quaternion (w, x, y, z); nothing for w == 1.
void ogl2_gpu_store_rotate_about(GpuObjectStore* store, int entry_id, int slot, const double* point,
                                 const double* quaternion);
// Appends elements of one slot; 0 or positive, -8003 missing entry or a stride beyond
// the chunk size, -8001 out of memory.
int ogl2_gpu_store_upload(GpuObjectStore* store, int entry_id, int slot, int kind, int count, int stride,
                          const void* data, const unsigned char* key);
void ogl2_gpu_store_release(GpuObjectStore* store, int entry_id, int slot);
void ogl2_gpu_store_slot_free(GpuObjectStore* store, int entry_id, int slot);
int ogl2_gpu_store_compact(GpuObjectStore* store);
void ogl2_gpu_store_finish(GpuObjectStore* store);
void ogl2_gpu_store_flush_rows(GpuObjectStore* store);
// Walks the chunks of a kind: entries in id order, chunks in key order. Cursors start null.
int ogl2_gpu_store_next_chunk(GpuObjectStore* store, int kind, GpuStoreEntry** entry, GpuChunk** chunk,
                              const unsigned char** key);
// The chunk's elements to draw as runs (first element, count) in buffer order, adjacent
// ones merged: live elements of shown slots whose world box keep(box, ctx) accepts. The
// box (min x y z, max x y z) is the range's box about its part's centre moved by the
// slot's offset times factor (per axis), widened to the sphere through its farthest
// corner for a turned slot; ranges of a kind without a known vertex layout have none and
// are always drawn. Only slots whose flags under slot_mask equal slot_want are taken.
// runs holds room for the chunk's used elements; returns the count.
struct GpuRun {
    int first, count;
};
using GpuBoxTest = int (*)(const double* box, void* ctx);
int ogl2_gpu_chunk_runs(const GpuStoreEntry* entry, const GpuChunk* chunk, const double* factor, GpuBoxTest keep,
                        void* ctx, GpuRun* runs, uint32_t slot_mask = 0, uint32_t slot_want = 0);
int ogl2_gpu_highlight_bit();
void ogl2_gpu_store_free(GpuObjectStore* store);
void ogl2_gl_defaults_set();

// Read-only views for the passes and tests.
struct GpuChunkInfo {
    unsigned buffer, vertex_array, buffer_texture;
    int kind, stride, capacity, used;
    int live_elements;
    // The welded stream when it holds every element (0 otherwise): its vertex array
    // (the indices bound), its buffer, 32-bit indices or 16, and their byte offset.
    unsigned weld_vertex_array, weld_buffer;
    int weld_wide, weld_index_offset;
};
void ogl2_gpu_chunk_info(const GpuChunk* chunk, GpuChunkInfo* info);
struct GpuEntryInfo {
    int id, used_slots, rows, row_width, rotated_slots;
    unsigned visibility_texture, offset_texture, rotation_texture;
    uint64_t dirty[3];
};
void ogl2_gpu_entry_info(const GpuStoreEntry* entry, GpuEntryInfo* info);

// Highest vertex attribute a pass enabled on the chunk's vertex array; -1 until a pass
// has set it up (the store resets it when the chunk is recycled).
int ogl2_gpu_chunk_attributes_get(const GpuChunk* chunk);
void ogl2_gpu_chunk_attributes_set(GpuChunk* chunk, int highest);
// Whether a pass has set up the welded vertex array's attributes (the store forgets it
// when the chunk is recycled).
int ogl2_gpu_chunk_weld_attributes_get(const GpuChunk* chunk);
void ogl2_gpu_chunk_weld_attributes_set(GpuChunk* chunk);
// The end of a refresh welds the faces and the plain edges of every chunk it filled or
// changed (gpuweld.h), on all cores; off, no chunk gets a weld and the passes draw the
// full streams. Returns the previous setting (tests compare both ways).
int ogl2_gpu_store_weld_set(int on);
// Where the GL takes memory of ours as a buffer's store (pinned memory), staged elements
// and welds become the stores as they are; off, the driver copies them into stores of
// its own, as a GL without it does. Returns the previous setting (tests).
int ogl2_gpu_store_pinned_set(int on);
