// Associative sections: named cuts through the model, shown as section lines in model
// views or as section views on album sheets. The table is 1-based (slot 0 unused);
// getters of a bad index answer the listed default and setters then do nothing.
#pragma once
#include <cstdint>

#include "annotation/dimstyle.h"
#include "core/list.h"
#include "core/mathvec.h"

struct ProjectModel;

enum : int { SECT_LABEL_UNITS = 16, SECT_FACE_UNITS = 32, SECT_TITLE_UNITS = 32 };

struct AssocSection {
    IntList body_ids;  // sorted ascending
    int32_t cut_count;  // -1: all parts
    IntList cut_ids;
    int32_t id;
    char16_t label[SECT_LABEL_UNITS];
    int32_t view_kind;
    int32_t plane_kind;
    double plane_offset;
    int32_t format_code;
    double line_angle;
    double line_point[3];
    double view_normal[3];
    int32_t line_type;
    int32_t pen;
    int32_t end_style;
    double ext_start;
    double ext_end;
    double end_piece;
    int32_t split;
    double text_height;
    double width_factor;
    int32_t bold;
    int32_t italic;
    char16_t face[SECT_FACE_UNITS];
    char16_t title[SECT_TITLE_UNITS];
    double title_pos[2];
    double title_offset[2];
    int32_t line_mark;
    int32_t title_mark;
    int32_t layer;
    int32_t second_pen;
    uint8_t with_dims;
    int32_t title_style;
    uint8_t model_units;
    int32_t source;  // 1 model section, 2 section view of the album, 0 neither
    DimStyle style;
    DimStyleTexts style_texts;
};

int sect_count_get(ProjectModel* model);
// Stores the count (0 also resets the last id).
void sect_count_set(ProjectModel* model, int n);
int sect_last_id_get(ProjectModel* model);
void sect_last_id_set(ProjectModel* model, int id);
AssocSection* sect_get(ProjectModel* model, int i);
// Room for n sections; 0 or -8001 / -8002.
int model_section_tables_reserve(ProjectModel* model, int n);
// Frees every section's lists and style and both arrays; the count stays.
void sect_clear(ProjectModel* model);
void sect_table_free(ProjectModel* model);

int sect_id_get(ProjectModel* model, int i);
int sect_cut_count_get(ProjectModel* model, int i);
const char16_t* sect_label_get(ProjectModel* model, int i);
int sect_view_kind_get(ProjectModel* model, int i);   // 1
int sect_plane_kind_get(ProjectModel* model, int i);  // 1
double sect_plane_offset_get(ProjectModel* model, int i);
int sect_line_type_get(ProjectModel* model, int i);  // 1
int sect_pen_get(ProjectModel* model, int i);        // 1
int sect_layer_get(ProjectModel* model, int i);      // 1
int sect_source_get(ProjectModel* model, int i);
const char16_t* sect_font_get(ProjectModel* model, int i);
const char16_t* sect_title_get(ProjectModel* model, int i);
// (0, 0, 1) for a vector shorter than the tolerance; (0, 0, 0) and 0 for a bad index.
int sect_view_normal_get(ProjectModel* model, int i, double* out);
int sect_title_style_odd(ProjectModel* model, int i);
// Every part's id when the cut count is -1, else the stored ids.
int sect_cut_ids_get(ProjectModel* model, int i, IntList* out);
int sect_has_body_id(ProjectModel* model, int i, int part_id);
int sect_body_count(ProjectModel* model, int i);

// More fields; defaults for a bad index: 0, line point (0, 0, 0).
double sect_line_angle_get(ProjectModel* model, int i);
// The line point into out[1..3]; a point shorter than the tolerance reads as (0, 0, 0). 1.
int sect_line_point_get(ProjectModel* model, int i, Vec3OneBased out);
int sect_end_style_get(ProjectModel* model, int i);
int sect_split_get(ProjectModel* model, int i);
double sect_text_height_raw_get(ProjectModel* model, int i);
double sect_width_factor_get(ProjectModel* model, int i);
int sect_bold_get(ProjectModel* model, int i);
int sect_italic_get(ProjectModel* model, int i);
void sect_title_pos_raw_get(ProjectModel* model, int i, double* xy);
void sect_title_offset_get(ProjectModel* model, int i, double* dxy);
int sect_line_mark_get(ProjectModel* model, int i);
int sect_title_mark_get(ProjectModel* model, int i);
int sect_with_dims_get(ProjectModel* model, int i);
int sect_model_units_get(ProjectModel* model, int i);

// Lengths of the section in model lengths (stored as sheet millimetres unless the
// model-units flag is set) for the album view (sheet, entity), sheet 0 the model.
double sect_ext_start_get(ProjectModel* model, int i, int sheet, int entity);
double sect_ext_end_get(ProjectModel* model, int i, int sheet, int entity);
double sect_end_piece_get(ProjectModel* model, int i, int sheet, int entity);
// The text height in sheet millimetres, and in model lengths.
double sect_text_height_view_get(ProjectModel* model, int i, int sheet, int entity);
double sect_text_height_model_get(ProjectModel* model, int i, int sheet, int entity);
// The title position: a section view's (source mode 2) is kept with its album entity.
void sect_title_pos_get(ProjectModel* model, int i, int sheet, int entity, double* xy);
// Copies the body part ids: 0, -1 for a bad index (out emptied), or -8001.
int sect_body_ids_copy(ProjectModel* model, int i, IntList* out);
// Part index of the n-th stored cut part id; 0 outside 1..stored ids.
int sect_cut_part_get(ProjectModel* model, int i, int n);

void sect_id_set(ProjectModel* model, int i, int v);
void sect_cut_count_set(ProjectModel* model, int i, int v);
// Texts that do not fit their field (15, 31, 31 units) are stored empty.
void sect_label_set(ProjectModel* model, int i, const char16_t* text);
void sect_font_set(ProjectModel* model, int i, const char16_t* text);
void sect_title_set(ProjectModel* model, int i, const char16_t* text);
void sect_plane_kind_set(ProjectModel* model, int i, int v);
void sect_plane_offset_set(ProjectModel* model, int i, double v);
void sect_format_code_set(ProjectModel* model, int i, int v);
void sect_line_angle_set(ProjectModel* model, int i, double v);
void sect_line_point_set(ProjectModel* model, int i, double x, double y, double z);
void sect_view_normal_set(ProjectModel* model, int i, double x, double y, double z);
void sect_line_type_set(ProjectModel* model, int i, int v);
void sect_pen_set(ProjectModel* model, int i, int v);
void sect_end_style_set(ProjectModel* model, int i, int v);
void sect_ext_start_set(ProjectModel* model, int i, double v);
void sect_ext_end_set(ProjectModel* model, int i, double v);
void sect_end_piece_set(ProjectModel* model, int i, double v);
void sect_split_set(ProjectModel* model, int i, int v);
void sect_text_height_set(ProjectModel* model, int i, double v);
void sect_width_factor_set(ProjectModel* model, int i, double v);
void sect_bold_set(ProjectModel* model, int i, int v);
void sect_italic_set(ProjectModel* model, int i, int v);
// Into the album entity for a section of source mode 2, else into the section.
void sect_title_pos_set(ProjectModel* model, int i, int sheet, int entity, const double* xy);
// Always into the section.
void sect_title_pos_raw_set(ProjectModel* model, int i, const double* xy);
void sect_title_pos_xy_set(ProjectModel* model, int i, double x, double y);
void sect_title_offset_set(ProjectModel* model, int i, double dx, double dy);
void sect_line_mark_set(ProjectModel* model, int i, int v);
void sect_title_mark_set(ProjectModel* model, int i, int v);
void sect_with_dims_set(ProjectModel* model, int i, int v);
void sect_title_style_set(ProjectModel* model, int i, int v);
void sect_model_units_set(ProjectModel* model, int i, int v);
void sect_source_set(ProjectModel* model, int i, int v);
int sect_body_ids_free(ProjectModel* model, int i);  // 0, -1 for a bad index
// Copies the list into the stored cut part ids: 0, -1 for a bad index, or -8001.
int sect_cut_ids_set(ProjectModel* model, int i, const IntList* ids);

void sect_view_kind_set(ProjectModel* model, int i, int v);  // |v| > 3 stores 1
void sect_layer_set(ProjectModel* model, int i, int v);      // <= 0 stores 1
// Field 1 becomes a copy of the list, sorted, without duplicates and 0; -1 for a bad index.
int sect_body_ids_set(ProjectModel* model, int i, const IntList* ids);
int sect_body_id_set(ProjectModel* model, int i, int id);

// 1 for a part of part kind 11, 2 for 12, else 0 (also without sections).
int sect_part_kind_get(ProjectModel* model, int part);
// The first section whose body parts include the part; 0 when none.
int sect_of_part(ProjectModel* model, int part);
// As sect_of_part; role 1 for a body part of part kind 11, -2 otherwise.
int sect_of_part_role(ProjectModel* model, int part, int* role);
int sect_find_by_id(ProjectModel* model, int id);
// The first section whose id is the text's number (a decimal comma reads as a point),
// truncated; 0 when none.
int sect_find_by_id_text(ProjectModel* model, const char16_t* text);
// The largest id compared as unsigned; 0 without sections.
int sect_max_id(ProjectModel* model);
// 1 when a body part lies on a layer visible in the view (sheet, entity).
int sect_body_on_visible_layer(ProjectModel* model, int i, int sheet, int entity);
// Moves the title by a displacement in model axes, kept in the view kind's plane.
void sect_title_move(ProjectModel* model, int i, double dx, double dy, double dz);
// Moves the section with that id as its body parts moved: its title by the move's
// in-plane part (as sect_title_move). Nothing for id 0 or an id no section has.
void sect_move_by(ProjectModel* model, int id, const double* v);
// The label as drawn: trimmed into a buffer of SECT_LABEL_UNITS, empty when it does not
// fit. 1 when there is a label to draw (neither empty nor "-").
int sect_label_for_drawing(ProjectModel* model, int i, char16_t* out);
// The title shown for a section (buffer of 128 units).
void sect_title_text(ProjectModel* model, int i, char16_t* out, int album);

// Default title positions of sections 1..n, stored with the sections.
void sect_title_pos_defaults(ProjectModel* model, int n);
// The title position of every section view on the album sheets.
void sect_title_pos_defaults_album(ProjectModel* model);
