// The two GL view windows as the main frame holds them: the 3-D view (single or quad)
// and the plot view. The frame creates both as children of its client pane, offers
// them commands while they are visible and tells them about DPI changes.
#pragma once

class wxWindow;
struct ProjectModel;
struct ViewRecord;
struct Ogl2ProjDisplay;
class Ogl2PlotDisplay;

// Creates the 3-D view shown, with the id; null when the window cannot be made.
Ogl2ProjDisplay* ogl2_proj_display_create(wxWindow* parent, int id);
wxWindow* ogl2_proj_display_window(Ogl2ProjDisplay* view);
// View record 0 (single) or 1..4 (quad); null outside.
ViewRecord* ogl2_proj_display_view_record(Ogl2ProjDisplay* view, int index);
// Marks views for rendering (bit v: view v) and asks for a paint.
void ogl2_proj_display_dirty(Ogl2ProjDisplay* view, int bits);
// 1 when the view took the command.
int ogl2_proj_display_command(Ogl2ProjDisplay* view, int id);
void ogl2_proj_display_dpi_changed(Ogl2ProjDisplay* view, int dpi);
// The notification callback of the view (the frame runs it on request).
void ogl2_proj_display_notify_set(Ogl2ProjDisplay* view, void (*notify)(void*), void* ctx);
void ogl2_proj_display_notify_run(Ogl2ProjDisplay* view);
// The view's render-flag word: 1, or 0 (flags untouched) without a view or a record.
int ogl2_proj_display_render_flags_get(Ogl2ProjDisplay* view, int* flags);

// Creates the plot view hidden, with the id; null when the window cannot be made.
Ogl2PlotDisplay* ogl2_plot_display_create(wxWindow* parent, int id);
wxWindow* ogl2_plot_display_window(Ogl2PlotDisplay* view);
int ogl2_plot_display_command(Ogl2PlotDisplay* view, int id);
void ogl2_plot_display_dpi_changed(Ogl2PlotDisplay* view, int dpi);

// The monitor's pixel geometry of a GL window changed with its position.
void ogl2_context_pixel_geometry_update(wxWindow* window);
