// Rectangles of the views of the 3-D window and the small GL helpers around them.
#pragma once
#include "geometry/oglrect.h"

// View 0 covers the client area; views 1..4 the quad (bottom left, top left, top right,
// bottom right), y counted from the bottom.
// split_width: pixels between the quad views.
void view_layout_rects(int width, int height, int split_width, ViewRect* rects);
// glViewport and glScissor to the rectangle.
void view_viewport_apply(const ViewRect* rect);
// Clears the separator cross between the quad views in the colour (r, g, b).
void view_separator_clear(const ViewRect* slots, const double* colour);
// Seconds per frame of the monitor showing the window; 1/60 when unknown.
double view_frame_period(void* window);
