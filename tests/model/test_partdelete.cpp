/*
 * Checks how deleting parts renumbers a project model, and how the closed group above a group or
 * part is found. PartDelete builds parts whose geometry, id, name and group follow from the part
 * number, deletes some by list, id, range or singly, and compares the survivors with the numbers
 * they were built with. The ClosedAncestor tests set parents and flags by hand and walk up from
 * there.
 */
#include <gtest/gtest.h>

#include <string>

#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "geomfix.h"
#include "groupfix.h"
#include "model/groupclosed.h"
#include "model/partdata.h"
#include "model/partdelete.h"
#include "model/topo.h"

namespace {

// n parts; part k owns points 2k-1, 2k, face k {2k-1, 2k} and edge k between them,
// is named "Pk" and has the id 100 + k.
struct PartDelete : ::testing::Test {
    ProjectModel m{};
    ~PartDelete() override { model_free_all(&m); }

    void build(int n)
    {
        std::vector<FixPart> parts;
        // A part is given as point count, faces as point lists, and edges as two points and two
        // faces: part 3 gets points 5 and 6, face 3 and edge 3.
        for (int k = 1; k <= n; ++k) parts.push_back({2, {{2 * k - 1, 2 * k}}, {{2 * k - 1, 2 * k, k, 0}}});
        fix_build(&m, parts);
        for (int k = 1; k <= n; ++k) {
            attr_part_pid_set(&m, k, 100 + k);
            attr_part_name_set(&m, k, (u"P" + std::u16string(1, char16_t(u'0' + k % 10))).c_str());
            attr_part_cabinet_group_set(&m, k, k, 0);
        }
    }

    // After deletions the survivors are laid out as a fresh model of as many parts.
    void expect_survivors(const std::vector<int>& old)
    {
        // Must stop here on a mismatch, since the loop indexes old by the live part count.
        ASSERT_EQ(int(old.size()), m.parts.count);
        EXPECT_EQ(2 * m.parts.count, m.points.count);
        EXPECT_EQ(m.parts.count, m.faces.count);
        EXPECT_EQ(m.parts.count, m.edges.count);
        EXPECT_EQ(0, model_check_part_ranges(&m, 1));
        for (int k = 1; k <= m.parts.count; ++k) {
            const int o = old[size_t(k - 1)];
            EXPECT_EQ((std::array<int, 6>{2 * k - 1, 2 * k, k, k, k, k}), fix_ranges(&m, k)) << k;
            EXPECT_EQ((std::vector<int>{2 * k - 1, 2 * k}), fix_face(&m, k)) << k;
            EXPECT_TRUE((FixEdge{2 * k - 1, 2 * k, k, 0}) == fix_edge(&m, k)) << k;
            EXPECT_EQ(100 + o, attr_part_pid_get(&m, k)) << k;
            EXPECT_EQ(u"P" + std::u16string(1, char16_t(u'0' + o % 10)), std::u16string(attr_part_name_get(&m, k).text)) << k;
            EXPECT_EQ(o, attr_part_cabinet_group_get(&m, k)) << k;
            double c[3];
            model_point_get(&m, 0, 2 * k, c);
            // With survivors 1, 2, 5 the third part was part 5, so its last point, now 6, still
            // lies at x = 10.
            EXPECT_EQ(2.0 * o, c[0]) << k;  // point i sat at x = i
        }
    }
};

TEST_F(PartDelete, ListWithRepeatsDeletesRunsAndMovesLaterPartsDown)
{
    build(10);
    IntList list{};
    for (int p : {7, 3, 4, 7}) list_int_append(p, &list);
    EXPECT_EQ(0, model_parts_delete_list(&m, &list));
    list_int_free(&list);
    expect_survivors({1, 2, 5, 6, 8, 9, 10});
}

// Deleting one part of a linked pair clears its partner's end and the link count; the
// table goes with the last link.
TEST_F(PartDelete, ALinkedPartTakesItsPairWithIt)
{
    build(6);
    ASSERT_EQ(model_part_links_grow(&m, m.parts.slots), 0);
    // The count is of pairs, not records: 2 with 4 and 5 with 6 fill four records.
    model_part_link_count_set(&m, 2);
    *model_part_link(&m, 2) = PartLinkRecord{1, 4, 0, 0};
    *model_part_link(&m, 4) = PartLinkRecord{2, 2, 0, 0};
    *model_part_link(&m, 5) = PartLinkRecord{1, 6, 0, 0};
    *model_part_link(&m, 6) = PartLinkRecord{2, 5, 0, 0};
    // Parts 3 to 6 become 2 to 5, so each later lookup uses the old number less one.
    model_part_delete(&m, 2);
    EXPECT_EQ(model_part_link_count_get(&m), 1);
    EXPECT_EQ(model_part_link(&m, 3)->kind, 0);  // the old part 4
    EXPECT_EQ(model_part_link(&m, 4)->kind, 1);  // the other pair moved down with its parts
    EXPECT_EQ(model_part_link(&m, 5)->kind, 2);
    model_part_delete(&m, 5);
    EXPECT_EQ(model_part_link_count_get(&m), 0);
    EXPECT_EQ(model_part_link(&m, 4), nullptr);
}

TEST_F(PartDelete, LastPartCutsThePointTable)
{
    build(3);
    model_part_delete(&m, 3);
    expect_survivors({1, 2});
    model_part_delete(&m, 1);
    expect_survivors({2});
}

TEST_F(PartDelete, ByIdsAndBadInput)
{
    build(4);
    IntList ids{};
    // Ids 102 and 104 are parts 2 and 4; 999 matches no part and is passed over without an error.
    for (int id : {102, 999, 104}) list_int_append(id, &ids);
    EXPECT_EQ(0, model_parts_delete_ids(&m, &ids));
    list_int_free(&ids);
    expect_survivors({1, 3});
    IntList bad{};
    // Two parts are left, so 0, -1 and 3 all lie outside the valid numbers.
    for (int p : {0, -1, 3}) list_int_append(p, &bad);
    EXPECT_EQ(0, model_parts_delete_list(&m, &bad));
    list_int_free(&bad);
    // A range that ends before it starts, and one that runs past the last part, both change
    // nothing.
    model_parts_range_delete(&m, 2, 1, 1, nullptr);
    model_parts_range_delete(&m, 1, 3, 1, nullptr);
    expect_survivors({1, 3});
}

TEST_F(PartDelete, PerPointValuesFollowThePoints)
{
    build(3);
    // Indexed by point number, with entry 0 unused. Removing points 3 and 4 brings the values 5
    // and 6 down to entries 3 and 4.
    int values[8] = {0, 1, 2, 3, 4, 5, 6, 0};
    model_parts_range_delete(&m, 2, 2, 1, values);
    expect_survivors({1, 3});
    EXPECT_EQ(5, values[3]);
    EXPECT_EQ(6, values[4]);
}

// Parts stored apart (other parts' geometry between them) still delete cleanly.
TEST_F(PartDelete, PartsWhoseFacesAreNotNeighbours)
{
    // Part 1 has no face and part 3 no edge. An empty range is stored as first 1, last 0, as the
    // edge range below shows.
    fix_build(&m, {{2, {}, {{1, 2, 0, 0}}}, {2, {{3, 4}}, {{3, 4, 1, 0}}}, {1, {{5}}, {}}});
    model_parts_range_delete(&m, 1, 2, 1, nullptr);
    ASSERT_EQ(1, m.parts.count);
    EXPECT_EQ((std::array<int, 6>{1, 1, 1, 1, 1, 0}), fix_ranges(&m, 1));
    EXPECT_EQ((std::vector<int>{1}), fix_face(&m, 1));
    EXPECT_EQ(0, m.edges.count);
    EXPECT_EQ(0, model_check_part_ranges(&m, 1));
}

struct ClosedAncestor : GroupFix {};

TEST_F(ClosedAncestor, WalksOpenGroupsToTheClosedOne)
{
    parts(1);
    groups({{u"G1", 0}, {u"G2", 1}, {u"G3", 0}});
    part_in(1, 2);
    group_flags_set(&m, 1, 2);
    group_flags_set(&m, 2, 1);
    EXPECT_EQ(1, group_closed_ancestor(&m, 2));
    EXPECT_EQ(0, group_part_closed_ancestor(&m, 1));  // the part's flag is off
    attr_part_cabinet_group_set(&m, 1, 1, 0);
    EXPECT_EQ(1, group_part_closed_ancestor(&m, 1));
    group_flags_set(&m, 1, 0);
    EXPECT_EQ(0, group_part_closed_ancestor(&m, 1));
    // Seven contains the bits of 2, yet the group no longer counts as closed.
    group_flags_set(&m, 1, 7);
    EXPECT_EQ(0, group_closed_ancestor(&m, 2));
    EXPECT_EQ(0, group_part_closed_ancestor(&m, 0));
}

// Each group is the other's parent and neither is closed, so the walk has to stop by itself and
// answer 0.
TEST_F(ClosedAncestor, ParentCycleEnds)
{
    parts(1);
    groups({{u"A", 2}, {u"B", 1}});
    group_flags_set(&m, 1, 1);
    group_flags_set(&m, 2, 1);
    EXPECT_EQ(0, group_closed_ancestor(&m, 1));
}

}  // namespace
