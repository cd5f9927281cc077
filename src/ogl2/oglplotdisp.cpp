// The plot view window: events in, frames out.
#include <GL/glew.h>

#include "ogl2/oglplotdisp.h"

#include "model/viewhook.h"

#include "album/albumsheet.h"
#include "model/model.h"
#include "ogl2/oglbackground.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglfbo.h"
#include "ogl2/oglmouse.h"
#include "ogl2/oglmousewx.h"
#include "ogl2/ogloverlay.h"
#include "ogl2/oglplotmove.h"
#include "ogl2/oglprojdisp.h"
#include "ogl2/oglprojview.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <climits>

namespace {

const Ogl2PlotHooks no_hooks = {};
const Ogl2PlotHooks* hooks = &no_hooks;
Ogl2PlotDisplay* plot_window = nullptr;

Ogl2PlotDisplay* self_of(void* self) { return static_cast<Ogl2PlotDisplay*>(self); }

int ogl2_plot_display_view_at_point(void* self, int x, int y)
{
    const ViewRect* r = self_of(self)->view_info(PLOT_VIEW_ID);
    return x >= 0 && y >= 0 && x < r->width && y < r->height ? int(PLOT_VIEW_ID) : -1;
}

const ViewRect* ogl2_plot_display_view_info(void* self, int view) { return self_of(self)->view_info(view); }

// Every drag is taken and does nothing: no navigation of the 3-D view starts here. A
// pointer move repaints the window while its overlay has a rubber band to draw or to
// take away.
const Ogl2DisplayOps display_ops = {
    ogl2_plot_display_view_at_point,
    ogl2_plot_display_view_info,
    [](void*, ViewRef, int, int, double, double) { return 1; },
    [](void* self, int) { self_of(self)->overlay_refresh(); },
    [](void*, ViewRef, double, double, double, int) { return 0; },
    [](void*, ViewRef, int, double, double) { return 0; },
    [](void*, int) { return 0; },
    [](void* self) { self_of(self)->Refresh(false); },
};

}  // namespace

const Ogl2PlotHooks* ogl2_plot_hooks_set(const Ogl2PlotHooks* h)
{
    const Ogl2PlotHooks* old = hooks;
    hooks = h ? h : &no_hooks;
    return old;
}

Ogl2PlotDisplay* ogl2_plot_window_get() { return plot_window; }

struct Ogl2PlotDisplay::Impl {
    int delete_on_destroy = 0;
    int dirty = 0;
    int painting = 0;
    ViewRect rect = {0, 0, 1, 1, 1.0};
    PlotSheetView record = {};
    FrameBuffer fb = {};
    RenderTarget scene = {};
    OverlayCanvas scene_canvas = {};
    // The scene canvas's part the last sheet drawing covered: only it is uploaded and
    // composed, so the texture is current there alone.
    int canvas_drawn[4] = {};
    // The last drawing's sheet and window (x0, x1, y0, y1), for the steps of a movement.
    int drawn_sheet = 0;
    double drawn_window[4] = {};
    int moving = 0;
    int moved_step = 0;  // the last frame re-composed: the sheet is still to be drawn
    RenderTarget samples[2] = {};
    OverlayCanvas overlay_canvas = {};
    int overlay_dirty[4] = {INT_MAX, INT_MAX, 0, 0};
    int overlay_result = 0;
    ViewTransform transform = {};
    Ogl2DisplayBase mouse = {};
    bool gl_made = false;

    void canvases_make(int w, int h)
    {
        ogl2_canvas_free(&scene_canvas);
        ogl2_canvas_free(&overlay_canvas);
        ogl2_canvas_create(&scene_canvas, w, h);
        ogl2_canvas_create(&overlay_canvas, w, h);
        std::fill(canvas_drawn, canvas_drawn + 4, 0);
        drawn_sheet = 0;
    }
    void targets_size(int w, int h)
    {
        ogl2_fbo_resize(&fb, w, h);
        ogl2_target_resize(&scene, w, h, &fb);
        for (RenderTarget& t : samples) ogl2_target_resize(&t, w, h, &fb);
        canvases_make(w, h);
    }
    void gl_make()
    {
        gl_made = true;
        ogl2_framebuffer_create(&fb);
        ogl2_target_create(&scene);
        for (RenderTarget& t : samples) ogl2_target_create(&t);
        targets_size(rect.width, rect.height);
    }
};

Ogl2PlotDisplay::Ogl2PlotDisplay(wxWindow* parent, int delete_on_destroy)
    : Ogl2RenderingContext(parent, wxDefaultPosition, wxDefaultSize), impl_(new Impl)
{
    impl_->delete_on_destroy = delete_on_destroy;
    ogl2_plot_sheet_view_init(&impl_->record);
    ogl2_view_transform_init(&impl_->transform);
    ogl2_display_init(&impl_->mouse, this, &display_ops);
    if (!plot_window) plot_window = this;
    if (hooks->window_created) hooks->window_created(this);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        if (impl_->painting) return;
        impl_->painting = 1;
        paint();
        impl_->painting = 0;
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        int w, h;
        backing_size(&w, &h);
        impl_->rect = ViewRect{0, 0, w, h, h > 0 ? double(w) / h : 1.0};
        if (impl_->gl_made && ogl2_context_make_current(this) == 0) {
            glFinish();
            impl_->targets_size(w, h);
        }
        impl_->dirty = 1;
        Refresh(false);
    });
    ogl2_display_mouse_bind(this, &impl_->mouse, &impl_->rect.height, nullptr);
    ogl2_display_history_buttons_bind(this, [](wxWindow* w, int forward) {
        static_cast<Ogl2PlotDisplay*>(w)->command(forward ? 42123 : 42122);
    });
}

Ogl2PlotDisplay::~Ogl2PlotDisplay()
{
    ogl2_display_destroy(&impl_->mouse);
    if (plot_window == this) plot_window = nullptr;
    if (impl_->gl_made && ogl2_shared_context_make_current() == 0) {
        ogl2_fbo_free(&impl_->fb);
        ogl2_target_free(&impl_->scene);
        for (RenderTarget& t : impl_->samples) ogl2_target_free(&t);
        ogl2_canvas_free(&impl_->scene_canvas);
        ogl2_canvas_free(&impl_->overlay_canvas);
    }
    delete impl_;
}

void Ogl2PlotDisplay::redraw_request(int render)
{
    if (render) impl_->dirty = 1;
    Refresh(false);
}

void Ogl2PlotDisplay::overlay_refresh()
{
    if (impl_->overlay_result || ogl2_view_overlay_needed(model_static(), ViewRef{this, PLOT_VIEW_ID})) Refresh(false);
}

ViewRect* Ogl2PlotDisplay::view_info(int view) { return view == PLOT_VIEW_ID ? &impl_->rect : nullptr; }
PlotSheetView* Ogl2PlotDisplay::sheet_view() { return &impl_->record; }
int Ogl2PlotDisplay::dirty() const { return impl_->dirty; }

int Ogl2PlotDisplay::sheet_view_set(const PlotSheetView* record)
{
    return ogl2_plot_sheet_view_take(model_static(), &impl_->record, &impl_->dirty, record,
                                     ViewRef{this, PLOT_VIEW_ID});
}

void Ogl2PlotDisplay::history_push()
{
    if (hooks->history_push) hooks->history_push(this);
}

int Ogl2PlotDisplay::command(int id)
{
    if (id != 42122 && id != 42123) return 0;
    if (hooks->history_command) hooks->history_command(this, id);
    return 1;
}

int Ogl2PlotDisplay::zoom_percent(ProjectModel* model, double percent)
{
    if (!ogl2_view_action_allowed(ViewRef{this, PLOT_VIEW_ID}, 8)) return -1;
    if (ogl2_plot_view_zoom_window(model, &impl_->record, dpi(), impl_->rect, percent, 1) < 0) return -1;
    impl_->dirty = 1;
    history_push();
    // The zoom shows in every view that draws the plot's scale (the 3-D view's dimensions
    // and texts follow it too).
    model_view_redraw_all(model);
    Refresh(false);
    return 0;
}

int ogl2_plot_view_camera_setup(ViewRef target, double u, double v, double* sheet_x, double* sheet_y,
                                ViewTransform* vt)
{
    // A plot view id names a plot display's window.
    auto* view = target.view == PLOT_VIEW_ID ? static_cast<Ogl2PlotDisplay*>(target.window) : nullptr;
    const ViewRect* rect = view ? view->view_info(PLOT_VIEW_ID) : nullptr;
    const PlotSheetView* shown = view ? view->sheet_view() : nullptr;
    if (!rect || !shown) return -1;
    // The window as the paint fits it: a pick before the first paint lands where it shows.
    PlotSheetView record = *shown;
    ogl2_plot_camera_setup(vt, &record, rect->aspect);
    *sheet_x = record.x0 + (record.x1 - record.x0) * u;
    *sheet_y = record.y0 + (record.y1 - record.y0) * v;
    return 0;
}

int ogl2_plot_view_zoom_percent(ProjectModel* model, double percent)
{
    Ogl2PlotDisplay* view = ogl2_plot_window_get();
    return view ? view->zoom_percent(model, percent) : -1;
}

void Ogl2PlotDisplay::ogl2_plot_display_fill_frame(Ogl2PlotFrame* frame)
{
    Impl& m = *impl_;
    *frame = Ogl2PlotFrame{&binding, &m.fb, &m.scene, {&m.samples[0], &m.samples[1]}, &m.scene_canvas, m.rect,
                           &m.transform, pixel_geometry,
                           ogl2_view_flags_test(nullptr, RENDER_ANTI_ALIASING) ? RENDER_ANTI_ALIASING : 0,
                           m.canvas_drawn};
}

void Ogl2PlotDisplay::movement_set(int moving)
{
    impl_->moving = moving;
    if (!moving && impl_->dirty) Refresh(false);
}

void Ogl2PlotDisplay::paint()
{
    Impl& m = *impl_;
    if (frame_draw() == 0) ogl2_context_present(this);
    if (!m.moved_step) m.dirty = 0;
}

int Ogl2PlotDisplay::frame_draw()
{
    if (ogl2_context_make_current(this) < 0) return -1;
    Impl& m = *impl_;
    ProjectModel* model = model_static();
    if (!m.gl_made) {
        ogl2_window_gl_setup(this);
        m.gl_make();
    }
    const int sheet = m.record.sheet_id ? sheet_index_by_id(model, m.record.sheet_id) : 0;
    glViewport(m.rect.x, m.rect.y, m.rect.width, m.rect.height);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    ogl2_view_transform_init(&m.transform);
    ogl2_plot_camera_setup(&m.transform, &m.record, m.rect.aspect);
    ViewRect moved = {};
    m.moved_step = m.dirty && m.moving && sheet > 0 && m.drawn_sheet == sheet &&
                   ogl2_plot_drawing_moved_rect(m.rect, m.drawn_window, &m.transform, &moved);
    if (m.dirty && !m.moved_step) {
        // The last drawing's texts leave the bitmap.
        int* d = m.canvas_drawn;
        ogl2_canvas_clear_rect(&m.scene_canvas, d[0], d[1], d[2] - d[0], d[3] - d[1]);
        std::fill(d, d + 4, 0);
        // Without a sheet the target is cleared too, or the last project's sheet would stay.
        RenderTargetSave save;
        ogl2_fbo_begin(&binding, &m.fb, &m.scene, &m.rect, 0, 0, &save);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        ogl2_fbo_restore(&binding, &save, 0);
        if (sheet > 0 && hooks->sheet_render) {
            ogl2_canvas_clip_region(&m.scene_canvas, m.rect.x, m.rect.y, m.rect.width, m.rect.height);
            Ogl2PlotFrame frame;
            ogl2_plot_display_fill_frame(&frame);
            hooks->sheet_render(model, &frame, sheet);
        }
        ogl2_canvas_upload_rect(&m.scene_canvas, d[0], d[1], d[2] - d[0], d[3] - d[1]);
        m.drawn_sheet = sheet;
        const ViewTransform& t = m.transform;
        m.drawn_window[0] = t.x0, m.drawn_window[1] = t.x1, m.drawn_window[2] = t.y0, m.drawn_window[3] = t.y1;
    }
    ogl2_fbo_bind(&binding, nullptr, 0);
    glViewport(m.rect.x, m.rect.y, m.rect.width, m.rect.height);
    DisplayRecord display = {};
    display.render_mode = RENDER_MODE_PLOT;
    ogl2_view_background_draw(&display, nullptr, &m.rect, nullptr);
    const int* cd = m.canvas_drawn;
    if (m.moved_step) {
        ogl2_plot_drawing_compose_moved(&m.scene, &m.scene_canvas, cd, m.rect, moved);
    } else {
        ogl2_target_blit(&m.scene, 0, 0, m.rect.width, m.rect.height, 0, 1.0, 1);
        ogl2_canvas_draw_rect(&m.scene_canvas, cd[0], cd[1], cd[2] - cd[0], cd[3] - cd[1]);
    }
    // As in the 3-D window: the last paint's overlay texts go, this paint's are shown. The
    // plot view's overlay is the rubber band of a rectangle pick (the zoom window): the
    // user sees the rectangle the drag encloses.
    int* od = m.overlay_dirty;
    ogl2_canvas_dirty_restart(&m.overlay_canvas, od);
    ogl2_canvas_clip_region(&m.overlay_canvas, m.rect.x, m.rect.y, m.rect.width, m.rect.height);
    m.overlay_result = ogl2_plot_overlay_draw(model, ViewRef{this, PLOT_VIEW_ID}, m.rect, m.transform);
    ogl2_canvas_dirty_show(&m.overlay_canvas, od);
    return 0;
}
