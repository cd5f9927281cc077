#include "model/gpuhook.h"

namespace {

int no_context() { return -1; }
void no_buffer(uint32_t) {}
void no_slot(GpuObjectStore*, int, int) {}
void no_store(GpuObjectStore*) {}
void no_overlay() {}

const ModelGpuHooks headless = {no_context, no_buffer, no_slot, no_slot, no_store, no_overlay};
const ModelGpuHooks* current = &headless;

}  // namespace

int model_gpu_context_make_current() { return current->context_make_current(); }
void model_gpu_buffer_delete(uint32_t buffer) { current->buffer_delete(buffer); }
void model_gpu_slot_release(GpuObjectStore* store, int entry_id, int slot) { current->slot_release(store, entry_id, slot); }
void model_gpu_slot_free(GpuObjectStore* store, int entry_id, int slot) { current->slot_free(store, entry_id, slot); }
void model_gpu_store_free(GpuObjectStore* store) { current->store_free(store); }
void model_gpu_overlay_reset() { current->overlay_reset(); }

const ModelGpuHooks* model_gpu_hooks_set(const ModelGpuHooks* hooks)
{
    const ModelGpuHooks* old = current;
    current = hooks ? hooks : &headless;
    return old;
}
