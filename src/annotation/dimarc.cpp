/*
 * Draws the curved dimension line of an angle dimension as one or two arcs, leaving an opening
 * where the value text sits, and turns the arrows at its ends to follow the curve. Angles are in
 * degrees and results go into the caller's draw cache. The text must be laid out before the line
 * is built, because the opening is cut from its box.
 */
#include "annotation/dimarc.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "annotation/dimgeom.h"
#include "core/mathdeg.h"
#include "geometry/intersect.h"

namespace {

// The shorter way round, 0 to 180: for 350 and 10 the difference 340 becomes 20.
double angular_distance(double a, double b)
{
    const double d = math_angle_norm360(a - b);
    return d > 180 ? 360 - d : d;
}

// Directions from the centre to where the circle crosses the edges of the text box.
std::vector<double> box_crossings(const double* box, const Point3& centre, double r)
{
    std::vector<double> out;
    for (int i = 0; i < 4; ++i) {
        const double ax = box[2 * i], az = box[2 * i + 1];
        // The modulo closes the box, joining the fourth corner back to the first.
        const double bx = box[(2 * i + 2) % 8], bz = box[(2 * i + 3) % 8];
        const double len = std::hypot(bx - ax, bz - az);
        // An edge without length has no direction to intersect along.
        if (len < math_tolerance) continue;
        double t[2], x[2], z[2];
        const int n = geom_line_circle_intersect(&t[0], &t[1], &x[0], &z[0], &x[1], &z[1], ax, az,
                                                 math_direction_deg(bx - ax, bz - az), centre.x, centre.z, r);
        for (int k = 0; k < n; ++k)
            if (t[k] >= 0 && t[k] <= len) out.push_back(math_direction_deg(x[k] - centre.x, z[k] - centre.z));
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

void dim_arc_line_build(DimDrawCache* c, const Point3* centre, double r, double a, double start, double end,
                        int mode, int text_cut, double t, double term_size)
{
    // Enlarges the cached box itself, so a second call would widen the opening again.
    dim_box_grow(c->text_box, 1.05);
    double b = 0, e = 0;
    bool gap = false;
    if (text_cut) {
        const std::vector<double> at = box_crossings(c->text_box, *centre, r);
        if (at.size() >= 2) b = at.front(), e = at.back(), gap = true;
    }
    // Twice the angle an arrow covers on the arc: size 1 at radius 10 gives about 11.5 degrees.
    const double delta = r > math_tolerance ? term_size / r * 360 / std::numbers::pi : 0;
    // Modes 2 and 3 stretch the line out to text lying beyond an end. With a = 60 and t = -0.2 the
    // start moves back 12 degrees. The sweep a changes last because the end shifts use its old
    // value.
    switch (mode) {
    case 1: start -= delta, end += delta, a += 2 * delta; break;
    case 2: start += a * t, end += delta, a += delta - a * t; break;
    case 3: start -= delta, end += (t - 1) * a, a += delta + (t - 1) * a; break;
    default: break;
    }
    auto piece = [&](int i, double from, double sweep) {
        c->dim_lines[i] = DimDrawPrim{3, *centre, Point3{from, 0.0, sweep}, 0, 0, r};
    };
    if (mode == 1 || gap) {
        // The gap is the shorter way between the outermost crossings: through angle 0
        // when they lie more than half a turn apart.
        const bool wraps = e - b > 180;
        const double first_end = wraps ? e : b, second_start = wraps ? b : e;
        piece(0, start, math_angle_norm360(first_end - start));
        piece(1, second_start, math_angle_norm360(end - second_start));
    } else {
        piece(0, start, a);
    }
}

// Directions from p to the two points of the arc lying term_size away. Returns 0 with both outputs
// untouched when the circles do not meet.
int dim_arc_end_angles(const Point3* centre, double r, const Point3* p, double term_size, double* first,
                       double* second)
{
    double x[2], z[2];
    if (geom_circle_circle_intersect(p->x, p->z, term_size, centre->x, centre->z, r, &x[0], &z[0], &x[1], &z[1]) <= 0)
        return 0;
    *first = math_direction_deg(x[0] - p->x, z[0] - p->z);
    *second = math_direction_deg(x[1] - p->x, z[1] - p->z);
    return 1;
}

double dim_angle_pick_nearest(double first, double second, double target, int set)
{
    const double d1 = angular_distance(first, target), d2 = angular_distance(second, target);
    // On a tie the arrow's own number decides, so the two ends can choose differently.
    if (std::fabs(d1 - d2) <= math_tolerance) return set == 0 ? first : second;
    return d1 < d2 ? first : second;
}

void dim_arc_arrow_place(DimDrawCache* c, const Point3* centre, double r, const Point3* p, double alpha, int f,
                         int set, double term_size)
{
    // The tangent at the arrow: alpha 30 gives 120 for f = 1 and 300 for f = -1. It also fills
    // both candidates, so it remains the direction when no arc point is found.
    const double target = math_angle_norm360(f * 90 + alpha);
    double first = target, second = target;
    dim_arc_end_angles(centre, r, p, term_size, &first, &second);
    dim_arrow_place(c, set, p, dim_angle_pick_nearest(first, second, target, set), term_size, set);
}
