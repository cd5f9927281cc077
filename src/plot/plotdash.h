// The generic strokes of a plot device: line types turned into dashes whose phase runs on
// across corners (the caller passes the path length at every point), and every stroke
// clipped against the context's clip stack before it reaches the device's raw move and
// line (positions 21 and 22).
#pragma once

struct PlotContext;

// Position 15: loads the line type's pattern (types below 2 are solid); the current point
// and distance stay.
void plotdev_set_linetype(PlotContext* c, int line_type);
// Positions 17 and 18: dashed move and draw, distance being the path length at (x, y).
void plotdev_move_dashed(PlotContext* c, double x, double y, double distance);
void plotdev_draw_dashed(PlotContext* c, double x, double y, double distance);
// Positions 19 and 20: move, and draw clipped to the clip stack. The current point
// becomes (x, y) whatever was visible.
void plotdev_move_clipped(PlotContext* c, double x, double y);
void plotdev_draw_clipped(PlotContext* c, double x, double y);

// Segment clipping: 1 with the visible parameter interval [*t0, *t1] of p0-p1, 0 when
// nothing (or less than the tolerance) is visible. Half-planes are (a, b, c) triples
// whose inside is a x + b y + c >= 0. A segment only touching an ellipse is not visible.
int plot_clip_segment_halfplanes(double* t0, double* t1, const double* p0, const double* p1, int count,
                                 const double* planes);
int plot_clip_segment_rotated_rect(double* t0, double* t1, const double* p0, const double* p1, const double* centre,
                                   double angle, double width, double height);
int plot_clip_segment_rotated_ellipse(double* t0, double* t1, const double* p0, const double* p1,
                                      const double* centre, double angle, double rx, double ry);
// The part of p0-p1 inside every shape of the context's stack (the first
// PLOT_CLIP_SLOTS); 1 with [*t0, *t1], or 0.
int plot_clip_segment_stack(const PlotContext* c, double* t0, double* t1, const double* p0, const double* p1);
