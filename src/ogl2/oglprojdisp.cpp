// The 3-D view window: events in, frames out.
#include <GL/glew.h>

#include "ogl2/oglprojdisp.h"

#include "model/options.h"
#include "annotation/dimunit.h"
#include "core/timeline.h"
#include "appearance/pen.h"
#include "model/fmtcache.h"
#include "model/model.h"
#include "ogl2/oglbackground.h"
#include "ogl2/oglcamera.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/oglcompose.h"
#include "ogl2/oglfbo.h"
#include "ogl2/oglmouse.h"
#include "ogl2/ogldisplay.h"
#include "ogl2/oglmousewx.h"
#include "ogl2/ogloverlay.h"
#include "ogl2/oglpassreg.h"
#include "ogl2/oglprojview.h"
#include "ogl2/oglrender.h"
#include "ogl2/oglstate.h"
#include "ogl2/pentex.h"
#include "ogl2/viewhook.h"
#include "ogl2/viewlayout.h"

#include <cmath>

#include <wx/dcclient.h>
#include <wx/menu.h>

namespace {

Ogl2ProjDisplay* main_view = nullptr;

}  // namespace

struct Ogl2ProjDisplay::Impl {
    ProjDisplayState state;
    Ogl2DisplayBase mouse;
    FrameBuffer fb = {};
    RenderTarget scene = {};
    RenderTarget sample = {};
    OverlayCanvas scene_canvas = {};
    OverlayCanvas overlay_canvas = {};
    ComposedScene composed = {};
    bool gl_made = false;
    void (*notify)(void*) = nullptr;
    void* notify_ctx = nullptr;

    int made_width = 0, made_height = 0;  // the size the objects below were made for

    // The frame buffer, the scene target and both canvases at a client size (the canvases
    // freed and made again).
    void sized_make(int w, int h)
    {
        ogl2_fbo_resize(&fb, w, h);
        ogl2_target_resize(&scene, w, h, &fb);
        ogl2_canvas_free(&scene_canvas);
        ogl2_canvas_free(&overlay_canvas);
        ogl2_canvas_create(&scene_canvas, w, h);
        ogl2_canvas_create(&overlay_canvas, w, h);
        ogl2_compose_invalidate(&composed);
        made_width = w, made_height = h;
    }
};

namespace {

Ogl2ProjDisplay* self_of(void* self) { return static_cast<Ogl2ProjDisplay*>(self); }


int view_at_point(void* self, int x, int y)
{
    ProjDisplayState* s = self_of(self)->state();
    return ogl2_proj_display_view_at_point(s->layout, s->rects, s->width, s->height, x, y);
}

const ViewRect* ogl2_proj_display_view_info(void* self, int view) { return self_of(self)->view_info(view); }

// Drags and the wheel navigate the view under the pointer.
int ogl2_proj_display_drag(void*, ViewRef target, int button, int modifiers, double u, double v)
{
    return ogl2_view_hook_drag(target, button, modifiers, u, v);
}

int ogl2_proj_display_wheel(void*, ViewRef target, double u, double v, double steps, int)
{
    ogl2_view_hook_wheel(target, u, v, steps);
    return 1;
}

// Only a view whose overlay drew or must draw is composed again.
void ogl2_proj_display_redraw_view(void* self, int view)
{
    Ogl2ProjDisplay* d = self_of(self);
    if (ogl2_proj_display_overlay_redraw_needed(d->state(), model_static(), {d, view})) d->redraw_request(0);
}

const Ogl2DisplayOps display_ops = {
    view_at_point,
    ogl2_proj_display_view_info,
    ogl2_proj_display_drag,
    ogl2_proj_display_redraw_view,
    ogl2_proj_display_wheel,
    [](void*, ViewRef target, int, double, double) { return ogl2_view_hook_double_click(model_static(), target); },
    [](void* self, int view) { return self_of(self)->view_kind(view); },
    [](void* self) { self_of(self)->redraw_request(PROJ_DIRTY_ALL); },
};

}  // namespace

Ogl2ProjDisplay::Ogl2ProjDisplay(wxWindow* parent, wxWindowID id)
    : Ogl2RenderingContext(parent, wxDefaultPosition, wxDefaultSize), impl_(new Impl)
{
    SetId(id);
    ogl2_proj_display_state_init(&impl_->state, opt_dots_display_factor_get(model_static()));
    ogl2_display_init(&impl_->mouse, this, &display_ops);
    if (!main_view) main_view = this;
    ogl2_view_hook_window_created(this);  // in the list of view windows from the start
    static bool passes_registered = false;
    if (!passes_registered) {
        passes_registered = true;
        ogl2_render_passes_register();
    }
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        if (impl_->state.painting) return;
        impl_->state.painting = 1;
        ogl2_proj_display_paint(this);
        impl_->state.painting = 0;
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        int w, h;
        backing_size(&w, &h);
        ogl2_display_last_event_reset();
        // The window-sized GL objects follow at the next frame: a window manager's burst
        // of sizes while the window is shown or dragged remakes them once.
        ogl2_proj_display_rects_update(&impl_->state, w, h);
        impl_->state.dirty = PROJ_DIRTY_ALL;
        Refresh(false);
    });
    ogl2_display_mouse_bind(this, &impl_->mouse, &impl_->state.height, [](wxWindow* w, int x, int y, int modifiers) {
        static_cast<Ogl2ProjDisplay*>(w)->context_menu(x, y, modifiers);
    });
    ogl2_display_history_buttons_bind(this, [](wxWindow* w, int forward) {
        ogl2_proj_display_command(static_cast<Ogl2ProjDisplay*>(w), forward ? 41917 : 41916);
    });
}

Ogl2ProjDisplay::~Ogl2ProjDisplay()
{
    ogl2_display_destroy(&impl_->mouse);
    if (main_view == this) main_view = nullptr;
    if (impl_->gl_made && ogl2_shared_context_make_current() == 0) {
        ogl2_fbo_free(&impl_->fb);
        ogl2_target_free(&impl_->scene);
        ogl2_target_free(&impl_->sample);
        ogl2_canvas_free(&impl_->scene_canvas);
        ogl2_canvas_free(&impl_->overlay_canvas);
        ogl2_compose_free(&impl_->composed);
    }
    delete impl_;
}

ProjDisplayState* Ogl2ProjDisplay::state() { return &impl_->state; }

void Ogl2ProjDisplay::notify_set(void (*notify)(void*), void* ctx)
{
    impl_->notify = notify;
    impl_->notify_ctx = ctx;
}

void Ogl2ProjDisplay::notify_run()
{
    if (impl_->notify) impl_->notify(impl_->notify_ctx);
}

void Ogl2ProjDisplay::redraw_request(int dirty_bits)
{
    impl_->state.dirty |= dirty_bits;
    Refresh(false);
}

DisplayRecord* Ogl2ProjDisplay::display_record() { return &impl_->state.display; }

const ViewRect* Ogl2ProjDisplay::view_info(int view) { return ogl2_proj_display_rect_get(&impl_->state, view); }
ViewRecord* Ogl2ProjDisplay::view_record(int view) { return ogl2_proj_display_record_get(&impl_->state, view); }
ViewTransform* Ogl2ProjDisplay::view_transform(int view)
{
    return ogl2_proj_display_transform_get(&impl_->state, view);
}
ViewAxes* Ogl2ProjDisplay::view_axes(int view) { return ogl2_proj_display_axes_get(&impl_->state, view); }
int Ogl2ProjDisplay::view_valid(int view) { return ogl2_proj_display_view_valid(&impl_->state, view); }
int Ogl2ProjDisplay::is_quad() { return impl_->state.layout == PROJ_LAYOUT_QUAD ? 1 : 0; }
int Ogl2ProjDisplay::view_kind(int view) { return ogl2_proj_display_view_kind(&impl_->state, view); }

int Ogl2ProjDisplay::point_to_view(int view, double* point)
{
    const wxPoint client = ToPhys(ScreenToClient(wxPoint((int)point[0], (int)point[1])));
    impl_->mouse.client_height = impl_->state.height;
    ogl2_display_point_to_view(&impl_->mouse, view, client.x, client.y, &point[0], &point[1]);
    return 1;
}

int Ogl2ProjDisplay::layout_set(int layout, const ViewRecord* records)
{
    return ogl2_proj_display_layout_set(&impl_->state, this, layout, records);
}

int Ogl2ProjDisplay::record_set(int view, const ViewRecord* record)
{
    const int rc = ogl2_proj_display_record_set(&impl_->state, this, view, record);
    if (rc == 1) Refresh(false);
    return rc;
}

void Ogl2ProjDisplay::paint()
{
    ProjDisplayState& s = impl_->state;
    timeline_mark("paint");
    if (frame_draw() == 0) {
        if (timeline_level() >= 2) glFinish();
        timeline_mark("paint drawn");
        ogl2_context_present(this);
        timeline_mark("paint swapped");
        // The texture keeps the rendered views' canvas pixels until they render again.
        int views[4];
        const int n = ogl2_proj_display_views(&s, views);
        for (int i = 0; i < n; ++i) {
            const ViewRect& r = s.rects[views[i]];
            if (s.dirty & (1 << views[i])) ogl2_canvas_clear_rect(&impl_->scene_canvas, r.x, r.y, r.width, r.height);
        }
    }
    s.dirty = 0;
}

// Backgrounds under every view, then the scene and its texts over them, into what is bound.
void Ogl2ProjDisplay::compose_scene(int n, const int* views)
{
    ProjDisplayState& s = impl_->state;
    glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < n; ++i) {
        const ViewRect& r = s.rects[views[i]];
        glViewport(r.x, r.y, r.width, r.height);
        glScissor(r.x, r.y, r.width, r.height);
        ogl2_view_background_draw(&s.display, &s.axes[views[i]], &r, &s.transforms[views[i]]);
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, s.width, s.height);
    ogl2_target_blit(&impl_->scene, 0, 0, s.width, s.height, 0, 1.0, 1);
    ogl2_canvas_draw(&impl_->scene_canvas, 0);
}

int Ogl2ProjDisplay::gl_prepare()
{
    if (ogl2_context_make_current(this) < 0) return -1;
    const ProjDisplayState& s = impl_->state;
    if (!impl_->gl_made) {
        impl_->gl_made = true;
        ogl2_window_gl_setup(this);
        ogl2_framebuffer_create(&impl_->fb);
        ogl2_target_create(&impl_->scene);
        ogl2_target_create(&impl_->sample);
    } else if (impl_->made_width == s.width && impl_->made_height == s.height) {
        return 0;
    } else {
        glFinish();  // the GL may still draw from the objects about to be respecified
    }
    impl_->sized_make(s.width, s.height);
    return 0;
}

int Ogl2ProjDisplay::frame_draw()
{
    if (gl_prepare() < 0) return -1;
    ProjDisplayState& s = impl_->state;
    ProjectModel* model = model_static();
    s.split_width = opt_separator_cross_line_width_get(model);
    if (pen_color_get(model, pen_special_id(9), PEN_KIND_SCREEN, &s.frame_color[0], &s.frame_color[1],
                      &s.frame_color[2]) < 0)
        s.frame_color[0] = s.frame_color[1] = s.frame_color[2] = 0.5;
    s.display.dpi = dpi();
    s.display.pixel_geometry = pixel_geometry;
    // Paper millimetres per model length: dimension texts, line types and hatches are
    // sized on paper and drawn at the model's scale.
    const double scale = dim_model_scale_factor(model);
    s.display.pen_scale = std::isfinite(scale) && scale > 0 ? 1 / scale : 1;
    // The one refresh of the pen textures per frame: the render stages only bind them.
    ogl2_pen_color_texture_update_model(model);
    ogl2_pen_width_texture_update_mode(model, 0);
    // The sample target takes its window-sized memory only once a view is jittered.
    RenderTarget* samples = nullptr;
    if (ogl2_render_jittered(s.display)) {
        RenderTarget& t = impl_->sample;
        if (t.used_width != s.width || t.used_height != s.height) ogl2_target_resize(&t, s.width, s.height, &impl_->fb);
        samples = &t;
    }
    int views[4];
    const int n = ogl2_proj_display_views(&s, views);
    // The views of one paint share the time the labels may spend evaluating texts.
    fmt_value_paint_begin(model);
    for (int i = 0; i < n; ++i) {
        const int v = views[i];
        if (!(s.dirty & (1 << v))) continue;
        const ViewRect& r = s.rects[v];
        ogl2_canvas_clip_region(&impl_->scene_canvas, r.x, r.y, r.width, r.height);
        ogl2_view_transform_init(&s.transforms[v]);
        ogl2_view_camera_setup(model, &s.transforms[v], &s.records[v], r.aspect, &r, nullptr);
        ogl2_render_view_samples(model, &s.display, &binding, &impl_->fb, &impl_->scene, &impl_->scene_canvas,
                                 samples, &r, &s.records[v], &s.transforms[v], &s.axes[v], 0, 0, 0);
        ogl2_canvas_upload_rect(&impl_->scene_canvas, r.x, r.y, r.width, r.height);
    }
    fmt_value_paint_end(model);
    ogl2_fbo_bind(&binding, nullptr, 0);
    // The scene is composed again only when a view rendered or what lies under the views
    // changed; a paint for the overlay alone presents the kept picture.
    ComposeKey key;
    ogl2_compose_key_fill(model, &key, s.width, s.height, s.layout, s.display);
    const int compose = ogl2_compose_begin(&impl_->composed, key, s.dirty != 0);
    if (compose != 0) {
        compose_scene(n, views);
        if (compose > 0) ogl2_compose_end(&impl_->composed);
    }
    glViewport(0, 0, s.width, s.height);
    if (compose >= 0) ogl2_compose_present(&impl_->composed);
    int* od = s.overlay_dirty;
    ogl2_canvas_dirty_restart(&impl_->overlay_canvas, od);
    for (int i = 0; i < n; ++i) {
        const int v = views[i];
        const ViewRect& r = s.rects[v];
        ogl2_canvas_clip_region(&impl_->overlay_canvas, r.x, r.y, r.width, r.height);
        s.overlay_results[v] = ogl2_view_overlay_draw(model, &s.display, binding, impl_->overlay_canvas, {this, v}, r,
                                                      s.records[v], s.transforms[v], s.axes[v], od);
    }
    glViewport(0, 0, s.width, s.height);
    ogl2_canvas_dirty_show(&impl_->overlay_canvas, od);
    // The split cross: the bar between the columns and the one between the rows.
    if (s.layout == PROJ_LAYOUT_QUAD) view_separator_clear(s.rects, s.frame_color);
    return 0;
}

void Ogl2ProjDisplay::context_menu(int x, int y, int modifiers)
{
    ProjDisplayState& s = impl_->state;
    const int view = ogl2_proj_display_view_at_point(s.layout, s.rects, s.width, s.height, x, y);
    if (view < 0) return;
    ProjectModel* model = model_static();
    Ogl2MenuPlace place{ViewRef{this, view}, 0, 0, modifiers, s.layout, s.records[view].kind};
    impl_->mouse.client_height = s.height;
    ogl2_display_point_to_view(&impl_->mouse, view, x, y, &place.u, &place.v);
    wxMenu menu;
    if (!ogl2_view_hook_menu_fill(model, &menu, &place)) return;
    const int chosen = GetPopupMenuSelectionFromUser(menu, FromPhys(wxPoint(x, y)));
    ogl2_view_hook_menu_run(model, place.target, chosen == wxID_NONE ? 0 : chosen);
}

void ogl2_proj_display_paint(Ogl2ProjDisplay* view)
{
    if (view) view->paint();
}

int ogl2_view_flags_test(Ogl2ProjDisplay* window, int mask)
{
    if (!window) window = main_view;
    if (!window || !mask) return 0;
    return (window->display_record()->render_flags & mask) ? 1 : 0;
}

Ogl2ProjDisplay* ogl2_main_view_get() { return main_view; }
