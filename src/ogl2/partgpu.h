// The renderer's side of each part's and group's GPU record of the open document (the
// records and their release are the model's, model/gpuentry.h): the part's mesh for
// drawing single faces, and the fast moves of part animation that shift or turn parts on
// the GPU without rebuilding them. Only the document model (model_static) has such
// records: every call on another model does nothing.
#pragma once
#include <cstdint>

#include "model/gpuentry.h"

struct ProjectModel;
struct IntList;

// Installs the GL side of the model's GPU records (model/gpuhook.h); the shared context
// does it when it is made.
void ogl2_model_gpu_hooks_install();

// The part's mesh, built on first use; null when that fails (tried again next time).
PartMeshCache* ogl2_part_mesh_get(ProjectModel* model, int part);
// Builds a part's mesh into a fresh cache; 0 or negative (the scene builders own it).
int ogl2_part_mesh_build(ProjectModel* model, int part, PartMeshCache* mesh);

// Frees the document's store; nothing for another model.
void ogl2_gpu_store_free_model(ProjectModel* model);

// new matrix = old x m, both row-major arrays; matrix set.
void ogl2_part_mesh_apply_matrix(PartMeshCache* mesh, const double* m);
// The rotation by angle (degrees) about the unit axis through point, OpenGL order.
void ogl2_rotation_matrix_about(double* m, const double* point, const double* axis, double angle);
void ogl2_part_gpu_translate(ProjectModel* model, int part, const double* vector);
void ogl2_part_gpu_rotate(ProjectModel* model, int part, const double* point, const double* axis, double angle);
// Moves the group's reference marker by (x, y, z) in the store; nothing for a group
// without a slot.
void ogl2_group_gpu_offset_add(ProjectModel* model, int group, double x, double y, double z);

// Moves of part animation (mode 4: the caller moved the parts' points itself). Other
// modes, and projects with a local coordinate system, rebuild through the change
// notification instead.
void ogl2_parts_move(ProjectModel* model, const IntList* parts, const IntList* groups, const double* vector,
                     int mode, int section);
void ogl2_parts_move_local(ProjectModel* model, const IntList* parts, const IntList* groups,
                           const double* vector, int mode, int section);
// size_transform (a row-major 3 x 3 matrix, null: none) turns each part's size-analysis
// record about the point.
void ogl2_parts_rotate(ProjectModel* model, const IntList* parts, const IntList* groups, const double* point,
                       const double* axis, double angle, const double* size_transform, int mode);
