// Circles through three points and the merge of overlapping annotation rectangles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/annregion.h"
#include "geometry/planeframe.h"
#include "model/model.h"
#include "model/pointtab.h"

TEST(AnnRegion, CircleThroughThreePoints)
{
    double r = 0, cx = 0, cy = 0;
    ASSERT_EQ(geom_circle_3pts_2d(1, 0, 0, 0, 0, 1, &r, &cx, &cy, 0), 0);
    EXPECT_NEAR(cx, 0.5, 1e-12);
    EXPECT_NEAR(cy, 0.5, 1e-12);
    EXPECT_NEAR(r, std::sqrt(0.5), 1e-12);
    ASSERT_EQ(geom_circle_3pts_2d(0, 0, 1, 1, 2, 2, &r, &cx, &cy, 1), 1);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(cx, 1);
    EXPECT_EQ(cy, 1);
}

namespace {

// A point at angle t (degrees) of the circle of radius 2 about (1, 2, 3) in the plane
// spanned by (1, 0, 0) and (0, 0.6, 0.8).
Point3 on_tilted_circle(double t)
{
    const double c = 2 * std::cos(t * M_PI / 180), s = 2 * std::sin(t * M_PI / 180);
    return {1 + c, 2 + 0.6 * s, 3 + 0.8 * s};
}

void expect_centre(double r, double x, double y, double z)
{
    EXPECT_NEAR(r, 2, 1e-9);
    EXPECT_NEAR(x, 1, 1e-9);
    EXPECT_NEAR(y, 2, 1e-9);
    EXPECT_NEAR(z, 3, 1e-9);
}

}  // namespace

TEST(AnnRegion, CircleThroughThreePointsInSpace)
{
    const Point3 a = on_tilted_circle(10), b = on_tilted_circle(100), c = on_tilted_circle(230);
    double r = 0, x = 0, y = 0, z = 0;
    PlaneFrame frame{};
    geom_circle_3pts(&a.x, &b.x, &c.x, &r, &x, &y, &z, &frame);
    expect_centre(r, x, y, z);
    Point3 centre{};
    EXPECT_EQ(geom_circle_3pts_records(&a, &b, &c, &r, &centre, &frame), 0);
    expect_centre(r, centre.x, centre.y, centre.z);
}

TEST(AnnRegion, CircleThroughSpreadPointsOfAList)
{
    ProjectModel m{};
    for (int k = 0; k < 12; ++k) {
        // Only points 1, 5 and 9 (the first, a third and two thirds in) lie on the circle.
        const Point3 p = k % 4 == 0 ? on_tilted_circle(30 * k) : Point3{50, 50, double(k)};
        ASSERT_GT(model_part_point_append(&m, 0, p.x, p.y, p.z, 0), 0);
    }
    std::vector<int> list = {0};
    for (int i = 1; i <= 12; ++i) list.push_back(i % 2 ? -i : i);  // references keep their sign
    double r = 0, x = 0, y = 0, z = 0;
    PlaneFrame frame{};
    geom_circle_point_list(&m, 12, list.data(), &r, &x, &y, &z, &frame, 0);
    expect_centre(r, x, y, z);
    // Lists too short for three points pick within them: no circle, nothing read beyond.
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        const std::vector<int> shorter = {0, 1, 5};
        EXPECT_EQ(geom_circle_point_list(&m, n, shorter.data(), &r, &x, &y, &z, &frame, 0), 0);
        EXPECT_EQ(r, 0);
    }
    model_free_all(&m);
}

namespace {

std::vector<double> rect(double x0, double y0, double x1, double y1) { return {x0, y0, x1, y0, x1, y1, x0, y1}; }

}  // namespace

TEST(AnnRegion, OverlappingRectanglesMergeAfterTheRescan)
{
    // 1 and 3 overlap; 2 touches only their union, and lies apart from 1 and 3 alone.
    std::vector<double> all;
    for (const auto& r : {rect(0, 0, 2, 2), rect(2.5, 1.5, 4, 3), rect(1, 1, 3, 1.8), rect(10, 10, 11, 11)})
        all.insert(all.end(), r.begin(), r.end());
    int n = 4;
    geom_rects_merge(&n, all.data());
    ASSERT_EQ(n, 2);
    const std::vector<double> first(all.begin(), all.begin() + 8);
    EXPECT_EQ(first, rect(0, 0, 4, 3));
    const std::vector<double> second(all.begin() + 8, all.begin() + 16);
    EXPECT_EQ(second, rect(10, 10, 11, 11));
}
