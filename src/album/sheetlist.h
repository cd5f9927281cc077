// Parts-list table entities: which list they show, their pens, fills, font and the
// width of each column.
#pragma once

struct ProjectModel;

// Getters answer 0 (the anchor 1, the face an empty text) for a missing entity.
int sheet_list_table_plist_id(ProjectModel* model, int sheet, int entity);
double sheet_list_table_max_height(ProjectModel* model, int sheet, int entity);
int sheet_list_table_anchor(ProjectModel* model, int sheet, int entity);
int sheet_list_table_setting10(ProjectModel* model, int sheet, int entity);
double sheet_list_table_font_height_raw(ProjectModel* model, int sheet, int entity);
const char16_t* sheet_list_table_font_face(ProjectModel* model, int sheet, int entity);

// With the list's own values as fallbacks (list index first; -2 or -2.0 for a bad list).
int sheet_list_table_pen0(ProjectModel* model, int list, int sheet, int entity);
int sheet_list_table_pen1(ProjectModel* model, int list, int sheet, int entity);  // list pen 2
int sheet_list_table_pen2(ProjectModel* model, int list, int sheet, int entity);  // list pen 4
int sheet_list_table_pen3(ProjectModel* model, int list, int sheet, int entity);  // list pen 3
// The stored height above 2^-20, else the list's font ascent.
double sheet_list_table_font_height(ProjectModel* model, int list, int sheet, int entity);
// The entity's face, else the list's, else the screen font.
const char16_t* sheet_list_table_font(ProjectModel* model, int list, int sheet, int entity);
// Width of the list's column c in this table: 0 for a missing entity or entry, -2.0 when
// the entity shows another list.
double sheet_list_table_column_width(ProjectModel* model, int sheet, int entity, int list, int c);

void sheet_list_table_set_plist_id(ProjectModel* model, int sheet, int entity, int id);
void sheet_list_table_set_max_height(ProjectModel* model, int sheet, int entity, double value);
void sheet_list_table_set_anchor(ProjectModel* model, int sheet, int entity, int value);
void sheet_list_table_set_setting10(ProjectModel* model, int sheet, int entity, int value);
void sheet_list_table_set_pen0(ProjectModel* model, int sheet, int entity, int value);
void sheet_list_table_set_font_height(ProjectModel* model, int sheet, int entity, double value);
// At most 31 units; null gives an empty face.
void sheet_list_table_set_font_face(ProjectModel* model, int sheet, int entity, const char16_t* face);
// Entry 1..count; nothing outside.
void sheet_list_table_set_column_id(ProjectModel* model, int sheet, int entity, int entry, int id);
void sheet_list_table_set_column_width(ProjectModel* model, int sheet, int entity, int entry, double width);
// Setting 0..10; the text pens (0 and 6) answer 1 for values of 0 or less.
int sheet_list_table_setting(ProjectModel* model, int sheet, int entity, int index);
int sheet_list_table_column_count(ProjectModel* model, int sheet, int entity);
// Column id of entry 1..count; 0 outside.
int sheet_list_table_column_id(ProjectModel* model, int sheet, int entity, int entry);
// Stores the setting; the text pens store 1 for values of 0 or less.
void sheet_list_table_set_setting(ProjectModel* model, int sheet, int entity, int index, int value);
// n zeroed-or-kept entries; 0, -8003 for a missing entity, -8001 out of memory.
int sheet_list_table_columns_resize(ProjectModel* model, int sheet, int entity, int n);
// Sorts the entries by column id and drops those of id 0. With the list check, the
// entries become exactly the columns of the entity's list: widths of known columns
// kept, new ones sized from the list's width times the entity's font height. 0, -8003
// for a missing entity, or a failing resize's code; *changed (when given) set when
// entries were added or dropped.
int sheet_list_table_sync_columns(ProjectModel* model, int sheet, int entity, int check_list, int* changed);
