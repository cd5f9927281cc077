// Per-part property columns (unit number, workshop flags and the others), created on
// first write and answering their defaults while absent.
#pragma once
#include <cstdint>

#include "model/modelarr.h"

struct ProjectModel;

struct PartProps {
    GrowArr<int32_t> unit_no;    // unit number (the number parts lists show)
    GrowArr<int32_t> workshop;   // workshop flags, default 1
    GrowArr<int32_t> layer;      // stored layer (by magnitude), default 1
    GrowArr<int32_t> visibility; // 0 shown, 1 hidden, 2 shown in the 3D view only
};

// Sizes the existing columns (all of them with create_all) to n parts.
int attr_part_props_resize(PartProps* props, int n, int create_all);
void attr_part_props_free(PartProps* props);
// Default property values of part i; nothing for a bad index.
int attr_part_props_reset(ProjectModel* model, int i);

int attr_part_sl_id_get(ProjectModel* model, int i);
void attr_part_sl_id_set(ProjectModel* model, int i, int value);
// The larger of every part's unit number and the current one, plus the step; stored
// as the current unit number and returned.
int attr_part_sl_id_next_free(ProjectModel* model);
int attr_part_workshop_flags_get(ProjectModel* model, int i);
int attr_part_workshop_flags_set(ProjectModel* model, int i, int flags, int create);
// Layer 1..256 of part i: the stored value by magnitude, 1 when that is 0, above 256
// or the column is absent; 0 for a bad index.
int attr_part_layer_get(ProjectModel* model, int i);
// 0, or -8002 for a bad index or a layer outside 1..256.
int attr_part_layer_set(ProjectModel* model, int i, int layer);
// 0 shown, 1 hidden, 2 shown in the 3D view only; 0 for a bad index.
int attr_part_visibility_get(ProjectModel* model, int i);
// 0, -8002 for a bad index, or the growth code.
int attr_part_visibility_set(ProjectModel* model, int i, int state);
// World id of part i (0 in every world, and for a bad index).
int attr_part_world_get(ProjectModel* model, int i);
int attr_part_world_set(ProjectModel* model, int i, int world);
// Persistent id of the part's material, 0 when none.
int attr_part_material_id_get(ProjectModel* model, int i);
int attr_part_material_id_set(ProjectModel* model, int i, int id);
// The two CAM depth columns; the column is created unless only_existing is set.
void attr_part_cam_depth1_set(ProjectModel* model, int i, double value, int only_existing);
void attr_part_cam_depth2_set(ProjectModel* model, int i, double value, int only_existing);
double attr_part_cam_depth1_get(ProjectModel* model, int i);
double attr_part_cam_depth2_get(ProjectModel* model, int i);
int attr_part_material_by_name_set(ProjectModel* model, int i, const char16_t* name, int flag, int mode);
