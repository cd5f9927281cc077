// The toolkit's side of the input sessions: the shape each cursor kind shows, and the
// modifier bits the sessions read from the toolkit's mouse and key events.
#pragma once
#include <cstdint>

class wxCursor;
class wxKeyboardState;

// The cursor of a kind: 0 none, 1 arrow, 2 wait, 3 cross, 4 west-east, 5 north-south,
// 7 no entry, 8 north-east/south-west, 9 north-west/south-east, 25 I-beam; 10 the program's
// bitmap cursor 401 and 11 to 20 its bitmap cursors 329 to 338. Any other kind, and a
// bitmap cursor that cannot be made, hides the cursor.
wxCursor input_cursor_of_kind(int kind);
// Shows the kind's cursor (the sessions' cursor hook).
void input_cursor_shape_set(int kind);
// 1 Ctrl, 2 Shift, 4 Alt, as held during the event.
uint32_t input_mouse_modifiers(const wxKeyboardState& state);
