/*
 * Checks the group tree of a project model: walks down to parts and subgroups, walks up through
 * parents, path texts, drag and fixed-geometry rules, visibility marks and growth of the group
 * tables. Each test builds a small tree in the fixture's model m, calls the group functions on it
 * and compares return codes and filled lists. Groups and parts are numbered from 1, and 0 stands
 * for the top level or for no group. Some calls take such an index and others a persistent id, so
 * the arguments are not interchangeable.
 */
#include "model/grouptree.h"

#include "core/list.h"
#include "groupfix.h"
#include "model/change.h"
#include "model/partvis.h"
#include "model/dlgmsg.h"
#include "model/picklist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Slot 0 of an IntList holds no entry, so the copy starts at items + 1 and takes count values.
std::vector<int> items(const IntList& l) { return std::vector<int>(l.items + 1, l.items + 1 + l.count); }

struct GroupTree : GroupFix {
    // Reused as the output of successive collect calls and freed once, in the destructor.
    IntList out{};
    ~GroupTree() override { list_int_free(&out); }
    // Turns an error code into readable text, so one comparison covers success and failure: -2
    // becomes "<2>". The buffer starts filled with '#', so characters that were not written show
    // up in a failed comparison.
    std::u16string path(int g, int size = 64)
    {
        std::u16string buf(size_t(size), u'#');
        int n = group_path_get(&m, g, buf.data(), size);
        return n < 0 ? u"<" + std::u16string(1, char16_t(u'0' - n)) + u">" : buf.substr(0, size_t(n));
    }
};

}  // namespace

TEST_F(GroupTree, CollectWalksBreadthFirstAndListsMembersOnce)
{
    parts(6);
    groups({{u"A", 0}, {u"B", 1}, {u"C", 2}, {u"D", 1}});
    // The arguments are part, then group. Part 1 sits deepest, in C, and therefore comes last in
    // the collected list although its number is the lowest.
    part_in(1, 3), part_in(2, 1), part_in(3, 4), part_in(4, 2), part_in(5, 1);
    ASSERT_EQ(group_collect_parts(&m, 1, &out), 0);
    EXPECT_EQ(items(out), (std::vector<int>{2, 5, 4, 3, 1}));  // A, then B and D, then C
    ASSERT_EQ(group_collect_subgroups(&m, 1, &out), 0);
    EXPECT_EQ(items(out), (std::vector<int>{2, 4, 3}));
    EXPECT_EQ(group_part_count(&m, 2), 2);
    EXPECT_EQ(group_of_part(&m, 1), 3);
    EXPECT_EQ(group_of_part(&m, 6), 0);
    // Part 6 exists but is in no group, while part 7 lies past the six parts; both read as 0.
    EXPECT_EQ(group_of_part(&m, 7), 0);
}

TEST_F(GroupTree, ParentCycleEndsEveryWalk)
{
    parts(3);
    groups({{u"A", 2}, {u"B", 1}});  // each other's parent, as a damaged file can hold
    part_in(1, 1), part_in(2, 2), part_in(3, 2);
    for (int g : {1, 2}) {
        ASSERT_EQ(group_collect_parts(&m, g, &out), 0);
        std::vector<int> got = items(out);
        // The order depends on which group the walk starts from, so only the set of parts is
        // compared.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
        ASSERT_EQ(group_collect_subgroups(&m, g, &out), 0);
        EXPECT_EQ(items(out), (std::vector<int>{3 - g}));  // never the group itself
    }
    // The id 20 belongs to group 2, which is in group 1's parent chain, hence 0.
    EXPECT_EQ(group_not_in_chain(&m, 1, 20), 0);
    EXPECT_EQ(group_not_in_chain(&m, 3, 20), 0);  // an unknown g: stopped after count steps
    EXPECT_EQ(group_depth_compare(&m, 1, 2), -1);  // each its own top
    EXPECT_EQ(path(1), u"<1>");
    EXPECT_EQ(model_entity_has_link(&m, 6, 1), 0);
    int marks[4] = {};
    // Only part 1 is marked, as hidden, in group 1. Propagation must carry -1 to group 2 and still
    // come to an end on the cycle.
    group_visibility_mark(&m, marks, 4, 1, 0);
    group_visibility_propagate(&m, marks);
    EXPECT_EQ(marks[1], -1);
    EXPECT_EQ(marks[2], -1);
}

TEST_F(GroupTree, PathsAndNames)
{
    groups({{u"A", 0}, {u"B", 1}, {u"", 1}, {u"E", 9}});
    EXPECT_EQ(path(1), u"/A/");
    EXPECT_EQ(path(2), u"/A/B/");
    EXPECT_EQ(path(0, 2), u"/");
    EXPECT_EQ(path(0, 1), u"<2>");
    // "/A/B/" has 5 characters, so a size of 5 fails and 6 is the smallest that works.
    EXPECT_EQ(path(2, 5), u"<2>");  // needs room for the terminator
    EXPECT_EQ(path(2, 6), u"/A/B/");
    EXPECT_EQ(path(3), u"<1>");  // no name
    EXPECT_EQ(path(5), u"<1>");
    EXPECT_EQ(path(4), u"/E/");  // an unknown parent reads as the top
    EXPECT_EQ(group_path_get(&m, 1, nullptr, 10), -2);
    // Names and paths are matched without regard to case.
    EXPECT_EQ(group_find_by_name(&m, u"b"), 2);
    EXPECT_EQ(group_find_by_name(&m, u""), 0);
    EXPECT_EQ(group_find_by_path(&m, u"/a/b/"), 2);
    EXPECT_EQ(group_find_by_path(&m, u"/A/X/"), 0);
}

TEST_F(GroupTree, FlaggedAncestorsAndDragRule)
{
    parts(2);
    groups({{u"Top", 0}, {u"Mid", 1}, {u"Low", 2}});
    part_in(1, 3);
    int g = 0, kind = -1;
    group_flag_bits_set(&m, 3, 4);
    // The search starts at the group with id 30, which is index 3. The result is the position in
    // the chain, 1 for the start group and 3 for Top two levels up; kind tells a hit on the start
    // group (1) from one on an ancestor (2).
    EXPECT_EQ(group_flagged_ancestor_find(&m, &g, 30, &kind, 4), 1);
    EXPECT_EQ(g, 3);
    EXPECT_EQ(kind, 1);
    group_flag_bits_set(&m, 3, 0);
    group_flag_bits_set(&m, 1, 4);
    EXPECT_EQ(group_flagged_ancestor_find(&m, &g, 30, &kind, 4), 3);
    EXPECT_EQ(g, 1);
    EXPECT_EQ(kind, 2);
    unsigned char refused = 0;
    // Part 1 has id 101 and sits in Low, under Mid, under the flagged Top. A flagged group blocks
    // dragging what is below it but can itself be dragged, and an allowed drag sets refused back
    // to 0.
    EXPECT_EQ(group_begin_drag(&m, 4, 101, 4, &refused), 0);  // grandparent is closed
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(group_begin_drag(&m, 6, 10, 4, &refused), 1);  // the closed group itself
    EXPECT_EQ(refused, 0);
    // Mid lies directly under the flagged Top, so a group inside is refused just as a part is.
    EXPECT_EQ(group_begin_drag(&m, 6, 20, 4, &refused), 0);
    EXPECT_EQ(group_begin_drag(&m, 4, 102, 4, &refused), 1);  // a part in no group
    EXPECT_EQ(group_part_flagged_ancestor(&m, &g, 1), 3);
}

TEST_F(GroupTree, FixedGeometryCheckShowsItsMessage)
{
    parts(3);
    groups({{u"Fixed", 0}, {u"Inner", 1}});
    // Parts 1 and 2 belong to the fixed group only through Inner, so the check has to look beyond
    // a part's direct group.
    part_in(1, 2), part_in(2, 2), part_in(3, 0);
    group_flag_bits_set(&m, 1, 8);
    dlg_messages_clear();
    int32_t one[] = {0, 1}, all[] = {0, 1, 2}, free_part[] = {0, 3};
    IntList some{1, 1, one}, whole{2, 2, all}, outside{1, 1, free_part};
    EXPECT_EQ(group_fixed_geometry_check(&m, &outside, 1), 0);
    EXPECT_EQ(group_fixed_geometry_check(&m, &whole, 1), 0);  // the whole fixed group moves
    EXPECT_EQ(dlg_message_count(), 0);
    EXPECT_EQ(group_fixed_geometry_check(&m, &whole, 0), 1);
    // Moving part 1 without part 2 would change the fixed group's shape, so it is refused even
    // with the last argument at 1.
    EXPECT_EQ(group_fixed_geometry_check(&m, &some, 1), 1);
    // Each of the two refusals added one message; the accepted calls added none.
    ASSERT_EQ(dlg_message_count(), 2);
    EXPECT_EQ(dlg_message_at(1)->id, 23171);
}

TEST_F(GroupTree, DepthOrderPutsParentsFirst)
{
    groups({{u"C1", 3}, {u"T2", 0}, {u"T1", 0}, {u"C2", 2}, {u"G1", 1}});
    int list[] = {5, 4, 1, 3, 2};
    group_sort_by_depth(&m, list, 5);
    // The order keeps each tree together instead of going level by level: T2 (2) and its child 4,
    // then T1 (3), its child 1 and grandchild 5. Child 4 thus precedes the top group 3.
    EXPECT_EQ(std::vector<int>(list, list + 5), (std::vector<int>{2, 4, 3, 1, 5}));
}

TEST_F(GroupTree, VisibilityMarksPropagateUpward)
{
    parts(3);
    groups({{u"A", 0}, {u"B", 1}, {u"C", 1}, {u"Empty", 0}, {u"Hidden", 0}});
    part_in(1, 2), part_in(2, 3), part_in(3, 5);
    int marks[6] = {};
    group_visibility_mark(&m, marks, 4, 1, 1);
    group_visibility_mark(&m, marks, 4, 2, 0);
    group_visibility_mark(&m, marks, 4, 3, 0);
    group_visibility_propagate(&m, marks);
    // A is visible through B although its other child C is hidden. The group without parts also
    // ends at 1, so only hidden content gives -1.
    EXPECT_EQ(std::vector<int>(marks + 1, marks + 6), (std::vector<int>{1, 1, -1, 1, -1}));
}

TEST_F(GroupTree, TableGrowthResetsNewSlotsAndKeepsAnglesInRange)
{
    groups({{u"A", 0}});
    group_angle_set(&m, 1, -90);
    // Angles are brought into one positive turn: -90 + 360 = 270.
    EXPECT_DOUBLE_EQ(group_angle_get(&m, 1), 270);
    group_flags_set(&m, 1, 2);
    groups({{u"A", 0}, {u"B", 1}});
    EXPECT_EQ(group_flags_get(&m, 2), 1);  // a child of a closed group is inside it
    group_origin_file_set(&m, 2, u"kitchen.omo");
    ASSERT_EQ(group_table_reserve(&m, 40), 0);
    EXPECT_EQ(group_capacity(&m), 40);
    // The columns hold exactly the capacity: slot 40 takes an id, slot 41 does not.
    group_count_set(&m, 40);
    EXPECT_GE(group_id_set_raw(&m, 40, 400), 0);
    EXPECT_EQ(group_index_from_id(&m, 400), 40);
    EXPECT_EQ(attr_columns_pid_set(&m.groups.attrs, group_capacity(&m), 41, 410), -8002);
    group_count_set(&m, 2);
    EXPECT_EQ(std::u16string(group_origin_file_get(&m, 2)), u"kitchen.omo");
    EXPECT_EQ(group_flag_bits_get(&m, 41), 0);
    double u[3], v[3], w[3];
    group_angle_set(&m, 1, 90);
    group_direction_vectors(&m, 1, u, v, w);
    EXPECT_NEAR(u[0], 0, 1e-12);
    // At 90 degrees u points along negative y. The tolerance absorbs the rounding of the sine and
    // cosine.
    EXPECT_NEAR(u[1], -1, 1e-12);
}

TEST_F(GroupTree, PickListTestSortsTheCallersList)
{
    int32_t pick_items[] = {0, 3, 8};
    IntList picked{2, 2, pick_items};
    int32_t mine[] = {0, 9, 8, 1};
    IntList parts_list{3, 3, mine};
    // The lists share part 8, which is enough for 1. The call reorders its first list in place, so
    // a caller must not rely on the old order afterwards.
    EXPECT_EQ(group_parts_in_pick_list(&parts_list, &picked), 1);
    EXPECT_EQ(items(parts_list), (std::vector<int>{1, 8, 9}));
    IntList empty{};
    EXPECT_EQ(group_parts_in_pick_list(&empty, &picked), 0);
}

// A part's change drops the size records of its group and of every group above it, once
// such records were made; they grow with the group table.
TEST_F(GroupTree, APartsChangeDropsTheSizeRecordsOfItsGroupsAncestry)
{
    parts(3);
    groups({{u"A", 0}, {u"B", 1}, {u"C", 2}, {u"D", 0}});
    part_in(1, 4), part_in(2, 3);
    model_part_derived_reset(&m, 2);  // no records: nothing to drop
    EXPECT_EQ(m.groups.cache.items, nullptr);
    ASSERT_EQ(group_rec136_table_reserve(&m, group_capacity(&m)), 0);
    for (int g = 1; g <= 4; ++g) m.groups.cache.items[g].valid = 1;
    model_part_derived_reset(&m, 2);
    std::vector<int> valid;
    for (int g = 1; g <= 4; ++g) valid.push_back(m.groups.cache.items[g].valid);
    // Part 2 is in C, so the records of C, B and A are dropped, while D, which holds only part 1,
    // keeps its own.
    EXPECT_EQ(valid, (std::vector<int>{0, 0, 0, 1}));
    m.groups.cache.items[5].valid = 7;  // a slot above the count is reset when the table grows
    ASSERT_EQ(group_table_reserve(&m, 80), 0);
    // Growing the group table must grow the existing records with it, to at least one slot more
    // than the 80 groups asked for.
    EXPECT_GE(m.groups.cache.last, 81);
    EXPECT_EQ(m.groups.cache.items[5].valid, 0);
    EXPECT_EQ(m.groups.cache.items[4].valid, 1);
}
