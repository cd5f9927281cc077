// Text boxes, zoom-all extents, and moving and turning texts with a selection.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "annotation/annextents.h"
#include "annotation/textextent.h"
#include "annotation/textplace.h"
#include "core/matrix.h"
#include "textfix.h"

namespace {

const char16_t* kFace = u"DejaVu Sans";

double box_width(const char16_t* text, double block_width, double scale = 1)
{
    double c[8];
    text_box_corners(c, 0, 1, 2.5, text, kFace, 0, block_width, 0, 0, scale, 0, 0, nullptr);
    return c[2] - c[0];
}

IntList list_of(std::vector<int32_t>& items)
{
    items.insert(items.begin(), 0);  // 1-based
    return IntList{int32_t(items.size() - 1), int32_t(items.size() - 1), items.data()};
}

}  // namespace

TEST(TextBox, EmptyTextKeepsTheReferenceTextsBox)
{
    const double reference = box_width(u"MMMMMM", 0);
    ASSERT_GT(reference, 1);
    EXPECT_NEAR(box_width(u"", 0), reference, 1e-9);
    EXPECT_NEAR(box_width(nullptr, 0), reference, 1e-9);
}

TEST(TextBox, BlockWidthSetsTheWidthOnlyAboveTheTolerance)
{
    const struct {
        double block, scale, width;
    } cases[] = {
        {100, 1, 100},
        {100, 2, 200},
        {1.0 / (1 << 19), 1, 1.0 / (1 << 19)},
    };
    for (const auto& c : cases) EXPECT_NEAR(box_width(u"Hi", c.block, c.scale), c.width, 1e-9) << c.block;
    // At or below the tolerance the box keeps its laid-out width instead of collapsing.
    EXPECT_GT(box_width(u"Hi", 1.0 / (1 << 21)), 1);
    EXPECT_GT(box_width(u"Hi", 0), 1);
}

TEST(TextBox, StoredBoxTurnsWithTheTextAndGivesTheLeaderSides)
{
    TextFix f;
    const int i = f.text(u"Hi", 1, 10, 20);
    text_block_width_set(f.m, i, 30);
    text_angle_set(f.m, i, 90);
    text_box_update(f.m, i, 0, 0);
    const TextItem* t = text_get(f.m, i);
    ASSERT_EQ(t->box_valid, 1);
    double ax, ay;
    text_anchor_view(f.m, i, &ax, &ay, 0, 0);
    // Anchor kind 1: the bottom-left corner on the anchor, the bottom edge pointing up.
    EXPECT_NEAR(t->box[0][0], ax, 1e-9);
    EXPECT_NEAR(t->box[0][1], ay, 1e-9);
    EXPECT_NEAR(t->box[1][1] - t->box[0][1], 30 * dim_view_scale_get(f.m, 1, 0, 0), 1e-9);
    double x = -1, y = -1;
    text_box_side_point(f.m, i, 4, &x, &y);
    EXPECT_NEAR(x, t->box[0][0], 1e-9);
    EXPECT_NEAR(y, (t->box[0][1] + t->box[1][1]) / 2, 1e-9);
    text_box_side_point(f.m, i, 11, &x, &y);  // no such side: unchanged
    EXPECT_NEAR(x, t->box[0][0], 1e-9);
}

TEST(TextExtents, HiddenLayerStaysOutAndLeaderEndsWidenTheirPlane)
{
    TextFix f;
    const int far = f.text(u"far", 1, 1000, 1000);
    double box[6] = {0, 0, 0, 1, 1, 1}, rect[4] = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    text_layer_set(f.m, far, 5);
    layer_visible_set(f.m, 5, 0);
    text_extents_add(f.m, box, rect, 0);
    EXPECT_EQ(box[3], 1);
    EXPECT_EQ(box[4], 1);
    layer_visible_set(f.m, 5, 1);
    text_extents_add(f.m, box, rect, 0);
    EXPECT_GT(box[3], 999);
    EXPECT_GT(box[4], 999);
    EXPECT_EQ(box[5], 1);  // a plan text has no height

    TextFix g;
    const int t = g.text(u"", 2);
    const int l = g.leader(t, 0, 0);
    leader_end_set_3d(g.m, l, t, 400, 0, -300);
    double b2[6] = {0, 0, 0, 1, 1, 1};
    text_extents_add(g.m, b2, rect, 2);
    EXPECT_NEAR(b2[3], 400, 1e-6);
    EXPECT_NEAR(b2[2], -300, 1e-6);
    EXPECT_EQ(b2[4], 1);  // y stays
}

TEST(TextPlace, MovingPartsMovesAnAttachedTextOnceWithItsPart)
{
    TextFix f({{0, 0, 0}, {10, 0, 0}});
    const int attached = f.text(u"a", 1, 3, 4);
    text_part_id_set(f.m, attached, 7);
    text_point_no_set(f.m, attached, 2);
    const int free_text = f.text(u"b", -2, 5, 6);
    const int l = f.leader(free_text, 1, 2);
    std::vector<int32_t> ts{attached, free_text}, ls{l};
    const IntList texts = list_of(ts), leaders = list_of(ls);
    text_leader_move(f.m, 1, &texts, &leaders, 10, 20, 30);
    double x, y;
    text_pos_get(f.m, attached, &x, &y);
    EXPECT_EQ(x, 3);  // the offset from its point stays
    EXPECT_EQ(y, 4);
    text_pos_get(f.m, free_text, &x, &y);
    EXPECT_EQ(x, -5);  // x was -5 in the model, 5 after the move, negated in a view from below
    EXPECT_EQ(y, 36);
    leader_end_get(f.m, l, &x, &y);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 32);
}

TEST(TextPlace, TurningTextsOfViewsFromBelowTurnsTheirAnglesBack)
{
    TextFix f;
    const int below = f.text(u"a", -2, 0, 0);
    const int above = f.text(u"b", 2, 0, 0);
    text_angle_set(f.m, below, 40);
    text_angle_set(f.m, above, 40);
    MathXform3 xf{};
    math_mat3_from_euler(xf.m, 0, 0, 30);
    std::vector<int32_t> ts{below, above};
    const IntList texts = list_of(ts);
    const double centre[3] = {0, 0, 0};
    text_transform(f.m, &texts, centre, 30, &xf);
    EXPECT_DOUBLE_EQ(text_angle_get(f.m, below), 10);
    EXPECT_DOUBLE_EQ(text_angle_get(f.m, above), 70);
    double x = 1, y = 0;
    EXPECT_EQ(text_point_transform(&x, &y, 4, &xf, centre), -1);
    EXPECT_EQ(x, 1);
}
