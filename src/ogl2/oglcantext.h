// Texts on the overlay canvas in view coordinates: the context that maps a view's window
// onto its pixels, one text drawn in the screen font and a pen's colour, and the screen
// font's metrics used to place view labels.
#pragma once
#include "annotation/textparams.h"
#include "geometry/oglrect.h"

struct OverlayCanvas;
struct ProjectModel;
struct ViewTransform;

struct CanvasTextContext {
    OverlayCanvas* canvas;
    double x_offset, y_offset;  // -x0 and -y0 of the view window
    double pixels_per_unit;     // view rectangle width / window width
    double pixels_per_mm;       // from the canvas's DPI
    double reserved[2];
    double window_width, window_height;
    ViewRect rect;
};

void ogl2_canvas_text_context_init(CanvasTextContext* context, OverlayCanvas* canvas, const ViewRect* rect,
                                   const ViewTransform* vt);
// Draws text (height in millimetres) anchored at (x, y) in view units onto the canvas,
// whose world transform is the view's (ogl2_canvas_clip_region). Alignment 1..18: the
// horizontal anchor is the left end for 1..3 and 12, the centre for 4..6 and 15, the right
// end for 7..9 and 18; the vertical one the bottom for 1, 4, 7, the middle for 2, 5, 8,
// the top for 3, 6, 9 and the baseline for 12, 15, 18; a line feed starts the next line
// below, and the vertical anchor holds the block of lines. The text turns counter-clockwise by
// angle degrees about the anchor. Pen 0 draws nothing. A given dirty rectangle (x0, y0,
// x1, y1 in window pixels, y up) grows by the drawn text's bounds. 1 drawn, else 0.
int ogl2_canvas_text_draw(ProjectModel* model, const CanvasTextContext* context, double x, double y,
                          const char16_t* text, double height, int pen, int alignment, int bold, double angle,
                          int* dirty);
// The same for a label over the model (a measured value, the view's name): the text
// in a halo of black or white, whichever contrasts more with the pen's colour, a fifth
// of the text's size wide and at least 4 pixels, so that it reads over any part.
int ogl2_canvas_label_draw(ProjectModel* model, const CanvasTextContext* context, double x, double y,
                           const char16_t* text, double height, int pen, int alignment, double angle, int* dirty);
// Metrics per em of the screen font with the given boldness.
FontMetrics ogl2_screen_font_metrics(ProjectModel* model, int style);
