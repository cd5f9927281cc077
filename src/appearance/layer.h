// Layers: the 256 layers of the document with their names, pens, line types and three
// switch rows (visible, pickable, changeable), and the named layer sets that keep
// copies of the switch rows. Rows have 257 entries; entry 0 belongs to no layer.
// A switch is the character '1' (on) or '0' (off).
#pragma once
#include <cstdint>

struct ProjectModel;

enum : int {
    LAYER_COUNT = 256,
    LAYER_ROW = 257,
    LAYER_NAME_UNITS = 64,   // 63 characters and a terminator
    LAYER_ROW_VISIBLE = 0,
    LAYER_ROW_PICKABLE = 1,
    LAYER_ROW_CHANGEABLE = 2,
};

using LayerRows = char[3][LAYER_ROW];

struct LayerState {
    int32_t current_set;   // index into the layer-set table, 0 = none
    char16_t names[LAYER_ROW][LAYER_NAME_UNITS];
    int32_t pens[LAYER_ROW];
    int32_t linetypes[LAYER_ROW];
    LayerRows rows;
};

struct LayerSet {
    int32_t status;        // -1 deleted, 0 or 1
    char16_t name[LAYER_NAME_UNITS];
    LayerRows rows;
};

// 1-based: items[1..count]; last is the highest allocated index.
struct LayerSetTable {
    int32_t count;
    int32_t last;
    LayerSet* items;
};

int layer_count();
// sheet 0: the model's row; otherwise the row of that album view. 0 outside 1..256.
int layer_visible_get(ProjectModel* model, int layer, int sheet, int entity);
int layer_pickable_get(ProjectModel* model, int layer);
int layer_changeable_get(ProjectModel* model, int layer);
// Store '0' for 0 or '0' and '1' for anything else; ignored outside 1..256.
void layer_visible_set(ProjectModel* model, int layer, int value);
void layer_pickable_set(ProjectModel* model, int layer, int value);
void layer_changeable_set(ProjectModel* model, int layer, int value);
// Layers 1..256: the stored pen as it is (the pen getters bound it); entry 0: the stored
// pen folded into 1..128, 1 when that is not positive; 1 for any other layer number.
int layer_pen_get(ProjectModel* model, int layer);
void layer_pen_set(ProjectModel* model, int layer, int pen);
// The stored line type when it is 1..10, else 1.
int layer_linetype_get(ProjectModel* model, int layer);
void layer_linetype_set(ProjectModel* model, int layer, int linetype);
// "" outside 1..256.
const char16_t* layer_name_get(ProjectModel* model, int layer);
// 1 when the layer's name is its number with three digits ("007") or plainly ("7").
int layer_has_default_name(ProjectModel* model, int layer);
// Up to 63 characters; raises the layers-changed flag (also outside 1..256, where
// nothing is stored).
void layer_name_set(ProjectModel* model, int layer, const char16_t* name);
int layer_changed_flag_get();
void layer_changed_flag_set(ProjectModel* model, int flag);

// Every entry 0..256 on, pen 1, line type 1, name "%03d"; current set 0.
void layer_defaults_set(ProjectModel* model);
void layer_flags_all_on(LayerRows rows);
void layer_flags_copy(LayerRows destination, const LayerRows source);
void layer_flags_set(ProjectModel* model, const LayerRows rows);
void layer_flags_clear(LayerRows rows);
void layer_state_clear(ProjectModel* model);
void layer_state_copy(LayerState* destination, const LayerState* source);
// Zeroes the layer state (the model's tables are freed).
void layer_table_clear(ProjectModel* model);
// Sum over layers i of i times the character of row 0 (a changed visibility changes it).
int layer_row_signature(ProjectModel* model, int sheet, int entity);
// The current layer on in all three rows.
void layer_current_all_on(ProjectModel* model);
int layer_part_count(ProjectModel* model, int layer);
int layer_has_parts(ProjectModel* model, int layer);
int layer_used_by_dimensions(ProjectModel* model, int layer);
int layer_used_by_texts(ProjectModel* model, int layer);

// Appends a copy of the set: the new count, or -8001 (the table is left as it was).
int layer_set_append(LayerSetTable* table, const LayerSet* set);
int layer_set_add(ProjectModel* model, const LayerSet* set);
int layer_set_count(ProjectModel* model);
// Set index of the table (deleted ones too); null outside 1..count.
const LayerSet* layer_set_get(ProjectModel* model, int index);
// The current set index, or 0 when that set is deleted (status -1) or missing.
int layer_set_current_get(ProjectModel* model);
void layer_set_current_set(ProjectModel* model, int index);
void layer_set_table_free(ProjectModel* model);
void layer_set_list_free(LayerSetTable* table);
// With no set, adds "Original layers" (string 21009) with the current rows and makes it
// current; a current index above the count becomes 1. The set count, or -8001.
int layer_sets_ensure(ProjectModel* model);
// New document: defaults, then the layer preset and layer-set files of the per-user
// settings folder, then the default set when no set was read.
void layer_defaults_load(ProjectModel* model);
