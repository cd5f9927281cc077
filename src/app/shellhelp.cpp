/*
 * Finds where a straight line crosses the sides of an upright rectangle, by asking side_hit about
 * sides 1 to 4 in turn and keeping the first two that answer, and tests whether a point lies in a
 * rectangle.
 */
#include "app/shellhelp.h"

#include <cmath>

#include "core/mathdeg.h"
#include "geometry/intersect.h"

namespace {

bool near_angle(double angle, double target) { return std::fabs(angle - target) < math_tolerance; }

// The point where the line meets side s (1..4), or false.
bool side_hit(const double* rect, const double* origin, double angle, int s, double* out)
{
    const bool horizontal_side = s == 1 || s == 3;
    // A line parallel to the side has no single crossing. 360 is tested too, because an angle just
    // below it, or a tiny negative one after 360 is added, is as good as horizontal.
    if (horizontal_side && (near_angle(angle, 0) || near_angle(angle, 180) || near_angle(angle, 360))) return false;
    if (!horizontal_side && (near_angle(angle, 90) || near_angle(angle, 270))) return false;
    // A corner on the side: lower left for 1 and 2, upper left for 3, lower right for 4.
    const double sx = s == 4 ? rect[2] : rect[0], sy = s == 3 ? rect[3] : rect[1];
    double x = 0, y = 0, param = 0;
    if (geom_line_angle_intersect(&x, &y, origin[0], origin[1], angle, sx, sy, horizontal_side ? 0.0 : 90.0, &param) < 0)
        return false;
    if (horizontal_side ? x < rect[0] || x > rect[2] : y < rect[1] || y > rect[3]) return false;
    out[0] = x;
    out[1] = y;
    return true;
}

}  // namespace

void line_rect_clip(const double* rect, const double* origin, double angle, int* first_side, int* second_side,
                    double* first_point, double* second_point)
{
    double a = std::fmod(angle, 360.0);
    if (a < 0) a += 360.0;
    *first_side = *second_side = 0;
    for (int s = 1; s <= 4 && !*first_side; ++s)
        if (side_hit(rect, origin, a, s, first_point)) *first_side = s;
    // Without a first side no second one is looked for.
    for (int s = 1; s <= 4 && !*second_side; ++s)
        if (s != *first_side && *first_side && side_hit(rect, origin, a, s, second_point)) *second_side = s;
}

int point_in_rect(double x, double y, const double* corner1, const double* corner2)
{
    const double x0 = std::fmin(corner1[0], corner2[0]), x1 = std::fmax(corner1[0], corner2[0]);
    return x >= x0 && x <= x1 && y >= corner1[1] && y <= corner2[1] ? 1 : 0;
}
