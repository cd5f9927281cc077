// Get and set callbacks of stored attribute values, which the registry installs per
// attribute and object kind. All take (model, kind, index, id, value) and answer 0, -1
// for an index outside the kind's objects (or a refused value), or a storage code.
// Values travel in a Variant with the flags below; texts are borrowed unless owned.
#pragma once
#include <cstdint>

struct ProjectModel;
struct Variant;

enum : uint32_t {
    ATTR_VAR_NUMBER = 0x1,
    ATTR_VAR_TEXT = 0x2,
    ATTR_VAR_ID = 0x8,
    ATTR_VAR_COMPUTED = 0x10,
    ATTR_VAR_AGGREGATED = 0x20,
    ATTR_VAR_INHERITED = 0x40,
    ATTR_VAR_OWNED = 0x1000,
};

#define ATTR_CB_GET(name) int name(ProjectModel* model, int kind, int index, int id, Variant* out)
#define ATTR_CB_SET_TEXT(name) int name(ProjectModel* model, int kind, int index, int id, const char16_t* text)
#define ATTR_CB_SET_VARIANT(name) int name(ProjectModel* model, int kind, int index, int id, const Variant* in)

// Helpers shared by the callbacks.
// Objects of a kind (parts, groups, attribute-only objects, materials); the project
// answers a large count since its callbacks accept every index from 1.
int attr_cb_kind_count(ProjectModel* model, int kind);
void attr_cb_text(Variant* out, const char16_t* text, uint32_t extra);
// An owned copy (flag 0x1000); -8001.
int attr_cb_text_owned(Variant* out, const char16_t* text, uint32_t extra);
void attr_cb_number(Variant* out, double x, uint32_t extra);
// Number of an object for lists: parts 1..count, groups base + i, objects 2 base + i.
int attr_object_number_base(ProjectModel* model);
// The change notification of a set: flags for parts, groups, objects, project, materials.
void attr_cb_notify(ProjectModel* model, int kind, int index, int32_t flags);
// A Variant's number, or its text when it parses completely as a number: 0, else -1.
int attr_cb_variant_number(const Variant* in, double* out);

// Column texts (ids 2, 4, 45, 46, 51..56, 60, 69, 70, 1011; prices 11 and 1011 set).
ATTR_CB_GET(attr_cb_column_text_get);
ATTR_CB_GET(attr_cb_part_column_text_get);  // inherits from the material when empty
ATTR_CB_SET_TEXT(attr_cb_column_text_set);
// Names (id 3), title (82) and path (131), header fields (k * 1000 + 84).
ATTR_CB_GET(attr_cb_name_get);
ATTR_CB_SET_TEXT(attr_cb_name_set);
ATTR_CB_GET(attr_cb_doc_title_get);
ATTR_CB_GET(attr_cb_doc_path_get);
ATTR_CB_GET(attr_cb_header_field_get);
ATTR_CB_GET(attr_cb_part_header_import_get);
ATTR_CB_SET_TEXT(attr_cb_part_header_import_set);
// Numbers of the columns: multiplier (58), weight (1035, 1036), number (8).
ATTR_CB_GET(attr_cb_multiplier_get);
ATTR_CB_SET_TEXT(attr_cb_multiplier_set);
ATTR_CB_GET(attr_cb_weight_get);
ATTR_CB_SET_TEXT(attr_cb_weight_set);
ATTR_CB_GET(attr_cb_number_get);
// Prices (11 and 6 of groups, objects and the project; 11 of parts).
ATTR_CB_GET(attr_cb_price_get);

// Attribute store values.
ATTR_CB_GET(attr_cb_store_get);
ATTR_CB_GET(attr_cb_part_store_get);
ATTR_CB_SET_TEXT(attr_cb_store_set);
ATTR_CB_SET_TEXT(attr_cb_store_set_number);
ATTR_CB_SET_TEXT(attr_cb_mat_dimension_extra_l_set);
ATTR_CB_SET_TEXT(attr_cb_store_set_flag);
// The value of attribute id of part's material, with flag 0x40; 0 and no value when the
// part has no material or the material no value; -1 for a bad part or kind.
int attr_part_value_from_material(ProjectModel* model, int kind, int part, int id, Variant* out);

// Owner group (59, 73, 74, 114, 121, 122, 123).
ATTR_CB_GET(attr_cb_owner_group_get);
ATTR_CB_GET(attr_cb_owner_group_no_get);
ATTR_CB_GET(attr_cb_owner_group_path_get);
ATTR_CB_GET(attr_cb_topmost_group_name_get);
ATTR_CB_GET(attr_cb_owner_group_position_no_get);
ATTR_CB_GET(attr_cb_topmost_group_position_no_get);
ATTR_CB_GET(attr_cb_position_no_grouped_get);
ATTR_CB_SET_VARIANT(attr_cb_owner_group_set_variant);
ATTR_CB_SET_VARIANT(attr_cb_owner_group_no_set_variant);
ATTR_CB_SET_VARIANT(attr_cb_owner_group_path_set_variant);

// Part properties.
ATTR_CB_GET(attr_cb_part_material_get);
ATTR_CB_GET(attr_cb_part_material_path_get);
ATTR_CB_SET_VARIANT(attr_cb_part_material_set_variant);
ATTR_CB_SET_VARIANT(attr_cb_part_material_path_set_variant);
ATTR_CB_GET(attr_cb_part_smoothness_get);
ATTR_CB_SET_VARIANT(attr_cb_part_smoothness_set_variant);
ATTR_CB_GET(attr_cb_part_core_material_get);
ATTR_CB_SET_TEXT(attr_cb_part_core_material_set);
ATTR_CB_GET(attr_cb_part_core_hatching_get);
ATTR_CB_SET_VARIANT(attr_cb_part_core_hatching_set_variant);
ATTR_CB_GET(attr_cb_part_unit_id_get);
ATTR_CB_SET_VARIANT(attr_cb_part_unit_id_set_variant);
ATTR_CB_GET(attr_cb_part_weight_spec_get);
ATTR_CB_SET_VARIANT(attr_cb_part_weight_spec_set_variant);
ATTR_CB_GET(attr_cb_part_fcoat_extra_get);
ATTR_CB_SET_VARIANT(attr_cb_part_fcoat_extra_set_variant);
ATTR_CB_GET(attr_cb_part_dimension_extra_get);
ATTR_CB_SET_VARIANT(attr_cb_part_dimension_extra_set_variant);
ATTR_CB_GET(attr_cb_part_grain_get);
ATTR_CB_GET(attr_cb_part_pen_get);
ATTR_CB_GET(attr_cb_part_layer_get);
ATTR_CB_GET(attr_cb_part_layer_name_get);
ATTR_CB_GET(attr_cb_part_program_type_get);
ATTR_CB_GET(attr_cb_part_label_image_get);
// -1 for a bad part index, else 0 and no value (also for values computed elsewhere).
ATTR_CB_GET(attr_cb_part_none);
// Accepts a value and changes nothing.
ATTR_CB_SET_VARIANT(attr_cb_ignore_set_variant);
ATTR_CB_GET(attr_cb_mat_core_hatching_get);
ATTR_CB_SET_VARIANT(attr_cb_mat_core_hatching_set_variant);
