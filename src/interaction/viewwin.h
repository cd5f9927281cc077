// The view windows as the rest of the program sees them: one interface per window (the
// 3-D view with its single or quad layout, the plot view with its sheet view), reached
// through the window handle that a ViewRef carries. Every operation is synchronous on
// the UI thread; pointers answered stay valid until the next layout change.
#pragma once
#include <cstdint>

#include "ogl2/viewref.h"

struct DisplayRecord;
struct ViewRecord;
struct ViewTransform;
struct ViewAxes;
struct ViewRect;

// The window operations by number, for the places that name them so.
enum ViewMessage : int {
    WM_OGL2_DIRTY = 32772,
    WM_OGL2_DISPLAY_RECORD = 32773,
    WM_OGL2_VIEW_INFO = 32774,
    WM_OGL2_VIEW_RECORD = 32775,
    WM_OGL2_VIEW_TRANSFORM = 32776,
    WM_OGL2_VIEW_AXES = 32777,
    WM_OGL2_POINT_TO_VIEW = 32778,
    WM_OGL2_SET_RECORDS = 32779,
    WM_OGL2_HISTORY_PUSH = 32780,
    WM_OGL2_SET_RECORD = 32781,
    WM_OGL2_VALID_VIEW = 32782,
    WM_OGL2_IS_QUAD = 32783,
    WM_OGL2_VIEW_KIND = 32784,
    WM_OGL2_SHEET_VIEW = 32785,
    WM_OGL2_SET_SHEET_VIEW = 32786,
};

// Window commands of the history.
enum : int {
    VIEW_CMD_HISTORY_BACK = 41916,
    VIEW_CMD_HISTORY_NEXT = 41917,
    SHEET_CMD_HISTORY_BACK = 42122,
    SHEET_CMD_HISTORY_NEXT = 42123,
};

enum : int32_t { VIEW_SHEET = 0x40000000, VIEW_NONE = -2 };
inline constexpr int VIEW_DIRTY_ALL = (int)0x8fffffff;

class ViewWindow {
public:
    virtual ~ViewWindow() = default;
    // Dirty bits: 1 << view renders that view again; VIEW_DIRTY_ALL everything; 0 only
    // repaints the overlay.
    virtual void mark_dirty(int bits) = 0;
    virtual DisplayRecord* display_record() = 0;
    // Slots 0..4 whatever the layout; null above 4.
    virtual ViewRect* view_info(int view) = 0;
    // Null for a view the layout lacks.
    virtual ViewRecord* view_record(int view) = 0;
    virtual ViewTransform* view_transform(int view) = 0;
    virtual ViewAxes* view_axes(int view) = 0;
    // A client point (x, y down) to the view's normalised coordinates, in place; 1.
    virtual int point_to_view(int view, double* point) = 0;
    // Layout 1 single, 2 quad, 0 the other one; records [0] single, [1..4] quad.
    // 1, or -2 refused (nothing changed).
    virtual int set_records(int layout, const ViewRecord* records) = 0;
    virtual void history_push() = 0;
    // 1, or -1 for a bad view or a refused change.
    virtual int set_record(int view, const ViewRecord* record) = 0;
    virtual int valid_view(int view) = 0;
    virtual int is_quad() = 0;
    virtual int view_kind(int view) = 0;
    // The plot window's sheet view record and its setter; the 3-D window has none.
    virtual void* sheet_view() { return nullptr; }
    virtual int set_sheet_view(const void*) { return -1; }
    // Window commands (the history steps); the command's result, -1 unknown.
    virtual int command(int) { return -1; }
    // Repaints pending changes at once.
    virtual void update_now() {}
    // Seconds per frame of the monitor that shows the window.
    virtual double frame_period() { return 1.0 / 60; }
};

class wxWindow;

// Window handles to their interface. A handle may be the interface itself.
void view_window_bind(void* handle, ViewWindow* window);
void view_window_unbind(void* handle);
ViewWindow* view_window_of(void* handle);
// Binds a toolkit window to its interface (which it then owns) and registers it for
// redraw broadcasts; both go, and the interface is deleted, when the window is destroyed.
ViewWindow* view_window_attach(wxWindow* handle, ViewWindow* window);
// Registers a window that shows no view (the group tree) for the redraw broadcasts: a
// broadcast repaints it, a refresh paints it at once.
void view_window_attach_repaint(wxWindow* handle);

// The main 3-D view: what a test installed, else the main frame's window (its interface
// is made on first use). Null without one.
ViewWindow* main_view_window();
void* ui2_main_view_hwnd_get();
// Tests: a window that stands for the main view (null: the real one again).
void main_view_window_override(void* handle);
