// The GL side of the document model's part and group GPU records: the hooks that free
// their GL objects, the part meshes, and the GPU side of part animation moves.
#include <GL/glew.h>

#include "ogl2/partgpu.h"

#include "album/albumtables.h"
#include "annotation/anntables.h"
#include "annotation/secttab.h"
#include "core/list.h"
#include "core/mathdeg.h"
#include "geometry/localframe.h"
#include "geometry/oglmatrix.h"
#include "geometry/quat.h"
#include "model/change.h"
#include "model/derived.h"
#include "model/gpuhook.h"
#include "model/model.h"
#include "model/partdata.h"
#include "model/sizerecord.h"
#include "model/parttab.h"
#include "ogl2/gpustore.h"
#include "ogl2/oglbuild.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglscene.h"

#include <cmath>
#include <cstring>

namespace {

const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Compares addresses, so a copy of the document is not the document. A null model gives false,
// which spares the callers a null check of their own.
bool is_document(ProjectModel* model) { return model && model == model_static(); }

void make_current() { ogl2_shared_context_ensure_current(); }

void buffer_delete(uint32_t buffer)
{
    // glDeleteBuffers takes an array of names, so the one name goes through a local. GL ignores
    // the name 0.
    GLuint name = buffer;
    glDeleteBuffers(1, &name);
}

// The entries are filled by position and must stay in the member order of ModelGpuHooks. The table
// has static storage because its address is handed to the model.
const ModelGpuHooks gl_hooks = {ogl2_shared_context_ensure_current, buffer_delete, ogl2_gpu_store_release,
                                ogl2_gpu_store_slot_free, ogl2_gpu_store_free, ogl2_overlay_reset};

}  // namespace

// The document frees the parts' GL buffers and store slots through these.
void ogl2_model_gpu_hooks_install() { model_gpu_hooks_set(&gl_hooks); }

// A buffer name of 0 means that there is no mesh yet. The cache is then reset before the build, so
// the builder starts from a fresh one, and reset again after a failure, so nothing half built
// stays behind. The pointer returned is into the part's own record and is not the caller's to
// free.
PartMeshCache* ogl2_part_mesh_get(ProjectModel* model, int part)
{
    PartGpuEntry* e = model_part_gpu_entry_find(model, part);
    if (!e) return nullptr;
    if (!e->mesh.buffer.buffer) {
        ogl2_part_mesh_reset(&e->mesh);
        // A build that reports success but leaves no buffer counts as failed too.
        if (ogl2_part_mesh_build(model, part, &e->mesh) < 0 || !e->mesh.buffer.buffer) {
            ogl2_part_mesh_reset(&e->mesh);
            return nullptr;
        }
    }
    return &e->mesh;
}

void ogl2_gpu_store_free_model(ProjectModel* model)
{
    if (is_document(model)) ogl2_gpu_store_free(&model->gpu);
}

// The translation sits in elements 12 to 14, so points multiply as row vectors and old x m applies
// the earlier placement first, then the new move. Swapping the operands would turn or shift the
// part in its original frame instead of where it now stands.
void ogl2_part_mesh_apply_matrix(PartMeshCache* mesh, const double* m)
{
    ogl2_matrix_multiply(mesh->matrix, m, ogl2_part_mesh_matrix(mesh));
    mesh->matrix_set = 1;
}

// Uses the axis-angle (Rodrigues) formula, then adds the translation that keeps p fixed. An axis
// that is not of unit length would scale and skew the part. Example: 90 degrees about z through
// (1, 0, 0) gives c = 0, s = 1, k = 1; the first column is (0, 1, 0) and the translation (1, -1,
// 0), so p maps to itself.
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

// The same move goes to two places: the matrix of the part's mesh and, when the part has a store
// entry, the slot's offset. Leaving one out would draw the part's faces in two different
// positions. The context is needed for the store alone.
void ogl2_part_gpu_translate(ProjectModel* model, int part, const double* v)
{
    PartGpuEntry* e = model_part_gpu_entry_find(model, part);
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
    PartGpuEntry* e = model_part_gpu_entry_find(model, part);
    if (!e) return;
    // Made current before the mesh reset as well as the store call, since both may touch GL
    // objects.
    make_current();
    // Texture coordinates projected in the old position are stale: rebuild the mesh.
    if (e->mesh.projection_kind != 0) ogl2_part_mesh_reset(&e->mesh);
    double m[16];
    ogl2_rotation_matrix_about(m, p, axis, angle);
    ogl2_part_mesh_apply_matrix(&e->mesh, m);
    if (!e->entry_id) return;
    Point3 a = {axis[0], axis[1], axis[2]}, v;
    // fmod keeps the sign and drops whole turns: 450 becomes 90 and -450 becomes -90. The matrix
    // above takes the angle as it came, which gives the same rotation.
    geom_quat_axis_angle(&v, &a, std::fmod(angle, 360.0));
    GeomQuat q;
    geom_quat_from_vector(&q, &v);
    // The store call takes the scalar part first: w, x, y, z.
    const double quat[4] = {q.w, q.x, q.y, q.z};
    ogl2_gpu_store_rotate_about(ogl2_gpu_store(), (int)e->entry_id, (int)e->slot, p, quat);
}

// Changes the store's offset and nothing else; an entry_id of 0 means that the group has no slot
// to move.
void ogl2_group_gpu_offset_add(ProjectModel* model, int group, double x, double y, double z)
{
    if (!is_document(model)) return;
    const GroupGpuEntry* e = ogl2_group_gpu_entry_get(model, group);
    if (!e || e->entry_id == 0) return;
    const double v[3] = {x, y, z};
    make_current();
    ogl2_gpu_store_add_offset(ogl2_gpu_store(), e->entry_id, e->slot, v);
}

namespace {

// The model caches that depend on where the parts are.
void drop_position_caches(ProjectModel* model, const IntList* parts, const IntList* groups)
{
    // IntList counts from 1: the entries in use are items[1] to items[count]. A null list skips
    // its loop, so a move may come without groups.
    for (int k = 1; parts && k <= parts->count; ++k) {
        const int part = parts->items[k];
        change_reset_run(model, part, RESET_BOX_TREES, 0);
        // The size cache goes (partdata_motion_step_moved); the part's frame moved or
        // turned with it and stays valid.
        partdata_motion_step_moved(model, part);
        dim_invalidate_for_parts(model, part);
        dim_invalidate_for_section_part(model, part);
    }
    // These two calls take the whole model, so they run once after the parts' loop and not once
    // per part.
    projfile_derived_arrays_free(model);
    sheet_entities_invalidate_extents(model);
    for (int k = 1; groups && k <= groups->count; ++k) dim_invalidate_for_group(model, groups->items[k]);
}

// The two callers act on this differently: ogl2_parts_move notifies and still carries on with its
// shifts, while ogl2_parts_rotate notifies and returns.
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
        // Tests the mode alone: in mode 4 the size record is shifted even when a local coordinate
        // system made the notification go out above.
        if (mode == 4) part_size_record_shift(model, parts->items[k], v[0], v[1], v[2]);
    }
    drop_position_caches(model, parts, groups);
    sect_move_by(model, section, v);
}

void ogl2_parts_move_local(ProjectModel* model, const IntList* parts, const IntList* groups, const double* v,
                           int mode, int section)
{
    double world[3];
    // The rest of the move works in world coordinates, so the vector is converted once here and
    // the parts, size records and section all get the same one.
    scene_local_to_world(model, world, v, 0);
    ogl2_parts_move(model, parts, groups, world, mode, section);
}

void ogl2_parts_rotate(ProjectModel* model, const IntList* parts, const IntList* groups, const double* point,
                       const double* axis, double angle, const double* size_transform, int mode)
{
    if (!is_document(model) || !parts) return;
    // On this path nothing below runs: mesh matrices, store slots and size records are left to the
    // rebuild that the notification starts.
    if (rebuild_instead(model, mode)) {
        change_parts_notify(model, parts, 0, 0);
        return;
    }
    for (int k = 1; k <= parts->count; ++k) {
        const int part = parts->items[k];
        model_part_box_caches_reset(model, part);
        // Face and corner normals both turned: a later build must not take the old ones.
        model_part_matrix_flag1_clear(model, part);
        model_part_matrix_flag2_clear(model, part);
        ogl2_part_gpu_rotate(model, part, point, axis, angle);
        if (size_transform) part_size_record_rotate(model, part, point[0], point[1], point[2], size_transform);
    }
    drop_position_caches(model, parts, groups);
}
