// The 3-D view window behind the view interface: its records, layout and flags, and the
// view history it keeps.
#pragma once

class Ogl2ProjDisplay;
class ViewWindow;
struct Ogl2ViewHooks;

// Makes the window's interface, binds it to the window and registers the window for
// redraw broadcasts; all of it goes when the window is destroyed.
ViewWindow* view_proj_window_attach(Ogl2ProjDisplay* display);

// What the 3-D view windows ask of this layer (navigation, the window list, the marks
// switch of the main view), for the application to install at start-up.
const Ogl2ViewHooks* view_proj_hooks();
