// A step of panning or zooming the plot view while the movement lasts: the last drawing
// of the sheet (its target and the canvas part its texts cover) laid onto the window for
// the new window of the sheet, scaled and shifted so that sheet points stay put, in place
// of drawing the sheet again. The window draws the sheet afresh when the movement ends.
#pragma once
#include "geometry/oglrect.h"

struct OverlayCanvas;
struct RenderTarget;
struct ViewTransform;

// Where a drawing made over the sheet window drawn (x0, x1, y0, y1) lands in the view
// rectangle for the window now shows: false when it does not fit a GL viewport (a deep
// zoom), and the sheet must be drawn instead.
bool ogl2_plot_drawing_moved_rect(const ViewRect& rect, const double* drawn, const ViewTransform* now, ViewRect* out);
// Composes the drawing (target and canvas part canvas_drawn: x0, y0, x1, y1) over the
// window's framebuffer at the moved rectangle; the viewport is left at the view rectangle.
void ogl2_plot_drawing_compose_moved(const RenderTarget* scene, OverlayCanvas* canvas, const int* canvas_drawn,
                                     const ViewRect& rect, const ViewRect& moved);
