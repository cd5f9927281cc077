// Text and leader fields: normalising setters, attached points, positions in model space.
#include <gtest/gtest.h>

#include "textfix.h"

namespace {

std::vector<Point3> five_points() { return {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}}; }

}  // namespace

TEST(TextTab, LayerOutsideItsRangeBecomesTheCurrentLayerAndIsStored)
{
    TextFix f;
    opt_current_layer_set(f.m, 17);
    for (int stored : {0, 300}) {
        const int i = f.text(u"a");
        text_get(f.m, i)->layer = stored;  // as an older file leaves it
        EXPECT_EQ(text_layer_get(f.m, i), 17) << stored;
        EXPECT_EQ(text_get(f.m, i)->layer, 17) << stored;
    }
}

// The three text tables follow the model's array rule: doubled from 32 slots, halved
// while a quarter would do, freed for no text; records past the new size give back their strings.
TEST(TextTab, TablesGrowShrinkAndFreeTogether)
{
    TextFix f;
    AnnotationTables& t = f.m->annotation;
    auto lasts = [&] { return std::vector<int>{t.texts_last, t.text_extents_last, t.text_gpu_slots_last}; };
    ASSERT_EQ(text_tables_reserve(f.m, 100), 0);
    EXPECT_EQ(lasts(), (std::vector<int>{127, 127, 127}));
    text_count_set(f.m, 90);
    text_string_set(f.m, 2, u"kept");
    text_string_set(f.m, 90, u"dropped");
    text_count_set(f.m, 4);
    ASSERT_EQ(text_tables_reserve(f.m, 6), 0);  // 11 slots: 128 halves to 32
    EXPECT_EQ(lasts(), (std::vector<int>{31, 31, 31}));
    EXPECT_EQ(std::u16string(text_string_get(f.m, 2)), u"kept");
    ASSERT_EQ(text_tables_reserve(f.m, 20), 0);  // 25 slots still fit
    EXPECT_EQ(lasts(), (std::vector<int>{31, 31, 31}));
    text_count_set(f.m, 0);
    ASSERT_EQ(text_tables_reserve(f.m, 0), 0);
    EXPECT_EQ(lasts(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(t.texts, nullptr);
    EXPECT_EQ(text_tables_reserve(f.m, -1), -8002);
}

TEST(TextTab, PensAndAnglesAreNormalised)
{
    TextFix f;
    const int i = f.text(u"a");
    const struct {
        int pen, stored;
    } pens[] = {{0, 1}, {-5, 1}, {200, 128}, {128, 128}, {7, 7}};
    for (const auto& c : pens) {
        text_pen_set(f.m, i, c.pen);
        EXPECT_EQ(text_get(f.m, i)->pen, c.stored) << c.pen;
    }
    text_get(f.m, i)->pen = 0;
    EXPECT_EQ(text_pen_get(f.m, i), 1);
    const struct {
        double in, out;
    } angles[] = {{-90, 270}, {720, 0}, {359.5, 359.5}};
    for (const auto& c : angles) {
        text_angle_set(f.m, i, c.in);
        EXPECT_DOUBLE_EQ(text_angle_get(f.m, i), c.out) << c.in;
    }
}

TEST(TextTab, HeightForAViewDefaultsAndModelUnits)
{
    TextFix f;
    const int i = f.text(u"a");
    EXPECT_DOUBLE_EQ(text_height_view_get(f.m, 0, 0, 0), 10.0);
    EXPECT_DOUBLE_EQ(text_height_view_get(f.m, i + 1, 0, 0), 0.0);
    model_scale_set(f.m, 20);
    EXPECT_DOUBLE_EQ(text_height_view_get(f.m, i, 0, 0), 2.5);  // sheet millimetres stay
    text_size_model_set(f.m, i, 1);
    text_block_width_set(f.m, i, -40);
    EXPECT_DOUBLE_EQ(text_height_view_get(f.m, i, 0, 0), 2.5 / dim_view_scale_get(f.m, 0, 0, 0));
    EXPECT_DOUBLE_EQ(text_block_width_view_get(f.m, i, 0, 0), 40 / dim_view_scale_get(f.m, 0, 0, 0));
}

TEST(TextTab, AttachedPointBeyondThePartFallsBackToItsFirstPoint)
{
    TextFix f(five_points());
    const int i = f.text(u"a");
    text_part_id_set(f.m, i, 7);
    text_point_no_set(f.m, i, 7);
    EXPECT_EQ(text_point_index(f.m, i), model_part_first_point(f.m, 1));
    text_point_no_set(f.m, i, 5);
    EXPECT_EQ(text_point_index(f.m, i), model_part_first_point(f.m, 1) + 4);
    text_part_id_set(f.m, i, 99);  // no such part
    EXPECT_EQ(text_point_index(f.m, i), 0);
}

TEST(TextTab, PositionAsAModelPointByViewKind)
{
    TextFix f;
    const struct {
        int kind;
        Point3 p;
    } cases[] = {{-2, {-5, 0, 7}}, {2, {5, 0, 7}}, {1, {5, 7, 0}}, {-3, {0, -5, 7}}, {3, {0, 5, 7}}};
    for (const auto& c : cases) {
        const int i = f.text(u"a", c.kind, 5, 7);
        Point3 p;
        text_pos_3d(f.m, i, &p.x, &p.y, &p.z);
        EXPECT_EQ(p.x, c.p.x) << c.kind;
        EXPECT_EQ(p.y, c.p.y) << c.kind;
        EXPECT_EQ(p.z, c.p.z) << c.kind;
    }
}

TEST(TextTab, MarksNeedTheLayerShownButClearAlways)
{
    TextFix f;
    const int i = f.text(u"a");
    text_layer_set(f.m, i, 9);
    layer_visible_set(f.m, 9, 0);
    EXPECT_EQ(text_select_set(f.m, i, 1), 0);
    EXPECT_EQ(text_selected_get(f.m, i), 0);
    layer_visible_set(f.m, 9, 1);
    EXPECT_EQ(text_select_set(f.m, i, 1), 0);
    layer_visible_set(f.m, 9, 0);
    EXPECT_EQ(text_select_set(f.m, i, 0), 1);
    EXPECT_EQ(text_select_set(f.m, 0, 1), 0);
    EXPECT_EQ(text_select_set(f.m, i + 1, 1), 0);
}

// A point number is counted from its part's first point without being held to the part:
// one past its last point reads the next part's first. Only a point past the point table
// leaves the end free.
TEST(LeaderTab, PointNumberCountsOnPastItsPartUpToThePointTable)
{
    TextFix f({{1, 1, 1}, {0, 0, 0}, {10, 0, 0}, {50, 60, 70}});
    model_part_set_data(f.m, 1, 1, 1, 1, 1, 0, 1, 0);             // part 1: point 1
    model_part_append_with_data(f.m, 0, 0, 1, 2, 3, 1, 0, 1, 0);  // part 2, id 7: points 2, 3
    model_part_append_with_data(f.m, 0, 0, 1, 4, 4, 1, 0, 1, 0);  // part 3: point 4
    attr_part_pid_set(f.m, 1, 6);
    attr_part_pid_set(f.m, 2, 7);
    attr_part_pid_set(f.m, 3, 8);
    const int t = f.text(u"a", 3);
    const int l = f.leader(t, 4, 5);
    leader_part_id_set(f.m, l, 7);
    struct Row {
        int number, index, attached;
        Point3 end;
    };
    for (const Row& r : {Row{2, 3, 1, {10, 0, 0}}, Row{3, 4, 1, {50, 60, 70}},
                         // within the point count, but past the table from part 2's first point
                         Row{4, 5, 0, {0, 4, 5}}, Row{5, 6, 0, {0, 4, 5}}}) {
        leader_point_no_set(f.m, l, r.number);
        EXPECT_EQ(leader_point_index(f.m, l), r.index) << r.number;
        Point3 p;
        EXPECT_EQ(leader_end_3d(f.m, l, t, &p.x, &p.y, &p.z), r.attached) << r.number;
        EXPECT_EQ(p.x, r.end.x) << r.number;
        EXPECT_EQ(p.y, r.end.y) << r.number;  // a free end in the y/z plane of view kind 3
        EXPECT_EQ(p.z, r.end.z) << r.number;
    }
}

TEST(LeaderTab, FieldsEndsAndMarks)
{
    TextFix f;
    const int t = f.text(u"a", 3);
    const int l = f.leader(t, 0, 0, 2.5, 6, 8);
    EXPECT_EQ(leader_text_index(f.m, l), t);
    EXPECT_DOUBLE_EQ(leader_arrow_get(f.m, l), 2.5);
    EXPECT_DOUBLE_EQ(leader_knee_get(f.m, l), 6);
    EXPECT_EQ(leader_side_get(f.m, l), 8);
    leader_end_set_3d(f.m, l, t, 1, 2, 3);
    double x, y;
    leader_end_get(f.m, l, &x, &y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(leader_mark_set(f.m, 0, 1), 0);
    EXPECT_EQ(leader_mark_set(f.m, l, 1), 0);
    EXPECT_EQ(leader_mark_get(f.m, l), 1);
    leader_text_id_set(f.m, l, 12345);
    EXPECT_EQ(leader_text_index(f.m, l), 0);
}
