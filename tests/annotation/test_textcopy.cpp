// Texts and leaders arriving from another model.
#include <gtest/gtest.h>

#include <cmath>

#include "model/modelmerge.h"
#include "textfix.h"

// Checks what survives when texts and leaders move from one model into another, first by appending
// a single text and then by merging a whole model. Both tests set distinctive values in the source
// and read them back at index 2 of the receiver, behind its own first entry. Content and style
// travel along, while selection marks arrive cleared.
TEST(TextCopy, AppendFromCopiesFieldsButNotWorldOrMarks)
{
    TextFix a, b;
    a.text(u"mine");
    const int t = b.text(u"theirs", -2, 5, 6);
    text_world_set(b.m, t, 3);
    text_select_set(b.m, t, 1);
    text_bold_set(b.m, t, 1);
    // A source pen of 0 must read as 1 from the receiver.
    text_get(b.m, t)->pen = 0;
    text_angle_set(b.m, t, 33);
    text_block_width_set(b.m, t, 40);
    ASSERT_EQ(text_append_from(a.m, 1, 1, b.m), 0);
    ASSERT_EQ(text_count_get(a.m), 2);
    EXPECT_EQ(std::u16string(text_string_get(a.m, 2)), u"theirs");
    EXPECT_EQ(text_view_kind_get(a.m, 2), -2);
    EXPECT_EQ(text_pen_get(a.m, 2), 1);
    EXPECT_EQ(text_bold_get(a.m, 2), 1);
    EXPECT_DOUBLE_EQ(text_angle_get(a.m, 2), 33);
    EXPECT_EQ(text_world_get(a.m, 2), 0);
    EXPECT_EQ(text_selected_get(a.m, 2), 0);
    EXPECT_EQ(text_get(a.m, 2)->box_valid, 1);
    const auto& box = text_get(a.m, 2)->box;
    // The distance between the first two corners is the box's width whatever its turn, so block
    // width 40 can be checked on a text turned by 33 degrees.
    EXPECT_NEAR(std::hypot(box[1][0] - box[0][0], box[1][1] - box[0][1]), 40, 1e-9);
    EXPECT_EQ(a.m->annotation.last_text_id, 10);
}

TEST(TextCopy, MergedTextsAndLeadersKeepTheirLinksUnderNewIds)
{
    TextFix r, in;
    const int rt = r.text(u"receiving");
    r.leader(rt, 1, 1);
    const int it = in.text(u"incoming");
    const int il = in.leader(it, 7, 8, 2.5, 4, 9);
    leader_mark_set(in.m, il, 1);
    ASSERT_EQ(model_merge(r.m, in.m, nullptr, nullptr, nullptr, nullptr, 0, false, false), 0);
    ASSERT_EQ(text_count_get(r.m), 2);
    ASSERT_EQ(leader_count_get(r.m), 2);
    EXPECT_NE(text_id_get(r.m, 2), text_id_get(r.m, 1));
    EXPECT_EQ(leader_text_index(r.m, 1), 1);
    EXPECT_EQ(leader_text_index(r.m, 2), 2);
    double x, y;
    leader_end_get(r.m, 2, &x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(leader_side_get(r.m, 2), 9);
    EXPECT_DOUBLE_EQ(leader_knee_get(r.m, 2), 4);
    EXPECT_EQ(leader_mark_get(r.m, 2), 0);
}
