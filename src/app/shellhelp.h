// Rectangle tests on plane points: where a line at an angle leaves a rectangle, and
// whether a point lies inside one.
#pragma once

// The sides (1 bottom, 2 left, 3 top, 4 right; 0 none) where the line through origin at
// angle (degrees) meets the rectangle {x-min, y-min, x-max, y-max}, and the points.
void line_rect_clip(const double* rect, const double* origin, double angle, int* first_side, int* second_side,
                    double* first_point, double* second_point);
// x between the corners' x (in any order) and corner1.y <= y <= corner2.y.
int point_in_rect(double x, double y, const double* corner1, const double* corner2);
