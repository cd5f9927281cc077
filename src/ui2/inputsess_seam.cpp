// Stand-in until the input sessions land: no session runs, nothing is taken.
#include "ui2/inputsess.h"

// The answer 1 is also what the session layer gives when no drag runs, so the views carry on as
// usual.
int input_capture_state_check(ViewRef*) { return 1; }
// 0 reports the press as not taken, the same result as with an empty session stack.
int input_button_down(ViewRef, int, double, double, int, int) { return 0; }
int input_button_up(ViewRef, int, double, double, int, int) { return 0; }
int input_drag_start(ViewRef, int, double, double, int, int) { return 0; }
void input_drag_move(ViewRef, double, double, int, int) {}
void input_drag_end(ViewRef, double, double, int, int, int) {}
void input_hover(ViewRef, double, double, int, int) {}
int input_session_confirm(int, int) { return 0; }
int input_session_cancel(int, int) { return 0; }
void input_last_event_reset() {}
int input_view_action_allowed(ViewRef, int) { return 1; }
