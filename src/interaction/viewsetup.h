// Setting up the views after a project was opened.
#pragma once
struct ProjectModel;

void view_display_flag_4096_set(int on);
// Restores the views saved in the file (count and data from the view blocks).
void view_saved_restore(ProjectModel* model, int view_count, void* view_data, const int* kind_and_sheet, int* sheet_shown);
void view_layout_apply(ProjectModel* model);

// The main frame and its views as the document model sees them.
// 1 when the main frame shows the plot view.
int view_plot_mode_active();
// 2 when the main 3D view shows the quad, else 1.
int view_quad_active();
// The view kind of slot 0..4 of the main 3D view; 0 with *kind untouched when the view
// has no record.
int view_record_kind_get(int slot, int* kind);
// Redraw and refresh broadcasts to every registered view window.
void view_redraw_all(ProjectModel* model);
void view_refresh_all();
// Marks every view window dirty.
void view_invalidate_all();
// Re-applies the main view's layout or kind (after a failed open).
void view_reapply(ProjectModel* model);

// Picking: the sorted part indexes of the current pick.
struct PickContext {
    struct IntList* parts;
};
// 1 when value is in the context's sorted part list.
int pick_list_has(int value, const PickContext* context);
