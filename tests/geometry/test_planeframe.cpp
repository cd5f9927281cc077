/*
 * Checks the conversions between world coordinates and a plane's own frame. Frames are built from
 * three points or from a point table with an optional order list, then world points go into the
 * plane and back and must return within 1e-12. The frame filled by the build call carries the
 * state that the later conversions read, so it has to be built first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/planeframe.h"

namespace {

void expect_near(const Point3& a, const Point3& b, double tol, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace

TEST(GeomPlaneFrame, ThreePointsRoundTripInEveryOrientation)
{
    struct Case {
        const char* what;
        Point3 a, b, c;
    } cases[] = {
        {"plane z = 5", {1, 2, 5}, {4, 6, 5}, {0, 9, 5}},
        {"normal along -z", {1, 2, 5}, {0, 9, 5}, {4, 6, 5}},
        {"vertical plane", {0, 0, 0}, {0, 3, 1}, {0, 1, 7}},
        {"tilted", {1, 1, 1}, {3, -2, 4}, {-2, 5, 0.5}},
    };
    for (const Case& c : cases) {
        Point3 a2, b2, c2;
        PlaneFrame f;
        geom_plane_frame_3pts(&c.a, &c.b, &c.c, &a2, &b2, &c2, &f);
        // The distance from a to b is b's expected plane x: in the first case the offset (3, 4, 0)
        // gives 5.
        const double d = std::hypot(c.b.x - c.a.x, c.b.y - c.a.y, c.b.z - c.a.z);
        expect_near(a2, {0, 0, 0}, 1e-12, c.what);
        expect_near(b2, {d, 0, 0}, 1e-12, c.what);
        EXPECT_NEAR(c2.y, 0.0, 1e-12) << c.what;
        // The negated normal is plane y.
        double px, py, pz;
        // Landing on exactly 1 also shows that the normal has unit length.
        geom_world_to_plane(c.a.x - f.normal.x, c.a.y - f.normal.y, c.a.z - f.normal.z, &px, &py, &pz, &f);
        expect_near({px, py, pz}, {0, 1, 0}, 1e-12, c.what);
        Point3 back;
        geom_plane_point_to_world_pt(&c2, &back, &f);
        expect_near(back, c.c, 1e-12, c.what);
        geom_plane_to_world(b2.x, b2.y, b2.z, &back.x, &back.y, &back.z, &f);
        expect_near(back, c.b, 1e-12, c.what);
    }
}

TEST(GeomPlaneFrame, ListsAxisFlagsAndTables)
{
    // 1-based table, plane z = 2; the list picks 3 then 1 then 2.
    const Point3 pts[4] = {{}, {0, 0, 2}, {5, 0, 2}, {1, 1, 2}};
    const int list[4] = {0, 3, 1, 2};
    Point3 out[4] = {};
    PlaneFrame f;
    geom_plane_frame_from_points(3, list, pts, out, &f, 0);  // in-plane x, y; z along the normal
    // Results are stored by point number, not list position, so the first listed point, 3, lands
    // in out[3].
    expect_near(out[3], {0, 0, 0}, 1e-12, "origin at the first listed point");
    expect_near(out[1], {std::sqrt(2.0), 0, 0}, 1e-12, "second listed point on +x");
    EXPECT_NEAR(out[2].z, 0.0, 1e-12);
    // Point 2 lies (4, -1) from the origin point and x runs along (-1, -1)/sqrt(2), giving
    // -3/sqrt(2).
    EXPECT_NEAR(out[2].x, -3 * std::sqrt(0.5), 1e-12);
    // Only the size is compared, since the sign of y depends on which way the normal points.
    EXPECT_NEAR(std::fabs(out[2].y), 5 * std::sqrt(0.5), 1e-12);

    geom_plane_frame_from_points(3, list, pts, out, &f, 2);  // x along the normal, y toward the second
    expect_near(out[1], {0, std::sqrt(2.0), 0}, 1e-12, "flag 2");

    // In place over the points themselves, then back through the 1-based and 0-based converters.
    Point3 work[4] = {{}, {0, 0, 2}, {5, 0, 2}, {1, 1, 2}};
    geom_plane_frame_build(3, work, work, &f, 1);
    Point3 world[4];
    geom_plane_points_to_world(3, work, world, &f);
    for (int i = 1; i <= 3; ++i) expect_near(world[i], pts[i], 1e-12, "back to world");
    // Passing pts + 1 skips the unused slot 0, so plane0[i] matches work[i + 1].
    Point3 plane0[3];
    geom_world_points_to_plane(3, pts + 1, plane0, &f);
    for (int i = 0; i < 3; ++i) expect_near(plane0[i], work[i + 1], 1e-12, "0-based");
}

TEST(GeomPlaneFrame, NormalDominant)
{
    PlaneFrame f{};
    f.normal = {0.6, -0.8, 0};
    // The component of largest magnitude comes back with its sign, so -0.8 wins over 0.6.
    EXPECT_EQ(geom_plane_frame_normal_dominant(&f), -0.8);
    f.normal = {0.6, 0.6, 0.52915};
    EXPECT_EQ(geom_plane_frame_normal_dominant(&f), 0.6);
}
