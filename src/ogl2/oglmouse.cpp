/*
 * Turns button, motion and wheel events of a display window into calls on two tables: the window's
 * own operations and those of the input layer, which all displays share through one pointer. A
 * press stores its view, position, modifiers and time in the display; motion past a threshold
 * starts a drag from that stored press, and the release either ends the tracking or counts as a
 * click. The button and motion handlers answer with flags that tell the window to capture or
 * release the pointer or to open a menu. ogl2_display_init must come first, as it supplies the
 * window's operations.
 */
#include "ogl2/oglmouse.h"

#include <cstdlib>
#include <cstring>

namespace {

// What an input layer without a running session answers: the view under the pointer,
// nothing taken, nothing tracked.
const Ogl2InputOps no_session_ops = {
    [](ViewRef*) { return 1; },
    [](ViewRef, int, double, double, int, int) { return 0; },
    [](ViewRef, int, double, double, int, int) { return 0; },
    [](ViewRef, int, double, double, int, int) { return 0; },
    [](ViewRef, double, double, int, int) {},
    [](ViewRef, double, double, int, int, int) {},
    [](ViewRef, double, double, int, int) {},
    [] { return 0; },
    [](int, int) { return 0; },
    [](int, int) { return 0; },
    []() -> void* { return nullptr; },
    [] {},
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};
// Never null, so the required operations are called without a test; only the optional ones are
// checked before use.
const Ogl2InputOps* input = &no_session_ops;

constexpr int kCtrl = 1;
constexpr int kDragDelayMs = 100;
constexpr int kDragLimit = 20;
constexpr int kRightDragFactor = 5;  // a right click in a standard view can still open the menu

// The view under the point with the capture check applied; 0 when the check refuses it.
int view_under(Ogl2DisplayBase* d, int x, int y, ViewRef* r)
{
    r->window = d->self;
    r->view = d->ops->view_at_point(d->self, x, y);
    // The check receives the view by pointer and may alter it, so callers read r only after this
    // call.
    return input->capture_check(r);
}

// Negative view numbers mean that no view lies under the point.
int usable(int capture, const ViewRef& r) { return capture != 0 && r.view >= 0; }

int left_up(Ogl2DisplayBase* d, int x, int y, int modifiers, int time)
{
    ViewRef r;
    int capture = view_under(d, x, y, &r);
    double u, v;
    ogl2_display_point_to_view(d, r.view, x, y, &u, &v);
    int tracking = input->tracking();
    if (tracking == 0) {
        // A click goes to the view and modifiers of the press, but with the release position. It
        // is remembered as the first half of a double click only if neither the press nor the
        // release was taken.
        if (usable(capture, r) && !input->button_up(d->press_target, OGL2_BUTTON_LEFT, u, v, d->press_modifiers, time) &&
            !d->press_taken) {
            // The time of the press is kept, so a double click is measured from press to press.
            d->last_click_time = d->press_time;
            d->has_last_click = 1;
        }
        return OGL2_MOUSE_RELEASE;
    }
    if (tracking == OGL2_BUTTON_LEFT && usable(capture, r)) {
        input->drag_end(r, u, v, modifiers, OGL2_BUTTON_LEFT, time);
        return OGL2_MOUSE_RELEASE;
    }
    // Tracking that belongs to another button, or a point outside the usable views, leaves the
    // tracking running and the pointer captured.
    return 0;
}

int middle_up(Ogl2DisplayBase* d, int x, int y, int modifiers, int time)
{
    ViewRef r;
    int capture = view_under(d, x, y, &r);
    double u, v;
    ogl2_display_point_to_view(d, r.view, x, y, &u, &v);
    // Unlike the left button, the middle one ends the tracking whichever button it belongs to.
    if (input->tracking()) {
        if (!usable(capture, r)) return 0;
        input->drag_end(r, u, v, modifiers, OGL2_BUTTON_MIDDLE, time);
        return OGL2_MOUSE_RELEASE;
    }
    // A middle click that nobody takes acts as a confirmation.
    if (usable(capture, r) && !input->button_up(d->press_target, OGL2_BUTTON_MIDDLE, u, v, d->press_modifiers, time))
        input->confirm(1, 0);
    return OGL2_MOUSE_RELEASE;
}

int right_up(Ogl2DisplayBase* d, int x, int y, int modifiers, int time)
{
    ViewRef r;
    int capture = view_under(d, x, y, &r);
    double u, v;
    ogl2_display_point_to_view(d, r.view, x, y, &u, &v);
    int tracking = input->tracking();
    if (tracking == OGL2_BUTTON_RIGHT) {
        if (!usable(capture, r)) return 0;
        input->drag_end(r, u, v, modifiers, OGL2_BUTTON_RIGHT, time);
        return OGL2_MOUSE_RELEASE;
    }
    // A right click during another button's tracking cancels it.
    if (tracking) {
        input->cancel(256, 0);
        return OGL2_MOUSE_RELEASE;
    }
    if (!usable(capture, r)) return OGL2_MOUSE_RELEASE;
    // Taken from the press, so letting go of Ctrl before the button makes no difference. With Ctrl
    // the input layer is not asked and the menu opens at once.
    int ctrl = d->press_modifiers & kCtrl;
    if (!ctrl && input->button_up(d->press_target, OGL2_BUTTON_RIGHT, u, v, d->press_modifiers, time))
        return OGL2_MOUSE_RELEASE;
    // Without Ctrl the menu opens only when top() reports nothing; otherwise the click cancels.
    if (!input->top() || ctrl) return OGL2_MOUSE_RELEASE | OGL2_MOUSE_CONTEXT_MENU;
    input->cancel(256, 0);
    return OGL2_MOUSE_RELEASE;
}

}  // namespace

const Ogl2InputOps* ogl2_display_input_ops_set(const Ogl2InputOps* ops)
{
    const Ogl2InputOps* old = input;
    // Null brings back the idle table, which keeps the pointer valid once a session has ended.
    input = ops ? ops : &no_session_ops;
    return old;
}

void ogl2_display_last_event_reset() { input->last_event_reset(); }

void ogl2_display_init(Ogl2DisplayBase* display, void* self, const Ogl2DisplayOps* ops)
{
    std::memset(display, 0, sizeof *display);
    display->self = self;
    display->ops = ops;
    // View -2 marks that no press has happened yet, the same value the layout lookup gives for a
    // point outside the window.
    display->press_target = {self, -2};
}

void ogl2_display_point_to_view(const Ogl2DisplayBase* display, int view, int x, int y, double* u, double* v)
{
    // The result is a fraction of the view taken at the pixel's centre, with v counted upwards. In
    // a 100 x 100 view filling the window, pixel (49, 0) gives (0.495, 0.995). No view, or one
    // without area, gives (0, 0).
    const ViewRect* r = view >= 0 ? display->ops->view_rect(display->self, view) : nullptr;
    if (!r || r->width <= 0 || r->height <= 0) {
        *u = *v = 0;
        return;
    }
    *u = (x + 0.5 - r->x) / r->width;
    *v = (display->client_height - y - 1 + 0.5 - r->y) / r->height;
}

double ogl2_display_wheel_steps(int delta)
{
    int a = delta < 0 ? -delta : delta;
    // One event counts for at most one step: 240 gives 1, 60 gives 0.5 and -30 gives -0.25.
    double steps = (a < 120 ? a : 120) / 120.0;
    return delta < 0 ? -steps : steps;
}

int ogl2_display_button_down(Ogl2DisplayBase* d, const Ogl2MouseMetrics* metrics, int button, int x, int y,
                             int modifiers, int time)
{
    ViewRef r;
    int capture = view_under(d, x, y, &r);
    d->pointer_tracked = 1;
    // Stricter than a release: only a capture answer of 1 will do, and a second button is ignored
    // while one is held.
    if (capture != 1 || r.view < 0 || d->button) return 0;
    // The press is stored in full before any operation is called, because those calls can lead to
    // further events that read it.
    d->button = button;
    d->press_target = r;
    d->press_x = x, d->press_y = y;
    d->press_modifiers = modifiers;
    d->press_time = time;
    double u, v;
    ogl2_display_point_to_view(d, r.view, x, y, &u, &v);
    d->press_taken = input->button_down(r, button, u, v, modifiers, time);
    if (button != OGL2_BUTTON_LEFT || d->press_taken) return OGL2_MOUSE_CAPTURE;
    // With a limit of 500 ms, presses at 1000 and 1300 make a pair; a negative difference, from a
    // clock that has jumped back, does not.
    int since = time - d->last_click_time;
    if (d->has_last_click && since >= 0 && since < metrics->double_click_ms) {
        d->has_last_click = 0;  // a third click starts a new pair
        const int taken = d->ops->double_click(d->self, r, modifiers, u, v);
        // Its command may pump the toolkit's loop (an animated view change), where the
        // release of this press arrives and ends the tracking: a capture taken now would
        // hold the pointer with no release left to free it.
        if (d->button != button || d->press_time != time) return 0;
        if (taken) {
            // Forgetting the button makes the coming release a no-op, so it does not count as
            // another click.
            d->button = 0;
            return OGL2_MOUSE_CAPTURE | OGL2_MOUSE_RELEASE;
        }
    }
    return OGL2_MOUSE_CAPTURE;
}

int ogl2_display_button_up(Ogl2DisplayBase* d, int button, int x, int y, int modifiers, int time)
{
    // Also drops a release whose press was refused or whose capture was lost in between.
    if (d->button != button) return 0;
    // Cleared before the handlers run, so events arriving during their calls find no button held.
    d->button = 0;
    switch (button) {
    case OGL2_BUTTON_LEFT: return left_up(d, x, y, modifiers, time);
    case OGL2_BUTTON_MIDDLE: return middle_up(d, x, y, modifiers, time);
    case OGL2_BUTTON_RIGHT: return right_up(d, x, y, modifiers, time);
    default: return OGL2_MOUSE_RELEASE;
    }
}

int ogl2_display_mouse_move(Ogl2DisplayBase* d, const Ogl2MouseMetrics* metrics, int x, int y, int modifiers,
                            int time)
{
    d->pointer_tracked = 1;  // the window asks to hear when the pointer leaves
    ViewRef r;
    int capture = view_under(d, x, y, &r);
    if (capture == 0) return OGL2_MOUSE_REFUSED;
    if (capture == 2 || capture == 3) {
        if (input->capture_cursor) input->capture_cursor(capture);
    }
    if (r.view < 0) return 0;
    double u, v;
    ogl2_display_point_to_view(d, r.view, x, y, &u, &v);
    if (input->autoscroll_on) input->autoscroll_on();
    // Once tracking runs, the threshold below no longer matters and moves go straight to the input
    // layer.
    if (input->tracking()) {
        if (input->drag_autopan) input->drag_autopan(r, u, v);
        input->drag_move(r, u, v, modifiers, time);
        d->ops->redraw_view(d->self, r.view);
        return 0;
    }
    if (d->button) {
        int cx = std::abs(metrics->drag_cx), cy = std::abs(metrics->drag_cy);
        // The system's drag distance is limited to 20 pixels, then widened for the right button in
        // view kinds 1 to 3 of either sign: 4 becomes 20, and 30 becomes 100.
        cx = cx < kDragLimit ? cx : kDragLimit;
        cy = cy < kDragLimit ? cy : kDragLimit;
        if (d->button == OGL2_BUTTON_RIGHT && d->ops->view_kind) {
            int kind = d->ops->view_kind(d->self, r.view);
            if (kind != 0 && kind >= -3 && kind <= 3) cx *= kRightDragFactor, cy *= kRightDragFactor;
        }
        int dx = std::abs(x - d->press_x), dy = std::abs(y - d->press_y);
        // Both conditions must hold. With a threshold of 4, a move of 5 pixels starts a drag only
        // from 101 ms after the press, so a quick shaky click stays a click.
        if ((dx > cx || dy > cy) && time - d->press_time > kDragDelayMs) {
            double pu, pv;
            // Converted in the view of the press, which may differ from the view now under the
            // pointer.
            ogl2_display_point_to_view(d, d->press_target.view, d->press_x, d->press_y, &pu, &pv);
            int taken = input->drag_start(d->press_target, d->button, pu, pv, modifiers, d->press_time);
            // The window's own drag starts at the press; the pointer may be far past the
            // threshold already (one motion event can cover any distance).
            if (!taken && input->pointer_set) input->pointer_set(r, u, v, modifiers);
            // The window is offered the drag only after the input layer has declined. If it
            // declines too, the move counts as hovering and the next one tries again.
            if (!taken) taken = d->ops->drag(d->self, d->press_target, d->button, d->press_modifiers, pu, pv);
            if (taken) {
                d->ops->redraw_view(d->self, r.view);
                return 0;
            }
        }
    }
    input->hover(r, u, v, modifiers, time);
    d->ops->redraw_view(d->self, r.view);
    return 0;
}

int ogl2_display_wheel(Ogl2DisplayBase* d, int x, int y, int delta, int modifiers)
{
    // The wheel is ignored while a button is held or a middle-button drag is tracked.
    if (d->button || input->tracking() == OGL2_BUTTON_MIDDLE) return 0;
    ViewRef r;
    int capture = view_under(d, x, y, &r);
    if (!usable(capture, r)) return 0;
    double u, v;
    ogl2_display_point_to_view(d, r.view, x, y, &u, &v);
    d->ops->wheel(d->self, r, u, v, ogl2_display_wheel_steps(delta), modifiers);
    return 1;
}

void ogl2_display_capture_lost(Ogl2DisplayBase* display)
{
    // Only the held button is forgotten; tracking in the input layer is not ended here.
    display->button = 0;
}

void ogl2_display_mouse_leave(Ogl2DisplayBase* display)
{
    // Acts once per visit: a press or a move sets the flag again.
    if (!display->pointer_tracked) return;
    display->pointer_tracked = 0;
    display->button = 0;
    input->last_event_reset();
    if (display->ops->repaint_all) display->ops->repaint_all(display->self);
}

void ogl2_display_destroy(Ogl2DisplayBase* display)
{
    if (input->window_destroyed) input->window_destroyed(display->self);
}

int ogl2_proj_display_view_at_point(int layout, const ViewRect* rects, int width, int height, int x, int y)
{
    if (x < 0 || y < 0 || x >= width || y >= height) return -2;
    // Only layout 2 is divided; any other layout is a single view 0.
    if (layout != 2) return 0;
    // The rectangles count y from the bottom, so the pointer's y is flipped first. Views 1 and 2
    // form the left column and 4 and 3 the right one, lower view first. With height 100,
    // rects[1].height 48 and rects[2].y 52, a left-hand y of 99 gives view 1, 50 gives the gap
    // (-1) and 10 gives view 2.
    int yb = height - y - 1;
    if (x < rects[1].width) return yb < rects[1].height ? 1 : yb < rects[2].y ? -1 : 2;
    if (x < rects[4].x) return -1;
    return yb < rects[4].height ? 4 : yb < rects[3].y ? -1 : 3;
}
