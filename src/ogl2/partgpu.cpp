// Per-part and per-group GPU records of the document model, their invalidation by part
// changes, and the GPU side of part animation moves.
#include <GL/glew.h>

#include "ogl2/partgpu.h"

#include "album/albumtables.h"
#include "annotation/anntables.h"
#include "core/list.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "geometry/localframe.h"
#include "geometry/quat.h"
#include "model/change.h"
#include "model/model.h"
#include "model/parttab.h"
#include "ogl2/gpustore.h"
#include "ogl2/oglcontext.h"
#include "model/derived.h"

#include <cmath>
#include <cstring>

namespace {

const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

bool is_document(ProjectModel* model) { return model && model == model_static(); }

PartGpuEntry* entry_of(ProjectModel* model, int part)
{
    if (!is_document(model) || part < 1 || part > model->parts.count) return nullptr;
    GrowArr<PartGpuEntry>& arr = model->parts.gpu;
    return arr.items && part <= arr.last ? &arr.items[part] : nullptr;
}

GroupGpuEntry* group_entry_of(ProjectModel* model, int group)
{
    if (!is_document(model) || group < 1 || group > model->groups.count) return nullptr;
    GrowArr<GroupGpuEntry>& arr = model->groups.gpu;
    return arr.items && group <= arr.last ? &arr.items[group] : nullptr;
}

// Drops the slot's geometry: every range of the slot dies at once.
void drop(PartGpuEntry* e)
{
    if (e->entry_id) ogl2_gpu_store_release(ogl2_gpu_store(), (int)e->entry_id, (int)e->slot);
    e->built = 0;
}

void make_current() { ogl2_shared_context_make_current(); }

}  // namespace

void ogl2_part_mesh_cache_reset(PartMeshCache* mesh)
{
    if (mesh->buffer.buffer) {
        GLuint name = mesh->buffer.buffer;
        glDeleteBuffers(1, &name);
    }
    mem_heap_free(mesh->buffer.client);
    const int32_t kind = mesh->projection_kind;
    std::memset(mesh, 0, sizeof *mesh);
    std::memcpy(mesh->matrix, identity, sizeof identity);
    mesh->projection_kind = kind;
}

void ogl2_part_gpu_entry_init(PartGpuEntry* entry)
{
    const int32_t hatch = entry->hatch_flags;
    std::memset(entry, 0, sizeof *entry);
    std::memcpy(entry->mesh.matrix, identity, sizeof identity);
    entry->hatch_flags = hatch;
}

void ogl2_part_gpu_entry_move(PartGpuEntry* dst, PartGpuEntry* src)
{
    if (dst == src) return;
    *dst = *src;
    std::memset(src, 0, sizeof *src);
    ogl2_part_gpu_entry_init(src);
}

PartGpuEntry* ogl2_part_gpu_entry_get(ProjectModel* model, int part)
{
    if (!is_document(model) || part < 1 || part > model->parts.count) return nullptr;
    // The records are made on first use; parts created later are initialised with theirs.
    if (!model->parts.gpu.items) {
        if (model_part_cache_create(model, PART_CACHE_GPU) < 0) return nullptr;
        for (int i = 1; i <= model->parts.count && i <= model->parts.gpu.last; ++i)
            ogl2_part_gpu_entry_init(&model->parts.gpu.items[i]);
    }
    return entry_of(model, part);
}

void ogl2_part_gpu_release(ProjectModel* model, int part)
{
    PartGpuEntry* e = entry_of(model, part);
    if (!e) return;
    make_current();
    ogl2_part_mesh_cache_reset(&e->mesh);
    e->mesh.projection_kind = 0;
    e->widest_pen = 0;
    if (e->entry_id) {
        ogl2_gpu_store_slot_free(ogl2_gpu_store(), (int)e->entry_id, (int)e->slot);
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
    PartGpuEntry* e = entry_of(model, part);
    if (!e) return;
    make_current();
    if ((flags & 0x30004) && (e->built & PART_GPU_POINTS)) drop(e);
    if (flags & 0x1B0004) {
        e->widest_pen = 0;
        if (e->built & (PART_GPU_EDGES | PART_GPU_HIDDEN_EDGES)) drop(e);
    }
    if (flags & 0x3F0000) {
        ogl2_part_mesh_cache_reset(&e->mesh);
        if (e->built & (PART_GPU_FACES | PART_GPU_HATCH)) drop(e);
    }
}

void ogl2_part_gpu_drop(ProjectModel* model, int part)
{
    PartGpuEntry* e = entry_of(model, part);
    if (!e || !e->built) return;
    make_current();
    drop(e);
}

PartMeshCache* ogl2_part_mesh_get(ProjectModel* model, int part)
{
    PartGpuEntry* e = entry_of(model, part);
    if (!e) return nullptr;
    if (!e->mesh.buffer.buffer) {
        ogl2_part_mesh_cache_reset(&e->mesh);
        if (ogl2_part_mesh_build(model, part, &e->mesh) < 0 || !e->mesh.buffer.buffer) {
            ogl2_part_mesh_cache_reset(&e->mesh);
            return nullptr;
        }
    }
    return &e->mesh;
}

uint32_t ogl2_part_pen_cache_get(ProjectModel* model, int part)
{
    PartGpuEntry* e = entry_of(model, part);
    return e ? e->widest_pen : 0;
}

void ogl2_part_pen_cache_set(ProjectModel* model, int part, uint32_t pen)
{
    if (PartGpuEntry* e = entry_of(model, part)) e->widest_pen = pen;
}

void ogl2_parts_pen_cache_clear(ProjectModel* model)
{
    if (!is_document(model)) return;
    for (int i = 1; i <= model->parts.count; ++i)
        if (PartGpuEntry* e = entry_of(model, i)) e->widest_pen = 0;
}

void ogl2_group_gpu_entry_init(GroupGpuEntry* entry) { *entry = GroupGpuEntry{}; }

void ogl2_groups_gpu_release_all(ProjectModel* model)
{
    if (!is_document(model)) return;
    bool current = false;
    for (int g = 1; g <= model->groups.count; ++g) {
        GroupGpuEntry* e = group_entry_of(model, g);
        if (!e) continue;
        if (e->entry_id) {
            if (!current) make_current();
            current = true;
            ogl2_gpu_store_slot_free(ogl2_gpu_store(), e->entry_id, e->slot);
        }
        *e = GroupGpuEntry{};
    }
}

void ogl2_group_gpu_invalidate(ProjectModel* model, int group, int drop_geometry)
{
    GroupGpuEntry* e = group_entry_of(model, group);
    if (!e || !drop_geometry || !e->entry_id) return;
    make_current();
    ogl2_gpu_store_release(ogl2_gpu_store(), e->entry_id, e->slot);
    e->built = 0;
}

void ogl2_gpu_store_free_model(ProjectModel* model)
{
    if (is_document(model)) ogl2_gpu_store_free(&model->gpu);
}

void ogl2_part_mesh_apply_matrix(PartMeshCache* mesh, const double* m)
{
    double out[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += mesh->matrix[4 * r + k] * m[4 * k + c];
            out[4 * r + c] = sum;
        }
    std::memcpy(mesh->matrix, out, sizeof out);
    mesh->matrix_set = 1;
}

void ogl2_rotation_matrix_about(double* m, const double* p, const double* axis, double angle)
{
    const double c = math_cos_deg(angle), s = math_sin_deg(angle), k = 1 - c;
    const double x = axis[0], y = axis[1], z = axis[2];
    const double r[9] = {k * x * x + c,     k * x * y + s * z, k * x * z - s * y,
                         k * x * y - s * z, k * y * y + c,     k * y * z + s * x,
                         k * x * z + s * y, k * y * z - s * x, k * z * z + c};
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) m[4 * col + row] = r[3 * col + row];
        m[4 * col + 3] = 0;
    }
    // Translation p - R p, R acting on column vectors (element 4 col + row).
    for (int row = 0; row < 3; ++row) m[12 + row] = p[row] - (r[row] * p[0] + r[3 + row] * p[1] + r[6 + row] * p[2]);
    m[15] = 1;
}

void ogl2_part_gpu_translate(ProjectModel* model, int part, const double* v)
{
    PartGpuEntry* e = entry_of(model, part);
    if (!e) return;
    double m[16];
    std::memcpy(m, identity, sizeof m);
    m[12] = v[0];
    m[13] = v[1];
    m[14] = v[2];
    ogl2_part_mesh_apply_matrix(&e->mesh, m);
    if (e->entry_id) {
        make_current();
        ogl2_gpu_store_add_offset(ogl2_gpu_store(), (int)e->entry_id, (int)e->slot, v);
    }
}

void ogl2_part_gpu_rotate(ProjectModel* model, int part, const double* p, const double* axis, double angle)
{
    PartGpuEntry* e = entry_of(model, part);
    if (!e) return;
    make_current();
    // Texture coordinates projected in the old position are stale: rebuild the mesh.
    if (e->mesh.projection_kind != 0) ogl2_part_mesh_cache_reset(&e->mesh);
    double m[16];
    ogl2_rotation_matrix_about(m, p, axis, angle);
    ogl2_part_mesh_apply_matrix(&e->mesh, m);
    if (!e->entry_id) return;
    Point3 a = {axis[0], axis[1], axis[2]}, v;
    geom_quat_axis_angle(&v, &a, std::fmod(angle, 360.0));
    GeomQuat q;
    geom_quat_from_vector(&q, &v);
    const double quat[4] = {q.w, q.x, q.y, q.z};
    ogl2_gpu_store_rotate_about(ogl2_gpu_store(), (int)e->entry_id, (int)e->slot, p, quat);
}

namespace {

// The model caches that depend on where the parts are.
void drop_position_caches(ProjectModel* model, const IntList* parts, const IntList* groups)
{
    for (int k = 1; parts && k <= parts->count; ++k) {
        const int part = parts->items[k];
        change_reset_run(model, part, RESET_BOX_TREES, 0);
        change_reset_run(model, part, RESET_SIZE, 0);
        dim_invalidate_for_parts(model, part);
    }
    projfile_derived_arrays_free(model);
    sheet_entities_invalidate_extents(model);
    for (int k = 1; groups && k <= groups->count; ++k) dim_invalidate_for_group(model, groups->items[k]);
}

bool rebuild_instead(ProjectModel* model, int mode) { return mode != 4 || scene_local_coords_active(model); }

}  // namespace

void ogl2_parts_move(ProjectModel* model, const IntList* parts, const IntList* groups, const double* v, int mode,
                     int section)
{
    if (!is_document(model) || !parts) return;
    if (rebuild_instead(model, mode)) change_parts_notify(model, parts, 0x70000, 0);
    for (int k = 1; k <= parts->count; ++k) {
        model_part_box_caches_reset(model, parts->items[k]);
        ogl2_part_gpu_translate(model, parts->items[k], v);
    }
    drop_position_caches(model, parts, groups);
    (void)section;  // associative sections move with their own owner
}

void ogl2_parts_move_local(ProjectModel* model, const IntList* parts, const IntList* groups, const double* v,
                           int mode, int section)
{
    double world[3];
    scene_local_to_world(model, world, v, 0);
    ogl2_parts_move(model, parts, groups, world, mode, section);
}

void ogl2_parts_rotate(ProjectModel* model, const IntList* parts, const IntList* groups, const double* point,
                       const double* axis, double angle, int mode)
{
    if (!is_document(model) || !parts) return;
    if (rebuild_instead(model, mode)) {
        change_parts_notify(model, parts, 0, 0);
        return;
    }
    for (int k = 1; k <= parts->count; ++k) {
        const int part = parts->items[k];
        model_part_box_caches_reset(model, part);
        change_reset_run(model, part, RESET_NORMALS, 0);
        ogl2_part_gpu_rotate(model, part, point, axis, angle);
    }
    drop_position_caches(model, parts, groups);
}
