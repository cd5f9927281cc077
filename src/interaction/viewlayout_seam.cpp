// Stand-in until the interaction layer lands; the layout arithmetic itself.
#include "interaction/viewlayout.h"

#include <cmath>

namespace {

void rect_set(ViewRect* r, int x, int y, int w, int h)
{
    *r = {x, y, w, h, h > 0 ? (double)w / h : 1.0};
}

}  // namespace

void view_layout_rects(int width, int height, int split_width, ViewRect* rects)
{
    int g = split_width;
    // An odd pixel goes to the right column and the bottom row: for 101 x 101 and split_width 4,
    // the 48.5 becomes a left width of 48 and a bottom height of 49, leaving 49 and 48.
    int e = (int)std::floor((width - g) / 2.0);
    int h = (int)std::ceil((height - g) / 2.0);
    rect_set(&rects[0], 0, 0, width, height);
    rect_set(&rects[1], 0, 0, e, h);
    rect_set(&rects[2], 0, h + g, e, height - h - g);
    rect_set(&rects[3], e + g, h + g, width - e - g, height - h - g);
    rect_set(&rects[4], e + g, 0, width - e - g, h);
}
