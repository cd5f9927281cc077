// The input-session layer as the view windows reach it: presses, releases, drags and
// hovering go to the top session, which may take them.
#pragma once
#include "app/viewref.h"
#include "ui2/insession.h"

// 1 same view or no capture, 2 captured in this view, 3 captured in another view of the
// same window (ref's view is replaced), 0 otherwise.
int input_capture_state_check(ViewRef* ref);
// 1 when the top session took the press or click.
int input_button_down(ViewRef ref, int button, double u, double v, int modifiers, int time);
int input_button_up(ViewRef ref, int button, double u, double v, int modifiers, int time);
// 1 when the top session took the drag.
int input_drag_start(ViewRef ref, int button, double u, double v, int modifiers, int time);
void input_drag_move(ViewRef ref, double u, double v, int modifiers, int time);
void input_drag_end(ViewRef ref, double u, double v, int modifiers, int button, int time);
void input_hover(ViewRef ref, double u, double v, int modifiers, int time);
// 1 when a session existed and was ended.
int input_session_confirm(int code, int value);
int input_session_cancel(int code, int value);
void input_last_event_reset();
// The session layer's tracked drag button (1, 2, 4; 0 none) and top session (null when
// none runs) are input_session_tracking_get and input_session_top_get of ui2/insession.h.
// 1 when the running input session lets the view's content be changed (action kind:
// 1 replace the view, 2 another kind, 4 another window, 8 the window only).
int input_view_action_allowed(ViewRef ref, int action);
