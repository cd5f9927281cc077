// The input-session layer as the view windows reach it: presses, releases, drags and
// hovering go to the top session, which may take them. Positions are the view's
// normalised (u, v); modifiers and times as the window reports them.
#pragma once
#include "ogl2/viewref.h"
#include "ui2/insession.h"

// 1 same view or no capture, 2 captured in this view, 3 captured in another view of the
// same window (ref's view is replaced), 0 otherwise. Whether the window holds the mouse
// capture is asked of the toolkit.
int input_capture_state_check(ViewRef* ref);
// 1 when the top session took the press or click.
int input_button_down(ViewRef ref, int button, double u, double v, int modifiers, int time);
int input_button_up(ViewRef ref, int button, double u, double v, int modifiers, int time);
// 1 when the top session took the drag.
int input_drag_start(ViewRef ref, int button, double u, double v, int modifiers, int time);
void input_drag_move(ViewRef ref, double u, double v, int modifiers, int time);
void input_drag_end(ViewRef ref, double u, double v, int modifiers, int button, int time);
void input_hover(ViewRef ref, double u, double v, int modifiers, int time);
// Forgets the last mouse event.
void input_last_event_reset();
// Confirm and cancel, the tracked drag button, the top session and whether a view may
// change are input_session_confirm, input_session_cancel, input_session_tracking_get,
// input_session_top_get and input_view_action_allowed of ui2/insession.h.

// These calls as the view windows' input table (ogl2/oglmouse.h), for the application to
// install at start-up.
struct Ogl2InputOps;
const Ogl2InputOps* input_display_ops();
