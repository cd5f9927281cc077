/*
 * Checks the planar hull routine on polygons given as lists of indices into a point array.
 * Hand-made cases pin down short, coincident, collinear and nearly collinear input, then random
 * star-shaped polygons are compared with an independent exact-sign hull. Corner indices are mostly
 * compared as sets, which ignore order, so a separate turn test covers orientation and convexity.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <vector>

#include "core/mathdeg.h"
#include "geometry/hull.h"

namespace {

const Point3 kUp{0, 0, 1};

struct Poly {
    std::vector<Point3> pts{{0, 0, 0}};  // 1-based
    std::vector<int32_t> idx{0};
    void add(double x, double y)
    {
        pts.push_back({x, y, 0});
        idx.push_back(int32_t(pts.size() - 1));
    }
    // Slot 0 of both index arrays is a placeholder, so the count passed is one less than the size
    // and the result is read from slot 1.
    std::vector<int32_t> hull(int* result = nullptr)
    {
        std::vector<int32_t> out(idx.size() + 1, 0);
        int m = -1;
        const int r = geom_hull_2d(&m, out.data(), int(idx.size()) - 1, idx.data(), &kUp, pts.data());
        if (result) *result = r;
        return std::vector<int32_t>(out.begin() + 1, out.begin() + 1 + m);
    }
};

// Strict extreme points by the monotone chain, as a set of indices.
std::set<int32_t> reference_hull(const Poly& p)
{
    std::vector<int32_t> s(p.idx.begin() + 1, p.idx.end());
    auto& P = p.pts;
    std::sort(s.begin(), s.end(), [&](int a, int b) { return P[a].x < P[b].x || (P[a].x == P[b].x && P[a].y < P[b].y); });
    auto cross = [&](int o, int a, int b) {
        return (P[a].x - P[o].x) * (P[b].y - P[o].y) - (P[a].y - P[o].y) * (P[b].x - P[o].x);
    };
    // The lower and upper chains share this array, hence twice the point count.
    std::vector<int32_t> h(2 * s.size());
    size_t k = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], s[i]) <= 0) --k;
        h[k++] = s[i];
    }
    // The lower chain's last point starts the upper one; t = k + 1 keeps the pops from eating into
    // the finished lower chain.
    for (size_t i = s.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], s[i]) <= 0) --k;
        h[k++] = s[i];
    }
    // The upper chain ends on the starting point again, so the last entry is left out.
    return std::set<int32_t>(h.begin(), h.begin() + k - 1);
}

// Needs at least three corners: with one or two, the wrapped triple repeats a point, the product
// is 0 and the check fails.
void expect_ccw_convex(const Poly& p, const std::vector<int32_t>& h)
{
    const size_t m = h.size();
    for (size_t i = 0; i < m; ++i) {
        const Point3 &a = p.pts[h[i]], &b = p.pts[h[(i + 1) % m]], &c = p.pts[h[(i + 2) % m]];
        EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0) << "at hull position " << i;
    }
}

}  // namespace

TEST(GeomHull2d, SmallAndDegenerateInputs)
{
    {
        Poly p;  // clockwise and collinear, cut to three by the negative entry
        p.add(0, 0), p.add(1, 0), p.add(2, 0), p.add(5, 5);
        p.idx[4] = -p.idx[4];
        int r = 0;
        // Three remaining points come back as they are, even though 2 lies between 1 and 3.
        EXPECT_EQ(p.hull(&r), (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(r, 1);
    }
    {
        Poly p;
        for (int k = 0; k < 5; ++k) p.add(1, 1);
        int r = -1;
        EXPECT_EQ(p.hull(&r), (std::vector<int32_t>{1}));
        EXPECT_EQ(r, 0);
    }
    {
        Poly p;  // collinear: the two extremes
        p.add(2, 2), p.add(3, 3), p.add(0, 0), p.add(1, 1), p.add(5, 5), p.add(4, 4);
        auto h = p.hull();
        EXPECT_EQ(std::set<int32_t>(h.begin(), h.end()), (std::set<int32_t>{3, 5}));
    }
    {
        Poly p;  // a point 0.05 x 2^-20 off the edge from (0, 0) to (4, 0) is no vertex
        // Point 2 lies slightly outside that edge, so an exact test would keep it.
        p.add(0, 0), p.add(2, -0.05 * math_tolerance), p.add(4, 0), p.add(4, 4), p.add(0, 4);
        auto h = p.hull();
        EXPECT_EQ(std::set<int32_t>(h.begin(), h.end()), (std::set<int32_t>{1, 3, 4, 5}));
    }
}

TEST(GeomHull2d, ThirdPointRightOfTheFirstTwo)
{
    // The seed's newest point must close the hull at both ends, or (3, 0) is lost.
    Poly p;
    p.add(0, 2), p.add(2, 2), p.add(0, 0), p.add(3, 0), p.add(4, 4);
    auto h = p.hull();
    EXPECT_EQ(std::set<int32_t>(h.begin(), h.end()), (std::set<int32_t>{1, 3, 4, 5}));
    expect_ccw_convex(p, h);
}

TEST(GeomHull2d, RandomSimplePolygonsMatchBruteForce)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 400; ++round) {
        // Star-shaped about the origin (every angular gap below a half turn), hence
        // simple; either orientation, any start.
        const int n = 4 + int(unit(rng) * 40);
        std::vector<double> ang(n);
        // Neighbouring angles differ by less than 1.9 steps: with n = 4 that is 0.95 of a half
        // turn.
        for (int k = 0; k < n; ++k) ang[k] = (k + 0.9 * unit(rng)) * 2 * std::numbers::pi / n;
        if (round % 2) std::reverse(ang.begin(), ang.end());
        std::rotate(ang.begin(), ang.begin() + int(unit(rng) * n), ang.end());
        Poly p;
        for (double a : ang) {
            // Every third round uses only radii 5 and 10, which gives many equal distances and
            // deep notches.
            const double r = round % 3 ? 1 + 9 * unit(rng) : 10 - (unit(rng) < 0.5) * 5;
            p.add(r * std::cos(a), r * std::sin(a));
        }
        auto h = p.hull();
        ASSERT_EQ(std::set<int32_t>(h.begin(), h.end()), reference_hull(p)) << "round " << round;
        expect_ccw_convex(p, h);
    }
}
