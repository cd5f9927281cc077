// Associative sections: named cuts through the model, shown as section lines in model
// views or as section views on album sheets. The table is 1-based (slot 0 unused);
// getters of a bad index answer the listed default and setters then do nothing.
#pragma once
#include <cstdint>

#include "annotation/dimstyle.h"
#include "core/list.h"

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

void sect_view_kind_set(ProjectModel* model, int i, int v);  // |v| > 3 stores 1
void sect_layer_set(ProjectModel* model, int i, int v);      // <= 0 stores 1
// Field 1 becomes a copy of the list, sorted, without duplicates and 0; -1 for a bad index.
int sect_body_ids_set(ProjectModel* model, int i, const IntList* ids);
int sect_body_id_set(ProjectModel* model, int i, int id);

// 1 for a part of part kind 11, 2 for 12, else 0 (also without sections).
int sect_part_kind_get(ProjectModel* model, int part);
// The first section whose body parts include the part; 0 when none.
int sect_of_part(ProjectModel* model, int part);
int sect_find_by_id(ProjectModel* model, int id);
// The section whose id is the number the text starts with (after spaces); 0 when none.
int sect_find_by_id_text(ProjectModel* model, const char16_t* text);
// The title shown for a section (buffer of 128 units).
void sect_title_text(ProjectModel* model, int i, char16_t* out, int album);

// Default title positions of every section (the section geometry computes them).
void sect_title_pos_defaults(ProjectModel* model);
// The title position of every section view on the album sheets.
void sect_title_pos_defaults_album(ProjectModel* model);
