#include "interaction/viewwin.h"

#include "interaction/viewmsg.h"
#include "interaction/viewproj.h"
#include "ogl2/oglprojdisp.h"

#include <wx/window.h>

#include <vector>

namespace {

struct Binding {
    void* handle;
    ViewWindow* window;
};

std::vector<Binding>& bindings()
{
    static std::vector<Binding> list;
    return list;
}

void* main_override = nullptr;
bool main_override_set = false;

}  // namespace

void view_window_bind(void* handle, ViewWindow* window)
{
    for (Binding& b : bindings())
        if (b.handle == handle) {
            b.window = window;
            return;
        }
    bindings().push_back({handle, window});
}

void view_window_unbind(void* handle)
{
    auto& list = bindings();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].handle == handle) {
            list.erase(list.begin() + (long)i);
            return;
        }
}

ViewWindow* view_window_of(void* handle)
{
    if (!handle) return nullptr;
    for (const Binding& b : bindings())
        if (b.handle == handle) return b.window;
    return nullptr;
}

void* ui2_main_view_hwnd_get()
{
    if (main_override_set) return main_override;
    Ogl2ProjDisplay* display = ogl2_main_view_get();
    if (display && !view_window_of(display)) view_proj_window_attach(display);
    return display;
}

ViewWindow* main_view_window() { return view_window_of(ui2_main_view_hwnd_get()); }

void main_view_window_override(void* handle)
{
    main_override = handle;
    main_override_set = handle != nullptr;
}

namespace {

// A window without views: it answers no view and only repaints.
class RepaintOnlyWindow : public ViewWindow {
public:
    explicit RepaintOnlyWindow(wxWindow* w) : w_(w) {}
    void mark_dirty(int) override { w_->Refresh(); }
    DisplayRecord* display_record() override { return nullptr; }
    ViewRect* view_info(int) override { return nullptr; }
    ViewRecord* view_record(int) override { return nullptr; }
    ViewTransform* view_transform(int) override { return nullptr; }
    ViewAxes* view_axes(int) override { return nullptr; }
    int point_to_view(int, double*) override { return 0; }
    int set_records(int, const ViewRecord*) override { return -2; }
    void history_push() override {}
    int set_record(int, const ViewRecord*) override { return -1; }
    int valid_view(int) override { return 0; }
    int is_quad() override { return 0; }
    int view_kind(int) override { return 0; }
    void update_now() override { w_->Update(); }

private:
    wxWindow* w_;
};

}  // namespace

void view_window_attach_repaint(wxWindow* handle) { view_window_attach(handle, new RepaintOnlyWindow(handle)); }

ViewWindow* view_window_attach(wxWindow* handle, ViewWindow* window)
{
    view_window_bind(handle, window);
    view_window_register(handle);
    handle->Bind(wxEVT_DESTROY, [handle, window](wxWindowDestroyEvent& e) {
        e.Skip();
        if (e.GetEventObject() != handle) return;
        view_window_unregister(handle);
        view_window_unbind(handle);
        delete window;
    });
    return window;
}
