// Per-part property columns (unit number, workshop flags and the others), created on
// first write and answering their defaults while absent.
#pragma once
#include <cstdint>

#include "model/modelarr.h"

struct IntList;
struct ProjectModel;

// Further integer, double and text columns, addressed by kind.
enum PartIntColumn {
    PART_MATERIAL_ID,     // persistent id of a material, 0 none
    PART_CORE_HATCH,      // persistent id of a hatch definition, 0 none
    PART_PROGRAM_TYPE,    // 2 shows as "B", any other value as "F"
    PART_CABINET_GROUP,   // non-zero: the part looks for its first closed ancestor group
    PART_OWNER_PART_ID,   // persistent id of another part
    PART_SECOND_PART_ID,  // persistent id of another part
    PART_FLAT_DATA,       // 1..4, default 1
    PART_CAM_STATUS,
    PART_INT_COLUMNS
};
enum PartDoubleColumn {
    PART_SMOOTHNESS,       // degrees
    PART_FCOAT_EXTRA,      // face-coating extra length
    PART_DIMENSION_EXTRA,  // dimension extra length
    PART_WEIGHT_SPEC,      // g/cm3
    PART_CAM_DEPTH,
    PART_SHEET_THICKNESS,
    PART_DOUBLE_COLUMNS
};
enum PartTextColumn {
    PART_CORE_MATERIAL,
    PART_ATTR_HISTORY,  // kept and copied, not shown
    PART_EXTRA_TEXT,    // kept and copied, not shown
    PART_CAM_PATH1,
    PART_CAM_PATH2,
    PART_CAM_PATH3,
    PART_CAM_PATH4,
    PART_LABEL_IMAGE,
    PART_TEXT_COLUMNS
};

struct PartProps {
    GrowArr<int32_t> unit_no;    // unit number (the number parts lists show)
    GrowArr<int32_t> workshop;   // workshop flags, default 1
    GrowArr<int32_t> layer;      // stored layer (by magnitude), default 1
    GrowArr<int32_t> visibility; // 0 shown, 1 hidden, 2 shown in the 3D view only
    GrowArr<int32_t> ints[PART_INT_COLUMNS];
    GrowArr<double> doubles[PART_DOUBLE_COLUMNS];
    GrowArr<char16_t*> texts[PART_TEXT_COLUMNS];  // owned texts, null = empty
};

// Column-driven access for the file reader and the tests of whole columns; other code
// uses the named accessors below.
// Stored value or the column's default (absent column or bad index). Setters create
// the column sized to the part capacity + 2; with only_if_present they do nothing
// while it is absent. 0, -8002 for a bad index, or the growth code.
int attr_part_int_get(ProjectModel* model, PartIntColumn column, int i);
int attr_part_int_set(ProjectModel* model, PartIntColumn column, int i, int value, int only_if_present);
// The values of parts first .. first + n - 1 into out[0 .. n - 1], each as attr_part_int_get gives it.
void attr_part_ints_read(ProjectModel* model, PartIntColumn column, int first, int n, int32_t* out);
double attr_part_double_get(ProjectModel* model, PartDoubleColumn column, int i);
int attr_part_double_set(ProjectModel* model, PartDoubleColumn column, int i, double value, int only_if_present);
// Borrowed; the empty text when absent.
const char16_t* attr_part_text_get(ProjectModel* model, PartTextColumn column, int i);
// Copies the text (null or empty clears it); -1 for a bad index or a failed growth.
int attr_part_text_set(ProjectModel* model, PartTextColumn column, int i, const char16_t* text, int only_if_present);
int attr_part_int_present(ProjectModel* model, PartIntColumn column);
int attr_part_double_present(ProjectModel* model, PartDoubleColumn column);
int attr_part_text_present(ProjectModel* model, PartTextColumn column);

int attr_part_material_id_get(ProjectModel* model, int i);
// 0, -1 for a bad index, or the growth code.
int attr_part_material_id_set(ProjectModel* model, int i, int id);
// The material of that name (ignoring case); a missing one is added: with create_plain
// an empty material with the name, else one resolved from the libraries. An empty name
// sets 0 where the column exists. 0, -1 for a bad index, or a material status.
int attr_part_material_path_set(ProjectModel* model, int i, const char16_t* name, int only_if_present, int create_plain);
int attr_part_core_hatch_get(ProjectModel* model, int i);
int attr_part_core_hatch_set(ProjectModel* model, int i, int id, int only_if_present);
const char16_t* attr_part_core_material_get(ProjectModel* model, int i);
int attr_part_core_material_set(ProjectModel* model, int i, const char16_t* text, int only_if_present);
const char16_t* attr_part_label_image_get(ProjectModel* model, int i);
// "B" for a stored 2, else "F"; the empty text when the column is absent or i bad.
const char16_t* attr_part_program_type_get(ProjectModel* model, int i);
int attr_part_unit_id_get(ProjectModel* model, int i);
void attr_part_unit_id_set(ProjectModel* model, int i, int id);
int attr_part_smoothness_angle_set(ProjectModel* model, int i, double degrees);
double attr_part_fcoat_extra_length_get(ProjectModel* model, int i);
int attr_part_fcoat_extra_length_set(ProjectModel* model, int i, double value, int only_if_present);
double attr_part_dimension_extra_l_get(ProjectModel* model, int i);
int attr_part_dimension_extra_l_set(ProjectModel* model, int i, double value, int only_if_present);
double attr_part_weight_spec_get(ProjectModel* model, int i);
int attr_part_weight_spec_set(ProjectModel* model, int i, double value, int only_if_present);
int attr_part_flat_data_get(ProjectModel* model, int i);
int attr_part_flat_data_set(ProjectModel* model, int i, int value, int only_if_present);
int attr_part_program_type_set(ProjectModel* model, int i, int value, int only_if_present);
// Non-zero: the part takes its first closed ancestor group as its cabinet.
int attr_part_cabinet_group_get(ProjectModel* model, int i);
int attr_part_cabinet_group_set(ProjectModel* model, int i, int value, int only_if_present);
// The CAM program status; its setter creates the four CAM paths with it.
int attr_part_cam_status_get(ProjectModel* model, int i);
int attr_part_cam_status_set(ProjectModel* model, int i, int value, int only_if_present);
// Persistent ids of the owner part and of a second part (0 none).
int attr_part_owner_part_id_get(ProjectModel* model, int i);
int attr_part_owner_part_id_set(ProjectModel* model, int i, int id);
int attr_part_second_part_id_get(ProjectModel* model, int i);
int attr_part_second_part_id_set(ProjectModel* model, int i, int id, int only_if_present);
int attr_part_label_image_set(ProjectModel* model, int i, const char16_t* text, int only_if_present);
// Name of the part's material (borrowed); the empty text when it has none.
const char16_t* attr_part_material_name_get(ProjectModel* model, int i);
// Unit ids: the largest of all parts (the start with no parts), the floor (the larger of
// the start and that), and the next one (step + floor, stored as the last unit id).
int attr_part_unit_id_max(ProjectModel* model);
int attr_part_unit_id_floor(ProjectModel* model);
int attr_part_unit_id_assign(ProjectModel* model);

// Sizes the existing columns (all of them with create_all) to n parts.
int attr_part_props_resize(PartProps* props, int n, int create_all);
void model_part_props_free(PartProps* props);

int attr_part_workshop_flags_get(ProjectModel* model, int i);
// 0; -1 for a bad index or a failed growth. Nothing when the column is absent and
// only_if_present is set.
int attr_part_workshop_flags_set(ProjectModel* model, int i, int flags, int only_if_present);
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
// The CAM depth and the stored sheet thickness (the file's TIEFE_F_CAM halves; a plain
// part's computed thickness is written to both). Getters answer 0 while absent.
int attr_part_cam_depth_set(ProjectModel* model, int i, double value, int only_if_present);
int attr_part_sheet_thickness_set(ProjectModel* model, int i, double value, int only_if_present);
double attr_part_cam_depth_get(ProjectModel* model, int i);
// The stored sheet thickness of part i; 0 when the column is absent or i outside it.
double attr_part_props_sheet_thickness_at(const PartProps* props, int i);
// Makes the named material part i's material (by display name, else by stored name,
// else a new material resolved from its library); 0, -1 for a bad part, or a code.
int attr_part_material_by_name_set(ProjectModel* model, int i, const char16_t* name, int flag, int mode);

// Part i's row reset to the defaults of a new slot (the current layer among them), and
// the part given the current world; nothing for a bad index.
int attr_part_props_slot_init(ProjectModel* model, int i);
int attr_part_attr_history_set(ProjectModel* model, int i, const char16_t* text, int only_if_present);
// A null text is ignored.
int attr_part_extra_text_set(ProjectModel* model, int i, const char16_t* text, int only_if_present);
// CAM paths 1/2 (which 1/2) and 3/4 (which 1/2): 0 for a null text, -1 for a bad index;
// the four paths and the CAM status are created together.
int attr_part_cam_path_set(ProjectModel* model, int i, const char16_t* text, int which, int only_if_present);
int attr_part_cam_path34_set(ProjectModel* model, int i, const char16_t* text, int which, int only_if_present);
// Sizes the CAM status and the four CAM paths together to n parts; 0 or the growth code.
int attr_part_props_cam_resize(PartProps* props, int n);
// Clears every part's CAM paths and status (and the label image when asked).
void attr_parts_cam_reset(ProjectModel* model, int with_label_image);
void attr_part_props_cam_free(PartProps* props);
// Copies part j of other to part i for every column other has (grown to grow_to first
// when that is at least 1). flags bit 0 keeps the unit id; the history only with
// copy_history; a non-zero material id of j is appended to material_ids when given.
// 0, -8003 for a missing model, or the first failure.
int attr_part_props_copy(ProjectModel* model, int i, ProjectModel* other, int j, int grow_to, int flags, int copy_history,
                         IntList* material_ids);
// Announces the part as removed (2) when it had an id and added (1) for a new non-zero id.
int attr_part_pid_change(ProjectModel* model, int i, int id);
// Owner group id of part i; 0 for a bad index and whenever the model has no groups.
int attr_part_group_get(ProjectModel* model, int i);
int attr_part_group_set(ProjectModel* model, int i, int id);
// 0 when unchanged; else the write and a change with flag 8.
int attr_part_group_change(ProjectModel* model, int i, int id);
// Sets the state of the listed parts (others passed over), then redraws every view.
void attr_parts_visibility_set_list(ProjectModel* model, const IntList* parts, int state);
int model_part_next_id(ProjectModel* model);
void model_part_last_id_set(ProjectModel* model, int id);
