// Setting up the views after a project was opened.
#pragma once
struct ProjectModel;

void view_display_flag_4096_set(int on);
// Restores the views saved in the file (count and data from the view blocks).
void view_saved_restore(ProjectModel* model, int view_count, void* view_data, const int* kind_and_sheet, int* sheet_shown);
void view_layout_apply(ProjectModel* model);
