/*
 * Checks the plane and space geometry helpers against values worked out by hand: lengths, line and
 * circle intersections, feet of perpendiculars, angles, frames and arcs. Results come back through
 * output pointers while the return code gives the number of points or the kind of special case, so
 * many checks look at both. Much of the coverage is degenerate input, such as parallel lines, zero
 * lengths and zero radii, where a defined fallback must appear instead of NaN. Angles are in
 * degrees. EXPECT_EQ on a double marks a result that must be exact, EXPECT_NEAR one that may carry
 * rounding.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/mathdeg.h"
#include "geometry/intersect.h"

namespace {

TEST(GeomIntersect, LengthsWithoutOverflow)
{
    // Squaring 1e200 directly would overflow to infinity, and squaring 3e-200 would underflow to
    // 0, so the length has to be scaled before it is squared. Dividing by the same magnitude
    // brings the result back to a range where an absolute tolerance means something.
    EXPECT_NEAR(geom_hypot3(1e200, 1e200, 0) / 1e200, std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(geom_hypot3(3e-200, 0, 4e-200) / 1e-200, 5.0, 1e-14);
    EXPECT_EQ(geom_hypot3(0, 0, 0), 0.0);
    EXPECT_EQ(geom_hypot3(-2, 0, 0), 2.0);
    EXPECT_NEAR(geom_hypot2(-3, 4), 5.0, 1e-15);
    double angle;
    EXPECT_NEAR(geom_polar(0, -2, &angle), 2.0, 1e-15);
    // The direction straight down is reported as 270, not -90.
    EXPECT_EQ(angle, 270.0);
    // A line shorter than the tolerance has no direction: the distance is 0, not NaN.
    EXPECT_EQ(app_point_line_distance(1, 1, 0, 0, 0, 0, 0, 0, 0), 0.0);
    EXPECT_NEAR(app_point_line_distance(1, 5, 0, 0, 0, 0, 3, 0, 0), 5.0, 1e-12);
    // The line is the x axis, so only y and z of p count: sqrt(9 + 16) = 5.
    const Point3 a{0, 0, 0}, b{10, 0, 0}, p{5, 3, 4};
    EXPECT_DOUBLE_EQ(point_line_distance(&p, &a, &b), 5.0);
    EXPECT_EQ(point_line_distance(&p, &a, &a), 0.0);
}

TEST(GeomIntersect, QuantizeToStep)
{
    // Mode 0 goes to the nearest multiple, and the tie 7.5 / 5 = 1.5 goes down to 5. Mode 1 moves
    // to the next multiple away from zero even when the value is already one, so 10 becomes 15,
    // yet 0 stays 0. Mode -1 takes 7.5 to 5.
    const struct {
        double value, step;
        int mode;
        double expected;
    } cases[] = {
        {7.5, 5, 0, 5},  {7.5, 5, 1, 10}, {7.5, 5, -1, 5}, {10, 5, 1, 15},  {10, 5, 0, 10},
        {8, 5, 0, 10},   {-8, 5, 0, -10}, {-7.5, 5, 1, -10}, {0, 5, 1, 0},
        {7.5, 0, 0, 7.5},  // no step: unchanged rather than NaN
    };
    for (const auto& c : cases)
        EXPECT_EQ(geom_quantize_to_step(c.value, c.step, c.mode), c.expected)
            << c.value << " step " << c.step << " mode " << c.mode;
}

TEST(GeomIntersect, LinesAndSegments2d)
{
    double x, y, t;
    // Directions 30 and 210 differ by 180 degrees, so the lines are parallel and there is no
    // single crossing point.
    EXPECT_EQ(geom_line_angle_intersect(&x, &y, 0, 0, 30, 1, 0, 210, &t), -1);
    EXPECT_EQ(x, 0.0);
    // The vertical line through (2, -3) meets the horizontal line y = 1 at (2, 1), and t = 1 -
    // (-3) = 4 is the distance travelled along the first line.
    EXPECT_EQ(geom_line_angle_intersect(&x, &y, 2, -3, 90, 0, 1, 0, &t), 0);
    EXPECT_EQ(x, 2.0);  // exactly on the vertical line
    EXPECT_NEAR(y, 1.0, 1e-12);
    EXPECT_NEAR(t, 4.0, 1e-12);

    // The foot of (5, 7) on lines through (2, -3): exact on the right angles.
    const struct {
        double angle, fx, fy;
    } feet[] = {{0, 5, -3}, {90, 2, 7}, {180, 5, -3}, {270, 2, 7}};
    for (const auto& f : feet) {
        geom_line_foot_at_angle(5, 7, &x, &y, 2, -3, f.angle);
        EXPECT_EQ(x, f.fx) << f.angle;
        EXPECT_EQ(y, f.fy) << f.angle;
    }
    geom_line_foot_at_angle(1, 1, &x, &y, 0, 0, 45);  // (1, 1) lies on the line
    EXPECT_NEAR(x, 1.0, 1e-12);
    EXPECT_NEAR(y, 1.0, 1e-12);

    const double a0[2] = {0, 0}, a1[2] = {2, 0}, b0[2] = {1, -1}, b1[2] = {1, 1};
    double p[2], s;
    ASSERT_EQ(geom_segments_intersect_2d_params(p, 1, a0, a1, b0, b1, &s, &t), 1);
    EXPECT_NEAR(p[0], 1.0, 1e-15);
    EXPECT_NEAR(p[1], 0.0, 1e-15);
    EXPECT_NEAR(s, 0.5, 1e-15);
    EXPECT_NEAR(t, 0.5, 1e-15);
    // The first segment is half open. Here the contact is at s = 1 and does not count, while the
    // next pair touches at s = 0 and does. Both contacts are at t = 1, so the far end of the
    // second segment is included.
    const double e0[2] = {2, -1}, e1[2] = {2, 0};  // ends exactly on A1: excluded
    EXPECT_EQ(geom_segments_intersect_2d(p, 1, a0, a1, e0, e1), 0);
    const double f0[2] = {0, -1}, f1[2] = {0, 0};  // ends on A0: included
    EXPECT_EQ(geom_segments_intersect_2d(p, 1, a0, a1, f0, f1), 1);
    const double g0[2] = {0, 1}, g1[2] = {2, 1};  // parallel, with or without the flag
    EXPECT_EQ(geom_segments_intersect_2d(p, 1, a0, a1, g0, g1), 0);
    EXPECT_EQ(geom_segments_intersect_2d(p, 0, a0, a1, g0, g1), 0);

    // Q - P = s (cos b, sin b) + t (cos a, sin a)
    EXPECT_EQ(geom_lines_dir_intersect(90, 0, 0, 0, &x, &y, 3, -2), 1);
    // With a = 90 and b = 0, (3, -2) splits into 3 (1, 0) - 2 (0, 1), so the crossing is P + 3 (1,
    // 0) = (3, 0).
    EXPECT_NEAR(x, 3.0, 1e-12);
    EXPECT_NEAR(y, 0.0, 1e-12);
    EXPECT_EQ(geom_lines_dir_intersect(0, 180, 1, 1, &x, &y, 5, 5), 0);  // parallel: P
    EXPECT_EQ(x, 1.0);
}

TEST(GeomIntersect, Circles)
{
    double t1, t2, x1, y1, x2, y2;
    // A line at distance r touches: one point, twice the same coordinates.
    EXPECT_EQ(geom_line_circle_intersect(&t1, &t2, &x1, &y1, &x2, &y2, -5, 2, 0, 0, 0, 2), 1);
    EXPECT_NEAR(x1, 0.0, 1e-12);
    EXPECT_NEAR(y1, 2.0, 1e-12);
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(y1, y2);
    // The two line parameters are optional and may be null. The points come in order along the
    // line's direction, -2 before 2.
    EXPECT_EQ(geom_line_circle_intersect(nullptr, nullptr, &x1, &y1, &x2, &y2, -5, 0, 0, 0, 0, 2), 2);
    EXPECT_NEAR(x1, -2.0, 1e-12);
    EXPECT_NEAR(x2, 2.0, 1e-12);
    EXPECT_EQ(geom_line_circle_intersect(&t1, &t2, &x1, &y1, &x2, &y2, -5, 3, 0, 0, 0, 2), 0);
    EXPECT_EQ(x1, 0.0);

    EXPECT_EQ(geom_circle_circle_intersect(0, 0, 1, 1, 0, 1, &x1, &y1, &x2, &y2), 2);
    EXPECT_NEAR(x1, 0.5, 1e-12);
    // The chord sits halfway between the centres, at height sqrt(1 - 0.25) on either side. Which
    // side comes first is left open, hence the absolute value and the comparison of y1 with -y2.
    EXPECT_NEAR(std::fabs(y1), std::sqrt(0.75), 1e-12);
    EXPECT_NEAR(x2, 0.5, 1e-12);
    EXPECT_NEAR(y1, -y2, 1e-12);
    EXPECT_EQ(geom_circle_circle_intersect(0, 0, 1, 3, 0, 1, &x1, &y1, &x2, &y2), 0);
    // Circles that miss each other leave DBL_MAX in the coordinates, unlike the line and circle
    // case above, where x1 is 0 after a miss.
    EXPECT_EQ(x1, DBL_MAX);
    EXPECT_EQ(y2, DBL_MAX);
    EXPECT_EQ(geom_circle_circle_intersect(0, 0, 1, 2, 0, 1, &x1, &y1, &x2, &y2), 1);
    EXPECT_NEAR(x1, 1.0, 1e-12);
    EXPECT_NEAR(y1, 0.0, 1e-12);

    const double c[2] = {0, 0}, c2[2] = {0.5, 0};
    double p1[2], p2[2];
    // -2 means a shared centre. -1 means one circle lies inside the other without touching: the
    // centres are 0.5 apart and the radii differ by 2.
    EXPECT_EQ(geom_circles_intersect(c, 1, c, 2, p1, p2, nullptr, nullptr, nullptr, 0), -2);
    EXPECT_EQ(geom_circles_intersect(c, 3, c2, 1, p1, p2, nullptr, nullptr, nullptr, 0), -1);
    // Zero radii with the relative tolerance: concentric, not a division by zero.
    EXPECT_EQ(geom_circles_intersect(c, 0, c, 0, p1, p2, nullptr, nullptr, nullptr, 1), -2);
}

TEST(GeomIntersect, PlanesLinesAndFeet)
{
    Point3 n{0, 0, 1}, q{0, 0, 2}, p0{1, 1, 0}, p1{1, 1, 4};
    double x, y, z, t;
    geom_line_plane_intersect(&x, &y, &z, &t, &n, &p0, &p1, &q);
    EXPECT_NEAR(z, 2.0, 1e-15);
    // The parameter is a fraction of P0 to P1: the plane z = 2 is halfway from 0 to 4.
    EXPECT_NEAR(t, 0.5, 1e-15);
    Point3 h0{0, 0, 1}, h1{5, 0, 1};  // parallel: P0, parameter 0
    geom_line_plane_intersect(&x, &y, &z, &t, &n, &h0, &h1, &q);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(t, 0.0);

    Point3 p{3, 4, 7};
    geom_point_plane_foot(&x, &y, &z, &p, &q, &n);
    EXPECT_NEAR(x, 3.0, 1e-12);
    EXPECT_NEAR(z, 2.0, 1e-12);
    Point3 zero{0, 0, 0};
    // A zero normal defines no plane, so the point itself is returned and z stays 7.
    geom_point_plane_foot(&x, &y, &z, &p, &q, &zero);
    EXPECT_EQ(z, 7.0);

    Point3 foot;
    Point3 a{0, 0, 0}, b{10, 0, 0};
    geom_point_line_foot_pt(&foot, &t, &p, &a, &b);
    EXPECT_NEAR(foot.x, 3.0, 1e-12);
    EXPECT_NEAR(foot.y, 0.0, 1e-12);
    // A fraction of the segment a to b, 3 / 10, not a length.
    EXPECT_NEAR(t, 0.3, 1e-12);
    geom_point_line_foot(&x, &y, &z, &t, 3, 4, 7, 1, 1, 1, 1, 1, 1);  // degenerate line: P0
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(t, 0.0);

    Point3 r, l1{0, 0, 0}, l2{1, 0, 0}, l3{2, -1, 1}, l4{2, 1, 1};
    double s;
    // The first line is the x axis and the second runs parallel to y at x = 2, one unit above it.
    // They come closest at s = 2 on the first and halfway along the second.
    EXPECT_EQ(geom_lines_closest(&r, &l1, &l2, &l3, &l4, &s, &t), 0);
    EXPECT_NEAR(r.x, 2.0, 1e-12);
    EXPECT_NEAR(s, 2.0, 1e-12);
    EXPECT_NEAR(t, 0.5, 1e-12);
    Point3 m3{0, 1, 0}, m4{3, 1, 0};
    // Parallel, coinciding and degenerate lines give the second line's first point.
    EXPECT_EQ(geom_lines_closest(&r, &l1, &l2, &m3, &m4, nullptr, nullptr), -1);
    EXPECT_TRUE(r.x == 0 && r.y == 1 && r.z == 0);
    Point3 c3{5, 0, 0}, c4{7, 0, 0};
    EXPECT_EQ(geom_lines_closest(&r, &l1, &l2, &c3, &c4, &s, &t), 1);
    EXPECT_TRUE(r.x == 5 && r.y == 0 && r.z == 0);
    // For coinciding lines s is the place of the returned point on the first line: (5, 0, 0) is 5
    // lengths of l1 to l2 from l1.
    EXPECT_EQ(s, 5.0);
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(geom_lines_closest(&r, &l1, &l1, &c3, &c3, &s, &t), -1);  // both degenerate, no NaN
    EXPECT_TRUE(r.x == 5 && r.y == 0 && r.z == 0);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(t, 0.0);
    EXPECT_NEAR(geom_line_param(&c3, &l1, &l2), 5.0, 1e-15);
    EXPECT_EQ(geom_line_param(&c3, &l1, &l1), 0.0);
}

TEST(GeomIntersect, AnglesAndFrames)
{
    EXPECT_NEAR(geom_vectors_angle(1, 0, 0, 0, 2, 0), 90.0, 1e-12);
    EXPECT_NEAR(geom_vectors_angle_supplement(1, 0, 0, 1, 1, 0), 135.0, 1e-12);
    double angle;
    // With the last argument 0 the lines have no direction, so opposite vectors give 0. With 1 the
    // directions count and the same pair gives 180. A line of zero length returns 1.
    EXPECT_EQ(geom_lines_angle(0, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, &angle, 0), 0);
    EXPECT_NEAR(angle, 0.0, 1e-12);
    EXPECT_EQ(geom_lines_angle(0, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, &angle, 1), 0);
    EXPECT_NEAR(angle, 180.0, 1e-12);
    EXPECT_EQ(geom_lines_angle(0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, &angle, 0), 1);
    EXPECT_NEAR(geom_angle_cos_at({1, 0, 0}, {0, 0, 0}, {1, 1, 0}), std::sqrt(0.5), 1e-15);

    // y is parallel to x, so nothing is left after its x part is removed, and a perpendicular axis
    // has to be chosen for it.
    double x[3] = {1, 0, 0}, y[3] = {2, 0, 0}, z[3];
    geom_frame_orthonormalize(x, y, z);
    EXPECT_NEAR(y[0], 0.0, 1e-15);
    EXPECT_NEAR(y[1], 1.0, 1e-15);
    EXPECT_NEAR(z[2], 1.0, 1e-15);
    // x is scaled to unit length, then its share is taken out of y: (1, 3, 0) becomes (0, 3, 0)
    // and then (0, 1, 0).
    double x2[3] = {2, 0, 0}, y2[3] = {1, 3, 0}, z2[3];
    geom_frame_orthonormalize(x2, y2, z2);
    EXPECT_NEAR(x2[0], 1.0, 1e-15);
    EXPECT_NEAR(y2[1], 1.0, 1e-15);
    EXPECT_NEAR(z2[2], 1.0, 1e-15);

    double fx, fy;
    EXPECT_NEAR(geom_signed_distance_along(3, 3, &fx, &fy, 0, 0, 45), std::sqrt(18.0), 1e-12);
    EXPECT_NEAR(fx, 3.0, 1e-12);
    EXPECT_NEAR(geom_signed_distance_along(-3, -3, &fx, &fy, 0, 0, 45), -std::sqrt(18.0), 1e-12);
    // At 270 degrees the direction is (0, -1), so the signed distance is (2 - 1) * -1 = -1. The
    // foot keeps x = 1 exactly, which needs a cosine of exactly 0.
    EXPECT_EQ(geom_signed_distance_along(5, 2, &fx, &fy, 1, 1, 270), -1.0);
    EXPECT_EQ(fx, 1.0);
    EXPECT_EQ(geom_signed_distance_along(5, 2, &fx, &fy, 1, 1, 180), -4.0);

    double s, e;
    // The first argument gives the sense of the turn. From (0, -1) to (1, 0) the end angle 0 is
    // reported as 360, so that it lies above the start at 270.
    EXPECT_NEAR(geom_arc_sweep(1, 0, -1, 1, 0, 0, 0, &s, &e), 90.0, 1e-12);
    EXPECT_EQ(s, 270.0);
    EXPECT_EQ(e, 360.0);
    EXPECT_NEAR(geom_arc_sweep(-1, 1, 0, 0, -1, 0, 0, &s, &e), -90.0, 1e-12);

    double quad[8] = {0, 0, 4, 0, 4, 2, 0, 2};
    // The centre is (2, 1). Halving the distances to it moves corner (0, 0) to (1, 0.5) and the
    // third corner's x from 4 to 3.
    geom_quad_scale_about_centre(quad, 0.5);
    EXPECT_EQ(quad[0], 1.0);
    EXPECT_EQ(quad[1], 0.5);
    EXPECT_EQ(quad[4], 3.0);

    double rx, ry;
    EXPECT_EQ(geom_rotate_2d(&rx, &ry, 1, 0, 90), 1.0);
    EXPECT_EQ(rx, 0.0);
}

}  // namespace
