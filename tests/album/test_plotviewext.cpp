// Extents of sheet elements and the comparison of two views' projections.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "album/albumsheet.h"
#include "album/plotextent.h"
#include "album/sheetgfx.h"
#include "annotation/dimfix.h"
#include "annotation/dimstyle.h"
#include "annotation/dimunit.h"
#include "annotation/secttab.h"
#include "annotation/textview.h"
#include "attributes/attraccess.h"
#include "attributes/attrreg.h"
#include "attributes/attrcol.h"
#include "core/list.h"
#include "model/parttab.h"
#include "core/str.h"
#include "album/plotviewext.h"
#include "support/albumfix.h"
#include "support/sheetfixture.h"

namespace {

// No start-up step: the album answers view extents by itself.
struct Extents : plottest::SheetModel {};

// Two text items: the first of height 5 at (10, 20), anchored at its lower left, the
// second as given.
void two_items(HatchPattern& g, const char16_t* first, const char16_t* second)
{
    ASSERT_EQ(sheet_graphics_items(&g, 2), 0);
    g.text_count = 2;
    ASSERT_EQ(str_set_copy(&g.texts[1].text, first), 0);
    sheet_text_edit(&g.texts[1], [](SheetTextFields* f) { f->height = 5, f->x = 10, f->y = 20, f->anchor = 1; });
    ASSERT_EQ(str_set_copy(&g.texts[2].text, second), 0);
}

}  // namespace

TEST_F(Extents, ViewsDifferByCodeAnglesOrCamera)
{
    SheetEntity* a = album_fix_entity(m, 1, 1, 5);
    SheetEntity* b = album_fix_entity(m, 2, 1, 5);
    a->view_angles[0] = b->view_angles[0] = 30;
    a->view_angles[1] = 45, b->view_angles[1] = 45.001;
    EXPECT_EQ(plot_views_differ(m, 1, 1, 2, 1), 1) << "0.001 degree apart";
    b->view_angles[1] = 45 + 0x1p-22;
    EXPECT_EQ(plot_views_differ(m, 1, 1, 2, 1), 0);
    a->kind = b->kind = 1;
    b->view_angles[1] = 90;
    EXPECT_EQ(plot_views_differ(m, 1, 1, 2, 1), 0) << "front views on two sheets: one projection";
    b->kind = 2;
    EXPECT_EQ(plot_views_differ(m, 1, 1, 2, 1), 1);
    a->kind = b->kind = 6;
    a->view_point[0] = 100, b->view_point[0] = 100;
    EXPECT_EQ(plot_views_differ(m, 1, 1, 2, 1), 0);
    b->zoom = 2;
    EXPECT_EQ(plot_views_differ(m, 1, 1, 2, 1), 1) << "another zoom";
    b->zoom = a->zoom, b->view_dir[1] = 0.01;
    EXPECT_EQ(plot_views_differ(m, 1, 1, 2, 1), 1) << "another direction";
}

TEST_F(Extents, LabelGraphicsSkipTheirFourSettingPoints)
{
    SheetEntity* e = album_fix_entity(m, 1, 1, -18);
    HatchPattern& g = e->graphics;
    const std::vector<std::array<double, 2>> v = {{-500, -500}, {900, 0}, {0, 900}, {0, 0}, {1, 2}, {4, -3}};
    ASSERT_EQ(sheet_graphics_vertices(&g, int(v.size())), 0);
    g.vertex_count = int(v.size());
    for (size_t i = 0; i < v.size(); ++i) g.vx[i + 1] = v[i][0], g.vy[i + 1] = v[i][1];
    struct Case {
        int kind;
        double x0, x1, y0, y1;
    } const cases[] = {{12, 1, 4, -3, 2}, {13, 1, 4, -3, 2}, {14, 1, 4, -3, 2}, {0, -500, 900, -500, 900}};
    for (const Case& c : cases) {
        g.kind = c.kind;
        double x0, x1, y0, y1;
        plot_graphics_extents(m, 1, 1, &x0, &x1, &y0, &y1);
        EXPECT_EQ((std::vector<double>{x0, x1, y0, y1}), (std::vector<double>{c.x0, c.x1, c.y0, c.y1})) << c.kind;
    }
    // Through the element code: the quad of those bounds.
    g.kind = 12;
    double quad[4][2] = {};
    ASSERT_EQ(plot_entity_extents_compute(m, -18, 1, 1, quad), 1);
    EXPECT_EQ(quad[0][0], 1);
    EXPECT_EQ(quad[2][1], 2);
}

TEST_F(Extents, TextItemsWidenTheGraphicsAndTextsHaveTheirBox)
{
    SheetEntity* e = album_fix_entity(m, 1, 1, -5);
    HatchPattern& g = e->graphics;
    ASSERT_NO_FATAL_FAILURE(two_items(g, u"Wide text", u"no height"));
    sheet_text_edit(&g.texts[2], [](SheetTextFields* f) { f->height = 0, f->x = -100, f->y = -100; });
    double x0, x1, y0, y1;
    plot_graphics_extents(m, 1, 1, &x0, &x1, &y0, &y1);
    EXPECT_NEAR(x0, 10, 1e-9);
    EXPECT_NEAR(y0, 20, 1e-9);
    EXPECT_GT(x1, 10 + 5) << "a text of several characters";
    // As tall as the text's laid-out box.
    double box[8];
    text_box_corners(box, 0, 1, 5, u"Wide text", u"", 0, 0, 0, 0, 1.0, 10, 20, nullptr);
    EXPECT_GT(box[5], 25);
    EXPECT_NEAR(y1, box[5], 1e-9);
    // A text element: its box from (0, 0), turned by the angle.
    SheetEntity* t = album_fix_entity(m, 1, 2, -10);
    ASSERT_EQ(str_set_copy(&t->text, u"Title"), 0);
    t->text_height = 4, t->text_anchor = 1;
    double q[4][2] = {}, turned[4][2] = {};
    ASSERT_EQ(plot_entity_extents_compute(m, -10, 1, 2, q), 1);
    plot_text_extents(m, 1, 2, turned, 90);
    text_box_corners(box, 0, 1, 4, u"Title", u"", 0, t->text_block_width, 0, 0, 1.0, 0, 0, nullptr);
    EXPECT_NEAR(q[2][1], box[5], 1e-9);
    EXPECT_NEAR(turned[2][0], -q[2][1], 1e-9);
    EXPECT_NEAR(turned[2][1], q[2][0], 1e-9);
}

// A label's text is boxed as the label shows it: "$ATTR(3)" becomes the name of its
// target, the second of two parts; the width measured stays in the text item.
TEST_F(Extents, LabelTextsAreBoxedWithTheirPlaceholdersExpanded)
{
    ASSERT_EQ(attr_registry_setup(), 0);
    ASSERT_GT(model_part_append(m, 1, 0, 1, 0), 0);
    ASSERT_GT(model_part_append(m, 1, 0, 1, 0), 0);
    const std::u16string name = u"A cabinet door of oak";
    ASSERT_EQ(model_entity_attr_set_text(m, 4, 2, 3, name.c_str()), 0);
    ASSERT_EQ(model_entity_attr_set_text(m, 4, 1, 3, u"x"), 0);
    SheetEntity* e = album_fix_entity(m, 1, 2, -18);
    HatchPattern& g = e->graphics;
    std::u16string target;
    for (char c : std::to_string(attr_part_pid_get(m, 2))) target += char16_t(c);
    ASSERT_NO_FATAL_FAILURE(two_items(g, u"$ATTR(3)", target.c_str()));
    double x0, x1, y0, y1, box[8];
    plot_graphics_extents(m, 1, 2, &x0, &x1, &y0, &y1);
    text_box_corners(box, 0, 1, 5, name.c_str(), u"", 0, 0, 0, 0, 1.0, 10, 20, nullptr);
    EXPECT_NEAR(x0, 10, 1e-9);
    EXPECT_NEAR(x1, box[2], 1e-6) << "as wide as the name";
    EXPECT_NEAR(sheet_text_fields(&g.texts[1]).block_width, box[2] - 10, 1e-6) << "kept in the item";
}

TEST_F(Extents, ViewCodesAreHandledAndAGoneSectionWritesNothing)
{
    album_fix_entity(m, 1, 1, -4);
    double quad[4][2] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
    EXPECT_EQ(plot_entity_extents_compute(m, -4, 1, 1, quad), 1);
    EXPECT_EQ(quad[0][0], 7) << "no section";
    EXPECT_EQ(plot_entity_extents_compute(m, -26, 1, 1, quad), 0) << "not a code of an element";
}

namespace {

// A section view (sheet 1, entity 1) of a section whose body is part 1, and a linear
// dimension in the section's view kind between the part's two points, 20 off their line.
struct SectionDims : DimFix {
    int d = 0;
    SectionDims() : DimFix({{0, 0, 0}, {100, 0, 0}})
    {
        model_part_set_data(m, 1, 11, 1, 2, 1, 0, 1, 0);  // a section body
        EXPECT_EQ(model_section_tables_reserve(m, 1), 0);
        sect_count_set(m, 1);
        AssocSection* s = sect_get(m, 1);
        s->id = 5, s->view_kind = 1;
        EXPECT_GE(list_int_append(7, &s->body_ids), 0);
        SheetEntity* e = album_fix_entity(m, 1, 1, -4);
        e->section_id = 5, e->scale = 1;
        d = dim(6, {1, 2}, 20, 1);
    }
    std::array<double, 4> extents(int with_dims, double text_height)
    {
        sect_get(m, 1)->with_dims = uint8_t(with_dims);
        dim_text_height_set(m, d, text_height, 0);
        std::array<double, 4> r{};
        plot_section_view_extents(m, 0, &r[0], &r[1], &r[2], &r[3], 1, 1);
        return r;
    }
};

}  // namespace

TEST(SectionViewExtents, ShownDimensionsWidenTheViewBy16TextHeightsAroundTheirLine)
{
    SectionDims f;
    const auto bare = f.extents(0, 5);
    const auto small = f.extents(1, 5), large = f.extents(1, 10);
    const double step = 1.6 * 5 * dim_view_scale_get(f.m, 1, 1, 0);
    ASSERT_GT(step, 0);
    // The widened line reaches past the body at both ends and on its offset side; the
    // body's own side stays where it was.
    EXPECT_LT(small[0], bare[0]);
    EXPECT_GT(small[2], bare[2]);
    EXPECT_GT(small[3], bare[3]);
    EXPECT_EQ(small[1], bare[1]);
    // Each of those sides moves out by 1.6 of the extra text height.
    EXPECT_NEAR(large[0], small[0] - step, 1e-9);
    EXPECT_NEAR(large[2], small[2] + step, 1e-9);
    EXPECT_NEAR(large[3], small[3] + step, 1e-9);
    EXPECT_EQ(large[1], bare[1]);
}
