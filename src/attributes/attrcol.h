// Attribute columns: the fixed set of named values of parts, groups, attribute-only
// objects and the project (persistent id, owner group, world, name, multiplier,
// weight and the text columns), stored column by column per object kind and indexed
// by the 1-based object index. Columns other than the id and owner-group sequences
// exist only once a value has been written.
#pragma once
#include <cstdint>

#include "attributes/strpool.h"
#include "core/seqkey.h"
#include "core/seqtree.h"
#include "model/modelarr.h"

struct ProjectModel;

// A column of fixed-width text slots: {last index; items}, slot i at items + i * width.
struct AttrTextColumn {
    int32_t last;
    char16_t* items;
};

// Text columns in record order.
enum AttrTextField {
    ATTR_ARTICLE_NO,
    ATTR_DESCRIPTION,
    ATTR_PRICE,
    ATTR_DIMENSION_TEXT,
    ATTR_USER_ATTRI1,
    ATTR_USER_ATTRI2,
    ATTR_USER_ATTRI3,
    ATTR_USER_ATTRI4,
    ATTR_USER_ATTRI5,
    ATTR_USER_ATTRI6,
    ATTR_POSITION_NO,
    ATTR_CONSTRUCTION_TYPE,
    ATTR_ACTION_STRING,
    ATTR_TAGS,
    ATTR_TEXT_FIELD_COUNT
};

// Slot width in characters, the terminator included.
int attr_text_field_width(AttrTextField field);

// Resizers of the fixed-width text columns (slots of 256, 100 and 60 characters), by
// the rule of the model's 1-based arrays (model_array_resize_elem); the 64-character
// columns use model_array_resize_text64.
int attr_column_resize_text256(void** items, int32_t* last_index, int n);
int attr_column_resize_text100(void** items, int32_t* last_index, int n);
int attr_column_resize_text60(void** items, int32_t* last_index, int n);

// Pair of the id map.
struct AttrIdPair {
    int32_t pid;
    int32_t stamp;
};

struct AttrColumns {
    SeqTree pid;            // int32 persistent id per object
    SeqKeyTree stamps;      // int32 stamp per object
    SeqKeyTree id_map;      // AttrIdPair sorted by pid, unused pairs zero and last
    int32_t stamp_counter;
    SeqTree group;          // owner group id
    SeqTree world;          // world id
    SeqTree name;           // pooled text per object
    StringPool name_pool;
    GrowArr<double> multiplier;
    GrowArr<double> weight;
    AttrTextColumn text[ATTR_TEXT_FIELD_COUNT];
    // Action texts longer than their slot (a reversed animation script grows): pooled
    // per object, null where the slot holds the whole text; the slot keeps its cut copy.
    SeqTree long_action;
    StringPool long_action_pool;
};

// Order of stamps and pids: ascending, with 0 after every other value.
int attr_stamp_compare(const void* key, const void* element);

// Whole column set.
int attr_columns_grow(AttrColumns* columns, int n, int create_all);
void attr_columns_free(AttrColumns* columns);
void attr_columns_entry_reset(int index, int capacity, AttrColumns* columns);
void attr_columns_copy_entry(AttrColumns* columns, int index, AttrColumns* source, int source_index, int capacity,
                             int flags);
int attr_copy_columns(ProjectModel* model, int index, int kind, ProjectModel* other, int other_index, int flags);
// Kinds 4, 6 and 17: the persistent id (unless flags bit 1), owner group (unless bit 2)
// and world (unless bit 4) of the other model's object, each only when its column
// there has entries. Mode 1 notifies the object's change once something changed; any
// other mode is silent. 0, or the column setters' codes; other kinds give 0.
int attr_columns_copy_entity(ProjectModel* model, int index, int kind, int mode, ProjectModel* other, int other_index,
                             int flags);

// Sequences.
int attr_columns_pid_at(const AttrColumns* columns, int i);
int attr_columns_group_at(const AttrColumns* columns, int i);
int attr_columns_world_at(const AttrColumns* columns, int i);
int attr_columns_index_of_pid(const AttrColumns* columns, int pid);
// 1 when the pid was already set, 0 when stored, -8002 for a bad index.
int attr_columns_pid_set(AttrColumns* columns, int capacity, int index, int pid);
int attr_columns_group_set(AttrColumns* columns, int capacity, int index, int group_id);
int attr_columns_world_set(AttrColumns* columns, int capacity, int index, int world_id);
int attr_columns_name_set(AttrColumns* columns, int capacity, int index, const char16_t* text, int present_only);
// Objects 1 .. n at once, as the single setters store each (objects past capacity are
// refused): names from text(i, user), group ids from ids[0 .. n - 1]. 0 or a negative code.
using AttrTextAt = const char16_t* (*)(int i, void* user);
int attr_columns_names_set_all(AttrColumns* columns, int capacity, int n, AttrTextAt text, void* user);
int attr_columns_groups_set_all(AttrColumns* columns, int capacity, int n, const int32_t* ids);
const char16_t* attr_columns_name_at(const AttrColumns* columns, int i);
int attr_columns_has_pid(const AttrColumns* columns);
int attr_columns_has_group(const AttrColumns* columns);
int attr_columns_has_world(const AttrColumns* columns);
int attr_columns_has_name(const AttrColumns* columns);
int attr_columns_grow_group(AttrColumns* columns, int n);
int attr_columns_grow_world(AttrColumns* columns, int n);
int attr_columns_grow_name(AttrColumns* columns, int n);

// Text columns, generic.
const char16_t* attr_columns_text_at(const AttrColumns* columns, AttrTextField field, int i);
int attr_columns_text_set(AttrColumns* columns, AttrTextField field, int capacity, int index, const char16_t* text,
                          int present_only);
int attr_columns_grow_text(AttrColumns* columns, AttrTextField field, int n);
int attr_columns_has_text(const AttrColumns* columns, AttrTextField field);

// Doubles.
double attr_columns_multiplier_at(const AttrColumns* columns, int i);
double attr_columns_weight_at(const AttrColumns* columns, int i);
void attr_columns_multiplier_set(AttrColumns* columns, int capacity, int index, double value, int present_only);
// Multipliers of objects 1 .. n from values[0 .. n - 1], or all 1 for null values.
void attr_columns_multipliers_set_all(AttrColumns* columns, int capacity, int n, const double* values);
int attr_columns_weight_set(AttrColumns* columns, int capacity, int index, double value, int present_only);
int attr_columns_grow_multiplier(AttrColumns* columns, int n);
int attr_columns_grow_weight(AttrColumns* columns, int n);
int attr_columns_has_multiplier(const AttrColumns* columns);
int attr_columns_has_weight(const AttrColumns* columns);

// Named text columns of any column set: the text functions above for one field, under
// the column's own names (getter, setter, grow, has).
#define ATTR_COLUMNS_TEXT_DECL(at, set, grow, has)                                                  \
    const char16_t* at(const AttrColumns* columns, int i);                                          \
    int set(AttrColumns* columns, int capacity, int index, const char16_t* text, int present_only); \
    int grow(AttrColumns* columns, int n);                                                          \
    int has(const AttrColumns* columns);
ATTR_COLUMNS_TEXT_DECL(attr_columns_article_no_at, attr_columns_article_no_set, attr_columns_grow_article_no,
                       attr_columns_has_article_no)
ATTR_COLUMNS_TEXT_DECL(attr_columns_description_at, attr_columns_description_set, attr_columns_grow_description,
                       attr_columns_has_description)
ATTR_COLUMNS_TEXT_DECL(attr_columns_price_at, attr_columns_price_set, attr_columns_grow_price,
                       attr_columns_has_price)
ATTR_COLUMNS_TEXT_DECL(attr_columns_dimension_text_at, attr_columns_dimension_text_set, attr_columns_grow_dimension_text,
                       attr_columns_has_dimension_text)
ATTR_COLUMNS_TEXT_DECL(attr_columns_user_attri1_at, attr_columns_user_attri1_set, attr_columns_grow_user_attri1,
                       attr_columns_has_user_attri1)
ATTR_COLUMNS_TEXT_DECL(attr_columns_user_attri2_at, attr_columns_user_attri2_set, attr_columns_grow_user_attri2,
                       attr_columns_has_user_attri2)
ATTR_COLUMNS_TEXT_DECL(attr_columns_user_attri3_at, attr_columns_user_attri3_set, attr_columns_grow_user_attri3,
                       attr_columns_has_user_attri3)
ATTR_COLUMNS_TEXT_DECL(attr_columns_user_attri4_at, attr_columns_user_attri4_set, attr_columns_grow_user_attri4,
                       attr_columns_has_user_attri4)
ATTR_COLUMNS_TEXT_DECL(attr_columns_user_attri5_at, attr_columns_user_attri5_set, attr_columns_grow_user_attri5,
                       attr_columns_has_user_attri5)
ATTR_COLUMNS_TEXT_DECL(attr_columns_user_attri6_at, attr_columns_user_attri6_set, attr_columns_grow_user_attri6,
                       attr_columns_has_user_attri6)
ATTR_COLUMNS_TEXT_DECL(attr_columns_position_no_at, attr_columns_position_no_set, attr_columns_grow_position_no,
                       attr_columns_has_position_no)
ATTR_COLUMNS_TEXT_DECL(attr_columns_construction_type_at, attr_columns_construction_type_set, attr_columns_grow_construction_type,
                       attr_columns_has_construction_type)
ATTR_COLUMNS_TEXT_DECL(attr_columns_action_string_at, attr_columns_action_string_set, attr_columns_grow_action_string,
                       attr_columns_has_action_string)
#undef ATTR_COLUMNS_TEXT_DECL
const char16_t* attr_columns_tags_at(const AttrColumns* columns, int i);
int attr_columns_tags_set(AttrColumns* columns, int capacity, int index, const char16_t* text);
int attr_columns_grow_tags(AttrColumns* columns, int n);
int attr_columns_has_tags(const AttrColumns* columns);

// Column sets of the model by entity kind: 6 groups, 17 attribute-only objects, 18 the
// project, the parts for every other kind. Capacity: allocated objects of kinds 4, 6
// and 17, 1 for the project, 0 for other kinds.
AttrColumns* attr_columns_of_kind(ProjectModel* model, int kind);
int attr_columns_capacity_of_kind(ProjectModel* model, int kind);

// Per-kind accessors. Getters give the slot or the shared empty text; setters ignore
// a bad index and return 0. The project accepts only index 1.
// Parts.
const char16_t* attr_part_dimension_text_get(ProjectModel* model, int i);
int attr_part_dimension_text_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_part_construction_type_get(ProjectModel* model, int i);
int attr_part_construction_type_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_part_tags_get(ProjectModel* model, int i);
int attr_part_tags_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_part_user_attri1_get(ProjectModel* model, int i);
int attr_part_user_attri1_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_part_user_attri2_get(ProjectModel* model, int i);
int attr_part_user_attri2_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_part_user_attri3_get(ProjectModel* model, int i);
int attr_part_user_attri3_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_part_user_attri4_get(ProjectModel* model, int i);
int attr_part_user_attri4_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_part_user_attri5_get(ProjectModel* model, int i);
int attr_part_user_attri5_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_part_user_attri6_get(ProjectModel* model, int i);
int attr_part_user_attri6_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_part_article_no_get(ProjectModel* model, int i);
const char16_t* attr_part_description_get(ProjectModel* model, int i);
const char16_t* attr_part_price_text_get(ProjectModel* model, int i);
const char16_t* attr_part_position_no_get(ProjectModel* model, int i);
int attr_part_description_set(ProjectModel* model, int i, const char16_t* text);
int attr_part_price_set(ProjectModel* model, int i, const char16_t* text);
double attr_part_weight_get(ProjectModel* model, int i);
int attr_part_weight_set(ProjectModel* model, int i, double value);
// Groups.
const char16_t* attr_group_dimension_text_get(ProjectModel* model, int i);
int attr_group_dimension_text_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_group_construction_type_get(ProjectModel* model, int i);
int attr_group_construction_type_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_group_tags_get(ProjectModel* model, int i);
int attr_group_tags_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_group_user_attri1_get(ProjectModel* model, int i);
int attr_group_user_attri1_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_group_user_attri2_get(ProjectModel* model, int i);
int attr_group_user_attri2_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_group_user_attri3_get(ProjectModel* model, int i);
int attr_group_user_attri3_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_group_user_attri4_get(ProjectModel* model, int i);
int attr_group_user_attri4_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_group_user_attri5_get(ProjectModel* model, int i);
int attr_group_user_attri5_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_group_user_attri6_get(ProjectModel* model, int i);
int attr_group_user_attri6_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_group_article_no_get(ProjectModel* model, int i);
const char16_t* attr_group_description_get(ProjectModel* model, int i);
const char16_t* attr_group_price_text_get(ProjectModel* model, int i);
const char16_t* attr_group_position_no_get(ProjectModel* model, int i);
int attr_group_description_set(ProjectModel* model, int i, const char16_t* text);
int attr_group_price_set(ProjectModel* model, int i, const char16_t* text);
double attr_group_weight_get(ProjectModel* model, int i);
int attr_group_weight_set(ProjectModel* model, int i, double value);
// Attribute-only objects.
const char16_t* attr_ngo_dimension_text_get(ProjectModel* model, int i);
int attr_ngo_dimension_text_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_ngo_construction_type_get(ProjectModel* model, int i);
int attr_ngo_construction_type_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_ngo_tags_get(ProjectModel* model, int i);
int attr_ngo_tags_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_ngo_user_attri1_get(ProjectModel* model, int i);
int attr_ngo_user_attri1_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_ngo_user_attri2_get(ProjectModel* model, int i);
int attr_ngo_user_attri2_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_ngo_user_attri3_get(ProjectModel* model, int i);
int attr_ngo_user_attri3_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_ngo_user_attri4_get(ProjectModel* model, int i);
int attr_ngo_user_attri4_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_ngo_user_attri5_get(ProjectModel* model, int i);
int attr_ngo_user_attri5_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_ngo_user_attri6_get(ProjectModel* model, int i);
int attr_ngo_user_attri6_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_ngo_article_no_get(ProjectModel* model, int i);
const char16_t* attr_ngo_description_get(ProjectModel* model, int i);
const char16_t* attr_ngo_price_text_get(ProjectModel* model, int i);
const char16_t* attr_ngo_position_no_get(ProjectModel* model, int i);
int attr_ngo_description_set(ProjectModel* model, int i, const char16_t* text);
int attr_ngo_price_set(ProjectModel* model, int i, const char16_t* text);
double attr_ngo_weight_get(ProjectModel* model, int i);
int attr_ngo_weight_set(ProjectModel* model, int i, double value);
// The project (index 1).
const char16_t* attr_proj_dimension_text_get(ProjectModel* model, int i);
int attr_proj_dimension_text_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_proj_construction_type_get(ProjectModel* model, int i);
int attr_proj_construction_type_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_proj_tags_get(ProjectModel* model, int i);
int attr_proj_tags_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_proj_user_attri1_get(ProjectModel* model, int i);
int attr_proj_user_attri1_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_proj_user_attri2_get(ProjectModel* model, int i);
int attr_proj_user_attri2_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_proj_user_attri3_get(ProjectModel* model, int i);
int attr_proj_user_attri3_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_proj_user_attri4_get(ProjectModel* model, int i);
int attr_proj_user_attri4_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_proj_user_attri5_get(ProjectModel* model, int i);
int attr_proj_user_attri5_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_proj_user_attri6_get(ProjectModel* model, int i);
int attr_proj_user_attri6_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_proj_article_no_get(ProjectModel* model, int i);
const char16_t* attr_proj_description_get(ProjectModel* model, int i);
const char16_t* attr_proj_price_text_get(ProjectModel* model, int i);
const char16_t* attr_proj_position_no_get(ProjectModel* model, int i);
int attr_proj_description_set(ProjectModel* model, int i, const char16_t* text);
int attr_proj_price_set(ProjectModel* model, int i, const char16_t* text);
double attr_proj_weight_get(ProjectModel* model, int i);
int attr_proj_weight_set(ProjectModel* model, int i, double value);

int attr_part_article_no_set(ProjectModel* model, int i, const char16_t* text);
int attr_group_article_no_set(ProjectModel* model, int i, const char16_t* text);
int attr_part_position_no_set(ProjectModel* model, int i, const char16_t* text);
int attr_group_position_no_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_part_action_string_get(ProjectModel* model, int i);
const char16_t* attr_group_action_string_get(ProjectModel* model, int i);
const char16_t* attr_proj_action_string_get(ProjectModel* model, int i);
int attr_part_action_string_set(ProjectModel* model, int i, const char16_t* text);
int attr_group_action_string_set(ProjectModel* model, int i, const char16_t* text);
double attr_part_multiplier_get(ProjectModel* model, int i);
double attr_group_multiplier_get(ProjectModel* model, int i);
double attr_ngo_multiplier_get(ProjectModel* model, int i);
int attr_part_multiplier_set(ProjectModel* model, int i, double value);
int attr_group_multiplier_set(ProjectModel* model, int i, double value);
int attr_ngo_multiplier_set(ProjectModel* model, int i, double value);
int attr_proj_multiplier_set(ProjectModel* model, int i, double value);
// A name as shown: trimmed, at most 255 units. Each read is a value of its own, so a
// part's and its group's names read one after the other both stay as read.
struct AttrName {
    char16_t text[256];
};
AttrName attr_part_name_get(ProjectModel* model, int i);
AttrName attr_group_name_get(ProjectModel* model, int i);
AttrName attr_ngo_name_get(ProjectModel* model, int i);
int attr_part_name_set(ProjectModel* model, int i, const char16_t* text);
// Parts 1 .. n at once, as attr_part_name_set and attr_part_multiplier_set store each
// (values null: every multiplier 1).
int attr_part_names_set_all(ProjectModel* model, int n, AttrTextAt text, void* user);
void attr_part_multipliers_set_all(ProjectModel* model, int n, const double* values);
int attr_group_name_set(ProjectModel* model, int i, const char16_t* text);
// Writes nothing for parts of kind 54 or 97 (texts that carry their own description).
// The _load form is the reader's, without that test.
int attr_part_description_load(ProjectModel* model, int i, const char16_t* text);

// By kind (4, 6, 17 or 18): -8004 for any other kind, else 0 (a bad index writes nothing).
const char16_t* attr_kind_text_get(ProjectModel* model, int kind, AttrTextField field, int i);
int attr_kind_text_set(ProjectModel* model, int kind, AttrTextField field, int i, const char16_t* text);
int attr_kind_multiplier_set(ProjectModel* model, int kind, int i, double value);
int attr_kind_weight_set(ProjectModel* model, int kind, int i, double value);
int attr_article_no_set(ProjectModel* model, int kind, int i, const char16_t* text);
int attr_action_string_set(ProjectModel* model, int kind, int i, const char16_t* text);
int attr_name_set(ProjectModel* model, int kind, int i, const char16_t* text);
int attr_position_no_set(ProjectModel* model, int kind, int i, const char16_t* text);
const char16_t* attr_position_no_get(ProjectModel* model, int kind, int i);

// Persistent ids of parts.
int attr_part_pid_get(ProjectModel* model, int i);
int attr_part_pid_set(ProjectModel* model, int i, int id);
// Index of the part with this id: the id map's hint, verified, else a linear search; 0 when none.
int attr_part_index_of_pid(ProjectModel* model, int id);
