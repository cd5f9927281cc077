// The toolkit's mouse events of a GL window into its Ogl2DisplayBase: presses, releases,
// moves, the wheel and leaving, with the capture and the context menu they ask for.
#pragma once

#include "ogl2/oglmouse.h"

class wxWindow;

// The desktop's double-click time and drag thresholds, as the window's events are read with.
Ogl2MouseMetrics ogl2_display_metrics(wxWindow* window);

// Binds the events of window to display. client_height is read at each event (the
// window's height in pixels); context_menu runs at a client point with the event's
// modifiers when the mouse asks for the menu (null: none).
void ogl2_display_mouse_bind(wxWindow* window, Ogl2DisplayBase* display, const int* client_height,
                             void (*context_menu)(wxWindow* window, int x, int y, int modifiers));

// The mouse's back and forward side buttons step the window's own view history: step
// runs with the window and 0 for back, 1 for forward.
void ogl2_display_history_buttons_bind(wxWindow* window, void (*step)(wxWindow* window, int forward));
