// The plot view window behind the view interface: its sheet view record, its rectangle
// and the history of the sheets and windows it showed.
#pragma once

class Ogl2PlotDisplay;
class ViewWindow;
struct Ogl2PlotHooks;

// Makes the window's interface, binds it to the window and registers the window for
// redraw broadcasts; all of it goes when the window is destroyed.
ViewWindow* view_plot_window_attach(Ogl2PlotDisplay* display);

// The interaction layer's part of the plot window's hooks (window created, history); the
// application adds the sheet renderer and installs them at start-up.
void view_plot_hooks_fill(Ogl2PlotHooks* hooks);
