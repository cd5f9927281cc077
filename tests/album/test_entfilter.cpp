/*
 * Checks how lists of (id, kind) pairs choose parts, objects and groups, and how entity getters
 * answer for odd or missing records. A raw list is first normalised, then cut into runs by kind or
 * resolved against the group tree to model indices. The Filter tests share a small tree with a
 * chain, a lone group and a loop, so that inheritance and the end of endless parent walks are both
 * covered. The getter tests also follow when stored extents are valid. Lists count from 1
 * throughout, and each test frees those it fills.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "annotation/textparams.h"
#include "annotation/texttab.h"
#include "annotation/textview.h"

#include "album/entfilter.h"
#include "album/sheetentget.h"
#include "album/albumtables.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "model/grouptab.h"
#include "model/worldtab.h"
#include "core/listpair.h"
#include "core/str.h"
#include "model/model.h"
#include "support/albumfix.h"

#include "support/modelfix.h"

#include <utility>
#include <vector>

namespace {

// The result owns its memory, and the caller releases it with list_intpair_free.
IntPairList pairs(std::vector<std::pair<int, int>> v)
{
    IntPairList l{};
    for (auto [id, kind] : v) list_intpair_append(id, kind, &l);
    return l;
}

std::vector<std::pair<int, int>> items(const IntPairList& l)
{
    std::vector<std::pair<int, int>> v;
    for (int i = 1; i <= l.count; ++i) v.emplace_back(l.first[i], l.second[i]);
    return v;
}

}  // namespace

TEST(EntityFilter, NormalisedListsAndKindRuns)
{
    // Pairs with a zero id or a zero kind go, the second (5, 4) goes, and the rest is ordered by
    // kind before id, which puts (3, 6) last. Each kind thus forms one unbroken run.
    IntPairList l = pairs({{5, 4}, {0, 4}, {3, 6}, {5, 4}, {2, 4}, {9, 0}});
    ASSERT_EQ(entity_filter_normalize(&l), 0);
    EXPECT_EQ(items(l), (std::vector<std::pair<int, int>>{{2, 4}, {5, 4}, {3, 6}}));
    const struct {
        // A kind that is not in the list answers position 1 with count 0, so a loop over the run
        // does nothing.
        int kind, first, count;
    } runs[] = {{4, 1, 2}, {6, 3, 1}, {17, 1, 0}, {1, 1, 0}};
    for (const auto& r : runs) {
        int first = -1, count = -1;
        entity_filter_kind_run(&l, r.kind, &first, &count);
        EXPECT_EQ(first, r.first) << r.kind;
        EXPECT_EQ(count, r.count) << r.kind;
    }
    list_intpair_free(&l);
}

TEST(EntityFilter, ViewReferenceSublists)
{
    ProjectModel m{};
    album_fix_entity(&m, 1, 1, -31);
    album_fix_entity(&m, 1, 2, -31);
    IntPairList l = pairs({{7, 4}, {3, 6}, {9, 4}});
    // The test still frees l itself after handing it over.
    ASSERT_EQ(sheet_entity_set_refs(&m, 1, 1, &l), 0);
    const IntList* parts = nullptr;
    const IntList* groups = nullptr;
    // Kind 4 goes to the parts and kind 6 to the groups. The lists are only lent: the test reads
    // them through const pointers and does not free them.
    sheet_entity_ref_sublists(&m, 1, 1, &parts, &groups);
    ASSERT_TRUE(parts && groups);
    ASSERT_EQ(parts->count, 2);
    EXPECT_EQ(parts->items[1], 7);
    EXPECT_EQ(parts->items[2], 9);
    ASSERT_EQ(groups->count, 1);
    EXPECT_EQ(groups->items[1], 3);
    // An entity without references, and one that is missing, list nothing.
    sheet_entity_ref_sublists(&m, 1, 2, &parts, &groups);
    // Nothing to list means null pointers, not empty lists, so callers must test before reading a
    // count.
    EXPECT_TRUE(!parts && !groups);
    sheet_entity_ref_sublists(&m, 1, 9, &parts, &groups);
    EXPECT_TRUE(!parts && !groups);
    list_intpair_free(&l);
    model_free_all(&m);
}

TEST(SheetEntityGetters, DefaultsAndReductions)
{
    ProjectModel m{};
    SheetEntity* e = album_fix_entity(&m, 1, 1, -19);
    // Stored values that need a correction on reading: a scale near zero reads 1, -90 degrees
    // reads 270, and one non-zero explosion component is enough to count.
    e->scale = 1e-9;
    e->rotation = -90;
    e->explosion[1] = 0.5;
    EXPECT_EQ(sheet_entity_kind(&m, 1, 1), -23);  // an older plot-dimension code
    EXPECT_EQ(sheet_entity_scale(&m, 1, 1), 1.0);
    EXPECT_EQ(sheet_entity_rotation(&m, 1, 1), 270.0);
    EXPECT_EQ(sheet_entity_has_explosion(&m, 1, 1), 1);
    // Layer flags are the characters '0' and '1', not numbers.
    EXPECT_EQ(sheet_entity_set_layer_flag(&m, 1, 1, 5, '0'), 1);
    EXPECT_EQ(sheet_entity_layer_flags(&m, 1, 1)[5], '0');
    // A missing entity answers each getter's default.
    double h = 0, w = 9;
    sheet_entity_text_size(&m, 1, 2, &h, &w);
    EXPECT_EQ(h, 1.0);
    EXPECT_EQ(w, 0.0);
    EXPECT_EQ(sheet_entity_aspect(&m, 1, 2), 1.0);
    EXPECT_EQ(sheet_entity_text_anchor(&m, 1, 2), 1);
    // On a real sheet a missing entity lets the filter answer 3, but on the pseudo-sheet the
    // answer is 0.
    EXPECT_EQ(sheet_entity_part_filter(&m, 1, 2), 3);
    EXPECT_EQ(sheet_entity_part_filter(&m, 0, 2), 0);
    EXPECT_EQ(sheet_entity_view_zoom(&m, 1, 2), 1.0);
    EXPECT_EQ(sheet_entity_layer_flags(&m, 1, 2)[256], '1');  // a full row, never an empty text
    // Both start at 7 so that the cleared pen shows even though the call reports -2.
    int pen = 7, type = 7;
    EXPECT_EQ(sheet_entity_frame_pen(&m, 1, 2, &pen, &type), -2);
    EXPECT_EQ(pen, 0);
    // The result is used without a null test, so a missing entity has to yield an empty record.
    EXPECT_EQ(sheet_entity_subrecord(&m, 1, 2)->text_count, 0);
    model_free_all(&m);
}

TEST(SheetEntityGetters, InvalidationKeepsFramedAndCameraViews)
{
    ProjectModel m{};
    // Of these rows only the unframed kind 1 and kind -31 lose their extents; a non-zero frame
    // flag is enough to keep a kind 1 entity.
    const struct {
        int kind, frame;
        bool kept;
    } rows[] = {{1, 0, false}, {1, 2, true}, {6, 0, true}, {-31, 0, false}, {-10, 0, true}};
    int i = 0;
    for (const auto& r : rows) {
        SheetEntity* e = album_fix_entity(&m, 1, ++i, r.kind);
        e->frame_flags = r.frame;
    }
    // Everything is marked valid first, otherwise a stale entry would prove nothing about the
    // invalidation.
    album_extents_mark_valid(&m);
    sheet_entities_invalidate_extents(&m);
    i = 0;
    for (const auto& r : rows) EXPECT_EQ(sheet_entity(&m, 1, ++i)->extents_valid != 0, r.kept) << r.kind;
    model_free_all(&m);
}

TEST(SheetEntityGetters, TextElementsGetTheirBoxAsExtents)
{
    ProjectModel m{};
    SheetEntity* text = album_fix_entity(&m, 1, 1, -10);
    SheetEntity* empty = album_fix_entity(&m, 1, 2, -10);
    text->text_height = 10;
    str_set_copy(&text->text, u"MM");
    // Storing marks the extents valid, which asking for a single rectangle does not do.
    album_text_extents_store(&m);
    EXPECT_TRUE(text->extents_valid);
    EXPECT_GT(text->extents[2], text->extents[0]);
    // The annotation side's text box of the element at its anchor (0, 0).
    double box[8];
    text_box_corners(box, 0, text->text_anchor, 10, u"MM", text->font, 0, text->text_block_width, 0, 0, 1.0, 0, 0,
                     nullptr);
    EXPECT_NEAR(text->extents[3] - text->extents[1], std::fabs(box[5] - box[1]), 1e-9);
    // Corners 0 and 1 give the width (x values at 0 and 2), corners 0 and 2 the height.
    EXPECT_NEAR(text->extents[2] - text->extents[0], std::fabs(box[2] - box[0]), 1e-9);
    EXPECT_FALSE(empty->extents_valid);  // no text, no box
    // Asked for, an element without text keeps the extents it had.
    empty->extents[0] = 1, empty->extents[1] = 2, empty->extents[2] = 3, empty->extents[3] = 4;
    double rect[4];
    // The entity is still invalid, but with no text to measure its four stored values come back
    // unchanged.
    sheet_entity_extents_rect(&m, 1, 2, rect);
    EXPECT_EQ(std::vector<double>(rect, rect + 4), (std::vector<double>{1, 2, 3, 4}));
    model_free_all(&m);
}

namespace {

std::vector<int> ints(const IntList& l)
{
    // Slot 0 of the items is unused, and a list never filled has null items, which gives an empty
    // vector.
    return std::vector<int>(l.items ? l.items + 1 : nullptr, l.items ? l.items + 1 + l.count : nullptr);
}

// Groups 1..6 with ids 10..60: 1 > 2 > 3 a chain, 4 alone, 5 and 6 each other's parent.
// Parts 1..5 (ids 101..105) in groups 30, 40, none, 50, 10; object 1 (id 900) in group 20.
struct Filter : ::testing::Test {
    ProjectModel m{};
    Filter()
    {
        // The numbers are parent indices, 0 for none: 5 names 6 and 6 names 5, which closes the
        // loop. Ids are ten times the index.
        groups({0, 1, 2, 0, 6, 5});
        const int part_groups[] = {30, 40, 0, 50, 10};
        for (int p = 1; p <= 5; ++p) {
            EXPECT_GT(model_part_append(&m, 1, 0, 1, 0), 0);
            attr_part_pid_set(&m, p, 100 + p);
            attr_part_group_set(&m, p, part_groups[p - 1]);
        }
        const int o = model_ngo_append(&m, 1);
        model_ngo_id_set_raw(&m, o, 900);
        model_ngo_group_set_raw(&m, o, 20);
    }
    ~Filter() override { model_free_all(&m); }
    void groups(const std::vector<int>& parents) { ASSERT_EQ(model_fix_groups(&m, parents), 0); }
};

}  // namespace

TEST_F(Filter, GroupsChooseEverythingBelowThem)
{
    // The input holds ids, the expected results hold indices. Group 10 brings groups 1, 2, 3, with
    // part 1 (group 30), part 5 (group 10) and object 1 (group 20). Starting at group 20 loses
    // part 5, because selection runs downwards only. Part 103 has no group and comes in by its own
    // id.
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> list;
        std::vector<int> parts, objects, groups;
    } rows[] = {
        {"a group and its subgroups", {{10, 6}}, {1, 5}, {1}, {1, 2, 3}},
        {"a part besides", {{103, 4}, {10, 6}}, {1, 3, 5}, {1}, {1, 2, 3}},
        {"an inner group", {{20, 6}}, {1}, {1}, {2, 3}},
        {"a group of the loop", {{50, 6}}, {4}, {}, {5, 6}},
        {"only an object", {{900, 17}}, {}, {1}, {}},
    };
    for (const auto& r : rows) {
        IntPairList l = pairs(r.list);
        entity_filter_normalize(&l);
        IntList parts{}, objects{}, groups{};
        ASSERT_EQ(entity_filter_resolve(&m, &l, &parts, &objects, &groups), 0) << r.what;
        EXPECT_EQ(ints(parts), r.parts) << r.what;
        EXPECT_EQ(ints(objects), r.objects) << r.what;
        EXPECT_EQ(ints(groups), r.groups) << r.what;
        for (IntList* o : {&parts, &objects, &groups}) list_int_free(o);
        list_intpair_free(&l);
    }
}

TEST_F(Filter, ALoopOfParentsEndsUnselected)
{
    // Climbing from group 3 now goes 2, 1, 6, 5, 6 and on without end, so the walk needs a limit.
    // The lone group 4 is still found.
    group_parent_set(&m, 1, 60);  // 1 now hangs below the loop 5 <-> 6
    IntPairList l = pairs({{40, 6}});
    IntList groups{};
    // Outputs that are not wanted may be null.
    ASSERT_EQ(entity_filter_resolve(&m, &l, nullptr, nullptr, &groups), 0);
    EXPECT_EQ(ints(groups), std::vector<int>{4});
    list_int_free(&groups);
    list_intpair_free(&l);
}

TEST_F(Filter, PartsAreTestedAgainstIdsAndGroupChains)
{
    IntList part_ids{}, group_ids{};
    list_int_append(102, &part_ids);
    list_int_append(10, &group_ids);
    // Part 2 is listed by id; part 1 is reached through 30, 20, 10, and fails once the group list
    // is withheld. Part 4 circles between 50 and 60 without meeting 10. With neither list given
    // there is no filter, so part 3 passes.
    const struct {
        int part;
        bool parts_given, groups_given, want;
    } rows[] = {{2, true, true, true}, {1, true, true, true}, {1, true, false, false},
                {4, true, true, false}, {3, false, false, true}};
    for (const auto& r : rows)
        EXPECT_EQ(entity_filter_part_selected(&m, r.part, r.parts_given ? &part_ids : nullptr,
                                              r.groups_given ? &group_ids : nullptr),
                  int(r.want))
            << r.part;
    list_int_free(&part_ids);
    list_int_free(&group_ids);
}

TEST_F(Filter, GroupChainsAreFollowedAHundredGroupsDeep)
{
    std::vector<int> chain(151);
    for (int g = 1; g <= 151; ++g) chain[size_t(g - 1)] = g - 1;  // group g below group g - 1
    groups(chain);
    IntList top{};
    list_int_append(10, &top);
    // The hundred groups tested include the starting one: from 100 the hundredth is group 1, from
    // 101 it is group 2, so the listed id 10 is missed.
    EXPECT_EQ(group_chain_in_list(&m, 10 * 100, &top), 1);  // 99 levels down
    EXPECT_EQ(group_chain_in_list(&m, 10 * 101, &top), 0);
    EXPECT_EQ(group_chain_in_list(&m, 10 * 151, &top), 0);  // 150 levels down
    EXPECT_EQ(group_chain_in_list(&m, 0, &top), 0);
    list_int_free(&top);
}

// Id lists of sections: sorted, each id once, the "no id" 0 dropped.
TEST(EntityFilter, IdListsSortedWithoutDuplicatesOrZero)
{
    // Only 0 counts as no id; -1 is kept and sorts first. The return value is the new count, 0 for
    // a list that ends up empty.
    const std::vector<std::vector<int>> cases[] = {
        {{3, 0, 3, 1}, {1, 3}}, {{0, 0}, {}}, {{5}, {5}}, {{}, {}}, {{2, -1, 2}, {-1, 2}},
    };
    for (const auto& c : cases) {
        IntList l{};
        for (int v : c[0]) list_int_append(v, &l);
        EXPECT_EQ(int_list_sort_unique(&l), int(c[1].size()));
        std::vector<int> got;
        for (int i = 1; i <= l.count; ++i) got.push_back(l.items[i]);
        EXPECT_EQ(got, c[1]);
        list_int_free(&l);
    }
}
