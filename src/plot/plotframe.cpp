// A sheet's frame and fold marks.
#include "plot/plotrender.h"

#include "album/albumsheet.h"
#include "model/header.h"
#include "plot/plotdash.h"
#include "plot/plotdev.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Every table that renders has positions 14, 15, 19 and 20; a test device may not.
void pen(PlotContext* c, int p)
{
    if (c->device->pen) c->device->pen(c, p);
}

void line_type(PlotContext* c, int t)
{
    (c->device->line_type ? c->device->line_type : plotdev_set_linetype)(c, t);
}

void segment(PlotContext* c, double x0, double y0, double x1, double y1)
{
    (c->device->move_clipped ? c->device->move_clipped : plotdev_move_clipped)(c, x0, y0);
    (c->device->draw_clipped ? c->device->draw_clipped : plotdev_draw_clipped)(c, x1, y1);
}

void rectangle(PlotContext* c, const double* r)
{
    segment(c, r[0], r[1], r[2], r[1]);
    auto draw = c->device->draw_clipped ? c->device->draw_clipped : plotdev_draw_clipped;
    draw(c, r[2], r[3]);
    draw(c, r[0], r[3]);
    draw(c, r[0], r[1]);
}

// Paper devices, and tables that do not say, draw the outer frame inside its own pen.
bool on_paper(PlotContext* c) { return !c->device->kind || c->device->kind(c) == 1; }

// Where marks stand along one side: an offset from the side's start, or (from_end) back
// from its end.
struct Offset {
    bool from_end;
    double d;
};
using Offsets = std::vector<Offset>;

enum Size { A0, A1, A2, A3, A4 };

Size paper_size(double short_side)
{
    const double sides[] = {33640, 23760, 16800, 11880, 8400};
    const double s = std::trunc(short_side);
    int best = A0;
    // A smaller size wins only when strictly nearer: a tie goes to the larger size.
    for (int i = A1; i <= A4; ++i)
        if (std::fabs(s - sides[i]) < std::fabs(s - sides[best])) best = i;
    if (best == A0 && std::fabs(s - sides[A0]) >= 1e6) best = A4;
    return Size(best);
}

// Marks along the long side (the A3 portrait sheet has two), and across the short side.
Offsets along(Size size, bool landscape)
{
    switch (size) {
    case A0: return {{false, 800}, {false, 8400}, {false, 16000}, {false, 23600}, {false, 31200}, {true, 7600}};
    case A1: return {{false, 800}, {false, 8400}, {false, 16000}, {true, 7600}};
    case A2: return {{false, 800}, {false, 8400}, {false, 16080}};
    case A3: return landscape ? Offsets{{false, 800}, {true, 7600}, {true, 11800}} : Offsets{{false, 800}, {true, 7600}};
    default: return {};
    }
}

Offsets across(Size size)
{
    switch (size) {
    case A0: return {{false, 11880}, {false, 23760}};
    case A1: case A2: return {{false, 11880}};
    default: return {};
    }
}

double place(const Offset& o, double lo, double hi) { return o.from_end ? hi - o.d : lo + o.d; }

// Bottom and top marks at x positions along M's x range; m margin, i inner rectangle.
void marks_x(PlotContext* c, const Offsets& at, const double* m, const double* i)
{
    for (const Offset& o : at) segment(c, place(o, m[0], m[2]), m[1], place(o, m[0], m[2]), i[1]);
    const double top = i[3] + i[1] - m[1];
    for (const Offset& o : at) segment(c, place(o, m[0], m[2]), i[3], place(o, m[0], m[2]), top);
}

// Left and right marks at y positions along M's y range.
void marks_y(PlotContext* c, const Offsets& at, const double* m, const double* i)
{
    for (const Offset& o : at) segment(c, m[0], place(o, m[1], m[3]), i[0], place(o, m[1], m[3]));
    const double right = i[2] + i[0] - m[0];
    for (const Offset& o : at) segment(c, i[2], place(o, m[1], m[3]), right, place(o, m[1], m[3]));
}

}  // namespace

void plot_draw_sheet_frame(PlotContext* c, ProjectModel* model, int sheet)
{
    const int mode = sheet_frame_mode(model, sheet);
    if (mode == 0) return;
    line_type(c, 1);
    if (mode != 1) return;
    double margin[4] = {}, inner[4] = {};
    sheet_margin_rect(model, sheet, margin);
    sheet_inner_rect(model, sheet, inner);
    const int outer_pen = sheet_outer_frame_pen(model, sheet);
    if (on_paper(c)) sheet_rect_inset_by_pen(model, sheet, outer_pen, margin);
    pen(c, sheet_inner_frame_pen(model, sheet));
    rectangle(c, inner);
    pen(c, outer_pen);
    rectangle(c, margin);
}

void plot_draw_fold_marks(PlotContext* c, ProjectModel* model, int sheet)
{
    if (model_unit_is_imperial(model)) return;
    double w = 0, h = 0, margin[4] = {}, inner[4] = {};
    sheet_paper_size(model, sheet, &w, &h);
    sheet_margin_rect(model, sheet, margin);
    sheet_inner_rect(model, sheet, inner);
    const int outer_pen = sheet_outer_frame_pen(model, sheet);
    if (on_paper(c)) sheet_rect_inset_by_pen(model, sheet, outer_pen, margin);
    line_type(c, 1);
    pen(c, outer_pen);
    const Size size = paper_size(std::min(w, h));
    const bool landscape = w >= h;
    if (landscape) {
        marks_x(c, along(size, true), margin, inner);
        marks_y(c, across(size), margin, inner);
    } else {
        marks_y(c, along(size, false), margin, inner);
        marks_x(c, across(size), margin, inner);
    }
}
