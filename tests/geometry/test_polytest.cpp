/*
 * Checks point-in-polygon classification, with its nearest edge, nearest corner and ray crossing
 * outputs, and the normals of planes through points. Polygons reach the code as a plain run of
 * points or through a signed index list that can hold several loops, and planes also through a
 * callback that hands out points one at a time. Index 0 is a placeholder in the point arrays and
 * lists, so counts leave it out. Return codes are checked together with the outputs, including the
 * +z normal that accompanies a negative plane result.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "geometry/polytest.h"

namespace {

// Unit square, counter-clockwise, 1-based.
const double kSquare[5][2] = {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
const double kSquareCw[5][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};

TEST(GeomPolyTest, PointInSquare)
{
    // Opposite sides differ: left (0, 0.5) and top (0.5, 1) count as inside, right (1, 0.5) and
    // bottom (0.5, 0) as outside, so squares sharing a side do not both claim a point on it.
    const struct {
        double x, y;
        int expected;
    } cases[] = {
        {0.5, 0.5, 1}, {0.5, 0, 0},   // on the bottom edge: the edge does not straddle
        {0, 0.5, 1},                  // on the left edge: inside
        {1, 0.5, 0},   {1.5, 0.5, 0}, {-0.5, 0.5, 0}, {0.5, 1, 1}, {0.5, 1.5, 0},
    };
    for (const auto& c : cases) {
        const double q[2] = {c.x, c.y};
        EXPECT_EQ(geom_point_in_polygon(q, 4, nullptr, kSquare, 0, nullptr, nullptr, nullptr, nullptr),
                  c.expected)
            << c.x << "," << c.y;
        // A clockwise polygon contains nothing.
        EXPECT_EQ(geom_point_in_polygon(q, 4, nullptr, kSquareCw, 0, nullptr, nullptr, nullptr, nullptr), 0);
    }
    // The centre is inside the square, so the 0 here comes from the zero corner count alone.
    const double q[2] = {0.5, 0.5};
    EXPECT_EQ(geom_point_in_polygon(q, 0, nullptr, kSquare, 0, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(GeomPolyTest, NearestEdgeVertexAndCrossing)
{
    int edge = -1, vertex = -1;
    double crossing = 0;
    // The point is 0.05 right of edge 2, from (1,0) to (1,1), but about 0.5 from its corners, so
    // only the edge is within 0.1. Nothing lies further right, hence the infinite crossing.
    const double q1[2] = {1.05, 0.5};
    EXPECT_EQ(geom_point_in_polygon(q1, 4, nullptr, kSquare, 0.1, &edge, &vertex, &crossing, nullptr), 0);
    EXPECT_EQ(edge, 2);
    EXPECT_EQ(vertex, 0);
    EXPECT_TRUE(std::isinf(crossing));
    // Corner 3 is about 0.028 away and the point projects past the ends of both adjoining edges,
    // so the corner is reported and the edge goes back from 2 to 0.
    const double q2[2] = {1.02, 1.02};
    geom_point_in_polygon(q2, 4, nullptr, kSquare, 0.1, &edge, &vertex, nullptr, nullptr);
    EXPECT_EQ(vertex, 3);
    EXPECT_EQ(edge, 0);
    // The crossing is the distance towards +x: from 0.25 to the right side at 1 is 0.75.
    const double q3[2] = {0.25, 0.5};
    EXPECT_EQ(geom_point_in_polygon(q3, 4, nullptr, kSquare, 0.1, &edge, &vertex, &crossing, nullptr), 1);
    EXPECT_DOUBLE_EQ(crossing, 0.75);
    EXPECT_EQ(edge, 0);  // nothing within the tolerance
}

TEST(GeomPolyTest, LoopListWithHoleAndRotation)
{
    // Outer square 1..4 counter-clockwise, hole 5..8 clockwise, in the face-loop form.
    const double pts[9][2] = {{0, 0}, {0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {1, 3}, {3, 3}, {3, 1}};
    // A negative entry closes a loop by repeating its first point. The step from -1 to 5 joins two
    // loops and is no edge, yet it takes number 5, so the hole's edges are 6 to 9.
    const int list[11] = {0, 1, 2, 3, 4, -1, 5, 6, 7, 8, -5};
    GeomPolygon2 poly{pts, list};
    EXPECT_EQ(geom_point_in_polygon_xy(0.5, 2, 10, &poly, 0, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(geom_point_in_polygon_xy(2, 2, 10, &poly, 0, nullptr, nullptr, nullptr, nullptr), 0);
    int edge = 0;
    EXPECT_EQ(geom_point_in_polygon_xy(2, 0.95, 10, &poly, 0.1, &edge, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(edge, 9);  // the hole's edge 8 -> 5, the 9th step of the walk

    // A rotation of (0, 1) turns everything by -90 degrees: same answers.
    const double rot[2] = {0, 1};
    for (double y : {0.5, 2.0}) {
        const double q[2] = {0.5, y};
        EXPECT_EQ(geom_point_in_polygon(q, 10, list, pts, 0, nullptr, nullptr, nullptr, rot),
                  geom_point_in_polygon(q, 10, list, pts, 0, nullptr, nullptr, nullptr, nullptr));
    }
}

TEST(GeomPolyTest, RestoresCallerRoundingMode)
{
    const int saved = fegetround();
    // A mode other than the default is needed, or a call that left rounding at nearest would go
    // unnoticed.
    fesetround(FE_UPWARD);
    const double q[2] = {0.5, 0.5};
    EXPECT_EQ(geom_point_in_polygon(q, 4, nullptr, kSquare, 0, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(fegetround(), FE_UPWARD);
    fesetround(saved);
}

TEST(GeomPolyTest, PlaneNormalOfThreePoints)
{
    double nx, ny, nz;
    EXPECT_EQ(geom_plane_normal_3pts(0, 0, 0, 2, 0, 0, 0, 0, 3, &nx, &ny, &nz), 0);
    EXPECT_DOUBLE_EQ(ny, -1.0);
    EXPECT_EQ(geom_plane_normal_3pts(0, 0, 0, 1, 1, 1, 2, 2, 2, &nx, &ny, &nz), -2);
    EXPECT_EQ(nz, 1.0);
}

TEST(GeomPolyTest, PlaneFitResults)
{
    // Planar L in z = 2, counter-clockwise seen from +z.
    const Point3 l[7] = {{0, 0, 0}, {0, 0, 2}, {4, 0, 2}, {4, 1, 2}, {1, 1, 2}, {1, 4, 2}, {0, 4, 2}};
    // Figure-eight whose two lobes cancel in the plain sum.
    const Point3 eight[5] = {{0, 0, 0}, {0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}};
    // Points on one line along x.
    const Point3 line[4] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    const Point3 same[4] = {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    const struct {
        const char* name;
        const Point3* pts;
        int count;
        int expected;
        Point3 normal;
    } cases[] = {
        {"L loop", l, 6, 0, {0, 0, 1}},
        {"figure eight", eight, 4, 1, {0, 0, -1}},
        {"collinear", line, 3, 2, {0, 0, 0}},
        {"coincident", same, 3, -2, {0, 0, 1}},
        {"two points", l, 2, -1, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        // Preset to a value no unit normal can have, so an output left unwritten fails.
        double nx = 9, ny = 9, nz = 9;
        EXPECT_EQ(geom_plane_fit_indices(c.count, nullptr, c.pts, &nx, &ny, &nz), c.expected) << c.name;
        // A line has no single normal: any unit vector perpendicular to x passes, and the table's
        // normal is not used.
        if (c.expected == 2) {
            EXPECT_NEAR(nx, 0.0, 1e-15) << c.name;  // perpendicular to the line
            EXPECT_NEAR(ny * ny + nz * nz, 1.0, 1e-15) << c.name;
        } else {
            EXPECT_NEAR(nx, c.normal.x, 1e-15) << c.name;
            EXPECT_NEAR(ny, c.normal.y, 1e-15) << c.name;
            EXPECT_NEAR(nz, c.normal.z, 1e-15) << c.name;
        }
    }
    // Through a signed loop list: the L traversed backwards gives -z.
    const int back[7] = {0, 6, 5, 4, 3, 2, -1};
    double nx, ny, nz;
    // Here -1 is point 1's only appearance, ending the list without repeating the starting point
    // 6.
    EXPECT_EQ(geom_plane_fit_indices(6, back, l, &nx, &ny, &nz), 0);
    EXPECT_NEAR(nz, -1.0, 1e-15);
}

TEST(GeomPolyTest, PlaneFitStopsAtMissingPoints)
{
    auto upto = [](Point3* out, int n, void* ctx) -> int {
        const int last = *static_cast<int*>(ctx);
        // This must come before the indexing: p ends at index 4, while the second fit asks for up
        // to 10 points.
        if (n > last) return -1;
        const Point3 p[5] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        *out = p[n];
        return 1;
    };
    double nx, ny, nz;
    int last = 2;
    EXPECT_EQ(geom_plane_fit_points(4, &nx, &ny, &nz, upto, &last), -1);
    EXPECT_EQ(nz, 1.0);
    last = 3;  // the fourth point is missing: the fit ends with three
    EXPECT_EQ(geom_plane_fit_points(10, &nx, &ny, &nz, upto, &last), 0);
    EXPECT_NEAR(nz, 1.0, 1e-15);
}

}  // namespace
