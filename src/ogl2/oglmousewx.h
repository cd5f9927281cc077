// The toolkit's mouse events of a GL window into its Ogl2Display: presses, releases,
// moves, the wheel and leaving, with the capture and the context menu they ask for.
#pragma once

class wxWindow;
struct Ogl2Display;

// Binds the events of window to display. client_height is read at each event (the
// window's height in pixels); context_menu runs at a client point with the event's
// modifiers when the mouse asks for the menu (null: none).
void ogl2_display_mouse_bind(wxWindow* window, Ogl2Display* display, const int* client_height,
                             void (*context_menu)(wxWindow* window, int x, int y, int modifiers));
