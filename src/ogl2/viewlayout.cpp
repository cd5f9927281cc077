/*
 * Splits a window into one full view and a quad of four, and turns such rectangles into GL state.
 * view_layout_rects fills five entries, which view_separator_clear and view_viewport_apply then
 * use with a GL context current.
 */
#include <GL/glew.h>

#include "ogl2/viewlayout.h"

#include "ogl2/oglpacer.h"

#include <cmath>

namespace {

void rect_set(ViewRect* r, int x, int y, int w, int h)
{
    *r = {x, y, w, h, h > 0 ? (double)w / h : 1.0};
}

}  // namespace

void view_layout_rects(int width, int height, int split_width, ViewRect* rects)
{
    const int g = split_width;
    // Odd pixels go to the right column and the lower row: with split_width 4, width 101 gives 48
    // left and 49 right, height 101 gives 49 below and 48 above.
    const int e = (int)std::floor((width - g) / 2.0);
    const int h = (int)std::ceil((height - g) / 2.0);
    rect_set(&rects[0], 0, 0, width, height);
    rect_set(&rects[1], 0, 0, e, h);
    rect_set(&rects[2], 0, h + g, e, height - h - g);
    rect_set(&rects[3], e + g, h + g, width - e - g, height - h - g);
    rect_set(&rects[4], e + g, 0, width - e - g, h);
}

void view_viewport_apply(const ViewRect* rect)
{
    glViewport(rect->x, rect->y, rect->width, rect->height);
    glScissor(rect->x, rect->y, rect->width, rect->height);
}

void view_separator_clear(const ViewRect* slots, const double* colour)
{
    glEnable(GL_SCISSOR_TEST);
    glClearColor((float)colour[0], (float)colour[1], (float)colour[2], 1.0f);
    const int x = slots[1].x + slots[1].width;
    glScissor(x, 0, slots[4].x - x, slots[0].height);
    glClear(GL_COLOR_BUFFER_BIT);
    const int y = slots[1].y + slots[1].height;
    glScissor(0, y, slots[0].width, slots[2].y - y);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

double view_frame_period(void* window) { return ogl2_view_refresh_period(window); }
