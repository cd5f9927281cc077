// Extents of sheet elements and the comparison of two views' projections.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "album/albumsheet.h"
#include "album/plotextent.h"
#include "album/sheetgfx.h"
#include "annotation/textview.h"
#include "core/str.h"
#include "plot/plotviewext.h"
#include "support/albumfix.h"
#include "support/sheetfixture.h"

namespace {

// Installs the hook that computes view extents, which takes no model argument and so is shared
// beyond one test's model. The destructor clears it again so that the next test does not inherit
// it; a test may also clear it early, since clearing twice does no harm.
struct Extents : plottest::SheetModel {
    Extents() { plot_view_extents_hook_set(plot_view_extents_compute); }
    ~Extents() override { plot_view_extents_hook_set(nullptr); }
};

}  // namespace

TEST_F(Extents, ViewsDifferByCodeAnglesOrCamera)
{
    SheetEntity* a = album_fix_entity(m, 1, 1, 5);
    SheetEntity* b = album_fix_entity(m, 2, 1, 5);
    a->view_angles[0] = b->view_angles[0] = 30;
    // Angles are compared with a tolerance: a gap of 0.001 degree counts as another view, while
    // 2^-22 degree, about 2.4e-7, further down does not.
    a->view_angles[1] = 45, b->view_angles[1] = 45.001;
    EXPECT_EQ(plot_views_differ(m, 1, 1, 2, 1), 1) << "0.001 degree apart";
    b->view_angles[1] = 45 + 0x1p-22;
    EXPECT_EQ(plot_views_differ(m, 1, 1, 2, 1), 0);
    a->kind = b->kind = 1;
    // With kind 1 on both sides the stored angles play no part: 45 against 90 degrees still gives
    // the same projection.
    b->view_angles[1] = 90;
    EXPECT_EQ(plot_views_differ(m, 1, 1, 2, 1), 0) << "front views on two sheets: one projection";
    b->kind = 2;
    EXPECT_EQ(plot_views_differ(m, 1, 1, 2, 1), 1);
    // The angles still stand at 45 and 90 here, so the 0 below shows that kind 6 ignores them too
    // and goes by the camera fields.
    a->kind = b->kind = 6;
    a->view_point[0] = 100, b->view_point[0] = 100;
    EXPECT_EQ(plot_views_differ(m, 1, 1, 2, 1), 0);
    b->zoom = 2;
    EXPECT_EQ(plot_views_differ(m, 1, 1, 2, 1), 1) << "another zoom";
    // The zoom is made equal again first, so that the direction alone can cause the difference.
    b->zoom = a->zoom, b->view_dir[1] = 0.01;
    EXPECT_EQ(plot_views_differ(m, 1, 1, 2, 1), 1) << "another direction";
}

TEST_F(Extents, LabelGraphicsSkipTheirFourSettingPoints)
{
    SheetEntity* e = album_fix_entity(m, 1, 1, -18);
    HatchPattern& g = e->graphics;
    // The first four points reach far out on purpose. Kinds 12, 13 and 14 leave them out, so only
    // (1, 2) and (4, -3) count: x 1..4, y -3..2. Kind 0 takes all six: -500..900 both ways.
    const std::vector<std::array<double, 2>> v = {{-500, -500}, {900, 0}, {0, 900}, {0, 0}, {1, 2}, {4, -3}};
    ASSERT_EQ(sheet_graphics_vertices(&g, int(v.size())), 0);
    g.vertex_count = int(v.size());
    // The vertex arrays are filled from index 1, hence the shift by one.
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
    // Corner 0 holds the low x and corner 2 the high y of the bounds.
    EXPECT_EQ(quad[0][0], 1);
    EXPECT_EQ(quad[2][1], 2);
}

TEST_F(Extents, TextItemsWidenTheGraphicsAndTextsHaveTheirBox)
{
    SheetEntity* e = album_fix_entity(m, 1, 1, -5);
    HatchPattern& g = e->graphics;
    ASSERT_EQ(sheet_graphics_items(&g, 2), 0);
    g.text_count = 2;
    ASSERT_EQ(str_set_copy(&g.texts[1].text, u"Wide text"), 0);
    sheet_text_edit(&g.texts[1], [](SheetTextFields* f) { f->height = 5, f->x = 10, f->y = 20, f->anchor = 1; });
    ASSERT_EQ(str_set_copy(&g.texts[2].text, u"no height"), 0);
    // If this text without height counted, its position would pull both lower bounds down to -100;
    // they stay at 10 and 20.
    sheet_text_edit(&g.texts[2], [](SheetTextFields* f) { f->height = 0, f->x = -100, f->y = -100; });
    double x0, x1, y0, y1;
    plot_graphics_extents(m, 1, 1, &x0, &x1, &y0, &y1);
    EXPECT_NEAR(x0, 10, 1e-9);
    EXPECT_NEAR(y0, 20, 1e-9);
    EXPECT_GT(x1, 10 + 5) << "a text of several characters";
    // As tall as the text's laid-out box.
    double box[8];
    text_box_corners(box, 0, 1, 5, u"Wide text", u"", 0, 0, 0, 0, 1.0, 10, 20, nullptr);
    // The third corner's y lies above 20 + 5, so the laid-out box is taller than the nominal text
    // height.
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
    // A quarter turn takes (x, y) to (-y, x), checked on the corner opposite the origin.
    EXPECT_NEAR(turned[2][0], -q[2][1], 1e-9);
    EXPECT_NEAR(turned[2][1], q[2][0], 1e-9);
}

TEST_F(Extents, ViewCodesNeedTheHookAndAGoneSectionWritesNothing)
{
    album_fix_entity(m, 1, 1, -4);
    // The sevens are markers: the call still answers 1, yet the quad keeps them, so a caller
    // cannot take 1 as proof that corners were written.
    double quad[4][2] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
    EXPECT_EQ(plot_entity_extents_compute(m, -4, 1, 1, quad), 1);
    EXPECT_EQ(quad[0][0], 7) << "no section";
    plot_view_extents_hook_set(nullptr);
    EXPECT_EQ(plot_entity_extents_compute(m, -4, 1, 1, quad), 0);
    EXPECT_EQ(plot_entity_extents_compute(m, -26, 1, 1, quad), 0);
}
