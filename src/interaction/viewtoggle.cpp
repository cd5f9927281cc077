// Display toggles on the render-flag word of a view window.
#include "interaction/viewcmd.h"

#include "model/prompt.h"
#include "interaction/viewwin.h"
#include "ogl2/ogldisprec.h"
#include "ui2/insession.h"

namespace {

ViewWindow* window_or_main(void* window) { return window ? view_window_of(window) : main_view_window(); }

// The record when the toggle may run; admission is asked for the view class unless free.
DisplayRecord* toggle_record(void* window, bool admit, ViewWindow** w)
{
    if (admit && !input_command_admit(4, 0, nullptr)) return nullptr;
    *w = window_or_main(window);
    return *w ? (*w)->display_record() : nullptr;
}

void flip(void* window, int repaint, int32_t mask)
{
    ViewWindow* w;
    DisplayRecord* d = toggle_record(window, true, &w);
    if (!d) return;
    d->render_flags ^= mask;
    if (repaint) w->mark_dirty(VIEW_DIRTY_ALL);
}

}  // namespace

void view_points_toggle(void* window, int repaint) { flip(window, repaint, RENDER_POINTS); }
void view_solid_toggle(void* window, int repaint) { flip(window, repaint, RENDER_SOLID); }
void view_shadow_plane_toggle(void* window, int repaint) { flip(window, repaint, RENDER_SHADOW_PLANE); }
void view_small_axes_toggle(void* window, int repaint) { flip(window, repaint, RENDER_SMALL_AXES); }
void view_panorama_toggle(void* window, int repaint) { flip(window, repaint, RENDER_PANORAMA); }

// Edges go off only while the faces are shaded, so that something stays visible.
void view_edges_toggle(void* window, int repaint)
{
    ViewWindow* w;
    DisplayRecord* d = toggle_record(window, true, &w);
    if (!d) return;
    if (!(d->render_flags & RENDER_EDGES)) d->render_flags |= RENDER_EDGES;
    else if (d->render_flags & RENDER_SHADED) d->render_flags &= ~RENDER_EDGES;
    if (repaint) w->mark_dirty(VIEW_DIRTY_ALL);
}

void view_shaded_toggle(void* window, int repaint)
{
    ViewWindow* w;
    DisplayRecord* d = toggle_record(window, true, &w);
    if (!d) return;
    if (d->render_flags & RENDER_SHADED) d->render_flags = (d->render_flags & ~RENDER_SHADED) | RENDER_EDGES;
    else d->render_flags |= RENDER_SHADED;
    if (repaint) w->mark_dirty(VIEW_DIRTY_ALL);
}

void view_materials_toggle(void* window, int repaint)
{
    ViewWindow* w;
    DisplayRecord* d = toggle_record(window, false, &w);
    if (!d) return;
    if (d->render_flags & RENDER_MATERIALS) d->render_flags &= ~RENDER_MATERIALS;
    else d->render_flags |= RENDER_MATERIALS | RENDER_SHADED;
    if (!repaint) return;
    w->mark_dirty(VIEW_DIRTY_ALL);
    app_main_view_invalidate();
}

void view_animation_flag_toggle(void* window, int)
{
    ViewWindow* w;
    if (DisplayRecord* d = toggle_record(window, false, &w)) d->render_flags ^= RENDER_ANIMATION;
}

void ui2_main_view_small_axes_toggle()
{
    if (main_view_window()) view_small_axes_toggle(nullptr, 1);
}

void ui2_main_view_materials_toggle()
{
    if (main_view_window()) view_materials_toggle(nullptr, 1);
}

void ui2_main_view_panorama_toggle()
{
    if (main_view_window()) view_panorama_toggle(nullptr, 1);
}
