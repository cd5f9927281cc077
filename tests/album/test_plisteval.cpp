// Parts-list evaluation: hierarchy, merging, sorting, notifications and incremental work.
#include "album/plistnotify.h"
#include "plistfix.h"
#include "../geometry/partfixture.h"
#include "model/bandentry.h"
#include "model/bandstrip.h"
#include "model/options.h"
#include "core/str.h"
#include "core/listpair.h"
#include "attributes/attrcol.h"
#include "model/parttab.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr PlistCol kName{3, 0, 0, 0, 0};
constexpr PlistCol kQty{1, 7, 0, -1, 0};
constexpr PlistCol kLine{50, 7, 0, -1, 0};

int part_id(ProjectModel* m, int p) { return attr_part_pid_get(m, p); }

TEST(PlistEval, EmptyProjectShowsTheTotalsRowAlone)
{
    PlistModel m;
    const int a = m.list({kName});
    EXPECT_EQ(plist_evaluate(m, 9), -8002);
    ASSERT_EQ(plist_evaluate(m, a), 0);
    PartsListRow* totals = plist_totals_row(m, a);
    ASSERT_NE(totals, nullptr);
    EXPECT_EQ(plist_row_by_position(m, a, 1), totals);
    EXPECT_EQ(plist_row_position(totals), 1);
    int footer = 0;
    EXPECT_EQ(plist_row_next(m, a, totals, &footer), nullptr);
    EXPECT_EQ(plist_row_by_position(m, a, 2), nullptr);
}

// A part is listable unless a list rule leaves it out; the caller's option is the strict
// reading of the rules (the group tree passes 1): it also leaves out parts marked 0x400000,
// and a part marked 0x4001 is not kept for that mark alone.
TEST(PlistEval, ListableTakesTheOptionAsTheStrictRule)
{
    PlistModel pm;
    ProjectModel* m = pm.m;
    pm.part(u"plain");
    const int marked = pm.part(u"marked 0x400000");
    const int kept = pm.part(u"marked 0x4001 and 4");
    pm.part(u"last");
    ASSERT_EQ(attr_part_workshop_flags_set(m, marked, 0x400000, 0), 0);
    ASSERT_EQ(attr_part_workshop_flags_set(m, kept, 0x4001 | 4, 0), 0);
    const struct {
        int part, option, keep_excluded, want;
    } rows[] = {
        {1, 0, 0, 1},      {1, 1, 0, 1},    {marked, 0, 0, 1}, {marked, 1, 0, 0}, {kept, 0, 0, 0},
        {kept, 1, 0, 0},   {kept, 1, 1, 1}, {4, 1, 0, 1},      {5, 0, 0, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(plist_part_listable(m, r.part, r.option, r.keep_excluded), r.want)
            << "part " << r.part << " option " << r.option << " keep " << r.keep_excluded;
}

TEST(PlistEval, EqualPartsMergeIntoOneNumberedRow)
{
    PlistModel m;
    const int p1 = m.part(u"Door", 2);
    m.part(u"Shelf");
    m.part(u"Door", 3);
    m.part(u"Door", 7);
    const int a = m.list({kQty, kName, kLine});
    ASSERT_EQ(plist_evaluate(m, a), 0);
    const std::vector<ShownRow> shown = plist_shown(m, a);
    ASSERT_EQ(shown.size(), 2u);  // Door (merged), Shelf; no aggregation: no totals line
    // Unsorted columns order by column: the quantity 1 of the shelf comes first.
    PartsListRow* door = plist_row_by_position(m, a, 2);
    ASSERT_EQ(door, plist_row_representative(plist_row_find(m, a, 4, part_id(m, p1))));
    // A run of three: every door's multiplier counts once, 2 + 3 + 7.
    EXPECT_EQ(door->merged_count, 3);
    EXPECT_EQ(door->summed_quantity, 12.0);
    EXPECT_EQ(plist_cell_text(m, a, 1, door), u"12");
    EXPECT_EQ(plist_cell_text(m, a, 3, door), u"2");
    EXPECT_EQ(plist_cell_text(m, a, 3, plist_row_by_position(m, a, 1)), u"1");
    EXPECT_EQ(plist_totals_row(m, a)->display_count, 2);
}

TEST(PlistEval, OpenGroupInsideClosedGroupFlatAndHierarchical)
{
    PlistModel m;
    m.groups({0, 1}, {1, 0});  // group 1 closed, group 2 open inside it
    const int p = m.part(u"Side", 1, 2);
    const int flat = m.list({kName});
    const int tree = m.list({kName}, PLIST_HIERARCHICAL);
    ASSERT_EQ(plist_evaluate(m, flat), 0);
    ASSERT_EQ(plist_evaluate(m, tree), 0);
    // Flat: the part sits under the closed group, which shows as one line.
    EXPECT_EQ(plist_row_find(m, flat, 4, part_id(m, p))->parent, plist_row_find(m, flat, 6, 10));
    EXPECT_EQ(plist_shown(m, flat), (std::vector<ShownRow>{{6, 10, 0}}));
    // Hierarchical: the open group keeps its row below the closed group.
    EXPECT_EQ(plist_row_find(m, tree, 4, part_id(m, p))->parent, plist_row_find(m, tree, 6, 20));
    EXPECT_EQ(plist_shown(m, tree), (std::vector<ShownRow>{{6, 10, 0}}));

    // An open top-level group: its line, its children, then its closing line.
    PlistModel n;
    n.groups({0});
    const int q = n.part(u"Top", 1, 1);
    const int b = n.list({kName}, PLIST_HIERARCHICAL);
    ASSERT_EQ(plist_evaluate(n, b), 0);
    EXPECT_EQ(plist_shown(n, b), (std::vector<ShownRow>{{6, 10, 0}, {4, part_id(n, q), 0}, {6, 10, 1}}));
    EXPECT_EQ(plist_row_by_position(n, b, 3), nullptr);  // the closing line has no row
    EXPECT_EQ(plist_row_position(plist_row_find(n, b, 4, part_id(n, q))), 2);
}

TEST(PlistEval, SortsNaturallyAndPutsObjectsLast)
{
    PlistModel m;
    m.ngo(u"0 first by name");
    const int pa = m.part(u"a");
    const int pb2 = m.part(u"B2");
    const int pb10 = m.part(u"b10");
    const int a = m.list({{3, 0, 0, 0, -1}}, PLIST_OBJECTS_LAST);
    ASSERT_EQ(plist_evaluate(m, a), 0);
    const std::vector<ShownRow> shown = plist_shown(m, a);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].id, part_id(m, pb10));
    EXPECT_EQ(shown[1].id, part_id(m, pb2));
    EXPECT_EQ(shown[2].id, part_id(m, pa));
    EXPECT_EQ(shown[3].kind, 17);
}

// The sort column of the lower |sort order| decides first, whatever the column order;
// a negative order sorts that column downwards.
TEST(PlistEval, SortColumnsByPriorityAndDirection)
{
    const struct {
        int name_sort, weight_sort;
        const char16_t* order;  // the names as shown
    } rows[] = {
        {2, 1, u"bac"},   // weight up, then name up
        {1, 2, u"abc"},   // name up
        {-1, 2, u"cba"},  // name down
        {2, -1, u"acb"},  // weight down, then name up
    };
    for (const auto& r : rows) {
        PlistModel m;
        const double weights[] = {2, 1, 2};
        const char16_t* names[] = {u"a", u"b", u"c"};
        for (int i = 0; i < 3; ++i) attr_kind_weight_set(m, 4, m.part(names[i]), weights[i]);
        const int a = m.list({{3, 0, 0, 0, r.name_sort}, {1035, 5, 1, -1, r.weight_sort}});
        ASSERT_EQ(plist_evaluate(m, a), 0);
        std::u16string order;
        for (int p = 1; p <= 3; ++p) order += plist_cell_text(m, a, 1, plist_row_by_position(m, a, p));
        EXPECT_EQ(order, r.order) << r.name_sort << " " << r.weight_sort;
    }
}

TEST(PlistEval, NumbersEqualAtTheColumnsDecimalsMerge)
{
    PlistModel m;
    const int p1 = m.part(u"Panel");
    const int p2 = m.part(u"Panel");
    attr_kind_weight_set(m, 4, p1, 2.4);
    attr_kind_weight_set(m, 4, p2, 2.2);
    const int a = m.list({kName, {1035, 5, 0, -1, 0}});
    ASSERT_EQ(plist_evaluate(m, a), 0);
    EXPECT_EQ(plist_shown(m, a).size(), 1u);
    const int b = m.list({kName, {1035, 5, 1, -1, 0}});
    ASSERT_EQ(plist_evaluate(m, b), 0);
    EXPECT_EQ(plist_shown(m, b).size(), 2u);

    // 2.6 and 3.4 round to the same 3: one row.
    PlistModel n;
    attr_kind_weight_set(n, 4, n.part(u"Panel"), 2.6);
    attr_kind_weight_set(n, 4, n.part(u"Panel"), 3.4);
    const int c = n.list({kName, {1035, 5, 0, -1, 0}});
    ASSERT_EQ(plist_evaluate(n, c), 0);
    ASSERT_EQ(plist_shown(n, c).size(), 1u);
    EXPECT_EQ(plist_cell_text(n, c, 2, plist_row_by_position(n, c, 1)), u"3");
}

TEST(PlistEval, DeletingAPartUpdatesItsGroupsAggregate)
{
    PlistModel m;
    m.groups({0}, {1});
    const int p1 = m.part(u"Door", 1, 1);
    const int p2 = m.part(u"Side", 1, 1);
    attr_kind_weight_set(m, 4, p1, 4);
    attr_kind_weight_set(m, 4, p2, 6);
    const int a = m.list({kName, {1035, 5, 1, 1, 0}});
    ASSERT_EQ(plist_evaluate(m, a), 0);
    PartsListRow* group = plist_row_find(m, a, 6, 10);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(plist_cell_text(m, a, 2, group), u"10.0");
    const int id2 = part_id(m, p2);
    plist_object_changed(m, 4, p2, 0x2);
    EXPECT_EQ(plist_row_find(m, a, 4, id2), nullptr);
    ASSERT_EQ(plist_evaluate(m, a), 0);
    EXPECT_EQ(plist_cell_text(m, a, 2, group), u"4.0");
    EXPECT_EQ(plist_cell_text(m, a, 2, plist_totals_row(m, a)), u"4.0");
}

// The list's display sequence with every cell text, for comparing two evaluations.
std::vector<std::u16string> listing(ProjectModel* m, int a)
{
    std::vector<std::u16string> out;
    int footer = 0;
    for (PartsListRow* r = plist_row_by_position(m, a, 1); r; r = plist_row_next(m, a, r, &footer)) {
        std::u16string line;
        for (int c = 1; c <= plist_column_count(m, a); ++c) line += plist_cell_text(m, a, c, r) + u"|";
        out.push_back(line);
    }
    return out;
}

TEST(PlistEval, AChangeRecomputesOnlyItsRowAndAncestors)
{
    PlistModel m;
    m.groups({0, 0, 0, 0}, {1, 1, 1, 1});
    std::vector<int> parts;
    for (int i = 0; i < 1000; ++i) {
        const std::u16string name = u"P" + std::u16string(1, char16_t(u'a' + i % 26));
        parts.push_back(m.part(name.c_str(), 1 + i % 3, 1 + i % 4));
        attr_kind_weight_set(m, 4, parts.back(), i % 7);
    }
    const std::vector<PlistCol> cols{kQty, {3, 0, 0, 0, 1}, {1035, 5, 1, 1, 0}};
    const int a = m.list(cols);
    ASSERT_EQ(plist_evaluate(m, a), 0);
    const int64_t first = plist_get(m, a)->cell_computations;

    attr_part_name_set(m, parts[500], u"Pz changed");
    attr_kind_weight_set(m, 4, parts[500], 100);
    plist_object_changed(m, 4, parts[500], 0x1);
    plist_get(m, a)->cell_computations = 0;
    ASSERT_EQ(plist_evaluate(m, a), 0);
    const int64_t again = plist_get(m, a)->cell_computations;
    EXPECT_LT(again * 20, first) << again << " of " << first;

    const int fresh = m.list(cols);
    ASSERT_EQ(plist_evaluate(m, fresh), 0);
    EXPECT_EQ(listing(m, a), listing(m, fresh));

    // The values themselves: each group sums weight x multiplier over its parts, the
    // changed part with its new weight; the totals row sums the groups.
    double sums[5] = {};
    for (int i = 0; i < 1000; ++i) sums[1 + i % 4] += (i == 500 ? 100 : i % 7) * (1 + i % 3);
    auto one_decimal = [](double v) {
        const std::string s = std::to_string(long(v)) + ".0";
        return std::u16string(s.begin(), s.end());
    };
    for (int list : {a, fresh}) {
        for (int g = 1; g <= 4; ++g) {
            PartsListRow* group = plist_row_find(m, list, 6, 10 * g);
            ASSERT_NE(group, nullptr) << g;
            EXPECT_EQ(plist_cell_text(m, list, 3, group), one_decimal(sums[g])) << "group " << g;
        }
        EXPECT_EQ(plist_cell_text(m, list, 3, plist_totals_row(m, list)),
                  one_decimal(sums[1] + sums[2] + sums[3] + sums[4]));
        PartsListRow* changed = plist_row_find(m, list, 4, part_id(m, parts[500]));
        ASSERT_NE(changed, nullptr);
        EXPECT_EQ(plist_cell_text(m, list, 2, changed), u"Pz changed");
        EXPECT_EQ(plist_cell_text(m, list, 3, changed), u"300.0");  // 100 x its multiplier 3
    }
}

TEST(PlistEval, ParentLoopFromADamagedFileEndsAtTheTotalsRow)
{
    PlistModel m;
    m.groups({2, 1});  // groups 1 and 2 are each other's parent
    const int p = m.part(u"Lost", 1, 1);
    const int a = m.list({kName}, PLIST_HIERARCHICAL);
    ASSERT_EQ(plist_evaluate(m, a), 0);
    PartsListRow* row = plist_row_find(m, a, 4, part_id(m, p));
    ASSERT_NE(row, nullptr);
    // The part stays in its own group; the loop is cut where it would close, so the
    // chain of parents runs through each group once and ends at the totals row.
    PartsListRow* g1 = plist_row_find(m, a, 6, 10);
    PartsListRow* g2 = plist_row_find(m, a, 6, 20);
    ASSERT_NE(g1, nullptr);
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(row->parent, g1);
    EXPECT_EQ(g1->parent, g2);
    EXPECT_EQ(g2->parent, plist_totals_row(m, a));
    EXPECT_EQ(plist_row_depth(row), 3);
    EXPECT_EQ(plist_shown(m, a), (std::vector<ShownRow>{{6, 20, 0}, {6, 10, 0}, {4, part_id(m, p), 0}, {6, 20, 1}}));
}


// A run keeps counting its members as they go: the representative's deletion leaves the
// other two doors in one run, a run of one is no run, and a renamed part joins the run of
// its new name. (Evaluation places the later parts first: the last door leads the run;
// the door handed the lead is queued again and goes behind the one still merged.)
TEST(PlistEval, MergeRunsFollowDeletionsAndRenames)
{
    PlistModel m;
    const int p1 = m.part(u"Door", 2);
    const int shelf = m.part(u"Shelf", 4);
    const int p3 = m.part(u"Door", 3);
    const int p4 = m.part(u"Door", 7);
    const int a = m.list({kQty, kName, kLine});
    ASSERT_EQ(plist_evaluate(m, a), 0);
    auto row_of = [&](int p) { return plist_row_find(m, a, 4, part_id(m, p)); };
    ASSERT_EQ(plist_row_representative(row_of(p1)), row_of(p4));
    ASSERT_EQ(row_of(p4)->merged_count, 3);

    plist_object_changed(m, 4, p4, 0x2);
    ASSERT_EQ(plist_evaluate(m, a), 0);
    const PartsListRow* door = plist_row_representative(row_of(p3));
    EXPECT_EQ(door, row_of(p1));
    EXPECT_EQ(door->merged_count, 2);
    EXPECT_EQ(plist_row_quantity(row_of(p1)), 5.0);
    EXPECT_EQ(plist_shown(m, a).size(), 2u);
    EXPECT_EQ(plist_cell_text(m, a, 1, plist_row_by_position(m, a, 1)), u"4");  // the shelf
    EXPECT_EQ(plist_cell_text(m, a, 1, plist_row_by_position(m, a, 2)), u"5");
    EXPECT_EQ(plist_row_by_position(m, a, 2), door);

    plist_object_changed(m, 4, p3, 0x2);
    ASSERT_EQ(plist_evaluate(m, a), 0);
    EXPECT_EQ(row_of(p1)->merge_id, 0) << "a run of one is no run";
    EXPECT_EQ(row_of(p1)->merged_count, 0);
    EXPECT_EQ(plist_row_quantity(row_of(p1)), 2.0);
    EXPECT_EQ(plist_cell_text(m, a, 1, plist_row_by_position(m, a, 1)), u"2");

    attr_part_name_set(m, p1, u"Shelf");
    plist_object_changed(m, 4, p1, 0x1);
    ASSERT_EQ(plist_evaluate(m, a), 0);
    ASSERT_EQ(plist_shown(m, a).size(), 1u);
    EXPECT_EQ(plist_row_representative(row_of(p1)), row_of(shelf));
    EXPECT_EQ(row_of(shelf)->merged_count, 2);
    EXPECT_EQ(plist_cell_text(m, a, 1, plist_row_by_position(m, a, 1)), u"6");
    EXPECT_EQ(plist_row_position(row_of(p1)), 1) << "a member stands at its run's position";
}

// An attribute invalidation drops the cached cells of its column and undoes the merges
// they made: the next evaluation compares the new values.
TEST(PlistEval, AnInvalidatedAttributeSplitsTheRunsItMade)
{
    PlistModel m;
    m.part(u"Door");
    const int p2 = m.part(u"Door");
    const int a = m.list({kQty, kName});
    ASSERT_EQ(plist_evaluate(m, a), 0);
    ASSERT_EQ(plist_shown(m, a).size(), 1u);
    attr_part_name_set(m, p2, u"Drawer");  // no notification: the cached cells still say Door
    ASSERT_EQ(plist_evaluate(m, a), 0);
    ASSERT_EQ(plist_shown(m, a).size(), 1u);
    plist_invalidate_attr(m, 3);
    ASSERT_EQ(plist_evaluate(m, a), 0);
    ASSERT_EQ(plist_shown(m, a).size(), 2u);
    EXPECT_EQ(plist_cell_text(m, a, 2, plist_row_by_position(m, a, 1)), u"Door");
    EXPECT_EQ(plist_cell_text(m, a, 2, plist_row_by_position(m, a, 2)), u"Drawer");
    EXPECT_EQ(plist_cell_text(m, a, 1, plist_row_by_position(m, a, 1)), u"1");
}

// The row filter of a list, rule by rule: its object set (a group names its subgroups'
// objects), its layers and the flags that leave out unnamed, unnumbered, handle, faceless
// and finished parts.
TEST(PlistEval, TheRowFilterRuleByRule)
{
    PlistModel m;
    m.groups({0, 1});  // group 2 (id 20) inside group 1 (id 10)
    const int plain = m.part(u"Door");
    const int inner = m.part(u"Side", 1, 2);
    const int layered = m.part(u"Back");
    const int unnamed = m.part(u"");
    const int handle = m.part(u"Handle bar");
    const int finished = m.part(u"Top");
    const int nameless_object = m.ngo(u"");
    attr_part_article_no_set(m, plain, u"A-1");
    attr_part_layer_set(m, layered, 5);
    attr_part_cam_status_set(m, finished, 1, 0);
    model_part_first_face_set(m, plain, 1);
    model_part_last_face_set(m, plain, 6);
    const int id = part_id(m, plain), inner_id = part_id(m, inner);
    const struct {
        const char* what;
        int flags;
        std::vector<std::pair<int, int>> objects;  // (id, kind)
        bool layer5_off;
        int kind, object_id, passes;
    } rows[] = {
        {"every object", 0, {}, false, 4, id, 1},
        {"listed part", 0, {{id, 4}}, false, 4, id, 1},
        {"unlisted part", 0, {{id, 4}}, false, 4, inner_id, 0},
        {"part of a subgroup of a listed group", 0, {{10, 6}}, false, 4, inner_id, 1},
        {"part outside the listed group", 0, {{10, 6}}, false, 4, id, 0},
        {"unknown object", 0, {{id, 4}}, false, 4, 99999, 1},
        {"layer switched off", 0, {}, true, 4, part_id(m, layered), 0},
        {"other layer", 0, {}, true, 4, id, 1},
        {"unnamed part", PLIST_SKIP_NO_NAME, {}, false, 4, part_id(m, unnamed), 0},
        {"unnamed object", PLIST_SKIP_NO_NAME, {}, false, 17, model_ngo_id_from_index(m, nameless_object), 0},
        {"named part", PLIST_SKIP_NO_NAME, {}, false, 4, id, 1},
        {"groups pass the name rule", PLIST_SKIP_NO_NAME | PLIST_SKIP_NO_ARTICLE, {}, false, 6, 10, 1},
        {"numbered part", PLIST_SKIP_NO_ARTICLE, {}, false, 4, id, 1},
        {"unnumbered part", PLIST_SKIP_NO_ARTICLE, {}, false, 4, inner_id, 0},
        {"handle", PLIST_SKIP_HANDLES, {}, false, 4, part_id(m, handle), 0},
        {"handle, kept", 0, {}, false, 4, part_id(m, handle), 1},
        {"part with faces", PLIST_SKIP_NO_FACES, {}, false, 4, id, 1},
        {"faceless part", PLIST_SKIP_NO_FACES, {}, false, 4, inner_id, 0},
        {"finished part", PLIST_SKIP_CAM_DONE, {}, false, 4, part_id(m, finished), 0},
        {"finished part, kept", 0, {}, false, 4, part_id(m, finished), 1},
    };
    for (const auto& r : rows) {
        const int a = m.list({kName}, r.flags);
        IntPairList set{};
        for (auto [object, kind] : r.objects) ASSERT_GE(list_intpair_append(object, kind, &set), 0);
        ASSERT_GE(plist_set_object_set(m, a, &set), 0);
        list_intpair_free(&set);
        if (r.layer5_off) {
            unsigned char layers[257];
            std::memset(layers, 1, sizeof layers);
            layers[5] = 0;
            ASSERT_GE(plist_set_layers(m, a, layers), 0);
        }
        EXPECT_EQ(plist_row_passes_filter(m, a, r.kind, r.object_id), r.passes) << r.what;
    }
}

// Boards banded on some edges: the banding column's total is a map by banding text, and
// each key gets a row of its own after every other row.
struct BandedBoards : geomtest::PartModel {
    BandedBoards()
    {
        EXPECT_EQ(attr_registry_setup(), 0);
        model_defaults_load(&model, 1);
    }
    ~BandedBoards() override { plist_free_all(&model); }

    int board(const char16_t* name, double x, double y, const std::vector<std::pair<int, const char16_t*>>& bands)
    {
        const int p = add_part(geomtest::box(x, y, 19), geomtest::kBoxFaces, geomtest::edges_of(geomtest::kBoxFaces));
        attr_part_pid_set(&model, p, p);
        model.parts.last_id = p;
        attr_part_name_set(&model, p, name);
        for (auto [edge, text] : bands) {
            LegacyBandingRecord r{};
            r.present = 1;
            str_set_copy(&r.desc.name, text);
            r.desc.thickness = 2;
            EXPECT_EQ(0, banding_edge_strip_assign(&model, model_part_first_edge(&model, p) + edge - 1, &r));
            banding_record_free(&r);
        }
        return p;
    }
};

// A flat outline whose every edge carries banding is banding material: the list gives it
// no row, while a board banded all round keeps its own.
TEST_F(BandedBoards, OutlinesOfBandingOnlyGetNoRow)
{
    opt_fields_start_values(&model);
    const int top = board(u"Top", 600, 400, {});
    const int strip = add_part({{0, 0, 0}, {600, 0, 0}, {600, 2, 0}, {0, 2, 0}}, {},
                               {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {4, 1, 0, 0}});
    attr_part_pid_set(&model, strip, strip);
    model.parts.last_id = strip;
    attr_part_name_set(&model, strip, u"Strip");
    const int side = board(u"Side", 500, 300, {});
    BandingEntry banded{};
    banded.state = 2;
    banded.layer_count = 1;
    const int entry = banding_entry_find_or_add(&model, &banded, 1);
    ASSERT_GT(entry, 0);
    for (int p : {strip, side})
        for (int e = model_part_first_edge(&model, p); e <= model_part_last_edge(&model, p); ++e)
            banding_edge_entry_index_set(&model, e, entry);
    const int a = plist_fix_list(&model, {kName});
    ASSERT_EQ(plist_evaluate(&model, a), 0);
    std::vector<int> parts;
    for (const ShownRow& r : plist_shown(&model, a))
        if (r.kind == 4) parts.push_back(r.id);
    std::sort(parts.begin(), parts.end());
    EXPECT_EQ(parts, (std::vector<int>{part_id(&model, top), part_id(&model, side)}));
    EXPECT_EQ(plist_row_find(&model, a, 4, part_id(&model, strip)), nullptr);
}

TEST_F(BandedBoards, BandingAggregateAddsOneRowPerKeyAfterAllOthers)
{
    opt_fields_start_values(&model);
    model_unit_set(&model, u"mm");
    // edges_of numbers the box's edges by their corners: (1,2) runs along x, (1,4) along y.
    board(u"Top", 600, 400, {{1, u"Oak"}});
    board(u"Side", 500, 300, {{1, u"Oak"}, {2, u"Beech"}});
    board(u"Back", 800, 700, {});
    const int a = plist_fix_list(&model, {kName, {PLIST_ATTR_BANDING, 0, 1, 1, 0}});
    ASSERT_EQ(plist_evaluate(&model, a), 0);
    const std::vector<ShownRow> shown = plist_shown(&model, a);
    ASSERT_GE(shown.size(), 5u);
    // Parts first, then the keys in key order; the totals line may follow.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(shown[size_t(k)].kind, 4) << k;
    PartsListRow* beech = plist_row_by_position(&model, a, 4);
    PartsListRow* oak = plist_row_by_position(&model, a, 5);
    ASSERT_TRUE(beech && oak);
    EXPECT_EQ(beech->kind, PLIST_KIND_TOTALS);
    EXPECT_EQ(oak->kind, PLIST_KIND_TOTALS);
    EXPECT_EQ(plist_cell_text(&model, a, 1, beech), u"Beech, 2");
    EXPECT_EQ(plist_cell_text(&model, a, 1, oak), u"Oak, 2");
    EXPECT_EQ(plist_cell_text(&model, a, 2, oak), u"1100.0");
    EXPECT_EQ(plist_cell_text(&model, a, 2, beech), u"300.0");
    // Evaluating again finds the same rows rather than adding more.
    plist_object_changed(&model, 4, 3, 0x1);
    ASSERT_EQ(plist_evaluate(&model, a), 0);
    EXPECT_EQ(plist_shown(&model, a), shown);
}

}  // namespace
