// The 3-D window's views as plain data: layout, records and the checks a record change
// passes through.
#include "ogl2/oglprojview.h"

#include "model/options.h"
#include "ogl2/ogloverlay.h"
#include "ogl2/viewlayout.h"

#include <cstring>

namespace {

ProjActionAllowedFn allowed_fn = nullptr;

// Without a session layer nothing refuses a change.
int allowed(ViewRef ref, int action) { return allowed_fn ? allowed_fn(ref, action) : 1; }

// Action kinds a session is asked about.
enum { ACTION_REPLACE = 1, ACTION_KIND = 2, ACTION_VIEW = 4, ACTION_WINDOW_ONLY = 8 };

bool in_range(int view) { return view >= 0 && view < PROJ_VIEW_COUNT; }

}  // namespace

ProjActionAllowedFn ogl2_proj_display_allowed_set(ProjActionAllowedFn fn)
{
    ProjActionAllowedFn old = allowed_fn;
    allowed_fn = fn;
    return old;
}

int ogl2_view_action_allowed(ViewRef ref, int action) { return allowed(ref, action); }

int32_t ogl2_render_flags_from_options()
{
    struct Switch {
        int (*read)(int);
        int32_t bit;
    } const switches[] = {
        {opt_view_edges, RENDER_EDGES},
        {opt_view_reference_points, RENDER_REFPOINTS},
        {opt_view_solid, RENDER_SOLID},
        {opt_view_hidden_edges, RENDER_HIDDEN_EDGES},
        {opt_view_shaded, RENDER_SHADED},
        {opt_view_shadow_plane, RENDER_SHADOW_PLANE},
        {opt_view_all_axes, RENDER_ALL_AXES},
        {opt_view_anti_aliasing, RENDER_ANTI_ALIASING},
        {opt_view_grid, RENDER_GRID},
        {opt_view_hatching, RENDER_HATCHING},
        {opt_view_hatch_islands, RENDER_HATCH_ISLANDS},
        {opt_view_small_axes, RENDER_SMALL_AXES},
        {opt_view_materials, RENDER_MATERIALS},
        {opt_view_grid_chequered, RENDER_GRID_CHEQUERED},
        {opt_view_transparency, RENDER_TRANSPARENCY},
        {opt_view_xray, RENDER_XRAY},
        {opt_view_point_shape, RENDER_POINT_SHAPE},
    };
    int32_t flags = RENDER_MODEL;
    for (const Switch& s : switches)
        if (s.read(-1) > 0) flags |= s.bit;
    return flags;
}

void ogl2_proj_display_state_init(ProjDisplayState* s, double dots_factor)
{
    std::memset(s, 0, sizeof *s);
    s->layout = PROJ_LAYOUT_SINGLE;
    s->split_width = 3;
    for (int v = 0; v < PROJ_VIEW_COUNT; ++v) {
        ogl2_view_record_init(&s->records[v]);
        ogl2_view_transform_init(&s->transforms[v]);
        ogl2_view_axes_init(&s->axes[v]);
        s->rects[v].aspect = 1;
    }
    s->display.render_flags = ogl2_render_flags_from_options();
    s->display.render_mode = RENDER_MODE_VIEW;
    s->display.dpi = 96;
    s->display.dots_factor = dots_factor;
    s->overlay_dirty[0] = s->overlay_dirty[1] = PROJ_RECT_EMPTY_MIN;
}

void ogl2_proj_display_rects_update(ProjDisplayState* s, int width, int height)
{
    s->width = width;
    s->height = height;
    view_layout_rects(width, height, s->split_width, s->rects);
}

int ogl2_proj_display_view_valid(const ProjDisplayState* s, int view)
{
    return s->layout == PROJ_LAYOUT_QUAD ? view >= 1 && view <= 4 : view == 0;
}

int ogl2_proj_display_views(const ProjDisplayState* s, int* views)
{
    if (s->layout != PROJ_LAYOUT_QUAD) {
        views[0] = 0;
        return 1;
    }
    for (int i = 0; i < 4; ++i) views[i] = i + 1;
    return 4;
}

ViewRecord* ogl2_proj_display_record_get(ProjDisplayState* s, int view)
{
    return ogl2_proj_display_view_valid(s, view) ? &s->records[view] : nullptr;
}

ViewTransform* ogl2_proj_display_transform_get(ProjDisplayState* s, int view)
{
    return ogl2_proj_display_view_valid(s, view) ? &s->transforms[view] : nullptr;
}

ViewAxes* ogl2_proj_display_axes_get(ProjDisplayState* s, int view)
{
    return ogl2_proj_display_view_valid(s, view) ? &s->axes[view] : nullptr;
}

const ViewRect* ogl2_proj_display_rect_get(const ProjDisplayState* s, int view)
{
    return in_range(view) ? &s->rects[view] : nullptr;
}

int ogl2_proj_display_view_kind(const ProjDisplayState* s, int view)
{
    if (!in_range(view) || (s->layout != PROJ_LAYOUT_QUAD && view != 0)) return 0;
    return s->records[view].kind;
}

int ogl2_proj_display_record_check(ProjDisplayState* s, void* window, int view, const ViewRecord* record)
{
    const ViewRecord& old = s->records[view];
    if (ogl2_view_record_equal(&old, record)) return 1;
    int action;
    if (old.kind != record->kind)
        action = ACTION_KIND;
    else if ((old.kind >= -3 && old.kind <= 3) ||
             (old.kind == 5 && old.angle_x == record->angle_x && old.angle_z == record->angle_z))
        action = ACTION_WINDOW_ONLY;
    else
        action = ACTION_VIEW;
    return allowed(ViewRef{window, view}, action);
}

int ogl2_proj_display_layout_set(ProjDisplayState* s, void* window, int layout, const ViewRecord* records)
{
    if (layout == 0) layout = s->layout == PROJ_LAYOUT_QUAD ? PROJ_LAYOUT_SINGLE : PROJ_LAYOUT_QUAD;
    if (layout != PROJ_LAYOUT_SINGLE && layout != PROJ_LAYOUT_QUAD) return -2;
    int views[4];
    const int n = ogl2_proj_display_views(s, views);
    if (layout == s->layout) {
        for (int i = 0; i < n; ++i)
            if (!ogl2_proj_display_record_check(s, window, views[i], &records[views[i]])) return -2;
    } else {
        for (int i = 0; i < n; ++i)
            if (!allowed(ViewRef{window, views[i]}, ACTION_REPLACE)) return -2;
        s->layout = layout;
        ogl2_proj_display_rects_update(s, s->width, s->height);
    }
    const int m = ogl2_proj_display_views(s, views);
    for (int i = 0; i < m; ++i) s->records[views[i]] = records[views[i]];
    s->dirty = PROJ_DIRTY_ALL;
    return 1;
}

int ogl2_proj_display_record_set(ProjDisplayState* s, void* window, int view, const ViewRecord* record)
{
    if (!ogl2_proj_display_view_valid(s, view)) return -1;
    if (!ogl2_proj_display_record_check(s, window, view, record)) return -1;
    s->records[view] = *record;
    s->dirty |= 1 << view;
    return 1;
}

int ogl2_proj_display_overlay_redraw_needed(const ProjDisplayState* s, ProjectModel* model, ViewRef view)
{
    if (!in_range(view.view)) return 0;
    return s->overlay_results[view.view] || ogl2_view_overlay_needed(model, view) ? 1 : 0;
}
