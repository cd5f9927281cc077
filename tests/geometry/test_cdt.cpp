#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <climits>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "core/memheap.h"
#include "exact_ref.h"
#include "geometry/cdt.h"
#include "geometry/cdtwork.h"
#include "support/failalloc.h"

namespace {

using Pt = std::array<double, 2>;
using Seg = std::array<int, 2>;

// One triangulation run with 1-based inputs built from 0-based vectors.
struct CdtRun {
    std::vector<Pt> pts;  // pts[0] unused
    std::vector<Seg> segs;
    int rc = 0, count = 0;
    GeomTriple* v = nullptr;
    GeomTriple* nb = nullptr;
    GeomTriple* mk = nullptr;

    CdtRun(const std::vector<Pt>& p, const std::vector<Seg>& s = {})
    {
        pts.push_back({0, 0});
        pts.insert(pts.end(), p.begin(), p.end());
        segs.push_back({0, 0});
        segs.insert(segs.end(), s.begin(), s.end());
        rc = geom_triangulate_polygon(&count, &v, &nb, &mk, (int)p.size(),
                                      reinterpret_cast<const double(*)[2]>(pts.data()), (int)s.size(),
                                      reinterpret_cast<const int(*)[2]>(segs.data()));
    }
    ~CdtRun()
    {
        mem_heap_free(v);
        mem_heap_free(nb);
        mem_heap_free(mk);
    }
    int remove_outside(const std::vector<unsigned char>& dup = {})
    {
        std::vector<unsigned char> d(segs.size(), 0);
        for (size_t i = 0; i < dup.size(); ++i) d[i + 1] = dup[i];
        count = geom_cdt_outside_remove(count, v, nb, mk, reinterpret_cast<const int(*)[2]>(segs.data()),
                                        d.data());
        return count;
    }
    const double* P(int i) const { return pts[i].data(); }
    Pt centroid(int t) const
    {
        Pt c{0, 0};
        for (int i = 0; i < 3; ++i) c[0] += pts[v[t][i]][0] / 3, c[1] += pts[v[t][i]][1] / 3;
        return c;
    }
    // Index of the edge joining a and b, as (triangle, edge), or (0, 0).
    std::pair<int, int> edge(int a, int b) const
    {
        for (int t = 1; t <= count; ++t)
            for (int i = 0; i < 3; ++i) {
                int x = v[t][(i + 1) % 3], y = v[t][(i + 2) % 3];
                if ((x == a && y == b) || (x == b && y == a)) return {t, i};
            }
        return {0, 0};
    }
    // Geometric triangles as sorted coordinate triples: independent of numbering.
    std::set<std::array<double, 6>> shapes() const
    {
        std::set<std::array<double, 6>> out;
        for (int t = 1; t <= count; ++t) {
            std::array<Pt, 3> c{pts[v[t][0]], pts[v[t][1]], pts[v[t][2]]};
            std::sort(c.begin(), c.end());
            out.insert({c[0][0], c[0][1], c[1][0], c[1][1], c[2][0], c[2][1]});
        }
        return out;
    }
};

// Structure and Delaunay checks that every result must pass.
void expect_valid_mesh(const CdtRun& r, bool delaunay = true)
{
    ASSERT_EQ(r.rc, 0);
    const int n = (int)r.pts.size() - 1;
    for (int t = 1; t <= r.count; ++t) {
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(r.v[t][i] >= 1 && r.v[t][i] <= n);
        ASSERT_EQ(exactref::orient(r.P(r.v[t][0]), r.P(r.v[t][1]), r.P(r.v[t][2])), -1) << "triangle " << t;
        for (int i = 0; i < 3; ++i) {
            int ref = r.nb[t][i];
            if (ref == 0) continue;
            int t2 = ref / 3, j = ref % 3;
            ASSERT_TRUE(t2 >= 1 && t2 <= r.count);
            ASSERT_EQ(r.nb[t2][j], 3 * t + i);
            EXPECT_EQ(r.v[t2][(j + 1) % 3], r.v[t][(i + 2) % 3]);
            EXPECT_EQ(r.v[t2][(j + 2) % 3], r.v[t][(i + 1) % 3]);
            EXPECT_EQ(r.mk[t2][j], r.mk[t][i]);
            if (delaunay && r.mk[t][i] == 0) {
                int q = r.v[t2][j];
                EXPECT_NE(exactref::incircle(r.P(r.v[t][0]), r.P(r.v[t][1]), r.P(r.v[t][2]), r.P(q)), -1)
                    << "edge " << t << "/" << i << " is not Delaunay";
            }
        }
    }
}

void expect_segments_are_edges(const CdtRun& r)
{
    for (size_t k = 1; k < r.segs.size(); ++k) {
        if (r.segs[k][0] == r.segs[k][1]) continue;
        auto [t, i] = r.edge(r.segs[k][0], r.segs[k][1]);
        ASSERT_NE(t, 0) << "segment " << k << " is not an edge";
        EXPECT_NE(r.mk[t][i], 0) << "segment " << k << " is not marked";
    }
}

TEST(GeomCdt, SmallInputs)
{
    CdtRun three({{0, 0}, {1, 0}, {0, 1}});
    expect_valid_mesh(three);
    EXPECT_EQ(three.count, 1);
    CdtRun cw({{0, 0}, {0, 1}, {1, 0}});
    expect_valid_mesh(cw);
    EXPECT_EQ(cw.count, 1);
    CdtRun two({{0, 0}, {1, 0}}, {{1, 2}});
    EXPECT_EQ(two.rc, 0);
    EXPECT_EQ(two.count, 0);
    CdtRun one({{3, 4}});
    EXPECT_EQ(one.rc, 0);
    EXPECT_EQ(one.count, 0);
    CdtRun line({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{1, 2}, {4, 3}});
    EXPECT_EQ(line.rc, 0);
    EXPECT_EQ(line.count, 0);
}

TEST(GeomCdt, BadArguments)
{
    CdtRun none({});
    EXPECT_EQ(none.rc, -8003);
    CdtRun bad_seg({{0, 0}, {1, 0}, {0, 1}}, {{1, 4}});
    EXPECT_EQ(bad_seg.rc, -8003);
    EXPECT_EQ(bad_seg.v, nullptr);
    CdtRun nan_point({{0, 0}, {1, 0}, {NAN, 1}, {0, 1}});
    EXPECT_EQ(nan_point.rc, -8003);
    CdtRun inf_point({{0, 0}, {1, 0}, {INFINITY, 1}});
    EXPECT_EQ(inf_point.rc, -8003);
}

TEST(GeomCdt, SquareWithCentre)
{
    CdtRun r({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}}, {{1, 2}, {2, 3}, {3, 4}, {4, 1}});
    expect_valid_mesh(r);
    expect_segments_are_edges(r);
    ASSERT_EQ(r.count, 4);
    for (int t = 1; t <= 4; ++t) EXPECT_TRUE(r.v[t][0] == 5 || r.v[t][1] == 5 || r.v[t][2] == 5);
    EXPECT_EQ(r.remove_outside(), 4);
}

TEST(GeomCdt, InvalidConstraints)
{
    const struct {
        const char* name;
        std::vector<Pt> pts;
        std::vector<Seg> segs;
    } cases[] = {
        {"crossing diagonals", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{1, 3}, {2, 4}}},
        {"vertex inside", {{0, 0}, {2, 0}, {1, 0}, {1, 1}}, {{1, 2}}},
        {"vertex inside, far", {{0, 0}, {8, 4}, {4, 2}, {0, 5}, {8, -1}, {3, 3}}, {{1, 2}}},
        {"collinear overlap", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 3}}, {{1, 3}, {2, 4}}},
        {"all collinear, vertex inside", {{0, 0}, {1, 1}, {2, 2}}, {{1, 3}}},
        {"crossing far apart",
         {{0, 0}, {10, 1}, {10, 0}, {0, 1}, {5, 5}, {5, -5}, {3, 2}, {7, -2}},
         {{5, 6}, {1, 2}}},
    };
    for (const auto& c : cases) {
        CdtRun r(c.pts, c.segs);
        EXPECT_EQ(r.rc, -2) << c.name;
        EXPECT_EQ(r.count, 0) << c.name;
        EXPECT_EQ(r.v, nullptr) << c.name;
    }
}

TEST(GeomCdt, DegenerateSegmentsAndDuplicatePoints)
{
    // A segment from a point to itself and one between two coincident points
    // are ignored; the coincident point is merged into the first.
    CdtRun r({{0, 0}, {2, 0}, {1, 2}, {2, 0}}, {{1, 1}, {2, 4}, {1, 2}});
    expect_valid_mesh(r);
    EXPECT_EQ(r.count, 1);
    // A segment whose end is the merged copy still becomes the edge.
    CdtRun q({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {4, 4}}, {{1, 5}});
    expect_valid_mesh(q);
    EXPECT_NE(q.edge(1, 3).first, 0);
}

TEST(GeomCdt, SameTriangulationForPermutedInput)
{
    // A grid is full of cocircular quadruples: the tie rule must not depend on
    // the order in which the points arrive.
    std::vector<Pt> pts;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) pts.push_back({(double)x, (double)y});
    std::vector<Seg> segs = {{1, 8}, {8, 15}, {22, 17}};
    CdtRun base(pts, segs);
    expect_valid_mesh(base);
    expect_segments_are_edges(base);
    EXPECT_EQ(base.count, 2 * 30 - 18 - 2);
    std::mt19937 rng(7);
    for (int round = 0; round < 5; ++round) {
        std::vector<int> perm(pts.size());
        for (size_t i = 0; i < perm.size(); ++i) perm[i] = (int)i;
        std::shuffle(perm.begin(), perm.end(), rng);
        std::vector<Pt> p2(pts.size());
        std::vector<int> where(pts.size() + 1);
        for (size_t i = 0; i < perm.size(); ++i) {
            p2[i] = pts[perm[i]];
            where[perm[i] + 1] = (int)i + 1;
        }
        std::vector<Seg> s2;
        for (auto s : segs) s2.push_back({where[s[0]], where[s[1]]});
        CdtRun r(p2, s2);
        expect_valid_mesh(r);
        EXPECT_EQ(r.shapes(), base.shapes()) << "round " << round;
    }
}

// Crude point-in-polygon for centroids of the test shapes (even-odd rule).
bool inside(const std::vector<Pt>& poly, Pt p)
{
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        if ((poly[i][1] > p[1]) != (poly[j][1] > p[1]) &&
            p[0] < (poly[j][0] - poly[i][0]) * (p[1] - poly[i][1]) / (poly[j][1] - poly[i][1]) + poly[i][0])
            in = !in;
    }
    return in;
}

std::vector<Seg> loop_segments(int first, int n)
{
    std::vector<Seg> s;
    for (int i = 0; i < n; ++i) s.push_back({first + i, first + (i + 1) % n});
    return s;
}

TEST(GeomCdt, OutsideRemovalOfLShapeAndHole)
{
    // L shape, counter-clockwise: nothing may remain in the notch.
    std::vector<Pt> l = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    CdtRun rl(l, loop_segments(1, 6));
    expect_valid_mesh(rl);
    EXPECT_EQ(rl.remove_outside(), 4);
    expect_valid_mesh(rl);
    expect_segments_are_edges(rl);
    for (int t = 1; t <= rl.count; ++t) EXPECT_TRUE(inside(l, rl.centroid(t))) << t;

    // Square with a square hole (clockwise): 8 triangles, none in the hole.
    std::vector<Pt> pts = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {2, 2}, {2, 4}, {4, 4}, {4, 2}};
    std::vector<Seg> segs = loop_segments(1, 4);
    for (auto s : loop_segments(5, 4)) segs.push_back(s);
    CdtRun rh(pts, segs);
    expect_valid_mesh(rh);
    EXPECT_EQ(rh.remove_outside(), 8);
    expect_valid_mesh(rh);
    std::vector<Pt> hole(pts.begin() + 4, pts.end());
    for (int t = 1; t <= rh.count; ++t) EXPECT_FALSE(inside(hole, rh.centroid(t))) << t;

    // A slit along a flagged duplicate segment does not cut anything away.
    CdtRun rs({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 2}}, {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}});
    expect_valid_mesh(rs);
    EXPECT_EQ(rs.remove_outside({0, 0, 0, 0, 1}), 4);
    // Without the flag the slit's wrong side floods: the triangle right of 1 -> 5 goes.
    CdtRun rs2({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 2}}, {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}});
    EXPECT_LT(rs2.remove_outside(), 4);
}

// Random star-shaped polygons with extra inner points: segments stay edges,
// the free edges stay Delaunay, the kept triangles tile the polygon.
TEST(GeomCdt, RandomPolygonsStress)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> U(0.0, 1.0);
    int done = 0;
    for (int round = 0; round < 60; ++round) {
        int n = 3 + (int)(rng() % 40);
        std::vector<double> ang(n);
        for (auto& a : ang) a = U(rng) * 6.283185307179586;
        std::sort(ang.begin(), ang.end());
        ang.erase(std::unique(ang.begin(), ang.end()), ang.end());
        n = (int)ang.size();
        std::vector<Pt> poly;
        for (double a : ang) {
            double r = 0.3 + U(rng);
            if (round % 3 == 0) r = std::round(r * 8) / 8;  // snapped: many collinear cases
            Pt q{std::round(r * std::cos(a) * 64) / 64, std::round(r * std::sin(a) * 64) / 64};
            if (std::find(poly.begin(), poly.end(), q) == poly.end()) poly.push_back(q);
        }
        n = (int)poly.size();
        if (n < 3) continue;
        double area = 0;
        for (int i = 0, j = n - 1; i < n; j = i++)
            area += poly[j][0] * poly[i][1] - poly[i][0] * poly[j][1];
        area /= 2;
        if (area < 0) {  // the kept side is left of the loop: make it counter-clockwise
            std::reverse(poly.begin(), poly.end());
            area = -area;
        }
        // Snapping may fold the polygon; such inputs must still give a defined answer.
        std::vector<Pt> pts = poly;
        for (int k = 0; k < 10; ++k) pts.push_back({(U(rng) - 0.5) * 0.4, (U(rng) - 0.5) * 0.4});
        CdtRun r(pts, loop_segments(1, n));
        if (r.rc != 0) {
            EXPECT_EQ(r.rc, -2);
            continue;
        }
        expect_valid_mesh(r);
        expect_segments_are_edges(r);
        r.remove_outside();
        expect_valid_mesh(r);
        double sum = 0;
        for (int t = 1; t <= r.count; ++t) {
            const double *a = r.P(r.v[t][0]), *b = r.P(r.v[t][1]), *c = r.P(r.v[t][2]);
            sum += ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
        }
        EXPECT_NEAR(sum, area, 1e-9) << "round " << round;
        ++done;
    }
    EXPECT_GT(done, 40);
}

// Points on a circle, some moved by one ulp: the in-circle decisions sit right
// at degeneracy, and the exact reference must agree with every free edge.
TEST(GeomCdt, NearlyCocircularPoints)
{
    std::vector<Pt> pts;
    for (int i = 0; i < 64; ++i) {
        double a = i * 6.283185307179586 / 64;
        Pt p{std::cos(a) * 1e6, std::sin(a) * 1e6};
        if (i % 3 == 0) p[0] = std::nextafter(p[0], 0.0);
        if (i % 5 == 0) p[1] = std::nextafter(p[1], 1e300);
        pts.push_back(p);
    }
    pts.push_back({0, 0});
    pts.push_back({std::ldexp(1.0, -40), 0});
    CdtRun r(pts, {{1, 33}});
    expect_valid_mesh(r);
    expect_segments_are_edges(r);
}

// Twice the area of the convex hull (Andrew's monotone chain, exact for the
// small integer coordinates used here).
double hull_area2(std::vector<Pt> p)
{
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return 0;
    auto cross = [](Pt o, Pt a, Pt b) { return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]); };
    std::vector<Pt> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    double a = 0;
    for (size_t i = 0; i + 1 < k; ++i) a += h[i][0] * h[i + 1][1] - h[i + 1][0] * h[i][1];
    return a;
}

double mesh_area2(const CdtRun& r)
{
    double sum = 0;
    for (int t = 1; t <= r.count; ++t) {
        const double *a = r.P(r.v[t][0]), *b = r.P(r.v[t][1]), *c = r.P(r.v[t][2]);
        sum += (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    }
    return sum;
}

// Blocks whose facing sides are cut by segments: hidden corners behind a
// segment, collinear vertices between two segments of one vertex, an edge
// that both sides of a merge reach from the same segment end.
TEST(GeomCdt, MergeAcrossSegments)
{
    const struct {
        std::vector<Pt> pts;
        std::vector<Seg> segs;
    } cases[] = {
        {{{5, 2}, {3, 6}, {3, 3}, {4, 2}, {2, 2}, {1, 1}, {0, 5}}, {{2, 6}, {6, 1}}},
        {{{313, 491}, {341, 759}, {432, 248}}, {{2, 3}, {1, 3}}},
        {{{110, 764}, {404, 894}, {596, 900}, {237, 263}, {133, 349}, {879, 959}}, {{6, 4}, {1, 6}}},
        {{{439, 315}, {462, 216}, {533, 623}, {439, 102}, {599, 580}, {531, 412}, {502, 403}, {665, 372}, {810, 900}},
         {{1, 5}, {6, 4}}},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        CdtRun r(cases[k].pts, cases[k].segs);
        expect_valid_mesh(r);
        expect_segments_are_edges(r);
        EXPECT_EQ(mesh_area2(r), hull_area2(cases[k].pts)) << "case " << k;
    }
}

// Point soups with random non-crossing segments, many of them on a small grid
// (collinear and cocircular everywhere): the mesh covers the hull, keeps every
// segment, is Delaunay elsewhere and does not depend on the input order.
TEST(GeomCdt, RandomSoupsWithSegments)
{
    std::mt19937 rng(4321);
    auto meet = [](const Pt& a, const Pt& b, const Pt& c, const Pt& d) {
        auto o = [](const Pt& p, const Pt& q, const Pt& r) {
            return exactref::orient(p.data(), q.data(), r.data());
        };
        auto between = [](const Pt& p, const Pt& q, const Pt& r) {  // r on line p-q, strictly inside?
            return r != p && r != q && std::min(p, q) < r && r < std::max(p, q);
        };
        int o1 = o(a, b, c), o2 = o(a, b, d), o3 = o(c, d, a), o4 = o(c, d, b);
        if (o1 * o2 < 0 && o3 * o4 < 0) return true;
        return (o1 == 0 && between(a, b, c)) || (o2 == 0 && between(a, b, d)) || (o3 == 0 && between(c, d, a)) ||
               (o4 == 0 && between(c, d, b)) || (o1 == 0 && o2 == 0 && ((a == c && b == d) || (a == d && b == c)));
    };
    for (int round = 0; round < 150; ++round) {
        const bool grid = round % 2 == 1;
        std::vector<Pt> pts;
        for (int k = 3 + (int)(rng() % 40); k > 0; --k) {  // distinct points: no merged copies
            Pt p = grid ? Pt{(double)(rng() % 7), (double)(rng() % 7)} : Pt{(double)(rng() % 1000), (double)(rng() % 1000)};
            if (std::find(pts.begin(), pts.end(), p) == pts.end()) pts.push_back(p);
        }
        const int n = (int)pts.size();
        std::vector<Seg> segs;
        for (int tries = (int)(rng() % (n + 1)); tries > 0; --tries) {
            Seg s{1 + (int)(rng() % n), 1 + (int)(rng() % n)};
            const Pt &a = pts[s[0] - 1], &b = pts[s[1] - 1];
            if (a == b) continue;
            bool ok = true;
            for (const Pt& p : pts)  // no vertex inside the segment
                if (p != a && p != b && exactref::orient(a.data(), b.data(), p.data()) == 0 &&
                    std::min(a, b) < p && p < std::max(a, b))
                    ok = false;
            for (const Seg& t : segs)
                if (ok && meet(a, b, pts[t[0] - 1], pts[t[1] - 1])) ok = false;
            if (ok) segs.push_back(s);
        }
        CdtRun r(pts, segs);
        expect_valid_mesh(r);
        if (r.count > 0) expect_segments_are_edges(r);  // all collinear: no triangles
        EXPECT_EQ(mesh_area2(r), hull_area2(pts)) << "round " << round;
        if (round % 10 == 0) {  // reversed input order, same shapes
            std::vector<Pt> rp(pts.rbegin(), pts.rend());
            std::vector<Seg> rs;
            for (auto s : segs) rs.push_back({n + 1 - s[0], n + 1 - s[1]});
            CdtRun rr(rp, rs);
            EXPECT_EQ(rr.shapes(), r.shapes()) << "round " << round;
        }
    }
}

// A segment that three copies name is one edge, marked with the first of them.
TEST(GeomCdt, IdenticalSegmentsAreOneEdge)
{
    CdtRun r({{0, 0}, {4, 0}, {2, 3}, {4, 0}}, {{1, 2}, {2, 1}, {1, 4}, {2, 3}});
    expect_valid_mesh(r);
    auto [t, i] = r.edge(1, 2);
    ASSERT_NE(t, 0);
    EXPECT_EQ(r.mk[t][i], 1);
}

// Crossing segments kept apart in the sweep by short segments that end before
// the crossing: the two never meet in an ordering comparison, yet the input
// must still be rejected. A few short segments or many: the sweep keeps a
// small active set otherwise than a large one.
TEST(GeomCdt, CrossingHiddenBehindShortSegments)
{
    for (int shorts : {6, 90}) {
        SCOPED_TRACE(testing::Message() << shorts << " short segments");
        std::vector<Pt> pts = {{0, 0}, {100, 10}, {0, 10}, {100, 0}};
        std::vector<Seg> segs = {{1, 2}, {3, 4}};
        for (int k = 1; k <= shorts; ++k) {
            pts.push_back({0, (double)k * 10 / (shorts + 1)});
            pts.push_back({1, (double)k * 10 / (shorts + 1)});
            segs.push_back({(int)pts.size() - 1, (int)pts.size()});
        }
        CdtRun r(pts, segs);
        EXPECT_EQ(r.rc, -2);
        EXPECT_EQ(r.v, nullptr);
        // Without the crossing the same layout triangulates.
        segs[1] = {3, 2};
        CdtRun ok(pts, segs);
        expect_valid_mesh(ok);
        expect_segments_are_edges(ok);
    }
}

// Edge marks by corner pair: independent of numbering.
std::set<std::array<int, 3>> marked_edges(const CdtRun& r)
{
    std::set<std::array<int, 3>> out;
    for (int t = 1; t <= r.count; ++t)
        for (int i = 0; i < 3; ++i) {
            int a = r.v[t][(i + 1) % 3], b = r.v[t][(i + 2) % 3];
            out.insert({std::min(a, b), std::max(a, b), r.mk[t][i]});
        }
    return out;
}

// One input through the short paths and, with its last segment repeated,
// through the general run: both must give the same mesh, before and after
// outside removal. Returns whether they triangulated it.
bool expect_matches_general(const std::vector<Pt>& pts, const std::vector<Seg>& segs, bool segments_are_edges = true)
{
    CdtRun fast(pts, segs);
    std::vector<Seg> repeated = segs;
    repeated.push_back(repeated.back());
    CdtRun general(pts, repeated);
    EXPECT_EQ(fast.rc, general.rc);
    if (fast.rc != 0 || general.rc != 0) return false;
    expect_valid_mesh(fast);
    if (segments_are_edges) expect_segments_are_edges(fast);
    EXPECT_EQ(fast.shapes(), general.shapes());
    EXPECT_EQ(marked_edges(fast), marked_edges(general));
    std::vector<unsigned char> dup(repeated.size() - 1, 0);
    dup.back() = 1;
    EXPECT_EQ(fast.remove_outside(), general.remove_outside(dup));
    EXPECT_EQ(fast.shapes(), general.shapes());
    return true;
}

// A closed loop in every start and direction through the short path for
// loops, and with its last segment repeated through the general run: both
// must give the same mesh, before and after outside removal.
void expect_loop_matches_general(const std::vector<Pt>& ring, bool repeated_corner = false)
{
    const int m = (int)ring.size();
    for (int start = 0; start < m; ++start)
        for (int dir = 0; dir < 2; ++dir) {
            std::vector<Pt> p;
            for (int k = 0; k < m; ++k) p.push_back(ring[(start + (dir ? m - k : k)) % m]);
            SCOPED_TRACE(testing::Message() << "start " << start << " dir " << dir);
            // A repeated corner merges into one vertex: its segment is no edge.
            expect_matches_general(p, loop_segments(1, m), !repeated_corner);
        }
}

TEST(GeomCdt, QuadLoopsMatchTheGeneralRun)
{
    // A four-corner loop has its own short path: on and off the circle.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<std::vector<Pt>> quads = {
        {{0, 0}, {3, 0}, {3, 2}, {0, 2}},          // cocircular, exact
        {{1, 0}, {2, 1}, {1, 2}, {0, 1}},          // a diamond: cocircular, two least candidates in y
        {{0, 0}, {2, 1}, {1, 3}, {-1, 2}},         // a turned square, exact
        {{0, 0}, {4, 0}, {3, 1}, {1, 1}},          // a trapezoid
        {{0, 0}, {4, 0}, {2, 1}, {2, 3}},          // not convex: general run
        {{0, 0}, {1, 0}, {2, 0}, {1, 1}},          // three in a line: general run
    };
    for (int k = 0; k < 200; ++k) {
        // Rectangles at random turns: cocircular up to rounding.
        double w = 10 + 2000 * u(rng), h = 10 + 1000 * u(rng), a = 6.3 * u(rng);
        double c = std::cos(a), s = std::sin(a), x = 5000 * u(rng), y = 5000 * u(rng);
        std::vector<Pt> q;
        for (Pt p : std::vector<Pt>{{0, 0}, {w, 0}, {w, h}, {0, h}})
            q.push_back({x + p[0] * c - p[1] * s, y + p[0] * s + p[1] * c});
        quads.push_back(q);
    }
    for (size_t n = 0; n < quads.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "quad " << n);
        expect_loop_matches_general(quads[n]);
    }
}

TEST(GeomCdt, SmallLoopsMatchTheGeneralRun)
{
    // So has a loop of a few more corners, which must hand over to the general
    // run on ties on a circle, collinear corners, crossing and touching edges.
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<std::vector<Pt>> loops = {
        {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}},                    // L, no ties
        {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},                    // L on a unit grid: ties
        {{1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {0, 1}},    // octagon on one circle
        {{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 1}, {0, 1}, {0, 0.5}},          // a corner on a hull edge
        {{0, 0}, {3, 0}, {3, 1}, {2, 1}, {1, 1}, {0, 2}},                    // three corners in a line
        {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}},                            // touches its own edge
        {{0, 0}, {4, 0}, {0, 3}, {4, 3}, {2, 5}},                            // crossing edges
        {{0, 0}, {4, 0}, {4, 4}, {2, 2}, {2, 2}, {0, 4}},                    // a repeated corner
        {{0, 0}, {6, 0}, {6, 4}, {5, 4}, {5, 1}, {1, 1}, {1, 4}, {0, 4}},    // U: its mouth lies on a hull edge
    };
    for (int k = 0; k < 150; ++k) {
        // Star-shaped loops of 5 to 10 corners, every third snapped to a coarse
        // grid (ties and collinear corners), at random turns and places.
        int n = 5 + (int)(rng() % 6);
        std::vector<double> ang(n);
        for (double& a : ang) a = 6.283185307179586 * u(rng);
        std::sort(ang.begin(), ang.end());
        double c = std::cos(6.3 * u(rng)), s = std::sin(6.3 * u(rng)), x = 5000 * u(rng);
        if (k % 3 == 0) c = 1, s = 0;
        std::vector<Pt> q;
        for (double a : ang) {
            double r = 100 + 900 * u(rng);
            Pt p{r * std::cos(a), r * std::sin(a)};
            if (k % 3 == 0) p = {std::round(p[0] / 100) * 100, std::round(p[1] / 100) * 100};
            Pt placed{x + p[0] * c - p[1] * s, p[0] * s + p[1] * c};
            if (std::find(q.begin(), q.end(), placed) == q.end()) q.push_back(placed);
        }
        if (q.size() >= 5) loops.push_back(q);
    }
    for (size_t n = 0; n < loops.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "loop " << n);
        expect_loop_matches_general(loops[n], n == 7);
    }
}

// Larger faces: the points alone first, then the segments flipped in. With
// the last segment repeated the general run decides; both must agree before
// and after outside removal, on ties, collinear corners and bad input too.
TEST(GeomCdt, LargeFacesMatchTheGeneralRun)
{
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> u(0, 1);
    struct Face {
        std::vector<Pt> pts;
        std::vector<Seg> segs;
    };
    auto loop_add = [](Face& f, const std::vector<Pt>& ring) {
        for (Seg s : loop_segments((int)f.pts.size() + 1, (int)ring.size())) f.segs.push_back(s);
        f.pts.insert(f.pts.end(), ring.begin(), ring.end());
    };
    auto turned = [](const std::vector<Pt>& ring, double a, double x) {
        std::vector<Pt> out;
        const double c = std::cos(a), sn = std::sin(a);
        for (Pt p : ring) out.push_back({x + p[0] * c - p[1] * sn, p[0] * sn + p[1] * c});
        return out;
    };
    std::vector<Face> faces;
    for (int k = 0; k < 60; ++k) {
        // Stars of 11 to 200 corners; every third on a coarse grid (ties,
        // collinear corners, folds), every fourth with loose points inside.
        int n = 11 + (int)(rng() % 190);
        const bool grid = k % 3 == 0;
        Face f;
        std::vector<Pt> ring;
        for (int j = 0; j < n; ++j) {
            double a = 6.283185307179586 * (j + 0.8 * u(rng)) / n, r = (j % 2 ? 300 : 1000) * (0.9 + 0.2 * u(rng));
            Pt p{r * std::cos(a), r * std::sin(a)};
            if (grid) p = {std::round(p[0] / 50) * 50, std::round(p[1] / 50) * 50};
            if (std::find(ring.begin(), ring.end(), p) == ring.end()) ring.push_back(p);
        }
        loop_add(f, grid ? ring : turned(ring, 6.3 * u(rng), 5000 * u(rng)));
        if (k % 4 == 1)
            for (int j = 0; j < 20; ++j) f.pts.push_back({(u(rng) - 0.5) * 300, (u(rng) - 0.5) * 300});
        if (k % 6 == 0)  // a block of grid points inside: squares on one circle everywhere
            for (int j = 0; j < 16; ++j) f.pts.push_back({50.0 * (j % 4) - 75, 50.0 * (j / 4) - 75});
        faces.push_back(f);
    }
    for (int steps = 3; steps < 30; steps += 4) {
        // A staircase on the unit grid: its corners and steps tie everywhere.
        Face f;
        std::vector<Pt> ring = {{0, 0}, {(double)steps, 0}};
        for (int j = steps; j > 0; --j) {
            ring.push_back({(double)j, (double)(steps - j + 1)});
            ring.push_back({(double)j - 1, (double)(steps - j + 1)});
        }
        loop_add(f, ring);
        faces.push_back(f);
    }
    for (int k = 0; k < 200; ++k) {
        // Panels with cut-outs, turned or square to the axes: each cut-out then
        // has its corners on one circle. Listed in reverse they are no loops
        // in a row, which would send them to the general run at once.
        Face f;
        const double a = k % 2 ? 6.3 * u(rng) : 0;
        loop_add(f, turned({{0, 0}, {1200, 0}, {1200, 600}, {0, 600}}, a, 0));
        for (int j = 0; j < 3; ++j) {
            double x0 = 400 * j + 20 + 100 * u(rng), y0 = 20 + 200 * u(rng);
            loop_add(f, turned({{x0, y0}, {x0, y0 + 300}, {x0 + 250, y0 + 300}, {x0 + 250, y0}}, a, 0));
        }
        if (k % 4 == 2) std::reverse(f.segs.begin(), f.segs.end());
        faces.push_back(f);
        if (k >= 20) continue;
        Face band;
        std::vector<Pt> ring;
        const int half = 10 + (int)(rng() % 60);
        for (int j = 0; j < half; ++j) ring.push_back({40.0 * j, 100 * std::sin(j * 0.7)});
        for (int j = half - 1; j >= 0; --j) ring.push_back({40.0 * j, 260 + 100 * std::sin(j * 0.7 + k)});
        loop_add(band, k % 2 ? turned(ring, 6.3 * u(rng), 0) : ring);
        faces.push_back(band);
    }
    Face crossing;  // a loop that crosses itself: rejected either way
    loop_add(crossing, {{0, 0}, {10, 0}, {10, 10}, {5, -5}, {4, 8}, {3, 2}, {2, 9}, {1, 1}, {0, 9}, {-1, 5}, {-2, 2}});
    faces.push_back(crossing);
    Face on_segment = faces[0];  // a loose point on one of the loop's segments (on the grid: exact)
    const Pt a = on_segment.pts[0], b = on_segment.pts[1];
    on_segment.pts.push_back({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2});
    faces.push_back(on_segment);

    int checked = 0;
    for (size_t k = 0; k < faces.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "face " << k);
        checked += expect_matches_general(faces[k].pts, faces[k].segs);
    }
    EXPECT_GT(checked, 250);
}

// A freed slot goes on top of the free list; its neighbours forget it, but a link that
// already names another triangle stays.
TEST(GeomCdt, FreedTriangleLeavesTheMeshAndJoinsTheFreeList)
{
    GeomTriple v[4] = {{0, 0, 0}, {1, 2, 3}, {3, 2, 4}, {0, INT_MIN, INT_MIN}};
    GeomTriple nb[4] = {}, mk[4] = {};
    nb[1][0] = 3 * 2 + 2, nb[2][2] = 3 * 1 + 0;  // edge 0 of 1 is edge 2 of 2
    nb[1][1] = -4;                              // a chain entry stands on that side
    nb[1][2] = 3 * 2 + 1, nb[2][1] = 3 * 3 + 0; // triangle 2 already links elsewhere
    mk[1][0] = 5, mk[1][1] = -1;
    CdtWork w;
    w.v = v, w.nb = nb, w.mk = mk, w.cap = 3, w.free_head = 3;
    geom_cdt_triangle_free(w, 1);
    EXPECT_EQ(w.free_head, 1);
    EXPECT_EQ((std::array<int, 3>{v[1][0], v[1][1], v[1][2]}), (std::array<int, 3>{-3, INT_MIN, INT_MIN}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(nb[1][i], 0) << i;
        EXPECT_EQ(mk[1][i], 0) << i;
    }
    EXPECT_EQ(nb[2][2], 0);
    EXPECT_EQ(nb[2][1], 9);
    EXPECT_EQ((std::array<int, 3>{v[2][0], v[2][1], v[2][2]}), (std::array<int, 3>{3, 2, 4}));
}

TEST(GeomCdt, OutOfMemoryGivesMinusOneAndEmptyOutputs)
{
    std::vector<Pt> pts;
    for (int i = 0; i < 40; ++i) pts.push_back({std::cos(i * 0.7) * (1 + i % 3), std::sin(i * 0.7) * (1 + i % 5)});
    const std::vector<Pt> ell = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};
    fail_each_allocation([&](long) {
        CdtRun r(pts, {{1, 2}, {2, 3}});
        CdtRun l(ell, loop_segments(1, 6));
        for (const CdtRun* x : {&r, &l})
            if (x->rc != 0) {
                EXPECT_EQ(x->rc, -1);
                EXPECT_EQ(x->v, nullptr);
                EXPECT_EQ(x->count, 0);
            }
    });
}

TEST(GeomCdt, RestoresCallerRoundingMode)
{
    const int saved = fegetround();
    fesetround(FE_DOWNWARD);
    {
        CdtRun ok({{0, 0}, {1, 0}, {0, 1}, {0.3, 0.3}});
        EXPECT_EQ(ok.rc, 0);
        EXPECT_EQ(fegetround(), FE_DOWNWARD);
        CdtRun bad({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{1, 3}, {2, 4}});
        EXPECT_EQ(bad.rc, -2);
        EXPECT_EQ(fegetround(), FE_DOWNWARD);
        FailAlloc f(1);
        CdtRun oom({{0, 0}, {1, 0}, {0, 1}});
        EXPECT_EQ(oom.rc, -1);
        EXPECT_EQ(fegetround(), FE_DOWNWARD);
    }
    fesetround(saved);
}

}  // namespace

// The sweep's events run by point (x, then y) and, at one point, segments ending there
// leave before the point is placed and segments starting there enter after it.
TEST(GeomCdt, SweepEventsOrderByPointThenKind)
{
    const double pts[4][2] = {{0, 0}, {2, 1}, {2, 3}, {1, 9}};
    CdtWork w;
    w.pts = pts;
    const struct {
        const char* what;
        CdtSweepEvent a, b;
        int order;
    } rows[] = {
        {"smaller x first", {CDT_EVENT_ENTER, 3, 1}, {CDT_EVENT_LEAVE, 1, 2}, -1},
        {"equal x, smaller y first", {CDT_EVENT_ENTER, 1, 1}, {CDT_EVENT_LEAVE, 2, 2}, -1},
        {"leave before the vertex", {CDT_EVENT_LEAVE, 2, 5}, {CDT_EVENT_VERTEX, 2, 0}, -1},
        {"the vertex before enter", {CDT_EVENT_ENTER, 2, 5}, {CDT_EVENT_VERTEX, 2, 0}, 1},
        {"two leaves at one point", {CDT_EVENT_LEAVE, 2, 5}, {CDT_EVENT_LEAVE, 2, 6}, 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(geom_cdt_event_compare(w, r.a, r.b), r.order) << r.what;
        EXPECT_EQ(geom_cdt_event_compare(w, r.b, r.a), -r.order) << r.what;
    }
}
