#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/minrect.h"
#include "model/parttab.h"
#include "partfixture.h"

namespace {

const Point3 kUp{0, 0, 1};

struct Rect {
    int rc;
    Point3 u;
    MinRect r;
};

Rect min_rect(const std::vector<Point3>& pts)  // pts[0] unused
{
    std::vector<int32_t> hull(pts.size());
    for (size_t i = 1; i < pts.size(); ++i) hull[i] = int32_t(i);
    Rect out{};
    out.rc = geom_min_area_rect(&out.u, &out.r, int(pts.size()) - 1, hull.data(), &kUp, pts.data());
    return out;
}

}  // namespace

TEST(GeomMinRect, RectanglesByCalipers)
{
    const double s = std::sqrt(0.5);
    {
        SCOPED_TRACE("a square turned 45 degrees keeps its own size");
        Rect r = min_rect({{}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}});
        ASSERT_EQ(r.rc, 0);
        EXPECT_NEAR(r.r.max_u - r.r.min_u, 2 * s, 1e-15);
        EXPECT_NEAR(r.r.max_v - r.r.min_v, 2 * s, 1e-15);
        // All four edges tie: the first one stays.
        EXPECT_NEAR(r.u.x, -s, 1e-15);
        EXPECT_NEAR(r.u.y, s, 1e-15);
    }
    {
        SCOPED_TRACE("a long hexagon: the rectangle along its long side, absolute extents");
        Rect r = min_rect({{}, {10, 5, 0}, {20, 5, 0}, {21, 6, 0}, {20, 7, 0}, {10, 7, 0}, {9, 6, 0}});
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(r.u.x, 1.0);
        EXPECT_EQ(r.r.min_u, 9.0);
        EXPECT_EQ(r.r.max_u, 21.0);
        EXPECT_EQ(r.r.min_v, 5.0);
        EXPECT_EQ(r.r.max_v, 7.0);
    }
    {
        SCOPED_TRACE("no edge long enough");
        EXPECT_EQ(min_rect({{}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1 + 1e-9}}).rc, -2);
        EXPECT_EQ(min_rect({{}}).rc, -2);
    }
}

using GeomFaceRects = geomtest::PartModel;

TEST_F(GeomFaceRects, CentresPerFaceWithCentroidForDegenerateOutlines)
{
    // An L in the plane z = 3, a face with a hole (measured by its outer loop)
    // and, last, a face whose corners coincide.
    const int part = add_part({{0, 0, 3}, {4, 0, 3}, {4, 1, 3}, {1, 1, 3}, {1, 2, 3}, {0, 2, 3},
                               {5, 5, 3}, {5, 5, 3}, {5, 5, 3},
                               {10, 0, 3}, {14, 0, 3}, {14, 4, 3}, {10, 4, 3},
                               {11, 1, 3}, {11, 2, 3}, {12, 2, 3}},
                              {{1, 2, 3, 4, 5, 6}, {10, 11, 12, 13, -10, 14, 15, 16, -14}, {7, 8, 9}});
    const int f0 = model_part_first_face(&model, part);
    EXPECT_EQ(geom_face_rects_build(&model, part), 0);
    EXPECT_EQ(geom_face_rects_build(&model, part), 1);
    struct {
        int face;
        double x, y, z;
    } want[] = {{f0, 2, 1, 3}, {f0 + 1, 12, 2, 3}, {f0 + 2, 5, 5, 3}};
    for (const auto& w : want) {
        double x, y, z;
        ASSERT_EQ(geom_face_rect_get(&model, part, w.face, &x, &y, &z), 0) << w.face;
        EXPECT_NEAR(x, w.x, 1e-12) << w.face;
        EXPECT_NEAR(y, w.y, 1e-12) << w.face;
        EXPECT_NEAR(z, w.z, 1e-12) << w.face;
    }
    double x, y, z;
    EXPECT_EQ(geom_face_rect_get(&model, part, f0 + 3, &x, &y, &z), -1);
}

TEST_F(GeomFaceRects, PartWithoutFacesHasNoCentres)
{
    const int part = add_part({{0, 0, 0}, {1, 0, 0}}, {});
    double x = 9, y = 9, z = 9;
    EXPECT_EQ(geom_face_rect_get(&model, part, 1, &x, &y, &z), -1);
    EXPECT_EQ(x, 0.0);
}
