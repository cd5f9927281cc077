// Parts-list table entities: which list they show, their pens, fills, font and the
// width of each column.
#pragma once

struct ProjectModel;

int sheet_list_table_plist_id(ProjectModel* model, int sheet, int entity);
int sheet_list_table_anchor(ProjectModel* model, int sheet, int entity);  // 1 when missing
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
