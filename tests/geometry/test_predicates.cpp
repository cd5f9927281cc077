#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <random>

#include "exact_ref.h"
#include "geometry/predicates.h"

namespace {

struct P {
    double x, y;
    const double* p() const { return &x; }
};

struct OrientCase {
    const char* name;
    P a, b, c;
    int expected;
};

TEST(GeomPredicates, OrientationTable)
{
    const double big = 1e300, tiny = 1e-300;
    const double one_up = std::nextafter(1.0, 2.0);
    const OrientCase cases[] = {
        {"ccw", {0, 0}, {1, 0}, {0, 1}, -1},
        {"cw", {0, 0}, {0, 1}, {1, 0}, 1},
        {"collinear", {0, 0}, {1, 1}, {3, 3}, 0},
        {"collinear huge", {big, big}, {2 * big, 2 * big}, {-big, -big}, 0},
        {"collinear tiny", {tiny, tiny}, {3 * tiny, 3 * tiny}, {-tiny, -tiny}, 0},
        {"huge ccw", {0, 0}, {big, 0}, {0, big}, -1},
        {"tiny ccw", {0, 0}, {tiny, 0}, {0, tiny}, -1},
        {"last bit above", {0, 0}, {1, 1}, {1, one_up}, -1},
        {"last bit below", {0, 0}, {1, 1}, {one_up, 1}, 1},
        {"last bit collinear", {one_up, one_up}, {2 * one_up, 2 * one_up}, {1, 1}, 0},
        {"repeated point", {5, 7}, {5, 7}, {1, 2}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(geom_orient2d(c.a.p(), c.b.p(), c.c.p()), c.expected) << c.name;
        EXPECT_EQ(exactref::orient(c.a.p(), c.b.p(), c.c.p()), c.expected) << c.name;
    }
}

TEST(GeomPredicates, InCircleTable)
{
    const P a{0, 0}, b{2, 0}, c{0, 2};
    const struct {
        P d;
        int expected;
    } cases[] = {{{1, 1}, -1}, {{3, 3}, 1}, {{2, 2}, 0}, {{0, 0}, 0}, {{-1e-100, 0}, 1}, {{1e-100, 1e-100}, -1}};
    for (const auto& k : cases) {
        EXPECT_EQ(geom_incircle(a.p(), b.p(), c.p(), k.d.p()), k.expected)
            << k.d.x << "," << k.d.y;
    }
    // Clockwise order flips the sign.
    const P in{1, 1};
    EXPECT_EQ(geom_incircle(a.p(), c.p(), b.p(), in.p()), 1);
}

// Points built to sit within a few ulps of degeneracy, where a rounded
// determinant gets the sign wrong; each is checked against exact integers.
TEST(GeomPredicates, NearDegenerateMatchesExactArithmetic)
{
    const P b{12, 12}, c{24, 24};
    for (int k = -8; k <= 8; ++k) {
        for (int j = -8; j <= 8; ++j) {
            P a{0.5 + k * std::ldexp(1.0, -53), 0.5 + j * std::ldexp(1.0, -53)};
            EXPECT_EQ(geom_orient2d(a.p(), b.p(), c.p()), exactref::orient(a.p(), b.p(), c.p()))
                << k << " " << j;
        }
    }
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<int> ulps(-4, 4);
    std::uniform_real_distribution<double> coord(-1.0, 1.0);
    auto nudge = [&](double v) {
        int n = ulps(rng);
        for (; n > 0; --n) v = std::nextafter(v, INFINITY);
        for (; n < 0; ++n) v = std::nextafter(v, -INFINITY);
        return v;
    };
    int mismatches = 0, zeros = 0;
    for (int i = 0; i < 3000; ++i) {
        // Collinear and cocircular configurations, then perturbed by ulps.
        double t = coord(rng), u = coord(rng), s = std::ldexp(1.0, (int)(rng() % 80) - 40);
        P o{coord(rng) * s, coord(rng) * s}, dir{coord(rng) * s, coord(rng) * s};
        if (i % 2) {  // small integers times a power of two: exactly collinear before nudging
            o = {std::ldexp((double)(int)(rng() % 64) - 32, (int)(rng() % 60) - 30), 0};
            o.y = o.x * 3;
            dir = {std::ldexp(1.0, (int)(rng() % 60) - 30), 0};
            dir.y = -dir.x * 5;
            t = (double)(int)(rng() % 16) - 8;
        }
        P a{nudge(o.x), nudge(o.y)};
        P b{nudge(o.x + dir.x), nudge(o.y + dir.y)};
        P c{nudge(o.x + t * dir.x), nudge(o.y + t * dir.y)};
        int got = geom_orient2d(a.p(), b.p(), c.p());
        int want = exactref::orient(a.p(), b.p(), c.p());
        mismatches += got != want;
        zeros += want == 0;
        // Points on the unit circle (scaled), nudged.
        double r = s;
        auto on_circle = [&](double ang) { return P{nudge(r * std::cos(ang)), nudge(r * std::sin(ang))}; };
        P q1 = on_circle(t * 3), q2 = on_circle(t * 3 + 2), q3 = on_circle(t * 3 + 4), q4 = on_circle(u * 3);
        got = geom_incircle(q1.p(), q2.p(), q3.p(), q4.p());
        want = exactref::incircle(q1.p(), q2.p(), q3.p(), q4.p());
        mismatches += got != want;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(zeros, 0);  // the sample really reaches exact degeneracy
}

// Corners of turned rectangles and points on circles, far from the origin:
// the differences are exact, the corners lie on one circle up to rounding,
// and the exact stages decide. Integer points on a circle of radius 5 at
// scales and offsets that keep them exact tie for real.
TEST(GeomPredicates, InCircleNearTiesFarFromTheOrigin)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    int mismatches = 0, ties = 0;
    for (int i = 0; i < 4000; ++i) {
        const double scale = std::ldexp(1.0, (int)(rng() % 40) - 20), a = 6.3 * u(rng);
        const double cx = (u(rng) - 0.5) * 1e4 * scale, cy = (u(rng) - 0.5) * 1e4 * scale;
        P q[4];
        if (i % 3 == 0) {
            // Odd multipliers of up to 30 or 50 bits: products too long for one double.
            const P ring[8] = {{5, 0}, {3, 4}, {0, 5}, {-4, 3}, {-5, 0}, {-3, -4}, {0, -5}, {4, -3}};
            const double c0 = std::round(cx / scale) * scale, c1 = std::round(cy / scale) * scale;
            const double mult = (double)(rng() % (i % 2 ? 1ull << 30 : 1ull << 50) | 1) * scale;
            for (P& p : q) {
                const P& r = ring[rng() % 8];
                p = {c0 + r.x * mult, c1 + r.y * mult};
            }
        } else {
            const double w = (10 + 2000 * u(rng)) * scale, h = (10 + 1000 * u(rng)) * scale;
            const P corner[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
            for (int k = 0; k < 4; ++k)
                q[k] = {cx + corner[k].x * std::cos(a) - corner[k].y * std::sin(a),
                        cy + corner[k].x * std::sin(a) + corner[k].y * std::cos(a)};
            if (i % 3 == 2) std::swap(q[1], q[3]);
        }
        const int want = exactref::incircle(q[0].p(), q[1].p(), q[2].p(), q[3].p());
        mismatches += geom_incircle(q[0].p(), q[1].p(), q[2].p(), q[3].p()) != want;
        ties += want == 0;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(ties, 100);
}

// The same near-degenerate triangles and circles at magnitudes far from 1,
// where the products of the exact stages would overflow or underflow unless
// the points are scaled first (the limits differ: the in-circle determinant is
// of degree four).
TEST(GeomPredicates, ExtremeMagnitudesKeepTheExactSign)
{
    const double one_up = std::nextafter(1.0, 2.0);
    const P tri[][3] = {{{0, 0}, {1, 1}, {1, one_up}}, {{0, 0}, {1, 1}, {one_up, 1}},
                        {{one_up, one_up}, {2 * one_up, 2 * one_up}, {1, 1}}, {{0, 0}, {1, 0}, {0, 1}}};
    const P circ[][4] = {{{0, 0}, {2, 0}, {0, 2}, {1, 1}},         {{0, 0}, {2, 0}, {0, 2}, {3, 3}},
                         {{0, 0}, {2, 0}, {0, 2}, {2 * one_up, 2}}, {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
                         {{0.5, 0}, {2, 0}, {0, 2}, {2, one_up * 2}}};
    int checked = 0;
    for (int e : {-1000, -530, -450, -399, -350, -300, -260, -210, -150, 150, 210, 260, 300, 350, 399, 450, 530, 900}) {
        for (const auto& t : tri) {
            P q[3];
            for (int k = 0; k < 3; ++k) q[k] = {std::ldexp(t[k].x, e), std::ldexp(t[k].y, e)};
            const int want = exactref::orient(q[0].p(), q[1].p(), q[2].p());
            EXPECT_EQ(geom_orient2d(q[0].p(), q[1].p(), q[2].p()), want) << e;
            EXPECT_EQ(geom_orient2d_adapt(q[0].p(), q[1].p(), q[2].p()), want) << e;
            ++checked;
        }
        for (const auto& c : circ) {
            P q[4];
            for (int k = 0; k < 4; ++k) q[k] = {std::ldexp(c[k].x, e), std::ldexp(c[k].y, e)};
            const int want = exactref::incircle(q[0].p(), q[1].p(), q[2].p(), q[3].p());
            EXPECT_EQ(geom_incircle(q[0].p(), q[1].p(), q[2].p(), q[3].p()), want) << e;
            EXPECT_EQ(geom_incircle_adapt(q[0].p(), q[1].p(), q[2].p(), q[3].p()), want) << e;
        }
    }
    // Corners of turned rectangles, cocircular up to rounding, at those magnitudes.
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> u(0, 1);
    int mismatches = 0;
    for (int i = 0; i < 2000; ++i) {
        const int e = (i % 2 ? 1 : -1) * (180 + (int)(rng() % 90));
        const double a = 6.3 * u(rng), w = 10 + 2000 * u(rng), h = 10 + 1000 * u(rng);
        const double cx = (u(rng) - 0.5) * 1e4, cy = (u(rng) - 0.5) * 1e4;
        const P corner[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        P q[4];
        for (int k = 0; k < 4; ++k)
            q[k] = {std::ldexp(cx + corner[k].x * std::cos(a) - corner[k].y * std::sin(a), e),
                    std::ldexp(cy + corner[k].x * std::sin(a) + corner[k].y * std::cos(a), e)};
        mismatches += geom_incircle(q[0].p(), q[1].p(), q[2].p(), q[3].p()) !=
                      exactref::incircle(q[0].p(), q[1].p(), q[2].p(), q[3].p());
        mismatches += geom_orient2d(q[0].p(), q[1].p(), q[2].p()) != exactref::orient(q[0].p(), q[1].p(), q[2].p());
    }
    EXPECT_EQ(mismatches, 0);
    // Collinear up to the last bit, with coordinates from 2^-10 to 2^1000: the
    // products stay in range, the splitting of 2^1000 would not.
    const double lo = std::ldexp(1.0, -10), hi = std::ldexp(1.0, 1000);
    for (int k = -2; k <= 2; ++k) {
        const P a{hi, std::ldexp(1.0 + k * std::ldexp(1.0, -52), -9)}, b{hi / 2, lo}, c{0, 0};
        const int want = exactref::orient(a.p(), b.p(), c.p());
        EXPECT_EQ(geom_orient2d(a.p(), b.p(), c.p()), want) << k;
        EXPECT_EQ(want, k == 0 ? 0 : (k > 0 ? 1 : -1)) << k;
    }
    EXPECT_GT(checked, 0);
}

// The stages after the filter, called as the filter calls them, on points
// that no rounded determinant would misjudge: each stage must give the exact
// sign itself. Small integers take the exact-products stage; odd multipliers
// whose differences span 50 to 64 bits take the wide-integer stage or, past
// 62 bits, the expansions; offsets such as 0.1 make the differences inexact.
TEST(GeomPredicates, StagesAfterTheFilterGiveTheExactSign)
{
    std::mt19937_64 rng(11);
    int mismatches = 0, signs[3] = {0, 0, 0};
    auto check = [&](const P (&q)[4]) {
        const int want_c = exactref::incircle(q[0].p(), q[1].p(), q[2].p(), q[3].p());
        mismatches += geom_incircle_adapt(q[0].p(), q[1].p(), q[2].p(), q[3].p()) != want_c;
        mismatches += geom_orient2d_adapt(q[0].p(), q[1].p(), q[2].p()) != exactref::orient(q[0].p(), q[1].p(), q[2].p());
        ++signs[want_c + 1];
    };
    for (int i = 0; i < 3000; ++i) {
        P q[4];
        const int kind = i % 3;
        for (P& p : q) {
            if (kind == 0) {
                p = {(double)(int)(rng() % 21) - 10, (double)(int)(rng() % 21) - 10};
            } else if (kind == 1) {
                const int span = 50 + (int)(rng() % 15);
                auto wide = [&] {
                    const double v = std::ldexp((double)(rng() % 7 + 1), (int)(rng() % span)) + (double)(rng() % 3);
                    return rng() % 2 ? v : -v;
                };
                p = {std::ldexp(wide(), -20), std::ldexp(wide(), -20)};
            } else {
                p = {0.1 * (double)(int)(rng() % 200) - 10, 0.3 * (double)(int)(rng() % 200) - 30};
            }
        }
        check(q);
    }
    // Differences of 63 and 64 bits: past what the wide integers hold.
    const double w63 = std::ldexp(3.0, 61), w64 = std::ldexp(3.0, 62);
    const P wide[][4] = {{{w64, 1}, {1, w63}, {-7, 3}, {0, 0}}, {{w63, 1}, {-1, w64}, {5, -w64}, {0, 0}},
                         {{1, w64}, {w64, 3}, {-w63, -1}, {0, 0}}, {{w64, -3}, {-w64, 5}, {7, w63}, {1, 1}}};
    for (const auto& q : wide) check(q);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(signs[0], 100);
    EXPECT_GT(signs[2], 100);
}

// A circle through the origin with one point 2^-19 from it and one 2 away:
// the differences are exact but span more bits than the wide integers take,
// and a point moved by its last bit (2^-71) leaves the expansion of the exact differences to
// decide.
TEST(GeomPredicates, InCircleWideExactDifferencesNearATie)
{
    const double e = 1 + std::ldexp(1.0, -40);
    // Also scaled down so far that the expansions' lowest components would underflow
    // unless the points are scaled back first.
    const int scales[4] = {0, -215, -222, 150};
    for (int run = 0; run < 20; ++run) {
        const int scale = scales[run / 5], k = run % 5 - 2;
        P q[4] = {{2 * e, 0}, {std::ldexp(1.0, -39), std::ldexp(1.0, -19) + k * std::ldexp(1.0, -71)}, {e, e}, {0, 0}};
        for (P& p : q) p = {std::ldexp(p.x, scale), std::ldexp(p.y, scale)};
        int idx[4] = {0, 1, 2, 3};
        do {
            const P &a = q[idx[0]], &b = q[idx[1]], &c = q[idx[2]], &d = q[idx[3]];
            const int want = exactref::incircle(a.p(), b.p(), c.p(), d.p());
            EXPECT_EQ(geom_incircle(a.p(), b.p(), c.p(), d.p()), want) << scale << " " << k;
            if (k == 0) {
                EXPECT_EQ(want, 0);
            }
        } while (std::next_permutation(idx, idx + 4));
    }
}

TEST(GeomPredicates, IncircleOfIntegerGrid)
{
    // Small integer points: every sign is known exactly by the reference.
    int mismatches = 0;
    for (int i = 0; i < 625; ++i) {
        P d{(double)(i % 5) - 1, (double)(i / 5 % 5) - 1};
        P a{0, 0}, b{3, (double)(i / 25 % 5) - 2}, c{(double)(i / 125) - 1, 3};
        mismatches += geom_incircle(a.p(), b.p(), c.p(), d.p()) !=
                      exactref::incircle(a.p(), b.p(), c.p(), d.p());
    }
    EXPECT_EQ(mismatches, 0);
}

// Corners of rectangles along the axes at random (inexact) coordinates, in
// every order, are cocircular; one corner moved by an ulp, or a corner given
// twice in place of another, is not a rectangle and must get the exact sign.
TEST(GeomPredicates, AxisRectangleCornersInEveryOrder)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-3000, 3000);
    int mismatches = 0, ties = 0;
    for (int round = 0; round < 40; ++round) {
        const double x0 = u(rng), x1 = u(rng), y0 = u(rng), y1 = u(rng);
        for (int variant = 0; variant < 4; ++variant) {
            P q[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            if (variant == 1) q[2].x = std::nextafter(x1, 1e9);
            if (variant == 2) q[3].y = std::nextafter(y1, -1e9);
            if (variant == 3) q[3] = q[1];
            int idx[4] = {0, 1, 2, 3};
            do {
                const P &a = q[idx[0]], &b = q[idx[1]], &c = q[idx[2]], &d = q[idx[3]];
                const int want = exactref::incircle(a.p(), b.p(), c.p(), d.p());
                mismatches += geom_incircle(a.p(), b.p(), c.p(), d.p()) != want;
                ties += variant == 0 && want == 0;
            } while (std::next_permutation(idx, idx + 4));
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(ties, 40 * 24);
}

// Rectangle corners are cocircular: with exact coordinate differences the
// sign is settled on them exactly; with inexact ones (offsets such as 0.1) the
// first-order correction or the whole expansion must decide. Every caller
// rounding mode must give the same signs.
TEST(GeomPredicates, CocircularAndCollinearAgreeUnderEveryCallerMode)
{
    const int saved_round = fegetround();
    const int modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
    int mismatches = 0, zeros = 0;
    for (int mode : modes) {
        fesetround(mode);
        for (int i = 0; i < 200; ++i) {
            const double ox = (i % 2) ? 0.1 * i : i, oy = (i % 3) ? 0.3 * i : -i;
            const double w = 0.7 + (i % 5), h = 1.1 * (i % 7 + 1);
            P a{ox, oy}, b{ox + w, oy}, c{ox + w, oy + h}, d{ox, oy + h};
            if (i % 4 == 3) d.x = std::nextafter(d.x, -INFINITY);
            const int got_c = geom_incircle(a.p(), b.p(), c.p(), d.p());
            const int want_c = exactref::incircle(a.p(), b.p(), c.p(), d.p());
            mismatches += got_c != want_c;
            zeros += want_c == 0;
            P e{ox + 3 * w, oy + 3 * h};
            P m{ox + w, oy + h};
            if (i % 4 == 1) e.y = std::nextafter(e.y, INFINITY);
            mismatches += geom_orient2d(a.p(), m.p(), e.p()) != exactref::orient(a.p(), m.p(), e.p());
        }
    }
    fesetround(saved_round);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(zeros, 0);
}

TEST(GeomPredicates, ExpansionThatCancelsKeepsOneZero)
{
    const double e[2] = {1e-20, 1.0};
    double h[4];
    int n = geom_expansion_sum_zeroelim(h, e, e, 2, 2, -1);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(h[0], 0.0);
    geom_expansion_sum(h, e, e, 2, 2, 1);  // no elimination: every component kept
    EXPECT_EQ(h[0] + h[1] + h[2] + h[3], 2.0 + 2e-20);
    double s[4];
    n = geom_expansion_scale(s, e, 0.0, 2);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(s[0], 0.0);
}

TEST(GeomPredicates, RestoresCallerRoundingAndMasks)
{
    const int saved_round = fegetround();
    fesetround(FE_DOWNWARD);
    feclearexcept(FE_ALL_EXCEPT);
    // Downward rounding would break the error-free transformations: the
    // wrappers must switch to nearest and then put the caller's mode back.
    const P a{0.1, 0.7}, b{0.3, 0.2}, c{0.9, 0.45}, d{0.35, 0.4};
    EXPECT_EQ(geom_orient2d(a.p(), b.p(), c.p()), exactref::orient(a.p(), b.p(), c.p()));
    EXPECT_EQ(fegetround(), FE_DOWNWARD);
    EXPECT_EQ(geom_incircle(a.p(), b.p(), c.p(), d.p()), exactref::incircle(a.p(), b.p(), c.p(), d.p()));
    EXPECT_EQ(fegetround(), FE_DOWNWARD);

    uint32_t s = geom_fp_enter();
    EXPECT_EQ(fegetround(), FE_TONEAREST);
    geom_fp_leave(s);
    EXPECT_EQ(fegetround(), FE_DOWNWARD);

    // Enabled exception traps are masked inside and enabled again afterwards.
    fesetround(FE_UPWARD);
    feenableexcept(FE_DIVBYZERO);
    s = geom_fp_round_nearest();
    EXPECT_EQ(fegetexcept(), 0);
    EXPECT_EQ(fegetround(), FE_TONEAREST);
    geom_fp_restore(s);
    EXPECT_EQ(fegetexcept(), FE_DIVBYZERO);
    EXPECT_EQ(fegetround(), FE_UPWARD);
    fedisableexcept(FE_ALL_EXCEPT);
    fesetround(saved_round);
}

}  // namespace
