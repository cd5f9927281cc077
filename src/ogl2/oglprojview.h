// The views of the 3-D window as a plain record: layout, dirty bits, per-view records,
// transforms, axes and rectangles, and the record changes that a running input session
// may refuse. The wx window (oglprojdisp.h) holds one and renders from it.
#pragma once
#include "ogl2/oglaxes.h"
#include "ogl2/ogldisprec.h"
#include "geometry/oglrect.h"
#include "geometry/oglview.h"
#include "ogl2/viewref.h"

enum { PROJ_VIEW_COUNT = 5, PROJ_LAYOUT_SINGLE = 1, PROJ_LAYOUT_QUAD = 2 };
// Dirty bits: 1 << view; this value marks everything.
inline constexpr int PROJ_DIRTY_ALL = (int)0x8fffffff;
// The empty overlay dirty rectangle.
inline constexpr int PROJ_RECT_EMPTY_MIN = 2147483647;

struct ProjectModel;

struct ProjDisplayState {
    int painting;
    int dirty;
    int layout;
    int split_width;
    double frame_color[3];
    ViewRect rects[PROJ_VIEW_COUNT];
    ViewRecord records[PROJ_VIEW_COUNT];
    DisplayRecord display;
    ViewTransform transforms[PROJ_VIEW_COUNT];
    ViewAxes axes[PROJ_VIEW_COUNT];
    int overlay_results[PROJ_VIEW_COUNT];
    int overlay_dirty[4];  // x0, y0, x1, y1
    int width, height;     // client size
};

// Single layout, default records, render flags from the options, nothing dirty.
void ogl2_proj_display_state_init(ProjDisplayState* state, double dots_factor);
// The five rectangles for a client size.
void ogl2_proj_display_rects_update(ProjDisplayState* state, int width, int height);
// 1 for view 0 in the single layout or 1..4 in the quad layout.
int ogl2_proj_display_view_valid(const ProjDisplayState* state, int view);
// The views of the layout in render order; their count.
int ogl2_proj_display_views(const ProjDisplayState* state, int* views);
// Null for an id not valid in the layout.
ViewRecord* ogl2_proj_display_record_get(ProjDisplayState* state, int view);
ViewTransform* ogl2_proj_display_transform_get(ProjDisplayState* state, int view);
ViewAxes* ogl2_proj_display_axes_get(ProjDisplayState* state, int view);
// Rectangles exist for ids 0..4 whatever the layout.
const ViewRect* ogl2_proj_display_rect_get(const ProjDisplayState* state, int view);
// The kind of a view's record: 0 for ids outside 0..4 and, in the single layout, for 1..4.
int ogl2_proj_display_view_kind(const ProjDisplayState* state, int view);
// 1 when a view's overlay must be composed again: it drew something last frame (to be
// erased) or has something to draw now (ogl2_view_overlay_needed).
int ogl2_proj_display_overlay_redraw_needed(const ProjDisplayState* state, ProjectModel* model, ViewRef view);

// 1 when the session allows replacing the view's record by this one (an equal record
// always); window names the views for the session.
int ogl2_proj_display_record_check(ProjDisplayState* state, void* window, int view, const ViewRecord* record);
// Layout 1, 2 or 0 (the other one) and records indexed by view id: 1, or -2 refused
// (nothing changed). Everything becomes dirty.
int ogl2_proj_display_layout_set(ProjDisplayState* state, void* window, int layout, const ViewRecord* records);
// One record: 1, or -1 for an invalid id or a refusal. The view becomes dirty.
int ogl2_proj_display_record_set(ProjDisplayState* state, void* window, int view, const ViewRecord* record);

// Where the session's answer comes from.
// Installed by the application at start-up (app/appstart.cpp) with ui2's input_view_action_allowed;
// null: nothing refuses.
typedef int (*ProjActionAllowedFn)(ViewRef ref, int action);
ProjActionAllowedFn ogl2_proj_display_allowed_set(ProjActionAllowedFn fn);
// The installed answer for a view window's action (1 without one); the plot view asks it too.
int ogl2_view_action_allowed(ViewRef ref, int action);
