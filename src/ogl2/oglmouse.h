// Mouse input of the GL view windows as plain functions on a plain record: the wx
// window feeds events in and applies the returned actions (capture, context menu).
// Presses, releases, drags, hovering and the wheel go to the input sessions first;
// what no session takes goes to the window's own navigation operations.
#pragma once

#include "geometry/oglrect.h"
#include "ogl2/viewref.h"

// The window's own operations; self is the window.
struct Ogl2DisplayOps {
    int (*view_at_point)(void* self, int x, int y);        // view id, -1 split bar, -2 outside
    const ViewRect* (*view_rect)(void* self, int view);     // null when the view has none
    int (*drag)(void* self, ViewRef target, int button, int modifiers, double u, double v);
    void (*redraw_view)(void* self, int view);
    int (*wheel)(void* self, ViewRef target, double u, double v, double steps, int modifiers);
    int (*double_click)(void* self, ViewRef target, int modifiers, double u, double v);
    int (*view_kind)(void* self, int view);                 // kind of the view's record, 0 unknown
    void (*repaint_all)(void* self);                        // null: nothing
};

// The input-session calls, as a table.
// Installed by the application at start-up (app/appstart.cpp) with ui2/inputsess.cpp's table;
// tests install their own.
struct Ogl2InputOps {
    int (*capture_check)(ViewRef* ref);
    int (*button_down)(ViewRef ref, int button, double u, double v, int modifiers, int time);
    int (*button_up)(ViewRef ref, int button, double u, double v, int modifiers, int time);
    int (*drag_start)(ViewRef ref, int button, double u, double v, int modifiers, int time);
    void (*drag_move)(ViewRef ref, double u, double v, int modifiers, int time);
    void (*drag_end)(ViewRef ref, double u, double v, int modifiers, int button, int time);
    void (*hover)(ViewRef ref, double u, double v, int modifiers, int time);
    int (*tracking)();
    int (*confirm)(int code, int value);
    int (*cancel)(int code, int value);
    void* (*top)();
    void (*last_event_reset)();
    // Where the pointer is now (the press point a drag start reports lies behind it).
    void (*pointer_set)(ViewRef ref, double u, double v, int modifiers);
    // The drag auto-repeat on while the application is active.
    void (*autoscroll_on)();
    // Pans the drag's view when (u, v) lies outside it, by the time since the last pan.
    void (*drag_autopan)(ViewRef ref, double u, double v);
    // The cursor of a capture state: 2 the input cursor, 3 the arrow.
    void (*capture_cursor)(int state);
    // The window goes: the sessions aimed at it are cancelled.
    void (*window_destroyed)(void* window);
};
// Returns the previous table; null restores the default, which answers as an input layer
// without a running session does.
const Ogl2InputOps* ogl2_display_input_ops_set(const Ogl2InputOps* ops);
// Forgets the last mouse event of the input layer (the window changed size).
void ogl2_display_last_event_reset();

// System metrics the window passes in (from the toolkit).
struct Ogl2MouseMetrics {
    int double_click_ms;
    int drag_cx, drag_cy;  // drag thresholds in pixels
};

enum Ogl2MouseAction {
    OGL2_MOUSE_CAPTURE = 1,
    OGL2_MOUSE_RELEASE = 2,
    OGL2_MOUSE_CONTEXT_MENU = 4,  // at the client point of the event
    OGL2_MOUSE_REFUSED = 8,       // the capture check refused the view: the "no" cursor
};

enum Ogl2MouseButton { OGL2_BUTTON_LEFT = 1, OGL2_BUTTON_MIDDLE = 2, OGL2_BUTTON_RIGHT = 4 };

struct Ogl2DisplayBase {
    void* self;
    const Ogl2DisplayOps* ops;
    int client_height;
    // Mouse state: one tracked button at a time.
    int button;
    ViewRef press_target;
    int press_x, press_y;
    int press_modifiers;
    int press_time;
    int press_taken;      // a session took the press
    int last_click_time;  // press time of the last left click no session took
    int has_last_click;
    // The pointer moved or pressed in the window since it last left: only then is a leave
    // one the window asked for. The toolkit also reports leaves of a pointer that never
    // moved, as the window's first layout slides it away from under a resting pointer.
    int pointer_tracked;
};

void ogl2_display_init(Ogl2DisplayBase* display, void* self, const Ogl2DisplayOps* ops);
// Normalised coordinates of a client point (y down) in a view: pixel centres, v upwards;
// (0, 0) for a view without a rectangle.
void ogl2_display_point_to_view(const Ogl2DisplayBase* display, int view, int x, int y, double* u, double* v);
// Notches of a wheel delta: sign x min(|delta|, 120) / 120.
double ogl2_display_wheel_steps(int delta);

// Each returns Ogl2MouseAction bits for the window to apply.
int ogl2_display_button_down(Ogl2DisplayBase* display, const Ogl2MouseMetrics* metrics, int button, int x, int y,
                             int modifiers, int time);
int ogl2_display_button_up(Ogl2DisplayBase* display, int button, int x, int y, int modifiers, int time);
int ogl2_display_mouse_move(Ogl2DisplayBase* display, const Ogl2MouseMetrics* metrics, int x, int y, int modifiers,
                            int time);
// 1 when the wheel reached the window's operation.
int ogl2_display_wheel(Ogl2DisplayBase* display, int x, int y, int delta, int modifiers);
// The cursor left the window or another window took the capture: the button is dropped.
// Leaving also repaints the whole window (the overlay drew at the last cursor position);
// a leave without a move or press in the window since the last one does nothing.
void ogl2_display_mouse_leave(Ogl2DisplayBase* display);
void ogl2_display_capture_lost(Ogl2DisplayBase* display);
// The window is being destroyed.
void ogl2_display_destroy(Ogl2DisplayBase* display);

// View under a client point (y down) of the 3-D window's layout (1 single, 2 quad).
int ogl2_proj_display_view_at_point(int layout, const ViewRect* rects, int width, int height, int x, int y);
