// Rectangles of the views of the 3-D window.
#pragma once
#include "ogl2/oglrect.h"

// View 0 covers the client area; views 1..4 the quad (bottom left, top left, top right,
// bottom right), y counted from the bottom.
// split_width: pixels between the quad views.
void view_layout_rects(int width, int height, int split_width, ViewRect* rects);
