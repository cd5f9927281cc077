// The 3-D view window behind the view interface: its records, layout and flags, and the
// view history it keeps.
#pragma once

class Ogl2ProjDisplay;
class ViewWindow;

// Makes the window's interface, binds it to the window and registers the window for
// redraw broadcasts; all of it goes when the window is destroyed.
ViewWindow* view_proj_window_attach(Ogl2ProjDisplay* display);
