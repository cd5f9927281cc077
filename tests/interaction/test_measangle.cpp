// The angles the angle commands show: edges, faces and their mixtures, with the
// direction products that rounding pushes past 1.
#include "interaction/measangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "interaction/pickscript.h"
#include "model/dlgmsg.h"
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

namespace {

struct AngleCommand : ScriptedPick {
    void SetUp() override
    {
        ScriptedPick::SetUp();
        dlg_messages_clear();
    }
    void box_in_top_view()
    {
        ProjScene s;
        s.add_box({0, 0, 0}, {100, 100, 100});
        load(s);
        set_view(1);
        display(RENDER_SOLID);
    }
    std::u16string shown(int i) { return i < dlg_message_count() ? dlg_message_at(i)->text : u"?"; }
};

}  // namespace

TEST_F(AngleCommand, EdgeAndFacePicksGiveTheirAngleUntilCancel)
{
    box_in_top_view();
    click({50, 0, 100});    // the top face's front edge, along x
    click({50, 50, 100});   // the top face itself
    click({100, 50, 100});  // its right edge, along y
    click({50, 0, 100});
    cancel();
    EXPECT_LT(measure_angle_cmd(model), 0);
    ASSERT_EQ(dlg_message_count(), 2);
    EXPECT_EQ(shown(0), u"Phi1 =0\nPhi2 =180");
    EXPECT_EQ(shown(1), u"Phi =90");
    EXPECT_TRUE(pump.empty());
}

TEST_F(AngleCommand, SecondCommandNeedsTwoEdges)
{
    box_in_top_view();
    click({50, 0, 100});
    click({100, 50, 100});
    cancel();
    measure_angle2_cmd(model);
    ASSERT_EQ(dlg_message_count(), 1);
    EXPECT_EQ(shown(0), u"Phi1 =90\nPhi2 =90");
    EXPECT_TRUE(pump.empty());

    // Without edges the command returns at once and leaves the events alone.
    model_free_all(model);
    cancel();
    measure_angle2_cmd(model);
    EXPECT_FALSE(pump.empty());
}
