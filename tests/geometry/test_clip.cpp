/*
 * Checks clipping of segments and triangles against planes given as four coefficients a, b, c, d,
 * where a*x + b*y + c*z + d is positive on the kept side. Planes come from a fixed six-plane
 * volume, from box bounds picked by flag bits, or from a matrix transform. The inputs give results
 * that are exact in binary, so the tests compare for equality or by bytes instead of with
 * tolerances.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "geometry/clip.h"

TEST(GeomClip, SegmentAgainstViewVolume)
{
    double planes[6][4];
    geom_frustum_planes_init(planes);
    Point3 a{-2, 0.5, 0}, b{2, 0.5, 0};
    double s0 = 10, s1 = 20;
    // The segment meets x = -1 at a quarter of its length and x = 1 at three quarters, so the
    // range 10..20 shrinks to 12.5..17.5.
    ASSERT_EQ(geom_segment_clip_planes(6, planes, &a, &b, &s0, &s1), 1);
    EXPECT_EQ(a.x, -1.0);
    EXPECT_EQ(b.x, 1.0);
    EXPECT_EQ(a.y, 0.5);
    EXPECT_EQ(s0, 12.5);
    EXPECT_EQ(s1, 17.5);

    Point3 c{-0.5, 0, 0}, d{0.5, 0.25, 0.5};  // inside: unchanged
    const Point3 c0 = c, d0 = d;
    ASSERT_EQ(geom_segment_clip_planes(6, planes, &c, &d, nullptr, nullptr), 1);
    EXPECT_EQ(std::memcmp(&c, &c0, sizeof c), 0);
    EXPECT_EQ(std::memcmp(&d, &d0, sizeof d), 0);

    // Touching the volume in one corner point leaves nothing.
    Point3 e{1, 1, 0}, f{3, 3, 0};
    EXPECT_EQ(geom_segment_clip_planes(6, planes, &e, &f, nullptr, nullptr), 0);
    Point3 g{2, 0, 0}, h{3, 0, 0};
    EXPECT_EQ(geom_segment_clip_planes(6, planes, &g, &h, nullptr, nullptr), 0);
}

TEST(GeomClip, ClipBoxBoundsInBitOrder)
{
    // Flag 4 enables only the lower y bound, 2, which yields the single plane y - 2 >= 0.
    ClipBox box{4, 0, -9, 9, 2, 7, -9, 9};
    double planes[6][4] = {};
    ASSERT_EQ(geom_clip_box_planes(planes, &box), 1);
    const double want[4] = {0, 1, 0, -2};
    EXPECT_EQ(std::memcmp(planes[0], want, sizeof want), 0);
    EXPECT_EQ(geom_clip_box_planes(planes, nullptr), 0);

    const Point3 a{50, 0, 0}, b{50, 4, 0};
    double t0 = 0, t1 = 1;
    ASSERT_EQ(geom_segment_clip_box(&box, &a, &b, &t0, &t1), 1);  // x and max y not enabled
    EXPECT_EQ(t0, 0.5);
    EXPECT_EQ(t1, 1.0);
    // With all six bounds on, x = 50 lies beyond the upper x bound 9 and nothing remains.
    box.flags = 63;
    t0 = 0, t1 = 1;
    EXPECT_EQ(geom_segment_clip_box(&box, &a, &b, &t0, &t1), 0);
    t0 = 0, t1 = 1;
    EXPECT_EQ(geom_segment_clip_box(nullptr, &a, &b, &t0, &t1), 1);
}

TEST(GeomClip, PlanesThroughMatrix)
{
    // Translating space by +5 in x moves the plane x >= 0 to x >= 5: its
    // coefficients transform with the transposed inverse, here given directly.
    double planes[1][4] = {{1, 0, 0, 0}};
    const double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -5, 0, 0, 1};
    // The new constant term is the old x coefficient times m[12], 1 * -5.
    geom_planes_transform(1, planes, m);
    const double want[4] = {1, 0, 0, -5};
    EXPECT_EQ(std::memcmp(planes[0], want, sizeof want), 0);
}

TEST(GeomClip, TriangleCutByPlane)
{
    const double plane[4] = {1, 0, 0, 0};  // value = x
    struct Case {
        const char* what;
        double x[3];
        int result;
        Point3 p, q;
    } cases[] = {
        {"one corner inside", {1, -1, -1}, 1, {0, 0.5, 0}, {0, 0, 0.5}},
        {"all inside", {1, 1, 1}, 0, {}, {}},
        {"all outside", {-1, -1, -2}, 0, {}, {}},
        {"cut around corner 2", {-1, -1, 1}, 1, {0, 0, 0.5}, {0, 0.5, 0.5}},
    };
    for (const Case& c : cases) {
        // Corner k at (x_k, y, z) with y and z placing the cut midpoints apart.
        const Point3 tri[3] = {{c.x[0], 0, 0}, {c.x[1], 1, 0}, {c.x[2], 0, 1}};
        Point3 p{}, q{};
        // p lies on the edge from the lone corner to the next one in cyclic order, q on the edge
        // to the previous one: for corner 2 these are edges 2-0 and 2-1.
        ASSERT_EQ(geom_triangle_clip_plane(&p, &q, tri, plane), c.result) << c.what;
        if (!c.result) continue;
        EXPECT_EQ(p.x, c.p.x) << c.what;
        EXPECT_EQ(p.y, c.p.y) << c.what;
        EXPECT_EQ(p.z, c.p.z) << c.what;
        EXPECT_EQ(q.x, c.q.x) << c.what;
        EXPECT_EQ(q.y, c.q.y) << c.what;
        EXPECT_EQ(q.z, c.q.z) << c.what;
    }
}
