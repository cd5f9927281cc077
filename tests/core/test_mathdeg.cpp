/*
 * Pins down the degree-based angle functions, the rounding helpers and the small vector, box and
 * Euler helpers by comparing results with values worked out by hand. Small tables of cases drive
 * the angle, rounding and plane checks, with exact comparison where the result must be exact and a
 * tolerance where rounding error is expected. The tests share constants and a sign-aware
 * comparison but no mutable state, so their order is free. Inside a test the order matters,
 * because later calls reuse variables that earlier ones overwrote.
 */
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "core/memheap.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const double nan_ = std::numeric_limits<double>::quiet_NaN();
const double inf_ = std::numeric_limits<double>::infinity();

// Same value and, for zeros, the same sign.
void expect_same(double want, double got, const char* what)
{
    EXPECT_EQ(want, got) << what;
    // Since 0.0 == -0.0, the value check alone would accept a zero of the wrong sign.
    EXPECT_EQ(std::signbit(want), std::signbit(got)) << what << " (sign)";
}

} // namespace

TEST(MathDeg, SineAndCosineExactAtRightAngles)
{
    struct Case {
        double angle, cos, sin;
    };
    // Whole turns drop out: -450 is -90 less one turn, so its sine is -1. Non-finite angles must
    // answer as angle 0 does.
    const Case cases[] = {
        {0, 1, 0},       {90, -0.0, 1},  {180, -1, -0.0}, {270, 0, -1},   {-90, 0, -1},
        {-450, 0, -1},   {360, 1, 0},    {-180, -1, -0.0}, {720, 1, 0},   {nan_, 1, 0},
        {inf_, 1, 0},    {-inf_, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        expect_same(c.cos, math_cos_deg(c.angle), "cos");
        expect_same(c.sin, math_sin_deg(c.angle), "sin");
    }
    // The step 7.5 is exact in binary, so the loop does not drift and reaches 720 itself, 193
    // angles in all.
    for (double a = -720; a <= 720; a += 7.5) {
        EXPECT_NEAR(std::cos(a * M_PI / 180), math_cos_deg(a), 1e-14) << a;
        EXPECT_NEAR(std::sin(a * M_PI / 180), math_sin_deg(a), 1e-14) << a;
    }
    EXPECT_NEAR(1.0, math_tan_deg(45), 1e-15);
    EXPECT_NEAR(-1.0, math_tan_deg(135), 1e-15);
    EXPECT_NEAR(1.0, math_tan_deg(-135), 1e-15);
    // Dividing the exact sine by the exact cosine would give 1 / -0.0, negative infinity; the
    // tangent must be large and positive here.
    EXPECT_GT(math_tan_deg(90), 1e15);
    EXPECT_NEAR(60.0, math_acos_deg(0.5), 1e-12);
    EXPECT_NEAR(30.0, math_asin_deg(0.5), 1e-12);
    EXPECT_NEAR(45.0, math_atan_deg(1), 1e-12);
}

TEST(MathDeg, NormalisationDirectionAndQuadrants)
{
    struct Norm {
        double angle, n360, n180;
    };
    // The first range is [0, 360) and the second (-180, 180], so -180 becomes 180 in both. For
    // example, -190 + 360 = 170.
    const Norm norms[] = {{-30, 330, -30}, {720, 0, 0},       {180, 180, 180}, {-180, 180, 180},
                          {540, 180, 180}, {-190, 170, 170}, {359, 359, -1},  {nan_, 0, 0},
                          {inf_, 0, 0}};
    for (const Norm& c : norms) {
        EXPECT_EQ(c.n360, math_angle_norm360(c.angle)) << c.angle;
        EXPECT_EQ(c.n180, math_angle_norm180(c.angle)) << c.angle;
    }
    struct Dir {
        double dx, dy, deg;
    };
    // Angles run counter-clockwise from +x. The pair of 5e-9 components would point to 315, but
    // counts as zero and answers 0.
    const Dir dirs[] = {{0, 0, 0},     {-1, 0, 180},   {0, -5, 270},  {-1, -1, 225},
                        {1, 1, 45},    {0, 3, 90},     {1, -1, 315},  {5e-9, -5e-9, 0},
                        {-1, 1, 135},  {2, 0, 0}};
    for (const Dir& d : dirs) EXPECT_NEAR(d.deg, math_direction_deg(d.dx, d.dy), 1e-12) << d.dx << "," << d.dy;

    // These quadrants are centred on the axes and own their upper limit: 45 is still 0, 225 still
    // 2, and past 315 the count wraps to 0.
    EXPECT_EQ(0, math_quadrant_of(45));
    EXPECT_EQ(1, math_quadrant_of(45.001));
    EXPECT_EQ(2, math_quadrant_of(225));
    EXPECT_EQ(3, math_quadrant_of(315));
    EXPECT_EQ(0, math_quadrant_of(315.5));
    EXPECT_EQ(1, math_angle_in_q0(-10));
    EXPECT_EQ(1, math_angle_in_q1(135));
    EXPECT_EQ(0, math_angle_in_q1(135.5));
    EXPECT_EQ(1, math_angle_in_q2(135.5));
    EXPECT_EQ(1, math_angle_in_q3(300));

    const double t = math_tolerance;
    struct Quad {
        double angle;
        int q;
    };
    // This numbering starts at 1 and its boundaries sit one tolerance early: 90 - 2t is still 1,
    // while 180 - t is already 3.
    const Quad quads[] = {{0, 1},          {-t / 2, 1},      {-t, 2},         {89.9999999, 2},
                          {90 - 2 * t, 1}, {180 - t, 3},     {269.9999999, 4}, {359.9, 4}};
    for (const Quad& q : quads) EXPECT_EQ(q.q, math_quadrant_tol(q.angle)) << q.angle;
    // Values just below zero count as positive; the limit -t itself is negative.
    EXPECT_EQ(1, math_sign_tol(-t / 2));
    EXPECT_EQ(-1, math_sign_tol(-t));
    EXPECT_EQ(1, math_sign_tol(3));
}

TEST(MathDeg, Rounding)
{
    struct Case {
        double x, want;
    };
    // Halves go away from zero. A plain floor(x + 0.5) would fail on 0.49999999999999994, whose
    // sum rounds up to 1, and on 2^52 + 1, where adding 0.5 rounds to the next even integer.
    const Case rounds[] = {{-2.5, -3},  {2.5, 3},   {0.49999999999999994, 0}, {-0.5, -1},
                           {1e300, 1e300}, {4503599627370497.0, 4503599627370497.0}, {0.0, 0}};
    for (const Case& c : rounds) EXPECT_EQ(c.want, math_round(c.x)) << c.x;
    EXPECT_TRUE(std::isnan(math_round(nan_)));

    EXPECT_EQ(600, math_round_decimals(567.8, -2));
    // The double nearest 1.005 lies slightly below it, so the result is 1 and not 1.01.
    EXPECT_EQ(1, math_round_decimals(1.005, 2));
    EXPECT_EQ(1.23, math_round_decimals(1.2345, 2));

    // The second argument is a power of ten for the step, the opposite sign to
    // math_round_decimals: -5 means 0.00001, and 2 means hundreds, so 1449.9 gives 1400.
    EXPECT_EQ(3.0, math_round_to_step(2.999996, -5));
    EXPECT_EQ(-3.0, math_round_to_step(-2.6, 0));
    EXPECT_EQ(2.0, math_round_to_step(2.4999999999, 0));
    EXPECT_EQ(1400.0, math_round_to_step(1449.9, 2));
    EXPECT_EQ(1e12, math_round_to_step(1e12, 0));  // beyond 32 bits: no snapping, no overflow

    EXPECT_EQ(1024, math_pow_int(2, 10));
    EXPECT_EQ(0.125, math_pow_int(2, -3));
    EXPECT_EQ(1, math_pow_int(7, 0));
    // The smallest int has no positive counterpart, so negating the exponent as an int would
    // overflow.
    EXPECT_EQ(0, math_pow_int(2, std::numeric_limits<int>::min()));

    // The fraction keeps the sign of its input; subtracting the floor would give 0.75.
    EXPECT_EQ(-0.25, math_frac(-3.25));
    EXPECT_EQ(1.0, math_lerp(0.3, 1.0, 1.0));
    EXPECT_EQ(0.3, math_lerp(0.3, 1.0, 0.0));
    EXPECT_EQ(0.0, math_smoothstep(-1));
    EXPECT_EQ(0.5, math_smoothstep(0.5));
    EXPECT_EQ(1.0, math_smoothstep(2));
    EXPECT_EQ(3.0, math_max_axis_ratio(0, 2, 1, -5, 2));
    EXPECT_EQ(1, math_point_is_sane(1e11, 0, 0));
    EXPECT_EQ(0, math_point_is_sane(1.0000001e11, 0, 0));
    EXPECT_EQ(0, math_point_is_sane(0, nan_, 0));
    EXPECT_EQ(0, math_point_is_sane(0, 0, -inf_));
}

TEST(MathDeg, UniformFractionsReplacesTheArray)
{
    // The array must come from this heap because the call frees it. Its 8 bytes could not hold the
    // three results, which are (i + 1) / 4.
    double* a = static_cast<double*>(mem_heap_malloc(8));
    ASSERT_EQ(0, math_uniform_fractions(3, &a));
    EXPECT_EQ(0.25, a[0]);
    EXPECT_EQ(0.5, a[1]);
    EXPECT_EQ(0.75, a[2]);
    {
        FailAlloc f(1);
        EXPECT_EQ(-1, math_uniform_fractions(4, &a));
        EXPECT_EQ(nullptr, a);  // the old array is freed all the same
    }
    // A count of zero succeeds with a null array, so null alone does not signal failure; the
    // return value does.
    EXPECT_EQ(0, math_uniform_fractions(0, &a));
    EXPECT_EQ(nullptr, a);
}

TEST(MathVec, NormaliseWithTolerance)
{
    double x = 0, y = 0, z = 1e-7;
    // A vector that is too short answers -1 and keeps its components; otherwise the length before
    // scaling is returned.
    EXPECT_EQ(-1, math_normalize_xyz(&x, &y, &z));
    EXPECT_EQ(1e-7, z);
    x = 3, y = 4, z = 0;
    EXPECT_EQ(5, math_normalize_xyz(&x, &y, &z));
    EXPECT_EQ(0.6, x);
    EXPECT_EQ(0.8, y);
    EXPECT_EQ(0, z);

    // No overflow for huge components, and 2-D follows the same rule.
    Point3 p{1e200, 1e200, 0};
    // Squaring 1e200 would exceed the range of a double. The allowance of 1e186 is about 1e-14 of
    // the length.
    EXPECT_NEAR(std::sqrt(2.0) * 1e200, math_normalize_point(&p), 1e186);
    EXPECT_NEAR(std::sqrt(0.5), p.x, 1e-15);
    double xy[2] = {0, -2};
    EXPECT_EQ(2, math_normalize2_tol(xy));
    EXPECT_EQ(-1, xy[1]);
    double a = 0.5, b = 0;
    // A length equal to the tolerance is still refused.
    EXPECT_EQ(-1, math_normalize2(&a, &b, 0.5));
    EXPECT_EQ(0.5, a);
    // The vec1 functions use elements 1 to 3; the 99 in element 0 shows that it is neither read
    // into the length nor scaled.
    double v[4] = {99, 0, 0, -4};
    EXPECT_EQ(4, math_normalize_vec1(v));
    EXPECT_EQ(99, v[0]);
    EXPECT_EQ(-1, v[3]);
}

TEST(MathVec, CrossDotBoxesAndQuads)
{
    Point3 a{1, 0, 0}, b{0, 1, 0}, c;
    math_cross(&c, &a, &b);
    EXPECT_EQ(1, c.z);
    math_cross(&a, &a, &b);  // aliasing output
    EXPECT_EQ(0, a.x);
    // Writing a.x before computing z would lose the 1 it needs, and z would come out 0.
    EXPECT_EQ(1, a.z);
    double u[4] = {7, 0, 1, 0}, w[4] = {7, 0, 0, 1}, n[4] = {7, 9, 9, 9};
    math_vec1_cross(n, u, w);
    EXPECT_EQ(7, n[0]);
    EXPECT_EQ(1, n[1]);
    EXPECT_EQ(0, n[3]);
    // Counting element 0 would make this 49.
    EXPECT_EQ(0, math_vec1_dot(u, w));

    double x0, y0, z0, x1, y1, z1;
    math_box_init_empty(&x0, &y0, &z0, &x1, &y1, &z1);
    EXPECT_GT(x0, x1);
    EXPECT_TRUE(std::isfinite(x0));

    double q[8], r[4];
    math_quad_from_rect(1, 2, 3, 4, q);
    // Corners go round the rectangle from (x0, y0), x first.
    const double want[8] = {1, 2, 3, 2, 3, 4, 1, 4};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(want[i], q[i]);
    math_rect_from_quad(q, r);
    EXPECT_EQ(1, r[0]);
    EXPECT_EQ(2, r[1]);
    EXPECT_EQ(3, r[2]);
    EXPECT_EQ(4, r[3]);
    // Each extreme belongs to a different corner, so the bounds need all four.
    const double rotated[8] = {0, -1, 2, 0, 1, 3, -1, 1};
    double mnx, mny, mxx, mxy;
    math_quad_bounds(rotated, &mnx, &mny, &mxx, &mxy);
    EXPECT_EQ(-1, mnx);
    EXPECT_EQ(-1, mny);
    EXPECT_EQ(2, mxx);
    EXPECT_EQ(3, mxy);
}

TEST(MathVec, EulerRoundTripAndPlanes)
{
    double m[9], a, b, g;
    math_mat3_from_euler(m, 30, 40, 50);
    math_mat3_to_euler(&a, &b, &g, m);
    EXPECT_NEAR(30, a, 1e-9);
    EXPECT_NEAR(40, b, 1e-9);
    EXPECT_NEAR(50, g, 1e-9);

    const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    math_mat3_to_euler(&a, &b, &g, id);
    EXPECT_EQ(0, a);
    EXPECT_EQ(0, b);
    EXPECT_EQ(0, g);

    // beta 0: the whole turn about z lands in gamma.
    math_mat3_from_euler(m, 0, 0, 70);
    math_mat3_to_euler(&a, &b, &g, m);
    EXPECT_EQ(0, a);
    EXPECT_NEAR(70, g, 1e-9);

    struct Plane {
        int code, first, second, normal;
        double n1, n2, n3;
    };
    // The sign of the code is ignored and 0 acts as 1. The normal is first cross second, which is
    // why code 2, x cross z, points along -y.
    const Plane planes[] = {{2, 1, 3, 2, 0, -1, 0}, {-2, 1, 3, 2, 0, -1, 0}, {3, 2, 3, 1, 1, 0, 0},
                            {-3, 2, 3, 1, 1, 0, 0}, {1, 1, 2, 3, 0, 0, 1},   {0, 1, 2, 3, 0, 0, 1}};
    for (const Plane& p : planes) {
        int f, s, k;
        math_plane_axes(p.code, &f, &s, &k);
        EXPECT_EQ(p.first, f) << p.code;
        EXPECT_EQ(p.second, s) << p.code;
        EXPECT_EQ(p.normal, k) << p.code;
        // Axis numbers start at 1 and index these arrays directly, hence four elements.
        double u[4] = {}, v[4] = {}, n[4] = {};
        math_plane_basis(p.code, u, v, n);
        EXPECT_EQ(1, u[f]);
        EXPECT_EQ(1, v[s]);
        EXPECT_EQ(p.n1, n[1]);
        EXPECT_EQ(p.n2, n[2]);
        EXPECT_EQ(p.n3, n[3]);
    }
}
