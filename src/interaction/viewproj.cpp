#include "interaction/viewproj.h"

#include "interaction/viewhist.h"
#include "interaction/viewmsg.h"
#include "interaction/viewnav.h"
#include "interaction/viewwin.h"
#include "ogl2/oglprojdisp.h"
#include "ogl2/oglprojview.h"
#include "ogl2/viewhook.h"


namespace {

class ProjViewWindow final : public ViewWindow {
public:
    explicit ProjViewWindow(Ogl2ProjDisplay* display) : display_(display) { view_history_init(&history_, 128); }
    ~ProjViewWindow() override { view_history_free(&history_); }

    void mark_dirty(int bits) override { display_->redraw_request(bits); }
    DisplayRecord* display_record() override { return display_->display_record(); }
    ViewRect* view_info(int view) override { return const_cast<ViewRect*>(display_->view_info(view)); }
    ViewRecord* view_record(int view) override { return display_->view_record(view); }
    ViewTransform* view_transform(int view) override { return display_->view_transform(view); }
    ViewAxes* view_axes(int view) override { return display_->view_axes(view); }
    int point_to_view(int view, double* point) override { return display_->point_to_view(view, point); }
    int set_records(int layout, const ViewRecord* records) override
    {
        const int rc = display_->layout_set(layout, records);
        if (rc > 0) display_->redraw_request(VIEW_DIRTY_ALL);
        return rc;
    }
    void history_push() override
    {
        ProjDisplayState* s = display_->state();
        view_history_push_current(&history_, s->layout, s->records);
    }
    int set_record(int view, const ViewRecord* record) override { return display_->record_set(view, record); }
    int valid_view(int view) override { return display_->view_valid(view); }
    int is_quad() override { return display_->is_quad(); }
    int view_kind(int view) override { return display_->view_kind(view); }
    int command(int id) override
    {
        if (id == VIEW_CMD_HISTORY_BACK) return view_history_back_cmd(&history_, this);
        if (id == VIEW_CMD_HISTORY_NEXT) return view_history_next_cmd(&history_, this);
        return -1;
    }
    void update_now() override { display_->Update(); }
    double frame_period() override { return view_frame_period(static_cast<wxWindow*>(display_)); }

private:
    Ogl2ProjDisplay* display_;
    ViewHistory history_;
};

}  // namespace

ViewWindow* view_proj_window_attach(Ogl2ProjDisplay* display)
{
    if (ViewWindow* known = view_window_of(display)) return known;
    return view_window_attach(display, new ProjViewWindow(display));
}

const Ogl2ViewHooks* view_proj_hooks()
{
    static const Ogl2ViewHooks hooks = {
        nav_mouse_drag,
        nav_wheel_zoom,
        [](Ogl2ProjDisplay* window) { view_proj_window_attach(window); },
        ui2_view_marked_present,
        [](Ogl2ProjDisplay* window, int id) {
            ViewWindow* w = view_window_of(window);
            return w ? w->command(id) : -1;
        },
    };
    return &hooks;
}
