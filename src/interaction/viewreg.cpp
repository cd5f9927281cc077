// The windows that take redraw broadcasts, the broadcasts, and the cursor label.
#include "interaction/viewmsg.h"

#include "model/prompt.h"
#include "core/memheap.h"
#include "interaction/plotzoom.h"
#include "interaction/viewnav.h"
#include "interaction/viewwin.h"
#include "model/edgetab.h"
#include "model/model.h"
#include "model/options.h"
#include "model/partvis.h"
#include "model/pointtab.h"
#include "ui2/framemode.h"
#include "ui2/insession.h"

#include <cstring>

namespace {

struct Registry {
    void** items;
    int32_t count;
    int32_t capacity;
} registry;

int label_on = 0;
char16_t label_text[256];

void label_repaint()
{
    ViewRef target;
    input_drag_target_get(&target);
    view_invalidate(target, 0);
}

void broadcast_dirty()
{
    ui2_main_view_hwnd_get();  // the main view takes part from its first broadcast on
    for (int i = 0; i < registry.count; ++i)
        if (ViewWindow* w = view_window_of(registry.items[i])) w->mark_dirty(VIEW_DIRTY_ALL);
    app_main_view_invalidate();
}

}  // namespace

int view_window_register(void* window)
{
    if (registry.count == registry.capacity) {
        const int capacity = registry.capacity ? registry.capacity * 2 : 16;
        void* grown = mem_heap_realloc(registry.items, sizeof(void*) * (size_t)capacity);
        if (!grown) return -1;
        registry.items = static_cast<void**>(grown);
        registry.capacity = capacity;
    }
    registry.items[registry.count++] = window;
    return 0;
}

void view_window_unregister(void* window)
{
    int kept = 0;
    for (int i = 0; i < registry.count; ++i)
        if (registry.items[i] != window) registry.items[kept++] = registry.items[i];
    registry.count = kept;
    if (!kept) view_window_registry_free();
}

void view_window_registry_free()
{
    mem_heap_free(registry.items);
    registry = Registry{};
}

int view_window_registry_count(int* capacity)
{
    if (capacity) *capacity = registry.capacity;
    return registry.count;
}

void* view_window_registry_at(int i) { return i >= 0 && i < registry.count ? registry.items[i] : nullptr; }

void view_redraw_all(ProjectModel* model)
{
    // A model made only of points would show nothing without them.
    if (model && model_edge_count(model) == 0 && model_point_count(model) > 0 && !ui2_view_points_shown())
        ui2_view_points_set(1);
    broadcast_dirty();
}

void view_redraw_all() { view_redraw_all(model_static()); }

void view_invalidate_all() { broadcast_dirty(); }

void view_refresh_all()
{
    ui2_main_view_hwnd_get();
    for (int i = 0; i < registry.count; ++i)
        if (ViewWindow* w = view_window_of(registry.items[i])) w->update_now();
}

int view_cursor_label_set(int on)
{
    const int previous = label_on;
    label_on = on ? 1 : 0;
    label_repaint();
    return previous;
}

void view_cursor_label_text_set(const char16_t* text)
{
    label_on = 1;
    label_repaint();
    int n = 0;
    if (text)
        for (; n < 255 && text[n]; ++n) label_text[n] = text[n];
    label_text[n] = 0;
    label_repaint();
}

void view_cursor_label_clear()
{
    label_text[0] = 0;
    label_repaint();
}

int view_cursor_label_shown() { return label_on; }

void view_cursor_label_text_copy(char16_t* dst) { std::memcpy(dst, label_text, sizeof label_text); }

// After admission the command's class picks the workspace it runs in: general commands
// and model-view commands go back to the model view, plot commands show the album.
void view_workspace_for_class(int cls)
{
    Ui2MainFrame* frame = ui2_main_frame_get();
    if (!frame) return;
    const int mode = ui2_frame_mode_get(frame);
    ProjectModel* model = model_static();
    if ((cls == 1 && mode != 1) || (cls == 4 && mode != 1 && mode != 2 && mode != 3)) {
        model_display_mode_set(model, 1, 0);
        opt_menu_keep_set(model, 0);
    } else if ((cls == 8 || cls == 16) && mode != 2) {
        plot_album_show_sheet(model, 0);
    }
}

void view_input_hooks_fill(InputHooks* hooks)
{
    hooks->workspace_for_class = view_workspace_for_class;
    hooks->view_ref_kind = [](const ViewRef* ref) { return view_ref_kind(*ref); };
    hooks->view_refresh_all = view_refresh_all;
    hooks->view_invalidate = [](const ViewRef* ref) { view_invalidate(*ref, 0); };
    hooks->view_edge_autopan = [](const ViewRef* ref, double x, double y, double dt) {
        view_edge_autopan(*ref, x, y, dt);
    };
    hooks->view_point_to_view = [](const ViewRef* ref, double* point) { return view_ref_point_to_view(*ref, point); };
}
