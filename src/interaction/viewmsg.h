// Reading and changing what the view windows show: typed helpers per window operation
// on a ViewRef, helpers bound to the main 3-D view, single render-flag bits, the
// registry of windows that take redraw broadcasts, and the cursor label of the overlay.
#pragma once
#include <cstdint>

#include "interaction/viewredraw.h"
#include "ogl2/viewlayout.h"
#include "ogl2/viewref.h"

struct DisplayRecord;
struct InputEvent;
struct InputHooks;
struct ProjectModel;
struct ViewRecord;
struct ViewTransform;
struct ViewAxes;

// 0 for a negative view number, 1 a view of a 3-D window, 2 the sheet view.
int view_ref_kind(ViewRef ref);
// -1 for the kinds -3..-1, else +1.
int view_kind_sign(int kind);

// Each answers 0 or null, and asks nothing, for a view number out of its range.
ViewRecord* view_ref_record_get(ViewRef ref);
ViewTransform* view_ref_transform_get(ViewRef ref);
ViewAxes* view_ref_axes_get(ViewRef ref);
ViewRect* view_ref_info_get(ViewRef ref);
int view_ref_record_set(ViewRef ref, const ViewRecord* record);
int view_ref_point_to_view(ViewRef ref, double* point);
void* plot_sheet_view_get(ViewRef ref);
int plot_sheet_view_set(void* window, const void* record);
void view_history_record(ViewRef ref);
// render 0: overlay only; else the view's dirty bit (everything for the sheet view).
void view_invalidate(ViewRef ref, int render);
void view_update_now(ViewRef ref);
int view_is_quad(void* window);

// Bound to the main 3-D view; 0 or null without one.
ViewRef main_view_ref_get();
ViewRecord* view_record_get(int view);
ViewRecord* main_view_record0_get();
int main_view_kind_of(int view);
int main_view_is_quad();
int main_view_layout_get();
void main_view_state_get(int* kind, int* quad);
DisplayRecord* main_view_display_record_get();
int event_view_kind_get(const InputEvent* event);
int frame_mode_is_model();
int frame_mode_is_model_quiet();

// Render flags. A null window means the main view.
int view_flags_test(void* window, int mask);
void view_render_flag_set(void* window, int mask, int on);
int ui2_view_model_shown();
int ui2_view_marked_present();
int ui2_view_points_shown();
int ui2_view_ref_points_shown();
int ui2_view_solid_shown();
int ui2_view_shaded_shown();
int ui2_view_all_axes_shown();
int ui2_view_antialiased();
int ui2_view_grid_shown();
int ui2_view_materials_shown();
void ui2_view_points_set(int on);
void ui2_view_grid_set(int on);
void ui2_view_marked_set(int on);
void view_edges_set(void* window, int on);
void view_shaded_set(void* window, int on);
void view_solid_set(void* window, int on);
void view_hatching_set(void* window, int on);
void view_hatch_islands_set(void* window, int on);

// Registry and broadcasts. register: 0, or -1 when the array cannot grow.
int view_window_register(void* window);
void view_window_unregister(void* window);
void view_window_registry_free();
// Registered windows (tests and the broadcasts).
int view_window_registry_count(int* capacity);
void* view_window_registry_at(int i);

// Cursor label next to the cursor in the drag or hover view.
int view_cursor_label_set(int on);
void view_cursor_label_text_set(const char16_t* text);
void view_cursor_label_clear();
int view_cursor_label_shown();
// dst holds 256 characters.
void view_cursor_label_text_copy(char16_t* dst);

// The view calls of the input-session layer.
void view_input_hooks_fill(InputHooks* hooks);
// The workspace switch after a command of class cls is admitted (1, 4 model view; 8, 16 album).
void view_workspace_for_class(int cls);
