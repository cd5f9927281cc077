#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "core/mathdeg.h"
#include "core/memheap.h"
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
void check_mesh(const Hull& h, const std::vector<Point3>& pts, bool solid)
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
            EXPECT_LE(dot(d, h.nrm[f]), 2 * math_tolerance) << "point " << i << " above face " << f;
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
