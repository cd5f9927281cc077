// The GL side of the model's GPU records: making the shared context current, deleting a
// mesh buffer, releasing or freeing a slot of the GPU object store, freeing the store, and
// dropping the renderer's batch of the temporary marker points.
// The renderer installs its table when it makes its shared context (ogl2/oglcontext.cpp);
// before that no GL object exists, so the default table does nothing and the model only
// resets its records.
#pragma once
#include <cstdint>

struct GpuObjectStore;

// Installed by the renderer when it makes its shared context (ogl2/oglcontext.cpp).
struct ModelGpuHooks {
    int (*context_make_current)();  // negative without a context
    void (*buffer_delete)(uint32_t buffer);
    void (*slot_release)(GpuObjectStore* store, int entry_id, int slot);
    void (*slot_free)(GpuObjectStore* store, int entry_id, int slot);
    void (*store_free)(GpuObjectStore* store);
    void (*overlay_reset)();  // the marker points changed
};

int model_gpu_context_make_current();
void model_gpu_buffer_delete(uint32_t buffer);
// The geometry of a slot dies; the slot stays allocated.
void model_gpu_slot_release(GpuObjectStore* store, int entry_id, int slot);
void model_gpu_slot_free(GpuObjectStore* store, int entry_id, int slot);
// Frees every entry and chunk of the store and zero-fills it.
void model_gpu_store_free(GpuObjectStore* store);
// The marker points changed: the renderer builds their batch anew.
void model_gpu_overlay_reset();

// Installs hooks (null restores the default table); returns the previous table.
const ModelGpuHooks* model_gpu_hooks_set(const ModelGpuHooks* hooks);
