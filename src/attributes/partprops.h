// Per-part property columns (unit number, workshop flags and the others), created on
// first write and answering their defaults while absent.
#pragma once
#include <cstdint>

#include "model/modelarr.h"

struct ProjectModel;

struct PartProps {
    GrowArr<int32_t> unit_no;    // unit number (the number parts lists show)
    GrowArr<int32_t> workshop;   // workshop flags, default 1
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
int attr_part_material_by_name_set(ProjectModel* model, int i, const char16_t* name, int flag, int mode);
// Layer of part i: the absolute stored value when it lies in 1..256, else 1 (also
// without a layer column); 0 for a bad index.
int attr_part_layer_get(ProjectModel* model, int i);
