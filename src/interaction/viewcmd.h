// View commands: the layout of the 3-D view window (one view or four), the kind of each
// view, resets, and the display toggles of the window's render flags. Each completed
// change leaves one history entry.
#pragma once
#include "ogl2/viewref.h"

struct ViewRecord;
struct ViewRect;

// 1 (the window's answer) or -1 when refused or the view has no record or transform.
int view_kind_set(ViewRef ref, int kind, int use_defaults, int fit_flags, int animate);
int view_window_kind_set(void* window, int kind, int fit_flags, int animate);
// layout: five kinds, [1..4] used.
int view_quad_layout_apply(void* window, const int* layout);
int view_quad_layout_default(void* window, int kind4);
int view_quad_kind_set(void* window, int view, int kind);
int view_maximize(ViewRef ref);
int view_quad_reset(void* window);
int view_reset(void* window);
int view_axo_reset(ViewRef ref);
// Quad views 1..4 that are orthographic share their rows' and columns' ranges, and all
// but perspective views take one scale.
void view_quad_equalize(ViewRecord* records, const ViewRect* rects);
void view_layout_toggle_cmd();
// Layout 1: the kind record[0] in one view; else the stored start layout.
void view_layout_apply(int layout, const int* record, int animate);
// The main view's layout or kind applied again (after an open, at start-up).
void view_reapply(int animate);

// Bound to the main 3-D view; 0 without one.
int ui2_main_view_kind_set(int kind, int flags, int animate);
int ui2_main_view_quad_kind_set(int view, int kind);
int ui2_main_view_layout_apply(const int* record);
int ui2_main_view_reset();

// Display toggles: window null is the main view; repaint marks everything dirty.
void view_points_toggle(void* window, int repaint);
void view_edges_toggle(void* window, int repaint);
void view_shaded_toggle(void* window, int repaint);
void view_solid_toggle(void* window, int repaint);
void view_shadow_plane_toggle(void* window, int repaint);
void view_small_axes_toggle(void* window, int repaint);
void view_panorama_toggle(void* window, int repaint);
void view_materials_toggle(void* window, int repaint);
void view_animation_flag_toggle(void* window, int repaint);
void ui2_main_view_small_axes_toggle();
void ui2_main_view_materials_toggle();
void ui2_main_view_panorama_toggle();

// The view commands by id (with the ViewRef argument where they take one); 1 when the
// id is a view command.
int view_command_run(int id, const ViewRef* arg);
// Hands the view commands to the dispatcher.
void view_commands_install();
