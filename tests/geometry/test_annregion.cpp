// Circles through three points and the merge of overlapping annotation rectangles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/annregion.h"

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
