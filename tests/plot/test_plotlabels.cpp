// Part labels on a plan view of a sheet: the view's path and label text mode reach them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "album/albumsheet.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "geometry/oglview.h"
#include "geometry/sheetgeom.h"
#include "model/partdata.h"
#include "plot/plotviewdraw.h"
#include "projfile/pfload.h"
#include "support/albumfix.h"
#include "support/modelfix.h"
#include "support/plotrec.h"
#include "support/projscene.h"

using plottest::PlotCall;
using plottest::PlotRecorder;

namespace {

// One board of 600 x 100 seen from above on sheet 1, entity 1, at 1:20.
struct PlanLabels : ::testing::Test {
    HeapModel model{1};

    void SetUp() override
    {
        ProjScene s;
        s.add_box({0, 0, 0}, {600, 100, 19}, u"Shelf");
        const std::string path = pw_write_bytes("", s.writer().build(PwOrder::Little));
        // Each byte of the path becomes one UTF-16 unit, which gives the right name only while the
        // path is plain ASCII.
        const std::u16string wide(path.begin(), path.end());
        int shown = 0;
        ASSERT_EQ(projfile_load(model, wide.c_str(), 1, 1, 1, 1, 0, &shown), 0);
        attr_part_workshop_flags_set(model, 1, 0x4000, 0);
        ASSERT_EQ(partdata_wb_table_ensure(model), 0);
        partdata_wb_type_set(model, 1, 8);
        attr_part_position_no_set(model, 1, u"P1");
        SheetEntity* e = album_fix_entity(model, 1, 1, 1);
        ASSERT_NE(e, nullptr);
        AlbumSheet* sheet = sheet_get(model, 1);
        sheet->paper[0] = sheet->paper[1] = 8000;
        e->scale = 20;
        e->pos[0] = 4000, e->pos[1] = 4000;
        // Paper, scale and position were written straight into the sheet and the entity, so the
        // corners are invalidated last, once all of them have their final values.
        geom_sheet_corners_invalidate(model, 1);
    }
    // Draws entity 1 of sheet 1 with the given label text mode and view path, and returns the
    // texts of the calls at position 26 in drawing order. Each call has its own recorder, so
    // results never mix between modes.
    std::vector<std::u16string> texts(int mode, int path)
    {
        PlotRecorder r(model);
        ViewTransform vt;
        ogl2_view_transform_init(&vt);
        // The same transform is initialised, passed to the extents call and then handed to the
        // drawing, so these three steps keep this order.
        geom_sheet_element_extents(model, &vt, 1, 1, 1, nullptr);
        plotdev_view_draw(r.context(), &vt, 1, 1, 1, 0, mode, path);
        std::vector<std::u16string> out;
        for (const PlotCall& c : r.calls)
            if (c.pos == 26) out.push_back(c.text);
        return out;
    }
};

TEST_F(PlanLabels, TextModeAndPathReachTheLabels)
{
    const auto shown = texts(2, 0);
    // Stops the test on a wrong count, because indexes 0 and 2 are read below.
    ASSERT_EQ(shown.size(), 3u) << "name, description, number";
    EXPECT_EQ(shown[0], u"Shelf (600 x 100)");
    EXPECT_EQ(shown[2], u"P1");
    EXPECT_TRUE(texts(0, 0).empty()) << "text mode 0";
    EXPECT_EQ(texts(2, 1).size(), 3u) << "a partial view in plan";
    EXPECT_TRUE(texts(2, 2).empty()) << "path 2 draws no labels";
}

}  // namespace
