#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/statics.h"
#include "geometry/hull.h"
#include "support/failalloc.h"

namespace {

struct Hull {
    int count = 0;
    int32_t* tri = nullptr;
    int32_t* adj = nullptr;
    Point3* nrm = nullptr;
    ~Hull()
    {
        mem_heap_free(tri);
        mem_heap_free(adj);
        mem_heap_free(nrm);
    }
    std::set<int> vertices() const
    {
        std::set<int> s;
        for (int k = 3; k < 3 * (count + 1); ++k) s.insert(tri[k]);
        return s;
    }
};

// points is 1-based; one spare entry is added.
void run(Hull* h, std::vector<Point3> points)
{
    const int n = int(points.size()) - 1;
    points.push_back({});
    h->count = geom_hull_3d(&h->tri, &h->adj, &h->nrm, n, points.data());
}

double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A closed mesh of consistent half-edges: every code answered by its partner
// over the same two points in the opposite direction; for a solid hull also
// no input point above any face and unit outward normals.
void check_mesh(const Hull& h, const std::vector<Point3>& pts, bool solid, double above = 2 * math_tolerance)
{
    for (int f = 1; f <= h.count; ++f) {
        for (int k = 0; k < 3; ++k) {
            const int code = h.adj[3 * f + k], g = code / 3, e = code % 3;
            ASSERT_GE(g, 1);
            ASSERT_LE(g, h.count);
            EXPECT_EQ(h.adj[code], 3 * f + k);
            EXPECT_EQ(h.tri[3 * f + (k + 1) % 3], h.tri[3 * g + (e + 2) % 3]) << f << " " << k;
            EXPECT_EQ(h.tri[3 * f + (k + 2) % 3], h.tri[3 * g + (e + 1) % 3]) << f << " " << k;
        }
        const Point3 &a = pts[h.tri[3 * f]], &b = pts[h.tri[3 * f + 1]], &c = pts[h.tri[3 * f + 2]];
        const Point3 ab{b.x - a.x, b.y - a.y, b.z - a.z}, ac{c.x - a.x, c.y - a.y, c.z - a.z};
        Point3 x;
        math_cross(&x, &ab, &ac);
        EXPECT_GT(dot(x, h.nrm[f]), 0.0) << "face " << f << " winds against its normal";
        EXPECT_NEAR(dot(h.nrm[f], h.nrm[f]), 1.0, 1e-12);
        if (!solid) continue;
        for (size_t i = 1; i < pts.size(); ++i) {
            const Point3 d{pts[i].x - a.x, pts[i].y - a.y, pts[i].z - a.z};
            EXPECT_LE(dot(d, h.nrm[f]), above) << "point " << i << " above face " << f;
        }
    }
}

std::vector<Point3> box_corners()
{
    std::vector<Point3> p{{}};
    for (int i = 0; i < 8; ++i) p.push_back({i & 1 ? 3.0 : 0.0, i & 2 ? 2.0 : 0.0, i & 4 ? 1.0 : 0.0});
    return p;
}

}  // namespace

TEST(GeomHull3d, BoxWithInnerAndFacePoints)
{
    // Points 1..4 inside, on a face (within the tolerance) and on an edge; 5..12
    // the corners; 13 on a face from outside, within the tolerance.
    std::vector<Point3> p{{}, {1.5, 1, 0.5}, {1.5, 1, 1 - 0.5 * math_tolerance}, {0, 1, 0.5}, {1.5, 0, 0}};
    const std::vector<Point3> corners = box_corners();
    p.insert(p.end(), corners.begin() + 1, corners.end());
    p.push_back({3 + 0.5 * math_tolerance, 1, 0.5});
    Hull h;
    run(&h, p);
    ASSERT_EQ(h.count, 12);
    check_mesh(h, p, true);
    std::set<int> want;
    for (int i = 5; i <= 12; ++i) want.insert(i);
    EXPECT_EQ(h.vertices(), want);
}

TEST(GeomHull3d, GridOnTheBoxSurfaceKeepsOnlyCorners)
{
    // Points on every face and edge come first, so many of them are inserted
    // before the corners that cover them.
    std::vector<Point3> p{{}};
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j)
            for (int k = 0; k <= 4; ++k) {
                const bool corner = (i % 4 == 0) + (j % 4 == 0) + (k % 4 == 0) == 3;
                const bool surface = i % 4 == 0 || j % 4 == 0 || k % 4 == 0;
                if (surface && !corner) p.push_back({i * 0.75, j * 0.5, k * 0.25});
            }
    const size_t first_corner = p.size();
    const std::vector<Point3> corners = box_corners();
    p.insert(p.end(), corners.begin() + 1, corners.end());
    for (int round = 0; round < 20; ++round) {
        Hull h;
        run(&h, p);
        ASSERT_EQ(h.count, 12) << round;
        check_mesh(h, p, true);
        for (int v : h.vertices()) EXPECT_GE(size_t(v), first_corner) << round;
    }
}

TEST(GeomHull3d, FlatAndDegenerateInput)
{
    {
        SCOPED_TRACE("a square with its centre: a closed two-sided sheet");
        std::vector<Point3> p{{}, {0, 0, 2}, {4, 0, 2}, {2, 2, 2}, {4, 4, 2}, {0, 4, 2}};
        Hull h;
        run(&h, p);
        ASSERT_EQ(h.count, 4);
        check_mesh(h, p, false);
        EXPECT_EQ(h.vertices(), (std::set<int>{1, 2, 4, 5}));
        int up = 0;
        for (int f = 1; f <= 4; ++f) up += h.nrm[f].z > 0;
        EXPECT_EQ(up, 2);
    }
    struct {
        const char* what;
        std::vector<Point3> p;
        int rc;
    } bad[] = {
        {"two points", {{}, {0, 0, 0}, {1, 0, 0}}, -2},
        {"collinear", {{}, {0, 0, 0}, {1, 1, 1}, {3, 3, 3}, {2, 2, 2}}, -3},
        {"coincident", {{}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, -3},
    };
    for (auto& b : bad) {
        Hull h;
        run(&h, b.p);
        EXPECT_EQ(h.count, b.rc) << b.what;
        EXPECT_EQ(h.tri, nullptr) << b.what;
        EXPECT_EQ(h.nrm, nullptr) << b.what;
    }
}

TEST(GeomHull3d, RandomCloudsGiveClosedConvexHulls)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int shape = 0; shape < 3; ++shape) {
        std::vector<Point3> p{{}};
        while (p.size() <= 800) {
            Point3 q{u(rng), u(rng), u(rng)};
            const double r = std::sqrt(dot(q, q));
            if (shape > 0 && (r > 1 || r < 0.1)) continue;
            if (shape == 2) q = {1000 * q.x / r, 1000 * q.y / r, 1000 * q.z / r};  // on a sphere
            p.push_back(q);
        }
        Hull h;
        run(&h, p);
        SCOPED_TRACE(shape);
        ASSERT_GT(h.count, 0);
        check_mesh(h, p, true);
        EXPECT_EQ(h.count, 2 * int(h.vertices().size()) - 4);
        if (shape == 2) { EXPECT_EQ(h.vertices().size(), 800u); }
    }
}

TEST(GeomHull3d, FailedAllocationsLeaveNoOutput)
{
    const std::vector<Point3> p = box_corners();
    long runs = fail_each_allocation([&](long) {
        Hull h;
        run(&h, p);
        if (h.count < 0) {
            EXPECT_EQ(h.count, -1);
            EXPECT_EQ(h.tri, nullptr);
            EXPECT_EQ(h.adj, nullptr);
        }
    });
    EXPECT_GT(runs, 10);
}

namespace {

// ---- brute-force reference on integer coordinates (every product exact)

Point3 sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 cross(const Point3& a, const Point3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
using Key = std::array<double, 3>;
Key key(const Point3& p) { return {p.x, p.y, p.z}; }

// One facet of the reference hull: its unit normal, its corners (points on the
// plane that are corners of their planar hull) and its area.
struct RefFacet {
    Point3 unit;
    std::set<Key> corners;
    double area = 0;
};

// Corners of the planar hull of points q (on one plane with normal n), by a
// gift wrap with exact signs; collinear points between two corners are not
// corners. Their order goes counter-clockwise about n.
std::vector<Point3> plane_corners(std::vector<Point3> q, const Point3& n)
{
    std::sort(q.begin(), q.end(), [](const Point3& a, const Point3& b) { return key(a) < key(b); });
    q.erase(std::unique(q.begin(), q.end(), [](const Point3& a, const Point3& b) { return key(a) == key(b); }),
            q.end());
    if (q.size() < 3) return q;
    std::vector<Point3> out;
    size_t start = 0;  // the smallest key is a corner
    size_t cur = start;
    do {
        out.push_back(q[cur]);
        size_t cand = cur == 0 ? 1 : 0;
        for (size_t i = 0; i < q.size(); ++i) {
            if (i == cur) continue;
            const double s = dot(cross(sub(q[cand], q[cur]), sub(q[i], q[cur])), n);
            const Point3 dc = sub(q[cand], q[cur]), di = sub(q[i], q[cur]);
            if (s < 0 || (s == 0 && dot(di, di) > dot(dc, dc))) cand = i;
        }
        cur = cand;
    } while (cur != start && out.size() <= q.size());
    return out;
}

// The facets of the hull of pts[1..], by trying every plane through three
// points. flat: all points on one plane (then facets holds that plane once).
std::vector<RefFacet> ref_hull(const std::vector<Point3>& pts, bool* flat)
{
    std::vector<RefFacet> out;
    std::set<Key> seen;
    const size_t n = pts.size();
    *flat = true;
    for (size_t i = 1; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            for (size_t k = j + 1; k < n; ++k) {
                Point3 nv = cross(sub(pts[j], pts[i]), sub(pts[k], pts[i]));
                if (nv.x == 0 && nv.y == 0 && nv.z == 0) continue;
                int above = 0, below = 0;
                std::vector<Point3> on;
                for (size_t m = 1; m < n; ++m) {
                    const double s = dot(nv, sub(pts[m], pts[i]));
                    above += s > 0, below += s < 0;
                    if (s == 0) on.push_back(pts[m]);
                }
                if (above && below) continue;
                if (above || below) *flat = false;
                if (above) nv = {-nv.x, -nv.y, -nv.z};
                const double l = std::sqrt(dot(nv, nv));
                const Point3 u{nv.x / l, nv.y / l, nv.z / l};
                // One entry per plane: its normal rounded, and the offset.
                const Key k2{std::round(u.x * 1e9), std::round(u.y * 1e9), std::round(u.z * 1e9)};
                if (!seen.insert(k2).second) continue;
                RefFacet f{u, {}, 0};
                const std::vector<Point3> c = plane_corners(on, u);
                for (size_t a = 0; a < c.size(); ++a) {
                    f.corners.insert(key(c[a]));
                    f.area += 0.5 * dot(cross(c[a], c[(a + 1) % c.size()]), u);
                }
                out.push_back(f);
            }
    if (*flat) out.resize(std::min<size_t>(out.size(), 1));
    return out;
}

double volume_of(const Hull& h, const std::vector<Point3>& pts)
{
    double v = 0;
    for (int f = 1; f <= h.count; ++f)
        v += dot(pts[h.tri[3 * f]], cross(pts[h.tri[3 * f + 1]], pts[h.tri[3 * f + 2]])) / 6;
    return v;
}

double area_of(const Hull& h, const std::vector<Point3>& pts, int f)
{
    const Point3 &a = pts[h.tri[3 * f]], &b = pts[h.tri[3 * f + 1]], &c = pts[h.tri[3 * f + 2]];
    const Point3 x = cross(sub(b, a), sub(c, a));
    return 0.5 * std::sqrt(dot(x, x));
}

// The hull of pts against the reference: the same corners, every triangle on
// a reference facet, the facets' areas covered, and the same volume. moved:
// pts with every coordinate moved by less than the tolerance, whose hull is
// still that of pts (corners compared rounded).
void compare_with_reference(const std::vector<Point3>& pts, const std::vector<Point3>& moved, double tol)
{
    bool flat = false;
    const std::vector<RefFacet> ref = ref_hull(pts, &flat);
    Hull h;
    run(&h, moved);
    if (ref.empty()) {
        EXPECT_EQ(h.count, -3);
        return;
    }
    ASSERT_GT(h.count, 0);
    check_mesh(h, moved, !flat, &moved == &pts ? 2 * math_tolerance : 4 * math_tolerance);
    std::set<Key> want, got;
    for (const RefFacet& f : ref) want.insert(f.corners.begin(), f.corners.end());
    for (int v : h.vertices()) got.insert(key(pts[v]));
    for (int v : h.vertices())
        EXPECT_LT(std::fabs(moved[v].x - pts[v].x) + std::fabs(moved[v].y - pts[v].y), 1e-3) << "a point, not the apex";
    EXPECT_EQ(got, want);
    const int corners = int(want.size());
    EXPECT_EQ(h.count, flat ? 2 * (corners - 2) : 2 * corners - 4) << "a triangulated sphere over the corners";
    std::vector<double> covered(ref.size(), 0.0);
    for (int f = 1; f <= h.count; ++f) {
        size_t best = 0;
        double near = -2;
        for (size_t r = 0; r < ref.size(); ++r) {
            const double c = flat ? std::fabs(dot(h.nrm[f], ref[r].unit)) : dot(h.nrm[f], ref[r].unit);
            if (c > near) near = c, best = r;
        }
        EXPECT_NEAR(near, 1.0, tol) << "triangle " << f << " on no facet";
        covered[best] += area_of(h, moved, f);
    }
    double volume = 0;
    for (size_t r = 0; r < ref.size(); ++r) {
        EXPECT_NEAR(covered[r], (flat ? 2 : 1) * ref[r].area, tol * (1 + ref[r].area)) << "facet " << r;
        const Key& c = *ref[r].corners.begin();
        volume += ref[r].area * dot(ref[r].unit, Point3{c[0], c[1], c[2]}) / 3;
    }
    EXPECT_NEAR(volume_of(h, moved), flat ? 0.0 : volume, tol * (1 + std::fabs(volume)));
}

// Integer point sets that are hard on a hull: a small grid (coplanar and
// collinear points, duplicates), integer points of one sphere, and copies.
// After a failed round: the round's points (1-based) printed exactly, to be pasted into
// a case of their own; true when the test has failed.
bool failed_with_points(const std::vector<Point3>& p)
{
    if (!::testing::Test::HasFailure()) return false;
    for (size_t i = 1; i < p.size(); ++i) std::printf("{%.17g, %.17g, %.17g}, ", p[i].x, p[i].y, p[i].z);
    std::printf("\n");
    return true;
}

std::vector<Point3> hard_set(std::mt19937& rng, int kind, int count)
{
    std::vector<Point3> p{{}};
    std::uniform_int_distribution<int> g(0, 3);
    std::vector<Point3> sphere;
    for (int x = -5; x <= 5; ++x)
        for (int y = -5; y <= 5; ++y)
            for (int z = -5; z <= 5; ++z)
                if (x * x + y * y + z * z == 25) sphere.push_back({double(x), double(y), double(z)});
    for (int i = 0; i < count; ++i) {
        if (kind == 0) p.push_back({double(g(rng)), double(g(rng)), double(g(rng))});
        if (kind == 1) p.push_back(sphere[std::uniform_int_distribution<size_t>(0, sphere.size() - 1)(rng)]);
        if (kind == 2) p.push_back({double(g(rng)), double(g(rng)), 2.0});  // flat
        if (kind == 3) p.push_back({double(g(rng)) * 250, double(g(rng)) * 125, double(g(rng) % 2) * 500});
    }
    return p;
}

}  // namespace

TEST(GeomHull3d, HardPointSetsMatchABruteForceHull)
{
    std::mt19937 rng(20261225);
    rng_thread_engine().engine.seed(7);
    rng_thread_engine().seeded = 1;
    for (int round = 0; round < 400; ++round) {
        const int kind = round % 4, count = 4 + round % 29;
        const std::vector<Point3> p = hard_set(rng, kind, count);
        SCOPED_TRACE(testing::Message() << "round " << round << " kind " << kind << " count " << count);
        compare_with_reference(p, p, 1e-9);
        if (failed_with_points(p)) break;
    }
}

TEST(GeomHull3d, PointsMovedWithinTheToleranceKeepTheirHull)
{
    // The small sets with every coordinate moved by up to 0.05 of the tolerance:
    // points on faces and edges, duplicates and the sphere's points lie within
    // the tolerance of each other's hulls now, in every direction (every
    // height above a plane through three of them stays below the tolerance).
    std::mt19937 rng(20261226);
    std::uniform_real_distribution<double> jitter(-0.05 * math_tolerance, 0.05 * math_tolerance);
    rng_thread_engine().engine.seed(11);
    rng_thread_engine().seeded = 1;
    const int kinds[] = {0, 1, 2};
    for (int round = 0; round < 300; ++round) {
        const int kind = kinds[round % 3], count = 4 + round % 29;
        const std::vector<Point3> p = hard_set(rng, kind, count);
        std::vector<Point3> moved = p;
        for (size_t i = 1; i < moved.size(); ++i) moved[i] = {p[i].x + jitter(rng), p[i].y + jitter(rng), p[i].z + jitter(rng)};
        SCOPED_TRACE(testing::Message() << "round " << round << " kind " << kind << " count " << count);
        compare_with_reference(p, moved, 1e-5);
        if (failed_with_points(moved)) break;
    }
}

TEST(GeomHull3d, WildCoordinatesEndWithAHullOrACode)
{
    // Points read from a damaged file: not-a-number, infinities, magnitudes
    // where the absolute tolerance means nothing. Every run ends, with a
    // closed mesh or a failure code and no output.
    const double nan = std::nan(""), inf = HUGE_VAL;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    const double scales[] = {1e300, 1e150, 1e-300, 1e12};
    for (int round = 0; round < 40; ++round) {
        std::vector<Point3> p{{}};
        for (int i = 0; i < 60; ++i) {
            const double s = scales[(round + i) % 4];
            p.push_back({u(rng) * s, u(rng) * s, u(rng) * s});
        }
        if (round % 3 == 1) p[1 + round % 60].y = nan;
        if (round % 3 == 2) p[1 + (round * 7) % 60].z = round % 2 ? inf : -inf;
        Hull h;
        run(&h, p);
        SCOPED_TRACE(round);
        if (h.count < 0) {
            EXPECT_EQ(h.tri, nullptr);
            continue;
        }
        for (int f = 1; f <= h.count; ++f)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(h.adj[h.adj[3 * f + k]], 3 * f + k);
    }
}

TEST(GeomHull3d, CornersMovedByTwoTolerancesCanBeRefused)
{
    // Corners and edge points of a 200 box, each coordinate moved by up to
    // about two tolerances: with this draw order the flip pass meets a point
    // that sees a whole tetrahedron of nearly coplanar faces, and the run ends
    // with -6 and no output.
    std::vector<Point3> p{{},
                          {200.0000006236682, 99.999998604307919, 7.5255075788207956e-07},
                          {-2.0667836835990539e-06, 200.00000221192681, 100.0000013136285},
                          {99.999999391478383, 199.99999820253245, 1.7371201609600417e-06},
                          {99.999999904101017, 99.999998791018271, 199.99999952331879},
                          {199.99999842404023, 100.00000238233876, 6.1847977942451905e-08},
                          {199.99999854067809, 99.999999028450716, 199.99999824585353},
                          {100.00000129596877, 199.99999883924207, -1.446136628748863e-06},
                          {200.00000062579997, 99.999997755549089, 99.999998860951123},
                          {-2.2130504755203625e-06, 199.99999848207372, 200.00000070974818},
                          {100.00000108630145, 199.99999755579674, -1.5046765967940315e-06},
                          {200.00000069258192, -2.1768523775430678e-06, 199.99999931684977}};
    rng_thread_engine().engine.seed(4807);
    rng_thread_engine().seeded = 1;
    Hull h;
    run(&h, p);
    EXPECT_EQ(h.count, -6);
    EXPECT_EQ(h.tri, nullptr);
    EXPECT_EQ(h.adj, nullptr);
    EXPECT_EQ(h.nrm, nullptr);
}

TEST(GeomHull3d, ThinTetrahedronKeepsItsOuterCorners)
{
    // Four points of the plane x = 2 moved by less than the tolerance: 2 lies on
    // the segment 1-4, yet the four span a tetrahedron thinner than the
    // tolerance. Every corner lies within the tolerance of the plane of the
    // other three; only 2, which lies inside the triangle 1 3 4, is covered.
    const std::vector<Point3> p{{},
                                {1.9999999983479153, 2.8711709759469648e-07, -2.5280206942256825e-07},
                                {2.000000308438973, 1.0000002465825821, 7.3718521124322661e-08},
                                {2.0000003038412011, 1.9999997617313388, 1.999999998282519},
                                {1.9999998030389894, 3.0000002240465653, 8.9312916817916494e-08}};
    Hull h;
    run(&h, p);
    ASSERT_EQ(h.count, 2);
    check_mesh(h, p, false);
    EXPECT_EQ(h.vertices(), (std::set<int>{1, 3, 4}));
}
