// A window-sized 2-D canvas (premultiplied ARGB, drawn with cairo) mirrored rectangle by
// rectangle into a GL texture and composited over the GL picture: texts and symbols of
// the render stages and the interactive overlays. Rectangles are in GL window pixels,
// origin lower left; the bitmap's rows run from the top.
#pragma once
#include "ogl2/oglbuffer.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

struct OverlayCanvas {
    int width, height;
    int texture_width, texture_height;
    cairo_surface_t* surface;
    cairo_t* cr;  // world transform and clip persist between calls
    GlPixelBuffer pixels;
    unsigned texture;
};

// A clip shape: kind 0 rectangle, else an ellipse; centre, size and angle (degrees), y up.
struct CanvasShape {
    int kind;
    double cx, cy, width, height, angle;
};

void ogl2_canvas_create(OverlayCanvas* canvas, int width, int height);
void ogl2_canvas_free(OverlayCanvas* canvas);
// Clears to transparent; world transform identity, no clip.
void ogl2_canvas_clear_rect(OverlayCanvas* canvas, int x, int y, int w, int h);
void ogl2_canvas_upload_dirty(OverlayCanvas* canvas, int x, int y, int w, int h);
void ogl2_canvas_upload_rect(OverlayCanvas* canvas, int x, int y, int w, int h);
// Composites the texture over the viewport, turned by quarter turns counter-clockwise.
void ogl2_canvas_draw(OverlayCanvas* canvas, int rotation);
// Composites only a rectangle of the texture, at its place in the viewport (which covers
// the canvas): a few texts cost their own pixels, not the window's.
void ogl2_canvas_draw_rect(OverlayCanvas* canvas, int x, int y, int w, int h);
// True when any pixel of the rectangle (window pixels, cut to the canvas) has ink.
bool ogl2_canvas_has_ink(OverlayCanvas* canvas, int x, int y, int w, int h);
// Per-paint texts tracked by a dirty rectangle (x0, y0, x1, y1): restart takes the last
// paint's texts off the bitmap and empties the rectangle; show uploads what was drawn
// since and composites just that over the viewport.
void ogl2_canvas_dirty_restart(OverlayCanvas* canvas, int* dirty);
void ogl2_canvas_dirty_show(OverlayCanvas* canvas, const int* dirty);
// World origin at the view's lower-left corner (x right, y down); drawing clipped to it.
void ogl2_canvas_clip_region(OverlayCanvas* canvas, int x, int y, int w, int h);
// A counter-clockwise turn about (cx, cy) (y up) before the current world transform.
void ogl2_canvas_rotate(OverlayCanvas* canvas, double cx, double cy, double angle);
// Pixel rectangles x0, y0, x1, y1 (y up), empty while x0 >= x1 or y0 >= y1: d grows to
// cover r.
void ogl2_canvas_rect_grow(int* d, const int* r);
// The window pixels (x0, y0, x1, y1, y up) that cover a box in the current user space
// with y flipped up (min x, min -y, max x, max -y), as text drawing reports what it drew.
void ogl2_canvas_user_box_to_window(const OverlayCanvas* canvas, const int* box, int* out);
void ogl2_canvas_clip_shapes(OverlayCanvas* canvas, int count, const CanvasShape* shapes, double ox, double oy,
                             double scale);
