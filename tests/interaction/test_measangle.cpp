// The angles the angle commands show: edges, faces and their mixtures, with the
// direction products that rounding pushes past 1.
#include "interaction/measangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/model.h"

TEST(MeasureAngle, EdgesFacesAndTheirTexts)
{
    ProjectModel* model = model_static();
    const Point3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, minus_z{0, 0, -1};
    // Unit vectors whose product rounds just above 1.
    const Point3 a{0.6, 0.8, 0}, b{0.6000000000000001, 0.8, 0};
    const struct {
        const char* what;
        Point3 d0, d1;
        int faces, both;
        const char16_t* text;
    } cases[] = {
        {"edge across a face", z, z, 1, 0, u"Phi =90"},
        {"edge across a face, normal turned", z, minus_z, 1, 0, u"Phi =90"},
        {"edge in a face", x, z, 1, 0, u"Phi1 =0\nPhi2 =180"},
        {"edge and the face's centre direction", x, z, 0, 0, u"Phi =90"},
        {"parallel faces", z, z, 2, 0, u"Phi1 =180\nPhi2 =0"},
        {"facing faces", z, minus_z, 2, 0, u"Phi1 =0\nPhi2 =180"},
        {"parallel edges past 1", a, b, 0, 0, u"Phi1 =0\nPhi2 =180"},
        {"parallel edge and face past 1", a, b, 1, 0, u"Phi =90"},
        {"second command: perpendicular edges, both values", x, y, 0, 1, u"Phi1 =90\nPhi2 =90"},
    };
    for (const auto& c : cases) {
        const double angle = measure_angle_deg(&c.d0, &c.d1, c.faces);
        EXPECT_FALSE(std::isnan(angle)) << c.what;
        char16_t text[128];
        measure_angle_text(model, angle, c.both, text);
        EXPECT_EQ(std::u16string(text), c.text) << c.what;
    }
}
