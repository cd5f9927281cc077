// Setting up the views after a project was opened.
#pragma once
struct ProjectModel;
struct ViewRecord;

// Sets or clears render flag 4096 (the grid) of the main 3-D view.
void view_display_flag_4096_set(int on);
// The five records of a saved view state: the saved ones (count 0..5), defaults for the
// rest; 0, or -1 for a count out of range.
int view_record_from_saved(int view_count, const ViewRecord* saved, ViewRecord* out);
// Hands a saved state to a 3-D view window (its layout, the records, the model's angles
// or camera); nothing is pushed onto the window's history.
void view_record_send(void* window, int layout, const ViewRecord* records);
// Hands the views saved in the file (count and records from the view blocks) to the
// main 3-D view window; the load driver shows a saved album sheet itself.
void view_saved_restore(ProjectModel* model, int view_count, const ViewRecord* views);

// The main frame and its views (the document reaches them through model/viewhook.h).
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
