// The part and group GPU records of the document model and their invalidation by part
// changes; the GL objects they name are freed through the GPU hooks.
#include "model/gpuentry.h"

#include "core/memheap.h"
#include "model/gpuhook.h"
#include "model/model.h"
#include "model/parttab.h"

#include <algorithm>
#include <cstring>

namespace {

const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

bool is_document(ProjectModel* model) { return model && model == model_static(); }

GroupGpuEntry* group_entry_of(ProjectModel* model, int group)
{
    if (!is_document(model) || group < 1 || group > model->groups.count) return nullptr;
    GrowArr<GroupGpuEntry>& arr = model->groups.gpu;
    return arr.items && group <= arr.last ? &arr.items[group] : nullptr;
}

// Drops the slot's geometry: every range of the slot dies at once. The store is the
// document's, the only model with records.
void drop(ProjectModel* model, PartGpuEntry* e)
{
    if (e->entry_id) model_gpu_slot_release(&model->gpu, (int)e->entry_id, (int)e->slot);
    e->built = 0;
}

void make_current() { model_gpu_context_make_current(); }

// Frees the slots of entries 1..last (only the document's store holds any) and clears
// every entry; the shared context is made current once, at the first slot.
template <class Entry>
void release_all(ProjectModel* model, int last, Entry* entries, bool free_slots)
{
    bool current = false;
    for (int i = 1; i <= last; ++i) {
        Entry& e = entries[i];
        if (e.entry_id && free_slots) {
            if (!current) make_current();
            current = true;
            model_gpu_slot_free(&model->gpu, e.entry_id, e.slot);
        }
        e = Entry{};
    }
}

}  // namespace

void ogl2_part_mesh_init(PartMeshCache* mesh) { std::memset(mesh, 0, sizeof *mesh); }

const double* ogl2_part_mesh_matrix(const PartMeshCache* mesh) { return mesh->matrix_set ? mesh->matrix : identity; }

void ogl2_part_mesh_reset(PartMeshCache* mesh)
{
    if (mesh->buffer.buffer) model_gpu_buffer_delete(mesh->buffer.buffer);
    mem_heap_free(mesh->buffer.client);
    const int32_t kind = mesh->projection_kind;
    ogl2_part_mesh_init(mesh);
    mesh->projection_kind = kind;
}

void ogl2_part_mesh_move(PartMeshCache* dst, PartMeshCache* src)
{
    if (dst == src) return;
    *dst = *src;
    ogl2_part_mesh_init(src);
}

void ogl2_part_gpu_entry_init(PartGpuEntry* entry)
{
    const int32_t hatch = entry->hatch_flags;
    std::memset(entry, 0, sizeof *entry);
    entry->hatch_flags = hatch;
}

void ogl2_part_gpu_entry_move(PartGpuEntry* dst, PartGpuEntry* src)
{
    if (dst == src) return;
    *dst = *src;
    // The buffer record now belongs to dst: src's copy must not name it any more.
    ogl2_part_mesh_move(&dst->mesh, &src->mesh);
    std::memset(src, 0, sizeof *src);  // its hatch flags too
    ogl2_part_gpu_entry_init(src);
}

PartGpuEntry* model_part_gpu_entry_find(ProjectModel* model, int part)
{
    if (!is_document(model) || part < 1 || part > model->parts.count) return nullptr;
    GrowArr<PartGpuEntry>& arr = model->parts.gpu;
    return arr.items && part <= arr.last ? &arr.items[part] : nullptr;
}

int model_part_gpu_entries_make(ProjectModel* model)
{
    if (model->parts.gpu.items) return 0;
    // New records are zero, which is the initial entry.
    return model_part_cache_create(model, PART_CACHE_GPU) < 0 ? -8001 : 0;
}

PartGpuEntry* ogl2_part_gpu_entry_get(ProjectModel* model, int part)
{
    if (!is_document(model) || part < 1 || part > model->parts.count) return nullptr;
    // The records are made on first use; parts created later are initialised with theirs.
    if (model_part_gpu_entries_make(model) < 0) return nullptr;
    return model_part_gpu_entry_find(model, part);
}

void ogl2_part_gpu_release(ProjectModel* model, int part)
{
    PartGpuEntry* e = model_part_gpu_entry_find(model, part);
    if (!e) return;
    make_current();
    ogl2_part_mesh_reset(&e->mesh);
    e->mesh.projection_kind = 0;
    e->widest_pen = 0;
    if (e->entry_id) {
        model_gpu_slot_free(&model->gpu, (int)e->entry_id, (int)e->slot);
        e->entry_id = e->slot = 0;
        e->built = 0;
    }
}

void ogl2_parts_gpu_release_all(ProjectModel* model)
{
    if (!is_document(model)) return;
    for (int i = 1; i <= model->parts.count; ++i) ogl2_part_gpu_release(model, i);
}

void ogl2_part_gpu_invalidate(ProjectModel* model, int part, int32_t flags)
{
    PartGpuEntry* e = model_part_gpu_entry_find(model, part);
    if (!e) return;
    make_current();
    if ((flags & 0x30004) && (e->built & PART_GPU_POINTS)) drop(model, e);
    if (flags & 0x1B0004) {
        e->widest_pen = 0;
        if (e->built & (PART_GPU_EDGES | PART_GPU_HIDDEN_EDGES)) drop(model, e);
    }
    if (flags & 0x3F0000) {
        ogl2_part_mesh_reset(&e->mesh);
        if (e->built & (PART_GPU_FACES | PART_GPU_HATCH)) drop(model, e);
    }
}

void ogl2_part_gpu_drop(ProjectModel* model, int part)
{
    PartGpuEntry* e = model_part_gpu_entry_find(model, part);
    if (!e || !e->built) return;
    make_current();
    drop(model, e);
}

uint32_t ogl2_part_pen_cache_get(ProjectModel* model, int part)
{
    PartGpuEntry* e = model_part_gpu_entry_find(model, part);
    return e ? e->widest_pen : 0;
}

void ogl2_part_pen_cache_set(ProjectModel* model, int part, uint32_t pen)
{
    if (PartGpuEntry* e = model_part_gpu_entry_find(model, part)) e->widest_pen = pen;
}

void ogl2_parts_pen_cache_clear(ProjectModel* model)
{
    if (!is_document(model)) return;
    for (int i = 1; i <= model->parts.count; ++i)
        if (PartGpuEntry* e = model_part_gpu_entry_find(model, i)) e->widest_pen = 0;
}

void ogl2_group_gpu_entry_init(GroupGpuEntry* entry) { *entry = GroupGpuEntry{}; }

void ogl2_groups_gpu_release_all(ProjectModel* model)
{
    if (!is_document(model)) return;
    release_all(model, model->groups.gpu.items ? std::min(model->groups.count, model->groups.gpu.last) : 0,
                model->groups.gpu.items, true);
}

void ogl2_texts_gpu_release_all(ProjectModel* model)
{
    AnnotationTables& t = model->annotation;
    if (t.text_gpu_slots) release_all(model, t.text_gpu_slots_last, t.text_gpu_slots, is_document(model));
}

void ogl2_group_gpu_invalidate(ProjectModel* model, int group, int drop_geometry)
{
    GroupGpuEntry* e = group_entry_of(model, group);
    if (!e || !drop_geometry || !e->entry_id) return;
    make_current();
    model_gpu_slot_release(&model->gpu, e->entry_id, e->slot);
    e->built = 0;
}
