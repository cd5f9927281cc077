// Parts-list definitions of the document: per list its id, name, flags, heading texts,
// pens, font, padding, layer flags, columns and object set.
#pragma once
#include <cstdint>

struct ProjectModel;

// Appends an empty list; its index (1-based) or a negative code.
int plist_append(ProjectModel* model);
// Appends an empty column to a list; its index (1-based) or -2 for a bad list.
int plist_column_append(ProjectModel* model, int list);
int plist_count(ProjectModel* model);
int plist_column_count(ProjectModel* model, int list);
int plist_delete(ProjectModel* model, int list);
// The index of the list of that persistent id; 0 when none.
int plist_index_by_id(ProjectModel* model, int id);
// Column getters: 0 (id) or -2.0 (width) for a bad list or column.
int plist_column_id(ProjectModel* model, int list, int column);
double plist_column_width(ProjectModel* model, int list, int column);
// Appends (persistent id, entity kind) to the list's object set.
int plist_objects_append(ProjectModel* model, int list, int id, int kind);

// Setters: 0, or -2 for a bad list or column.
int plist_set_id(ProjectModel* model, int list, int id);
int plist_set_name(ProjectModel* model, int list, const char16_t* text);
// A value with any bit of 0xffe0ffc0 set is stored as 0.
int plist_set_flags(ProjectModel* model, int list, int flags);
int plist_set_text1(ProjectModel* model, int list, const char16_t* text);
int plist_set_text2(ProjectModel* model, int list, const char16_t* text);
int plist_set_text1_flags(ProjectModel* model, int list, int flags);
int plist_set_text2_flags(ProjectModel* model, int list, int flags);
int plist_set_pen1(ProjectModel* model, int list, int pen);
int plist_set_pen2(ProjectModel* model, int list, int pen);
int plist_set_pen3(ProjectModel* model, int list, int pen);
int plist_set_pen4(ProjectModel* model, int list, int pen);
// At most 31 characters are kept.
int plist_set_font(ProjectModel* model, int list, const char16_t* face);
int plist_set_font_ascent(ProjectModel* model, int list, double value);
int plist_set_cell_pad(ProjectModel* model, int list, double value);
// 256 layer flags (and one more character, kept).
int plist_set_layers(ProjectModel* model, int list, const char* flags257);

int plist_column_set_id(ProjectModel* model, int list, int column, int id);
int plist_column_set_flags(ProjectModel* model, int list, int column, int flags);
int plist_column_set_attr(ProjectModel* model, int list, int column, int attr, int with_defaults);
int plist_column_set_value_type(ProjectModel* model, int list, int column, int value);
int plist_column_set_decimals(ProjectModel* model, int list, int column, int value);
int plist_column_set_aggregation(ProjectModel* model, int list, int column, int value);
int plist_column_set_sort_order(ProjectModel* model, int list, int column, int value);
int plist_column_set_filter_flag(ProjectModel* model, int list, int column, int value);
int plist_column_set_filter_limit1(ProjectModel* model, int list, int column, double value);
int plist_column_set_filter_limit2(ProjectModel* model, int list, int column, double value);
int plist_column_set_filter_text(ProjectModel* model, int list, int column, const char16_t* text);
int plist_column_set_title1(ProjectModel* model, int list, int column, const char16_t* text);
int plist_column_set_title2(ProjectModel* model, int list, int column, const char16_t* text);
int plist_column_set_title_flags1(ProjectModel* model, int list, int column, int flags);
int plist_column_set_title_flags2(ProjectModel* model, int list, int column, int flags);
int plist_column_set_title_flags3(ProjectModel* model, int list, int column, int flags);
int plist_column_set_title_flags4(ProjectModel* model, int list, int column, int flags);
int plist_column_set_width(ProjectModel* model, int list, int column, double value);
int plist_column_set_factor(ProjectModel* model, int list, int column, double value);
int plist_column_set_formula(ProjectModel* model, int list, int column, const char16_t* text);
