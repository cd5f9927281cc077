// Free texts and leaders of the model: the TextItem and Leader tables (1-based, slot 0
// unused) with their accessors. Getters of a bad index answer the listed default;
// setters then do nothing.
#pragma once
#include <cstdint>

#include "annotation/dimtab.h"
#include "annotation/textextent.h"

struct ProjectModel;

enum : int { TEXT_FACE_UNITS = 32 };

enum : int {
    TEXT_FLAG_MODEL_UNITS = 2,
    TEXT_FLAG_BOLD = 4,
    TEXT_FLAG_ITALIC = 8,
};

struct TextItem {
    char16_t* string;  // owned; null reads as ""
    int32_t id;
    int32_t view_kind;
    int32_t part_id;
    int32_t point_no;
    int32_t world;
    int32_t layer;
    int32_t selected;
    int32_t highlighted;
    int32_t box_valid;
    double box[4][2];
    int32_t anchor;
    double pos[2];
    double block_width;
    double angle;
    int32_t pen;
    int32_t flags;
    double height;
    double width_factor;
    char16_t face[TEXT_FACE_UNITS];
};

struct Leader {
    int32_t text_id;
    int32_t part_id;
    int32_t point_no;
    double end[2];
    int32_t pen;
    int32_t line_type;
    double knee;
    int32_t side;
    double arrow;
    int32_t mark;
};

// The renderer's store slot of a text, {entry id, slot}; 0 while it has none. The third
// field is kept for the record's size and unused.
struct TextGpuSlot {
    int32_t entry_id;
    int32_t slot;
    int32_t spare;
};

// The leader columns as read, turned into Leader records once the texts are in place.
struct LeaderStaging {
    int32_t* text_id;
    int32_t* part_id;
    int32_t* point_no;
    double* end_x;
    double* end_y;
    int32_t* pen;
    int32_t* line_type;
    double* knee;
    int32_t* side;
    double* arrow;
};

int text_count_get(ProjectModel* model);
void text_count_set(ProjectModel* model, int n);
// Sizes the records, extent caches and renderer slots for count + n texts by the model's
// array rule (grown by doubling, a mostly unused table halved, 0 frees them); 0, -8001 or -8002.
int text_tables_reserve(ProjectModel* model, int n);
// Frees every text (its renderer slot given back), the leaders and the staging columns;
// zeroes the table header.
void text_tables_free(ProjectModel* model);
TextItem* text_get(ProjectModel* model, int i);

const char16_t* text_string_get(ProjectModel* model, int i);
int text_string_set(ProjectModel* model, int i, const char16_t* text);
int text_id_get(ProjectModel* model, int i);
void text_id_set(ProjectModel* model, int i, int id);
int text_view_kind_get(ProjectModel* model, int i);
void text_view_kind_set(ProjectModel* model, int i, int v);
int text_part_id_get(ProjectModel* model, int i);
void text_part_id_set(ProjectModel* model, int i, int v);
int text_point_no_get(ProjectModel* model, int i);
void text_point_no_set(ProjectModel* model, int i, int v);
// Outside 1..256 the current layer is stored and answered; 0 for a bad index.
int text_layer_get(ProjectModel* model, int i);
void text_layer_set(ProjectModel* model, int i, int v);  // outside 1..256 stores 1
int text_anchor_get(ProjectModel* model, int i);         // 1 for a bad index
void text_anchor_set(ProjectModel* model, int i, int v);
void text_pos_get(ProjectModel* model, int i, double* x, double* y);
void text_pos_set(ProjectModel* model, int i, double x, double y);
double text_block_width_get(ProjectModel* model, int i);
void text_block_width_set(ProjectModel* model, int i, double v);
double text_angle_get(ProjectModel* model, int i);
void text_angle_set(ProjectModel* model, int i, double v);  // kept in [0, 360)
int text_pen_get(ProjectModel* model, int i);               // clamped to 1..128
void text_pen_set(ProjectModel* model, int i, int v);       // clamped to 1..128
int text_flags_get(ProjectModel* model, int i);
void text_flag_set(ProjectModel* model, int i, int flag, int on);
double text_height_get(ProjectModel* model, int i);
void text_height_set(ProjectModel* model, int i, double v);
double text_width_factor_get(ProjectModel* model, int i);
void text_width_factor_set(ProjectModel* model, int i, double v);
const char16_t* text_font_get(ProjectModel* model, int i);
// At most 31 units; a longer face is stored empty.
void text_font_set(ProjectModel* model, int i, const char16_t* face);
int text_length_get(ProjectModel* model, int i);  // UTF-16 units
// The attached part as a part index; 0 when free or the id names no part.
int text_part_get(ProjectModel* model, int i);
// The attached point as a global point index (the part's first point when the part has
// fewer points than the number); 0 when not attached.
int text_point_index(ProjectModel* model, int i);
int text_world_get(ProjectModel* model, int i);
void text_world_set(ProjectModel* model, int i, int v);
int text_selected_get(ProjectModel* model, int i);
// Marking needs the text's layer shown in the 3D view; clearing always works. Both
// answer the previous mark (0 for a bad index or a refused mark).
int text_select_set(ProjectModel* model, int i, int v);
int text_highlight_set(ProjectModel* model, int i, int v);
// The process-wide text-highlight flag: -1 reads it, anything else stores it.
int text_highlight_flag(int v);
int text_size_model_get(ProjectModel* model, int i);
void text_size_model_set(ProjectModel* model, int i, int on);
int text_bold_get(ProjectModel* model, int i);
void text_bold_set(ProjectModel* model, int i, int on);
int text_italic_get(ProjectModel* model, int i);
void text_italic_set(ProjectModel* model, int i, int on);
// Copies the face into out (32 units) and answers the stored face.
const char16_t* text_font_get(ProjectModel* model, int i, char16_t* out);
TextExtentCache* text_extent_cache_get(ProjectModel* model, int i);
// Null for an index outside 1..count or while the table has no slots.
TextGpuSlot* text_gpu_slot_get(ProjectModel* model, int i);
// The sizes a view (sheet, entity; 0, 0 the 3D view) shows: divided by its drawing scale
// when they are model lengths. The height of index below 1 is 10.
double text_height_view_get(ProjectModel* model, int i, int sheet, int entity);
double text_block_width_view_get(ProjectModel* model, int i, int sheet, int entity);
// 1 when the text's world matches the view and its layer is shown there.
int text_visible_in_view(ProjectModel* model, int i, int sheet, int entity);
// The position as a model point in the plane of the text's view kind (the first
// coordinate negated for kinds -3..-1).
void text_pos_3d(ProjectModel* model, int i, double* x, double* y, double* z);
// Appends texts 1..n of other as base + 1..base + n (world and marks stay 0) with their
// boxes; 0, or the growth's failure.
int text_append_from(ProjectModel* model, int n, int base, ProjectModel* other);
int text_find_by_id(ProjectModel* model, int id);
void text_last_id_raise(ProjectModel* model, int id);  // unsigned comparison
// The last text id raised to the largest text id (unsigned comparison).
void text_last_id_update(ProjectModel* model);

int leader_count_get(ProjectModel* model);
void leader_count_set(ProjectModel* model, int n);
Leader* leader_get(ProjectModel* model, int i);
int leader_text_index(ProjectModel* model, int i);
int leader_mark_set(ProjectModel* model, int i, int v);
// Grows the leader records by one; the new number, or -1.
int leader_append(ProjectModel* model);
void leader_table_free(ProjectModel* model);

// Nothing for a count of 0; else the ten columns for count + 1 zeroed elements; when any
// allocation fails the count becomes 0.
void leader_staging_alloc(int* count, LeaderStaging* s);
void leader_staging_free(LeaderStaging* s);
// The staged leaders as records (a growth that fails skips that leader); frees the staging.
void leaders_build(ProjectModel* model);

// The width of the widest line of a text set in a face, height and width factor.
double text_block_width_max(const char16_t* text, const char16_t* face, double height, double width_factor);
