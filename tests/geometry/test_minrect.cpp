/*
 * Checks the minimum-area rectangle around a planar outline and the per-face results built on it:
 * the centre of a face's rectangle and the rectangle itself as a corner, two unit sides and two
 * lengths. The first test calls the rectangle function on plain point arrays, the others go
 * through faces of a model part. Points and hull indices are one-based. Outlines without a usable
 * edge are covered throughout, since they have no direction to align a rectangle with.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/minrect.h"
#include "geometry/partframe.h"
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
    // Slot 0 stays unused, and hull[i] = i takes the points as already being in hull order.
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
        // The corners lie at distance 1 from the centre, so each side is sqrt(2) = 2 s. An
        // axis-parallel rectangle would have area 4 instead of 2.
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
        // Along the long side the area is 12 * 2 = 24, while along a slanted side it would be 72.
        // The extents are projections measured from the coordinate origin, not from a corner,
        // hence 9 to 21 and 5 to 7.
        EXPECT_EQ(r.u.x, 1.0);
        EXPECT_EQ(r.r.min_u, 9.0);
        EXPECT_EQ(r.r.max_u, 21.0);
        EXPECT_EQ(r.r.min_v, 5.0);
        EXPECT_EQ(r.r.max_v, 7.0);
    }
    {
        SCOPED_TRACE("no edge long enough");
        // The longest edge is 1e-9, too short to give a direction. An outline without corners
        // returns the same code.
        EXPECT_EQ(min_rect({{}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1 + 1e-9}}).rc, -2);
        EXPECT_EQ(min_rect({{}}).rc, -2);
    }
}

using GeomFaceRects = geomtest::PartModel;

TEST_F(GeomFaceRects, CentresPerFaceWithCentroidForDegenerateOutlines)
{
    // An L in the plane z = 3, a face with a hole (measured by its outer loop)
    // and, last, a face whose corners coincide; in the second part, after a box.
    add_part(geomtest::box(1, 1, 1), geomtest::kBoxFaces);
    // A negative index closes a loop by returning to its first corner: -10 ends the outer square
    // and -14 the hole. The hole does not shift the centre, which stays at (12, 2) for the square
    // from (10, 0) to (14, 4).
    const int part = add_part({{0, 0, 3}, {4, 0, 3}, {4, 1, 3}, {1, 1, 3}, {1, 2, 3}, {0, 2, 3},
                               {5, 5, 3}, {5, 5, 3}, {5, 5, 3},
                               {10, 0, 3}, {14, 0, 3}, {14, 4, 3}, {10, 4, 3},
                               {11, 1, 3}, {11, 2, 3}, {12, 2, 3}},
                              {{1, 2, 3, 4, 5, 6}, {10, 11, 12, 13, -10, 14, 15, 16, -14}, {7, 8, 9}});
    // Faces are numbered across the whole model, so the box added first makes this differ from the
    // index inside the part.
    const int f0 = model_part_first_face(&model, part);
    EXPECT_EQ(geom_face_rects_build(&model, part), 0);
    // 1 reports that the centres of this part already exist.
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
    // One past the part's last face.
    EXPECT_EQ(geom_face_rect_get(&model, part, f0 + 3, &x, &y, &z), -1);
}

TEST_F(GeomFaceRects, PartWithoutFacesHasNoCentres)
{
    const int part = add_part({{0, 0, 0}, {1, 0, 0}}, {});
    double x = 9, y = 9, z = 9;
    EXPECT_EQ(geom_face_rect_get(&model, part, 1, &x, &y, &z), -1);
    // The outputs are cleared on failure, so the earlier 9 must be gone.
    EXPECT_EQ(x, 0.0);
}

// The outline rectangle of one face: a corner, unit sides along the minimum-area
// rectangle and their lengths; the opposite corner is o + sq q + sp p.
TEST_F(GeomFaceRects, OutlineRectangleOfAFace)
{
    const int part = add_part({{0, 0, 0}, {0, 3, 0}, {0, 3, 2}, {0, 0, 2},
                               {10, 0, 3}, {14, 0, 3}, {14, 4, 3}, {10, 4, 3}, {11, 1, 3}, {11, 2, 3}, {12, 2, 3},
                               {5, 5, 3}, {5, 5, 3}, {5, 5, 3}},
                              {{1, 2, 3, 4}, {5, 6, 7, 8, -5, 9, 10, 11, -9}, {12, 13, 14}});
    const int f0 = model_part_first_face(&model, part);
    const auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    struct {
        int face;
        double area;
        double corners[2][3];  // the diagonal's ends, either way round
    } want[] = {{f0, 6, {{0, 0, 0}, {0, 3, 2}}}, {f0 + 1, 16, {{10, 0, 3}, {14, 4, 3}}}};
    for (const auto& w : want) {
        // Which corner becomes o and which side becomes q is left open, so only properties that
        // hold for each choice are checked: unit sides at right angles, the area and the length of
        // the diagonal.
        double o[3], q[3], p[3], sq = 0, sp = 0;
        ASSERT_EQ(geom_face_outline_projected(&model, w.face, o, q, p, &sq, &sp), 0) << w.face;
        EXPECT_NEAR(dot(q, q), 1, 1e-12);
        EXPECT_NEAR(dot(p, p), 1, 1e-12);
        EXPECT_NEAR(dot(q, p), 0, 1e-12);
        EXPECT_NEAR(sq * sp, w.area, 1e-9) << w.face;
        double far[3];
        for (int i = 0; i < 3; ++i) far[i] = o[i] + sq * q[i] + sp * p[i];
        // The diagonal from o is one of the face's two diagonals.
        double d[3], e[3];
        // For the first face the squared diagonal is 3 * 3 + 2 * 2 = 13, for the second 4 * 4 + 4
        // * 4 = 32.
        for (int i = 0; i < 3; ++i) d[i] = far[i] - o[i], e[i] = w.corners[1][i] - w.corners[0][i];
        EXPECT_NEAR(dot(d, d), dot(e, e), 1e-9) << w.face;
    }
    double o[3], q[3], p[3], sq, sp;
    EXPECT_EQ(geom_face_outline_projected(&model, f0 + 2, o, q, p, &sq, &sp), -1);  // corners coincide
    EXPECT_EQ(geom_face_outline_projected(&model, f0 + 3, o, q, p, &sq, &sp), -1);  // no such face
}
