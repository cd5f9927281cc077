/*
 * Adapts a plot display to the ViewWindow interface, so that the shared view helpers and history
 * commands work on its single sheet view. Attaching creates the adapter, the display's hooks then
 * find it again by handle, and each push or step works on the history it holds. Calls meant for
 * 3-D views answer null, 0 or a negative code.
 */
#include "interaction/viewplot.h"

#include "interaction/viewhist.h"
#include "interaction/viewmsg.h"
#include "interaction/viewwin.h"
#include "ogl2/oglplotdisp.h"


namespace {

// The sheet view is the one view; the 3-D records, transforms and axes do not exist here.
class PlotViewWindow final : public ViewWindow {
public:
    explicit PlotViewWindow(Ogl2PlotDisplay* display) : display_(display) { view_history_init(&history_, 128); }
    // Frees the history alone; the display is borrowed and must outlive the adapter's use of it.
    ~PlotViewWindow() override { view_history_free(&history_); }

    void mark_dirty(int bits) override { display_->redraw_request(bits); }
    DisplayRecord* display_record() override { return nullptr; }
    ViewRect* view_info(int view) override { return display_->view_info(view); }
    ViewRecord* view_record(int) override { return nullptr; }
    ViewTransform* view_transform(int) override { return nullptr; }
    ViewAxes* view_axes(int) override { return nullptr; }
    int point_to_view(int, double*) override { return 0; }
    // -2 is the code by which the history functions report that a window refused an entry.
    int set_records(int, const ViewRecord*) override { return -2; }
    void history_push() override
    {
        sheet_history_push_current(&history_, display_->sheet_view(), sizeof(PlotSheetView));
    }
    int set_record(int, const ViewRecord*) override { return -1; }
    int valid_view(int view) override { return view == VIEW_SHEET; }
    int is_quad() override { return 0; }
    int view_kind(int) override { return 0; }
    void* sheet_view() override { return display_->sheet_view(); }
    // A history step asks for its own repaint.
    int set_sheet_view(const void* record) override
    {
        const int rc = display_->sheet_view_set(static_cast<const PlotSheetView*>(record));
        // Only a result of 1 asks for a repaint; any other code goes back to the caller without
        // one.
        if (rc == 1) display_->redraw_request(1);
        return rc;
    }
    int command(int id) override
    {
        if (id == SHEET_CMD_HISTORY_BACK) return sheet_history_back_cmd(&history_, this);
        if (id == SHEET_CMD_HISTORY_NEXT) return sheet_history_next_cmd(&history_, this);
        // Unknown ids share -1 with a history step that had nowhere to go.
        return -1;
    }
    void update_now() override { display_->Update(); }

private:
    Ogl2PlotDisplay* display_;
    ViewHistory history_;
};

}  // namespace

ViewWindow* view_plot_window_attach(Ogl2PlotDisplay* display)
{
    // Attaching the same display again returns the existing adapter, which keeps its history.
    if (ViewWindow* known = view_window_of(display)) return known;
    return view_window_attach(display, new PlotViewWindow(display));
}

void view_plot_hooks_fill(Ogl2PlotHooks* hooks)
{
    hooks->window_created = [](Ogl2PlotDisplay* window) { view_plot_window_attach(window); };
    hooks->history_push = [](Ogl2PlotDisplay* window) {
        if (ViewWindow* w = view_window_of(window)) w->history_push();
    };
    // The window is looked up at each call, so a display with no adapter gets -1 here and is
    // skipped by the push above.
    hooks->history_command = [](Ogl2PlotDisplay* window, int id) {
        ViewWindow* w = view_window_of(window);
        return w ? w->command(id) : -1;
    };
}
