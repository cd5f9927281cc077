// The interactive overlay of one view: what follows the mouse (the cursor shapes and
// text, the rubber band, the current measurement), drawn on every paint straight onto
// the window (lines) and the window's overlay canvas (texts), never into the view's
// render target. What it draws comes from the input and interaction layers above this
// one, read at each paint through the hook below.
#pragma once
#include <cstdint>

#include "model/previewrect.h"
#include "ogl2/viewref.h"

struct CanvasTextContext;
struct DisplayRecord;
struct FrameBufferBinding;
struct OverlayCanvas;
struct PrimBatcher;
struct ProjectModel;
struct ViewAxes;
struct ViewRecord;
struct ViewRect;
struct ViewTransform;

enum : int { CURSOR_CIRCLE_CROSS = 1, CURSOR_AXIS_STROKES = 2, CURSOR_STROKE_CROSS = 4 };

struct OverlayMeasure {
    int32_t shown;
    double start[3], end[3];  // model coordinates
    char16_t text[64];
};

struct OverlayInput {
    ViewRef target;            // the input layer's current target view
    double mouse_x, mouse_y;   // last mouse position, 0..1 over that view
    int32_t shape_bits;        // CURSOR_*
    int32_t cursor_text_shown;
    char16_t cursor_text[257];
    PreviewRect band;          // rubber band in view-window units, kind 0 none
    OverlayMeasure measure;
};

// Installed by the application at start-up (app/appstart.cpp) with app/appoverlay.cpp's
// filler; without one no view is the target and nothing is drawn.
using Ogl2OverlayInputFn = void (*)(ProjectModel* model, OverlayInput* out);
Ogl2OverlayInputFn ogl2_overlay_input_hook_set(Ogl2OverlayInputFn fn);

// Draws the overlay of one view and widens dirty (x0, y0, x1, y1, window pixels) by what
// it drew on the canvas; 1 when the caller must upload the canvas's dirty rectangle.
int ogl2_view_overlay_draw(ProjectModel* model, DisplayRecord* display, FrameBufferBinding& binding,
                           OverlayCanvas& canvas, ViewRef view, const ViewRect& rect, ViewRecord& record,
                           ViewTransform& transform, ViewAxes& axes, int* dirty);
// The plot view's overlay: the rubber band of a rectangle picked on its sheet (the band
// in sheet units, the view's window), drawn straight onto the window. 1 when drawn.
int ogl2_plot_overlay_draw(ProjectModel* model, ViewRef view, const ViewRect& rect, const ViewTransform& transform);
// 1 when the view is the target and has something to draw (cursor text or shape, rubber
// band, active placement frame, shown measurement), else 0.
int ogl2_view_overlay_needed(ProjectModel* model, ViewRef view);

// With the cursor transform loaded (one unit = the cursor unit, cursor at the origin).
void ogl2_cursor_circle_cross_draw(ProjectModel* model, int pen);
void ogl2_cursor_arrows_draw(ProjectModel* model);
void ogl2_cursor_axes_draw(ProjectModel* model, const ViewTransform& transform, const ViewAxes& axes, double mx,
                           double my, const double* unit);

// The measurement: 1 when drawn.
int ogl2_measure_overlay_draw(ProjectModel* model, const ViewRect& rect, ViewTransform& transform,
                              OverlayCanvas& canvas, const DisplayRecord& display, const ViewRecord& record,
                              const OverlayMeasure& measure, int* dirty);
// Ruler ticks along start-end on a screen batcher; the tick count drawn (at most 5,000).
int ogl2_measure_ticks_draw(ProjectModel* model, PrimBatcher* b, const ViewRect& rect, const ViewTransform& transform,
                            const ViewRecord& record, const double* start, const double* end);
// The measured length's text at the middle of the projected segment, upright along it.
void ogl2_measure_label_draw(ProjectModel* model, const CanvasTextContext* context, const ViewTransform& transform,
                             const char16_t* text, const double* start, const double* end, int* dirty);
void ogl2_batch_arrowhead(PrimBatcher* b, const ViewTransform& transform, const ViewRect& rect, const double* start,
                          const double* end, double scale, int pen, double half_angle);
void ogl2_batch_segment_3d(PrimBatcher* b, const double* a, const double* c);
// 18 pixels in view-window units.
double ogl2_arrow_length_units(const ViewTransform& transform, const ViewRect& rect);
double ogl2_arrowhead_half_angle();
