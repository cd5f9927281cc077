// The attribute store of each entity kind, and front ends for the parts' store that
// take the model and the 1-based part index.
#pragma once
#include <cstdint>

struct AttrRecordView;
struct AttrStore;
struct ProjectModel;

// The store of an entity kind, or null when the kind has none (the banding strips'
// store is reached directly, never through this).
AttrStore* attrstore_of_kind(ProjectModel* model, int kind);

AttrStore* attr_part_attr_store(ProjectModel* model);
int attr_part_attr_add_double(ProjectModel* model, int part, int32_t key, int row, double x);
int attr_part_attr_add_int64(ProjectModel* model, int part, int32_t key, int row, int64_t v);
// A double with interpretation code 4.
int attr_part_attr_add_double_tagged(ProjectModel* model, int part, int32_t key, int row, double x);
int attr_part_attr_add_vec3(ProjectModel* model, int part, int32_t key, int row, double x, double y, double z);
int attr_part_attr_get_double(ProjectModel* model, int part, int32_t key, double* out);
int attr_part_attr_get_int64(ProjectModel* model, int part, int32_t key, int64_t* out);
int attr_part_attr_get_int64_at(ProjectModel* model, int part, int32_t key, int n, int64_t* out);
int attr_part_attr_get_string(ProjectModel* model, int part, int32_t key, const char16_t** out);
int attr_part_attr_set_int64(ProjectModel* model, int part, int32_t key, int64_t v);
int attr_part_attr_set_string(ProjectModel* model, int part, int32_t key, const char16_t* text);
void attr_part_attr_remove(ProjectModel* model, int part, int32_t key);
// The record view of the part's values of key (attrstore_record_view): 0, or -8001 and
// the store's codes with the view empty.
int attr_part_attr_record_view(ProjectModel* model, int part, int32_t key, AttrRecordView* view);

// Attribute key of a material as a number (text values evaluated with units); *value is
// 0 when the material or the attribute does not exist. 4 when there is no value, else 0
// or a negative code.
int mat_attr_number_get(ProjectModel* model, int material_id, int32_t key, double* value);
