// The radius command on scripted clicks: the circle through three corners, a repeated
// point asked again, collinear points, and the cancel that removes what it drew.
#include "interaction/measradius.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "interaction/pickscript.h"
#include "interaction/selsets.h"
#include "model/fmtvalue.h"
#include "model/interstate.h"
#include "model/measlist.h"
#include "model/measmark.h"
#include "model/prompt.h"

namespace {

struct Radius : ScriptedPick {
    void SetUp() override
    {
        ScriptedPick::SetUp();
        ProjScene s;
        for (int i = 0; i < 2; ++i) s.add_box({200.0 * i, 0, 0}, {100, 100, 100});
        load(s);
        set_view(1);
        display(RENDER_SOLID);
    }
    std::u16string hint(double r, double x, double y, double z)
    {
        auto f = [&](double v) { return std::u16string(fmt_length_text_project(model, v)); };
        return u" r = " + f(r) + u";    x = " + f(x) + u", y = " + f(y) + u", z = " + f(z);
    }
};

}  // namespace

TEST_F(Radius, CircleThroughThreeCornersUntilCancelRemovesIt)
{
    std::u16string seen[2];
    int markers = -1, segments = -1, stored = -1;
    click({0, 0, 100});
    click({0, 0, 100});  // the same point: asked again
    click({100, 0, 100});
    click({100, 100, 100});
    check([&] {
        seen[0] = app_hint_text_get();
        markers = sel_marker_points_count(model);
        segments = measure_seg_count_get(model);
        stored = measure_count_get(model);
    });
    click({0, 0, 100});  // collinear: radius 0 at the second point
    click({100, 0, 100});
    click({200, 0, 100});
    check([&] { seen[1] = app_hint_text_get(); });
    cancel();
    measure_radius_cmd(model);

    EXPECT_EQ(seen[0], hint(std::sqrt(5000.0), 50, 50, 100));
    EXPECT_EQ(markers, 4);  // three points and the centre
    EXPECT_EQ(segments, 128);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(seen[1], hint(0, 100, 0, 100));
    EXPECT_TRUE(pump.empty());
    EXPECT_EQ(measure_count_get(model), 0);
    EXPECT_EQ(measure_seg_count_get(model), 0);
    EXPECT_EQ(sel_marker_points_count(model), 0);
    EXPECT_EQ(opt_measure_mode_get(model), 0);
}
