/*
 * Turns a ViewRef or a window handle into its ViewWindow and passes the question or change on to
 * that object; nothing is stored here. Calls limited to certain views check the view number first,
 * then look the window up, and cope with finding none. The main-view helpers do the same with the
 * window from main_view_window(). Render flags sit in the window's display record, and changing
 * one also marks the window dirty.
 */
#include "interaction/viewmsg.h"

#include "geometry/oglview.h"
#include "interaction/viewwin.h"
#include "ogl2/ogldisprec.h"
#include "ui2/framemode.h"
#include "ui2/insession.h"

namespace {

ViewWindow* window_of(ViewRef ref) { return view_window_of(ref.window); }

bool in_views(int view) { return view >= 0 && view <= 4; }

// Only null falls back to the main view; a handle without a window stays null, so a flag call for
// it cannot change the main view by mistake.
ViewWindow* window_or_main(void* window) { return window ? view_window_of(window) : main_view_window(); }

int main_flag(int mask) { return view_flags_test(nullptr, mask); }

int frame_mode_is(int mode)
{
    Ui2MainFrame* frame = ui2_main_frame_get();
    return frame && ui2_frame_mode_get(frame) == mode;
}

}  // namespace

int view_ref_kind(ViewRef ref)
{
    // Tests ranges only: a number above 4 but below VIEW_SHEET still gives 1, although the record
    // calls refuse it.
    if (ref.view < 0) return 0;
    return ref.view < VIEW_SHEET ? 1 : 2;
}

// Not the plain sign: -3 gives -1, but -4 and 0 give +1.
int view_kind_sign(int kind) { return kind >= -3 && kind <= -1 ? -1 : 1; }

ViewRecord* view_ref_record_get(ViewRef ref)
{
    ViewWindow* w = in_views(ref.view) ? window_of(ref) : nullptr;
    return w ? w->view_record(ref.view) : nullptr;
}

ViewTransform* view_ref_transform_get(ViewRef ref)
{
    ViewWindow* w = in_views(ref.view) ? window_of(ref) : nullptr;
    return w ? w->view_transform(ref.view) : nullptr;
}

ViewAxes* view_ref_axes_get(ViewRef ref)
{
    ViewWindow* w = in_views(ref.view) ? window_of(ref) : nullptr;
    return w ? w->view_axes(ref.view) : nullptr;
}

ViewRect* view_ref_info_get(ViewRef ref)
{
    // Only negative numbers are stopped, unlike in the record calls, because the sheet view has a
    // rectangle too.
    ViewWindow* w = ref.view >= 0 ? window_of(ref) : nullptr;
    return w ? w->view_info(ref.view) : nullptr;
}

int view_ref_record_set(ViewRef ref, const ViewRecord* record)
{
    ViewWindow* w = in_views(ref.view) ? window_of(ref) : nullptr;
    return w ? w->set_record(ref.view, record) : 0;
}

int view_ref_point_to_view(ViewRef ref, double* point)
{
    ViewWindow* w = in_views(ref.view) ? window_of(ref) : nullptr;
    return w ? w->point_to_view(ref.view, point) : 0;
}

void* plot_sheet_view_get(ViewRef ref)
{
    ViewWindow* w = ref.view == VIEW_SHEET ? window_of(ref) : nullptr;
    return w ? w->sheet_view() : nullptr;
}

int plot_sheet_view_set(void* window, const void* record)
{
    ViewWindow* w = view_window_of(window);
    return w ? w->set_sheet_view(record) : 0;
}

void view_history_record(ViewRef ref)
{
    // The view number plays no part, since the history belongs to the whole window.
    if (ViewWindow* w = window_of(ref)) w->history_push();
}

void view_invalidate(ViewRef ref, int render)
{
    ViewWindow* w = window_of(ref);
    if (!w) return;
    // Views 0 to 4 map to bits 1, 2, 4, 8 and 16, so view 3 marks 8. Numbers above 0x3fffffff are
    // caught before the & 31, which would fold them onto some single view's bit.
    if (!render) w->mark_dirty(0);
    else w->mark_dirty(ref.view > 0x3fffffff ? VIEW_DIRTY_ALL : (int)(1u << (ref.view & 31)));
}

void view_update_now(ViewRef ref)
{
    if (ViewWindow* w = window_of(ref)) w->update_now();
}

int view_is_quad(void* window)
{
    ViewWindow* w = view_window_of(window);
    return w ? w->is_quad() : 0;
}

ViewRef main_view_ref_get()
{
    // The handle is returned only if a window is found for it; otherwise the caller gets
    // VIEW_NONE, which it can test for.
    void* handle = ui2_main_view_hwnd_get();
    return view_window_of(handle) ? ViewRef{handle, 0} : ViewRef{nullptr, VIEW_NONE};
}

ViewRecord* view_record_get(int view)
{
    ViewWindow* w = main_view_window();
    return w && in_views(view) ? w->view_record(view) : nullptr;
}

ViewRecord* main_view_record0_get() { return view_record_get(0); }

int main_view_kind_of(int view)
{
    ViewWindow* w = main_view_window();
    return w ? w->view_kind(view) : 0;
}

int main_view_is_quad()
{
    ViewWindow* w = main_view_window();
    return w ? w->is_quad() : 0;
}

// Also 1 when there is no main window, so 1 does not prove that a view exists.
int main_view_layout_get() { return main_view_is_quad() ? 2 : 1; }

void main_view_state_get(int* kind, int* quad)
{
    *quad = main_view_is_quad();
    *kind = 0;
    // Kind stays 0 for a quad and without a record, but 0 is also a kind a record can hold; read
    // quad first.
    if (*quad) return;
    if (const ViewRecord* r = main_view_record0_get()) *kind = r->kind;
}

DisplayRecord* main_view_display_record_get()
{
    ViewWindow* w = main_view_window();
    return w ? w->display_record() : nullptr;
}

int event_view_kind_get(const InputEvent* event)
{
    ViewWindow* w = view_window_of(event->target.window);
    return w ? w->view_kind(event->target.view) : 0;
}

int frame_mode_is_model() { return frame_mode_is(1); }
int view_plot_mode_active() { return frame_mode_is(2); }
int frame_mode_is_model_quiet() { return frame_mode_is(3); }

// The document model's view of the main frame.
int view_quad_active() { return main_view_is_quad() ? 2 : 1; }

int view_record_kind_get(int slot, int* kind)
{
    // On a 0 return *kind is left untouched, so the caller must test the result before reading it.
    const ViewRecord* r = view_record_get(slot);
    if (!r) return 0;
    *kind = r->kind;
    return 1;
}

int view_flags_test(void* window, int mask)
{
    ViewWindow* w = window_or_main(window);
    const DisplayRecord* d = w && mask ? w->display_record() : nullptr;
    // One matching bit is enough: flags 4 with mask 6 give 1. A zero mask, or a window without a
    // display record such as the plot window, gives 0.
    return d && (d->render_flags & mask) ? 1 : 0;
}

void view_render_flag_set(void* window, int mask, int on)
{
    ViewWindow* w = window_or_main(window);
    DisplayRecord* d = w && mask ? w->display_record() : nullptr;
    if (!d) return;
    // With flags 5, switching mask 2 on gives 7 and switching mask 4 off gives 1; bits outside the
    // mask keep their value.
    const int32_t wanted = on ? (d->render_flags | mask) : (d->render_flags & ~mask);
    // Setting a flag to the state it already has costs no redraw. A real change marks everything,
    // as the record serves the whole window.
    if (wanted == d->render_flags) return;
    d->render_flags = wanted;
    w->mark_dirty(VIEW_DIRTY_ALL);
}

int ui2_view_model_shown() { return main_flag(RENDER_MODEL); }
int ui2_view_marked_present() { return main_flag(RENDER_MARKED); }
int ui2_view_points_shown() { return main_flag(RENDER_POINTS); }
int ui2_view_ref_points_shown() { return main_flag(RENDER_REFPOINTS); }
int ui2_view_solid_shown() { return main_flag(RENDER_SOLID); }
int ui2_view_shaded_shown() { return main_flag(RENDER_SHADED); }
int ui2_view_all_axes_shown() { return main_flag(RENDER_ALL_AXES); }
int ui2_view_antialiased() { return main_flag(RENDER_ANTI_ALIASING); }
int ui2_view_grid_shown() { return main_flag(RENDER_GRID); }
int ui2_view_materials_shown() { return main_flag(RENDER_MATERIALS); }
void ui2_view_points_set(int on) { view_render_flag_set(nullptr, RENDER_POINTS, on); }
void ui2_view_grid_set(int on) { view_render_flag_set(nullptr, RENDER_GRID, on); }
void ui2_view_marked_set(int on) { view_render_flag_set(nullptr, RENDER_MARKED, on); }
void view_edges_set(void* window, int on) { view_render_flag_set(window, RENDER_EDGES, on); }
void view_shaded_set(void* window, int on) { view_render_flag_set(window, RENDER_SHADED, on); }
void view_solid_set(void* window, int on) { view_render_flag_set(window, RENDER_SOLID, on); }
void view_hatching_set(void* window, int on) { view_render_flag_set(window, RENDER_HATCHING, on); }
void view_hatch_islands_set(void* window, int on) { view_render_flag_set(window, RENDER_HATCH_ISLANDS, on); }
