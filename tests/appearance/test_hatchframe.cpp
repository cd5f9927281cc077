// Hatch frames by type on sloped, horizontal and vertical faces, and the type names.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "appearance/hatchframe.h"

namespace {

// Components are compared within a tolerance, as the frames come from rounded arithmetic.
void expect_near(const Point3& a, const Point3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

}  // namespace

TEST(HatchFrame, ByType)
{
    // The roof's contour lines run level along x, and v climbs the slope with a z of 0.6. A height
    // step of 0.5 is therefore 0.5 / 0.6, about 0.833, along the face, while slope lines keep 0.5.
    // Turning the wall by 90 degrees makes u the old v and v the negated old u. Concrete doubles
    // its size, 1.5 to 3.
    const struct {
        const char* what;
        int type;
        Point3 n;
        double size, angle;
        Point3 u, v;
        double spacing;
    } rows[] = {
        {"roof, contour lines", 3, {0, -0.6, 0.8}, 0.5, 0, {1, 0, 0}, {0, 0.8, 0.6}, 0.5 / 0.6},
        {"roof, slope lines", 4, {0, -0.6, 0.8}, 0.5, 0, {0, -0.8, -0.6}, {1, 0, 0}, 0.5},
        {"floor, contour lines", 3, {0, 0, 1}, 2, 0, {1, 0, 0}, {0, 1, 0}, 2},
        {"wall, lines at 0", 1, {1, 0, 0}, 1, 0, {0, 1, 0}, {0, 0, 1}, 1},
        {"wall, lines at 90", 1, {1, 0, 0}, 1, 90, {0, 0, 1}, {0, -1, 0}, 1},
        {"concrete", 7, {1, 0, 0}, 1.5, 0, {0, 1, 0}, {0, 0, 1}, 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const Point3 p0{2, 3, 4};
        Point3 o{}, u{}, v{};
        double spacing = 0;
        ASSERT_EQ(hatch_face_frame_compute(nullptr, r.type, 0, r.size, r.angle, &r.n, &p0, &o, &u, &v, &spacing), 0);
        expect_near(u, r.u);
        expect_near(v, r.v);
        EXPECT_NEAR(spacing, r.spacing, 1e-12);
    }
    // Contour lines start at height 0 of the face plane; a horizontal face at its height.
    const Point3 roof{0, -0.6, 0.8}, p0{0, 0, 3}, floor{0, 0, 1};
    Point3 o{}, u{}, v{};
    double spacing = 0;
    // The roof plane through (0, 0, 3) is -0.6y + 0.8z = 2.4 and meets height 0 at y = -4; only
    // the height is checked.
    hatch_face_frame_compute(nullptr, 3, 0, 0.5, 0, &roof, &p0, &o, &u, &v, &spacing);
    EXPECT_NEAR(o.z, 0, 1e-12);
    hatch_face_frame_compute(nullptr, 3, 0, 0.5, 0, &floor, &p0, &o, &u, &v, &spacing);
    expect_near(o, {0, 0, 3});
}

TEST(HatchFrame, TypeNames)
{
    EXPECT_EQ(std::u16string(hatch_type_display_name(1, nullptr)), u"Regular");
    // Type 6 shows the last part of its path, or a general name when the path is empty.
    EXPECT_EQ(std::u16string(hatch_type_display_name(6, u"/lib/sym/brick.sym")), u"brick.sym");
    EXPECT_EQ(std::u16string(hatch_type_display_name(6, u"")), u"Pattern");
    EXPECT_EQ(std::u16string(hatch_type_display_name(9, u"a\\b")), u"a\\b");
    // An unknown type gives an empty string, not null, which could not be turned into a
    // std::u16string.
    EXPECT_EQ(std::u16string(hatch_type_display_name(42, nullptr)), u"");
}
