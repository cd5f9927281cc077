// Stand-in until the per-object GPU records land: the records sit in the model's
// 192-byte part slots and 12-byte group slots.
#include "ogl2/partgpu.h"

#include "model/model.h"
#include "model/parttab.h"
#include "ogl2/gpustore.h"

// The casts below view the model's records through the renderer's types. These checks compare
// sizes only, so the order and types of the fields must be kept in step by hand.
static_assert(sizeof(PartGpuEntry) == sizeof(GpuPartEntry));
static_assert(sizeof(GroupGpuEntry) == sizeof(GroupGpuHandle));

// Parts count from 1. The record array is made on first request, and a failure to make it gives
// null.
PartGpuEntry* ogl2_part_gpu_entry_get(int part)
{
    ProjectModel* model = model_static();
    if (part < 1 || part > model_part_count(model)) return nullptr;
    if (!model->parts.gpu.items && model_part_cache_create(model, PART_CACHE_GPU) < 0) return nullptr;
    GpuPartEntry* e = model_array_live_record(model->parts.gpu, model_part_count(model), part);
    return reinterpret_cast<PartGpuEntry*>(e);
}

GroupGpuEntry* ogl2_group_gpu_entry_get(int group)
{
    ProjectModel* model = model_static();
    GroupGpuHandle* e = model_array_live_record(model->groups.gpu, model->groups.count, group);
    return reinterpret_cast<GroupGpuEntry*>(e);
}

void ogl2_part_gpu_drop(int part)
{
    PartGpuEntry* e = ogl2_part_gpu_entry_get(part);
    if (!e || !e->built) return;
    ogl2_gpu_store_release(ogl2_gpu_store(), int(e->entry_id), int(e->slot));
    // Cleared so that a second drop does not release the same slot again.
    e->built = 0;
}
