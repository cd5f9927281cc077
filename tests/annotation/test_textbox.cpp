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
    EXPECT_NEAR(t->box[1][1] - t->box[0][1], 30 * dim_view_scale_get(f.m, 0, 0, 0), 1e-9);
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
    annot_extents_add(f.m, box, rect, 0);
    EXPECT_EQ(box[3], 1);
    EXPECT_EQ(box[4], 1);
    layer_visible_set(f.m, 5, 1);
    annot_extents_add(f.m, box, rect, 0);
    EXPECT_GT(box[3], 999);
    EXPECT_GT(box[4], 999);
    EXPECT_EQ(box[5], 1);  // a plan text has no height

    TextFix g;
    const int t = g.text(u"", 2);
    const int l = g.leader(t, 0, 0);
    leader_end_set_3d(g.m, l, t, 400, 0, -300);
    double b2[6] = {0, 0, 0, 1, 1, 1};
    annot_extents_add(g.m, b2, rect, 2);
    EXPECT_NEAR(b2[3], 400, 1e-6);
    EXPECT_NEAR(b2[2], -300, 1e-6);
    EXPECT_EQ(b2[4], 1);  // y stays
}

// Part 1 (id 7) holds points 1..3 and part 2 (id 8) point 3 alone; a text on each and
// a free one far away. Only the texts of the listed parts, or the one text asked for,
// widen the ranges, and only when placed in the view kind asked for.
TEST(TextExtents, OneTextOrTheTextsOfListedParts)
{
    TextFix f({{0, 0, 0}, {10, 0, 0}, {500, 400, 0}});
    model_part_append_with_data(f.m, 0, 0, 1, 3, 3, 1, 0, 1, 0);
    attr_part_pid_set(f.m, 2, 8);
    const int on_first = f.text(u"a", 1, 0, 0);
    text_part_id_set(f.m, on_first, 7);
    text_point_no_set(f.m, on_first, 1);
    const int on_second = f.text(u"b", 1, 0, 0);
    text_part_id_set(f.m, on_second, 8);
    text_point_no_set(f.m, on_second, 1);
    const int free_text = f.text(u"c", 1, -1000, -1000);
    // The lowest and the highest x each list may reach: the text on part 1 stands at
    // x = 0, the one on part 2 at x = 500, both a few units wide.
    struct Case {
        const char* what;
        std::vector<int32_t> parts;
        int kind;
        bool empty;
        double xmin_lo, xmin_hi, xmax_lo, xmax_hi;
    } cases[] = {
        {"second part", {2}, 0, false, 490, 510, 500, 600},
        {"first part", {1}, 1, false, -10, 10, 0, 100},
        {"both, unsorted", {2, 1}, 0, false, -10, 10, 500, 600},
        {"another view kind", {1, 2}, 2, true, 0, 0, 0, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        double box[6] = {DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
        double rect[4] = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
        const IntList parts = list_of(c.parts);
        text_extents_of_parts_add(f.m, &parts, box, rect, c.kind);
        EXPECT_EQ(rect[0], DBL_MAX);  // plan texts widen the model ranges only
        if (c.empty) {
            EXPECT_EQ(box[0], DBL_MAX);
            continue;
        }
        EXPECT_GT(box[0], c.xmin_lo);
        EXPECT_LT(box[0], c.xmin_hi);
        EXPECT_GT(box[3], c.xmax_lo);
        EXPECT_LT(box[3], c.xmax_hi);
    }
    double box[6] = {DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX}, rect[4] = {};
    text_extents_add(f.m, free_text, box, rect, 1);
    EXPECT_NEAR(box[0], -1000, 1e-6);
    EXPECT_LT(box[3], -900);
    EXPECT_LT(box[4], -900);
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
