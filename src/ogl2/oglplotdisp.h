// The plot view window: one album sheet drawn off screen through the GL plot device when
// it changes, and composed over the background every frame. It has one view (id
// PLOT_VIEW_ID); what it shows is its sheet view record, zoomed by percentage so that
// 100 % is the paper's true size on the screen. The main frame holds it hidden and shows
// it in the plot mode; printing borrows its GL resources through the frame record.
#pragma once
#include "geometry/oglview.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglplotview.h"

struct OverlayCanvas;
struct ProjectModel;
struct RenderTarget;

// What a sheet is drawn into: the window's framebuffers, targets and canvas, its view
// rectangle and the sheet transform, and the anti-aliasing bit 0x800 when the main 3-D
// view has it on.
struct Ogl2PlotFrame {
    FrameBufferBinding* binding;
    FrameBuffer* fb;
    RenderTarget* scene;
    RenderTarget* samples[2];
    OverlayCanvas* canvas;
    ViewRect rect;
    ViewTransform* transform;
    int pixel_geometry;
    int anti_aliasing;
    // Grown by the canvas part a drawing covers (x0, y0, x1, y1, y up; empty while
    // x0 >= x1): only it is uploaded, composed and cleared. Null: nobody asks.
    int* canvas_dirty;
};

class Ogl2PlotDisplay;

// What the window asks of the layers above it, installed at start-up (app/appstart.cpp):
// the plot output draws the sheet, the interaction layer keeps the window's history.
// Null members do nothing (without a sheet renderer the scene stays clear).
struct Ogl2PlotHooks {
    void (*sheet_render)(ProjectModel* model, const Ogl2PlotFrame* frame, int sheet);
    void (*window_created)(Ogl2PlotDisplay* window);
    void (*history_push)(Ogl2PlotDisplay* window);
    // 42122 back, 42123 forward; below 0 when nothing happened.
    int (*history_command)(Ogl2PlotDisplay* window, int id);
};
const Ogl2PlotHooks* ogl2_plot_hooks_set(const Ogl2PlotHooks* hooks);

class Ogl2PlotDisplay : public Ogl2RenderingContext {
public:
    // The frame passes delete_on_destroy 0.
    Ogl2PlotDisplay(wxWindow* parent, int delete_on_destroy = 0);
    ~Ogl2PlotDisplay() override;

    // render non-zero: the sheet must be drawn again. Asks for a paint either way.
    void redraw_request(int render);
    // Asks for a paint when the overlay has something to draw or drew something last time.
    void overlay_refresh();
    // The view's rectangle for PLOT_VIEW_ID; null for other ids.
    ViewRect* view_info(int view);
    PlotSheetView* sheet_view();
    // 1 set (marks dirty, asks for no paint), 2 unchanged, -1 unknown sheet, -2 refused.
    int sheet_view_set(const PlotSheetView* record);
    int dirty() const;
    void history_push();
    // 1 when the window took the command (its history steps).
    int command(int id);
    // Zooms to the percentage about the paper centre, records the history and redraws:
    // 0, -1 refused or impossible (a percentage <= 0, an empty window).
    int zoom_percent(ProjectModel* model, double percent);
    // The frame a sheet is drawn into, for printing through this window's resources.
    void ogl2_plot_display_fill_frame(Ogl2PlotFrame* frame);

    // While a pan or zoom lasts (moving 1) a changed window re-composes the last drawing
    // of the same sheet, scaled and shifted, instead of drawing the sheet; when it ends
    // (0) the sheet is drawn afresh if the window changed meanwhile.
    void movement_set(int moving);
    // One frame: draws the sheet when dirty, composes and presents.
    void paint();
    // The frame into the back buffer without presenting: 0, or -1 without a context.
    int frame_draw();

private:
    struct Impl;
    Impl* impl_;
};

// The first plot view made (the main frame's); null when none.
Ogl2PlotDisplay* ogl2_plot_window_get();
// A pick in the plot view `target` at (u, v) across the view (0..1, y up): the sheet
// position under it and the view's sheet transform (its window fitted to the view's
// aspect, as the paint draws it). 0, or -1 when the target is no plot view with a sheet
// view record and a rectangle (the outputs then untouched).
int ogl2_plot_view_camera_setup(ViewRef target, double u, double v, double* sheet_x, double* sheet_y,
                                ViewTransform* vt);
// Command 42146: the first plot view to a zoom percentage; -1 without one, else what its
// zoom_percent gives.
int ogl2_plot_view_zoom_percent(ProjectModel* model, double percent);
