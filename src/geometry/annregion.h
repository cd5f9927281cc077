// Circles through three points (radius dimensions and measuring) and the screen
// rectangles of annotations, merged where they overlap so that hatchings keep clear.
#pragma once

// The circle through three points: 0, or 1 for collinear points (radius 0, centre the
// second point). With snap, differences below the tolerance count as 0.
int geom_circle_3pts_2d(double x1, double y1, double x2, double y2, double x3, double y3, double* radius,
                        double* cx, double* cy, int snap);
// Rectangles 1..*count (four corners, eight doubles each, rects[8 * (i - 1)]) that
// overlap become their bounding box until no two overlap; *count shrinks.
void geom_rects_merge(int* count, double* rects);
