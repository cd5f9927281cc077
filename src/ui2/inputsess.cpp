/*
 * Fits the session layer's functions to the signatures of the view windows' input table. Views
 * come in by value with signed integers and are passed on as pointers with unsigned ones. The
 * table is a single static object, so the pointer handed out stays valid for the whole run.
 */
#include "ui2/inputsess.h"

#include "ogl2/oglmouse.h"

#include <wx/app.h>
#include <wx/window.h>

// A null window counts as not captured: GetCapture also returns null when nothing holds the mouse,
// and the two would compare equal.
int input_capture_state_check(ViewRef* ref)
{
    // Compared as handles only: a view window's handle is its toolkit window.
    const int captured = ref->window && static_cast<void*>(wxWindow::GetCapture()) == ref->window;
    return input_capture_state_check(ref, captured);
}

int input_button_down(ViewRef ref, int button, double u, double v, int modifiers, int time)
{
    return input_on_button_down(&ref, uint32_t(button), u, v, uint32_t(modifiers), uint32_t(time));
}

int input_button_up(ViewRef ref, int button, double u, double v, int modifiers, int time)
{
    return input_on_button_up_click(&ref, uint32_t(button), u, v, uint32_t(modifiers), uint32_t(time));
}

int input_drag_start(ViewRef ref, int button, double u, double v, int modifiers, int time)
{
    return input_on_drag_move_check(&ref, uint32_t(button), u, v, uint32_t(modifiers), uint32_t(time));
}

void input_drag_move(ViewRef ref, double u, double v, int modifiers, int time)
{
    input_on_drag_move(&ref, u, v, uint32_t(modifiers), uint32_t(time));
}

void input_drag_end(ViewRef, double u, double v, int modifiers, int button, int time)
{
    // The view is not passed on, because the session remembers the target its drag began with.
    input_on_drag_end(u, v, uint32_t(modifiers), uint32_t(button), uint32_t(time));
}

void input_hover(ViewRef ref, double u, double v, int modifiers, int time)
{
    input_on_hover(&ref, u, v, uint32_t(modifiers), uint32_t(time));
}

void input_last_event_reset() { input_last_mouse_clear(); }

const Ogl2InputOps* input_display_ops()
{
    // The entries are matched by position, so their order has to follow the fields of the table.
    static const Ogl2InputOps ops = {
        input_capture_state_check,
        input_button_down,
        input_button_up,
        input_drag_start,
        input_drag_move,
        input_drag_end,
        input_hover,
        [] { return int(input_session_tracking_get()); },
        [](int code, int value) { return input_session_confirm(uint32_t(code), uint32_t(value)); },
        [](int code, int value) { return input_session_cancel(uint32_t(code), uint32_t(value)); },
        []() -> void* { return input_session_top_get(); },
        input_last_event_reset,
        [](ViewRef ref, double u, double v, int modifiers) { input_last_mouse_set(&ref, u, v, uint32_t(modifiers)); },
        [] {
            if (wxTheApp && wxTheApp->IsActive()) input_autoscroll_state(1);
        },
        [](ViewRef, double u, double v) {
            // The pan goes to the drag's target, not to the view passed in. Asking for the elapsed
            // time also restarts its clock, so it is asked once per pan.
            const InputHooks* hooks = input_hooks();
            if (!hooks->view_edge_autopan) return;
            ViewRef target;
            input_drag_target_get(&target);
            hooks->view_edge_autopan(&target, u, v, input_autoscroll_elapsed());
        },
        [](int state) {
            if (state == 2) input_cursor_reapply();
            else if (const InputHooks* hooks = input_hooks(); hooks->cursor_shape_set) hooks->cursor_shape_set(1);
        },
        input_window_destroyed,
    };
    return &ops;
}
