// Dimension arcs: the arc cut around the value text, and arrows that sit on the arc.
#pragma once
#include "annotation/dimdraw.h"

// Dimension-line pieces 0 (and 1 when cut) as arcs about the plane point centre with
// radius r from plane angle start, sweep a, end end; mode 1 extends both ends by twice
// the terminator size, 2 and 3 run on to the text at t before the start or beyond the
// end, 0 keeps the arc. text_cut: leave a gap where the circle crosses the text box.
void dim_arc_line_build(DimDrawCache* c, const Point3* centre, double r, double a, double start, double end,
                        int mode, int text_cut, double t, double term_size);
// The two plane directions from the arc point p (on the circle of radius r about
// centre) to where a circle of the terminator size crosses the dimension circle; 0
// when they do not meet.
int dim_arc_end_angles(const Point3* centre, double r, const Point3* p, double term_size, double* first,
                       double* second);
// Of two directions the one nearer to target (tie within the tolerance: the first for
// set 0, the second for set 1).
double dim_angle_pick_nearest(double first, double second, double target, int set);
// Arrow set s with its tip at arc point p (plane angle alpha about the centre): its
// head inside the arc for f = +1, outside for -1.
void dim_arc_arrow_place(DimDrawCache* c, const Point3* centre, double r, const Point3* p, double alpha, int f,
                         int set, double term_size);
