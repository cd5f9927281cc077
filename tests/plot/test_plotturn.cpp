// A partial view of chosen parts draws them turned back by their group's angle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "album/albumsheet.h"
#include "album/sheetent.h"
#include "attributes/attrcol.h"
#include "core/listpair.h"
#include "geometry/sheetgeom.h"
#include "model/grouptab.h"
#include "model/optload.h"
#include "model/pointtab.h"
#include "plot/plotelem.h"
#include "plot/plotviewdraw.h"
#include "projfile/pfload.h"
#include "support/albumfix.h"
#include "support/modelfix.h"
#include "support/plotrec.h"
#include "support/projscene.h"

namespace {

// A box 200 long on x and 100 deep on y in a group turned by 90 degrees, shown by a
// partial plan view (sheet 1, entity 1) that lists the box.
struct TurnedGroup : ::testing::Test {
    HeapModel model{1};

    void SetUp() override
    {
        ProjScene s;
        s.groups.push_back({u"Unit", 0});
        s.add_box({0, 0, 0}, {200, 100, 50}, u"Box", 1);
        const std::string path = pw_write_bytes("", s.writer().build(PwOrder::Little));
        const std::u16string wide(path.begin(), path.end());
        int shown = 0;
        ASSERT_EQ(projfile_load(model, wide.c_str(), 1, 1, 1, 1, 0, &shown), 0);
        opt_read_all(model);
        group_angle_set(model, 1, 90);
        SheetEntity* e = album_fix_entity(model, 1, 1, -33);
        ASSERT_NE(e, nullptr);
        AlbumSheet* sheet = sheet_get(model, 1);
        sheet->paper[0] = sheet->paper[1] = 8000;
        e->scale = 10;
        e->pos[0] = e->pos[1] = 4000;
        e->display_flags = VIEW_DISPLAY_LINES;
        e->part_filter = 1;
        ASSERT_GT(list_intpair_append(attr_part_pid_get(model, 1), 4, &e->refs), 0);
        geom_sheet_corners_invalidate(model, 1);
    }

    // Width and height of what the partial view strokes, in plot units.
    std::pair<double, double> drawn_size()
    {
        plottest::PlotRecorder r(model);
        plotdev_partial_view_element(r.context(), 1, 1);
        double x0 = DBL_MAX, y0 = DBL_MAX, x1 = -DBL_MAX, y1 = -DBL_MAX;
        for (const plottest::PlotCall& c : r.calls)
            if (c.pos == 17 || c.pos == 18) {
                x0 = std::min(x0, c.args[0]), x1 = std::max(x1, c.args[0]);
                y0 = std::min(y0, c.args[1]), y1 = std::max(y1, c.args[1]);
            }
        return {x1 - x0, y1 - y0};
    }
};

}  // namespace

TEST_F(TurnedGroup, PartsOfAPartChoiceAreDrawnSquareToTheirGroupAndPutBackAfterwards)
{
    // 40 units a millimetre at 1:10: square to the group the 100 deep side runs across
    // and the 200 long one up; as the parts stand it is the other way round.
    struct Case {
        int filter;
        double width, height;
    } const cases[] = {{1, 400, 800}, {2, 400, 800}, {0, 800, 400}, {3, 800, 400}};
    double before[3];
    model_point_get(model, 1, 2, before);
    for (const Case& c : cases) {
        sheet_entity(model, 1, 1)->part_filter = c.filter;
        const auto [w, h] = drawn_size();
        EXPECT_NEAR(w, c.width, 1e-6) << "filter " << c.filter;
        EXPECT_NEAR(h, c.height, 1e-6) << "filter " << c.filter;
        double after[3];
        model_point_get(model, 1, 2, after);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[k], before[k], 1e-9) << "filter " << c.filter << " axis " << k;
    }
}
