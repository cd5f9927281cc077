// Per-part material flags for the renderer: which material each face of a part
// is drawn with (its own, a banding override, a side material, or the part's).
#pragma once
#include <cstdint>

#include "core/mathvec.h"

struct ProjectModel;

enum : int32_t {
    MATFLAG_FACE_OWN = 0x1,
    MATFLAG_SIDE_A = 0x2,
    MATFLAG_SIDE_B = 0x4,
    MATFLAG_OVERRIDES = 0x10,
    MATFLAG_TEXTURE = 0x10000,
};

struct MaterialOverride {
    int32_t face;
    int32_t material;  // index, 0 = none
};

struct MaterialFlags {
    int32_t part;
    int32_t material;
    int32_t flags;
    int32_t side_a;
    int32_t side_b;
    Point3 axis_u, axis_v, axis_w;
    int32_t override_count;
    MaterialOverride* overrides;  // owned, sorted by face
    Point3 main_normal;
};

int model_part_material_flags(ProjectModel* model, int part, MaterialFlags* record, int mode);
// Reason in *kind_out: 1 own material, 16 banding override, 2 side a, 4 side b, 0 part material.
int model_face_material_resolve(ProjectModel* model, int face, int* kind_out, const MaterialFlags* record);
void model_material_flags_free(MaterialFlags* record);
int model_material_has_texture(ProjectModel* model, int material);
int model_part_material_overrides(ProjectModel* model, int part, MaterialFlags* record);
