// The bundled sample as the program reads it: on its sheets every element keeps a place of
// its own inside the paper, a group carries an animation script and the carcasses' backs
// have hidden edges, so that the commands and display options have something to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "album/sheetentget.h"
#include "album/sheetkind.h"
#include "attributes/attrcol.h"
#include "attributes/attrreg.h"
#include "geometry/sheetgeom.h"
#include "model/animscript.h"
#include "model/edgetab.h"
#include "model/grouptab.h"
#include "model/model.h"
#include "model/parttab.h"
#include "plot/plotdxf.h"
#include "plot/plotrender.h"
#include "plot/plottable.h"
#include "filedevfix.h"
#include "model/options.h"
#include "blockfile/bfcontainer.h"
#include "support/loadfix.h"
#include "support/projscene.h"

namespace {

struct Box {
    double x0, y0, x1, y1;
};

// The box an element covers on its sheet: its frame, as the plot lays it out; a QR code
// is a square of its width above its position.
Box element_box(ProjectModel* m, int sheet, int entity)
{
    if (sheet_entity_kind(m, sheet, entity) == -26) {
        const double x = sheet_entity_x(m, sheet, entity), y = sheet_entity_y(m, sheet, entity),
                     w = sheet_entity_width(m, sheet, entity);
        return Box{x, y, x + w, y + w};
    }
    double c[8];
    plot_entity_frame_get(m, sheet, entity, c);
    Box b{c[0], c[1], c[0], c[1]};
    for (int k = 1; k < 4; ++k) {
        b.x0 = std::min(b.x0, c[2 * k]), b.x1 = std::max(b.x1, c[2 * k]);
        b.y0 = std::min(b.y0, c[2 * k + 1]), b.y1 = std::max(b.y1, c[2 * k + 1]);
    }
    return b;
}

bool overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

}  // namespace

// Views, texts, tables and codes each take room of their own inside the paper; the plan's
// dimension is drawn through the view it measures and has no frame of its own.
TEST(PlotSample, NoTwoElementsOfASheetOverlap)
{
    ProjectModel* m = nullptr;
    ASSERT_EQ(model_create(&m, 0), 0);
    ASSERT_EQ(pf_load(m, projscene_sample().writer()), 0);
    ASSERT_EQ(attr_registry_setup(), 0);
    // The views' extents from what they show, as after any change of the model.
    sheet_entities_invalidate_extents(m);
    ASSERT_GE(sheet_count(m), 2) << "more than one sheet";
    for (int sheet = 1; sheet <= sheet_count(m); ++sheet) {
        geom_sheet_corners_invalidate(m, sheet);
        const AlbumSheet* s = sheet_get(m, sheet);
        ASSERT_NE(s, nullptr);
        std::vector<std::pair<int, Box>> boxes;
        for (int e = 1; e <= s->entity_count; ++e) {
            if (sheet_entity_kind(m, sheet, e) == -23) continue;
            const Box b = element_box(m, sheet, e);
            SCOPED_TRACE(testing::Message() << "sheet " << sheet << ", element " << e << " (kind "
                                            << sheet_entity_kind(m, sheet, e) << "): " << b.x0 << ", " << b.y0
                                            << " .. " << b.x1 << ", " << b.y1);
            EXPECT_GT(b.x1 - b.x0, 400) << "an element of some size";
            EXPECT_GT(b.y1 - b.y0, 200) << "an element of some size";
            EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= s->paper[0] && b.y1 <= s->paper[1]) << "on the paper";
            for (const auto& [other, o] : boxes)
                EXPECT_FALSE(overlap(b, o)) << "overlaps element " << other << ": " << o.x0 << ", " << o.y0 << " .. "
                                            << o.x1 << ", " << o.y1;
            boxes.push_back({e, b});
        }
    }
    model_release(m);
}

TEST(PlotSample, AGroupAnimatesAndTheBacksHaveHiddenEdges)
{
    ProjectModel* m = nullptr;
    ASSERT_EQ(model_create(&m, 0), 0);
    ASSERT_EQ(pf_load(m, projscene_sample().writer()), 0);
    int scripted = 0;
    AnimCommandList commands{};
    for (int g = 1; g <= group_count(m); ++g) {
        const char16_t* script = attr_group_action_string_get(m, g);
        if (script && script[0] && anim_script_parse(m, script, 6, g, &commands) == 0 && commands.count >= 2)
            ++scripted;
    }
    anim_script_list_free(&commands);
    EXPECT_GE(scripted, 1) << "a group whose script moves it";
    int hidden = 0, shown = 0;
    for (int part = 1; part <= model_part_count(m); ++part) {
        const std::u16string name = attr_part_name_get(m, part).text;
        int first = 0, last = -1;
        model_part_edge_range(m, part, &first, &last);
        for (int e = first; e <= last; ++e) {
            int p1 = 0, p2 = 0;
            model_edge_points_raw(m, e, &p1, &p2);
            const bool is_hidden = p1 <= 0 && p2 <= 0;
            if (name.ends_with(u" back")) hidden += is_hidden;
            else shown += !is_hidden;
        }
    }
    EXPECT_EQ(hidden, 5 * 12) << "the five backs' edges hidden";
    EXPECT_GT(shown, 0);
    model_release(m);
}

// The plan's width dimension of the first base unit is drawn with its value through the
// plan's view: the plan as the DXF device writes it holds the text "W  600".
TEST(PlotSample, ThePlanDrawsItsDimension)
{
    ProjectModel* m = nullptr;
    ASSERT_EQ(model_create(&m, 0), 0);
    ASSERT_EQ(pf_load(m, projscene_sample().writer()), 0);
    ASSERT_EQ(attr_registry_setup(), 0);
    opt_fields_start_values(m);
    int plan = 0;
    for (int s = 1; s <= sheet_count(m); ++s)
        if (std::u16string(sheet_get(m, s)->name) == u"Plan") plan = s;
    ASSERT_GT(plan, 0);
    std::string dxf;
    DxfContext d{};
    plotdev_dxf_init(&d, m, DxfWriter{filedev::string_output(&dxf), 0});
    plot_render_sheet(&d.base, plan);
    plotdev_free_base(&d.base);
    model_release(m);
    EXPECT_NE(dxf.find("\n1\nW  600\n"), std::string::npos) << "the dimension's value";
}

