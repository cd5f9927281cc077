/*
 * Checks the rules that decide whether a part or group is shown, pickable, changeable or
 * selectable, and what the show and hide commands leave behind. The tests write states, layers,
 * worlds, groups and sheet entities into the fixture's model and then ask about them, either in
 * the 3D view (sheet 0) or in an entity of sheet 1. Later tests cover links inherited from groups,
 * names and the switching of the frame's mode. Notifications, document launches and frame calls
 * are caught by callbacks that write to a local record or to globals, and the tests that install
 * them take them out again at their end.
 */
#include "model/partvis.h"

#include "album/albumtables.h"
#include "album/sheetentget.h"
#include "annotation/secttab.h"
#include "model/options.h"
#include "appearance/layer.h"
#include "attributes/attrstore.h"
#include "attributes/partprops.h"
#include "core/apputil.h"
#include "core/list.h"
#include "groupfix.h"
#include "model/change.h"
#include "model/framehook.h"
#include "model/grouptree.h"
#include "model/model.h"
#include "model/partdata.h"
#include "model/parttab.h"
#include "model/worldtab.h"
#include "core/listpair.h"
#include "support/albumfix.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Starts each test with three parts, numbered from 1, and the default layers. Tests that need
// worlds, sections or sheet entities add them themselves.
struct PartVis : GroupFix {
    PartVis()
    {
        parts(3);
        layer_defaults_set(&m);
    }
    ~PartVis() override
    {
        // One row of the view table sets this option to 1. A failed ASSERT can leave the test at
        // that row, but the destructor still runs and puts the option back to 0.
        opt_show_sections_in_axo_set(&m, 0);
    }
};

// Collects what record sees: the flags of each kind 4 notification in the order of arrival, and
// just the number of kind 6 notifications.
struct Notes {
    std::vector<int> part_flags;
    int group_lists = 0;
};

// The user pointer is the Notes given at subscription, so one callback serves both kinds. The
// flags are read for kind 4 only.
void record(ProjectModel*, int kind, const IntList*, int32_t* flags, void* user)
{
    auto* n = static_cast<Notes*>(user);
    if (kind == 4) n->part_flags.push_back(*flags);
    if (kind == 6) ++n->group_lists;
}

// Parts count from 1 but the vector from 0, so the state of part 1 is at index 0.
std::vector<int> states(ProjectModel* m)
{
    std::vector<int> s;
    for (int p = 1; p <= m->parts.count; ++p) s.push_back(attr_part_visibility_get(m, p));
    return s;
}

// IntList entries start at items[1], so a 0 is put in front: {2, 1} becomes {0, 2, 1} with count
// 2. The list points into the vector, which must outlive it and must not grow. A second call on
// the same vector would count the first 0 as an entry.
IntList list_of(std::vector<int32_t>& storage)
{
    storage.insert(storage.begin(), 0);
    return IntList{int32_t(storage.size() - 1), int32_t(storage.size() - 1), storage.data()};
}

}  // namespace

// Each row is one case for part 1, asked either in the 3D view or in entity 1 of sheet 1. The
// first ten columns are the input, the last two the expected return value and out flag.
TEST_F(PartVis, OneRuleForEveryView)
{
    // In these rows out is 1 where state 1 in the 3D view or a layer that is off counts against
    // the part, even if flag 0 then lets it through. A part held back by its world, its kind or
    // state 2 leaves out at 0.
    struct Row {
        const char* what;
        int state, sheet, type, view_world, part_world, layer_on, part_kind, axo, kind, flag;
        int shown, out;
    } rows[] = {
        // (the project has a design world: part worlds count)
        {"shown in the 3D view", 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1, 0},
        {"hidden in the 3D view", 1, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1},
        {"hidden, flag 0 goes on", 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1},
        {"hidden is drawn on sheets", 1, 1, 1, 0, 0, 1, 1, 0, 1, 1, 1, 0},
        {"state 2 in the 3D view", 2, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1, 0},
        {"state 2 in a part-set view", 2, 1, -31, 0, 0, 1, 1, 0, 1, 1, 1, 0},
        {"state 2 in an axonometric part-set view", 2, 1, -31, 0, 0, 1, 1, 0, 5, 1, 0, 0},
        {"state 2 in a part-set view of kind 3", 2, 1, -31, 0, 0, 1, 1, 0, 3, 1, 1, 0},
        {"state 2 in a part-set view of kind -3", 2, 1, -31, 0, 0, 1, 1, 0, -3, 1, 1, 0},
        {"state 2 in a part-set view of kind 4", 2, 1, -31, 0, 0, 1, 1, 0, 4, 1, 0, 0},
        {"state 2 in a part-set view of kind -4", 2, 1, -31, 0, 0, 1, 1, 0, -4, 1, 0, 0},
        {"state 2 in an ordinary view", 2, 1, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0},
        {"world 0 shows in every world", 0, 1, 1, 3, 0, 1, 1, 0, 1, 1, 1, 0},
        {"another world", 0, 1, 1, 3, 5, 1, 1, 0, 1, 1, 0, 0},
        {"the view's world", 0, 1, 1, 3, 3, 1, 1, 0, 1, 1, 1, 0},
        {"a world in the 3D view of world 0", 0, 0, 0, 0, 5, 1, 1, 0, 1, 1, 0, 0},
        {"layer off in the 3D view", 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1},
        {"layer off, flag 0 goes on", 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1},
        {"layer off on a sheet", 0, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1},
        {"section part in an axonometric view", 0, 0, 0, 0, 0, 1, 11, 0, 5, 1, 0, 0},
        {"section part, sections shown in axo", 0, 0, 0, 0, 0, 1, 12, 1, 5, 1, 1, 0},
        {"section part in a plan view", 0, 0, 0, 0, 0, 1, 11, 0, 1, 1, 1, 0},
        {"ordinary part in a section view", 0, 1, -4, 0, 0, 1, 1, 0, 1, 1, 0, 0},
        {"section part in a section view without section", 0, 1, -4, 0, 0, 1, 11, 0, 1, 1, 1, 0},
    };
    // A part's world counts only in a model that has worlds; section parts have their
    // role only in a model that has sections.
    ASSERT_GE(model_world_add(&m), 1);
    // The tables get room for one section before the count is raised to 1.
    ASSERT_EQ(model_section_tables_reserve(&m, 1), 0);
    sect_count_set(&m, 1);
    // The rows share one model, so each writes every input again, and no row depends on the one
    // before it.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        attr_part_visibility_set(&m, 1, r.state);
        attr_part_world_set(&m, 1, r.part_world);
        attr_part_layer_set(&m, 1, 2);
        layer_visible_set(&m, 2, r.layer_on);
        model_part_kind_set(&m, 1, r.part_kind);
        opt_show_sections_in_axo_set(&m, r.axo);
        ASSERT_NE(album_fix_entity(&m, 1, 1, r.type, r.view_world), nullptr);
        // The layer is switched in the model and again on the entity, so layer_on holds for the 3D
        // view and for the sheet alike. The entity has to be there before its flag is set.
        sheet_entity_set_layer_flag(&m, 1, 1, 2, r.layer_on);
        unsigned char out = 0;
        // The sheet column serves as sheet and entity number: 0, 0 asks for the 3D view and 1, 1
        // for entity 1 of sheet 1. The entity exists in the 3D rows too and must not affect them.
        EXPECT_EQ(partvis_part_is_visible(&m, 1, r.kind, r.sheet, r.sheet, r.flag, &out), r.shown);
        EXPECT_EQ(out, r.out);
    }
    // The model has three parts, so number 4 is out of range and counts as not visible. The out
    // pointer may be null.
    EXPECT_EQ(partvis_part_is_visible(&m, 4, 1, 0, 0, 1, nullptr), 0);
    model_world_attrs_free(&m);
}

// Asks the same questions before and after the model gets worlds. The worlds of the parts and
// entities stay the same, so only the presence of worlds can change the answers.
TEST_F(PartVis, PartWorldsCountOnlyInProjectsWithWorlds)
{
    // Parts 1..3 in worlds 0, 5 and 3; entity 1 shows world 5, entity 2 world 3.
    const int worlds[] = {0, 5, 3};
    for (int p = 1; p <= 3; ++p) attr_part_world_set(&m, p, worlds[p - 1]);
    ASSERT_NE(album_fix_entity(&m, 1, 1, 1, 5), nullptr);
    ASSERT_NE(album_fix_entity(&m, 1, 2, 1, 3), nullptr);
    // Gives the answers for parts 1 to 3 in that order; sheet 0 with entity 0 is the 3D view.
    auto shown = [&](int sheet, int entity) {
        std::vector<int> v;
        for (int p = 1; p <= 3; ++p) v.push_back(partvis_part_is_visible(&m, p, 1, sheet, entity, 1, nullptr));
        return v;
    };
    EXPECT_EQ(shown(0, 0), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(shown(1, 1), (std::vector<int>{1, 1, 1}));
    // The list holds only part 3, of world 3. Entity 1 shows world 5, so the list counts as
    // visible there only until worlds are added, while entity 2 shows it afterwards too.
    std::vector<int32_t> last{3};
    IntList l = list_of(last);
    EXPECT_EQ(partvis_any_part_visible(&m, &l, 1, 1, 1, 1, nullptr), 1);
    // From here on a part's world is compared with the view's. World 0 passes everywhere, world 5
    // only in entity 1 and world 3 only in entity 2.
    ASSERT_GT(model_world_add(&m), 0);
    ASSERT_GT(model_world_add(&m), 0);
    // The 3D view is in the current world, 0 until something sets it.
    EXPECT_EQ(opt_current_world_get(&m), 0);
    EXPECT_EQ(shown(0, 0), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(shown(1, 1), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(shown(1, 2), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(partvis_any_part_visible(&m, &l, 1, 1, 1, 1, nullptr), 0);
    EXPECT_EQ(partvis_any_part_visible(&m, &l, 1, 1, 2, 1, nullptr), 1);
    // With the 3D view in world 5 its parts show there, the other world's do not.
    m.options.current_world = 5;
    EXPECT_EQ(opt_current_world_get(&m), 5);
    EXPECT_EQ(shown(0, 0), (std::vector<int>{1, 1, 0}));
    model_world_attrs_free(&m);
}

// An entity with references shows only what they name, either parts directly or the parts in and
// below a listed group.
TEST_F(PartVis, ReferenceListsAndGroups)
{
    // B has group 1, A, as its parent, and part 2 goes into B. A reference to A must therefore
    // reach part 2 through one level of the tree.
    groups({{u"A", 0}, {u"B", 1}});
    part_in(2, 2);
    // Entity 1 lists part 101 (with a duplicate and a zero pair the setter drops),
    // entity 2 group 10, entity 3 nothing.
    IntPairList by_part{}, by_group{};
    for (auto [id, kind] : {std::pair{101, 4}, {0, 4}, {101, 4}}) list_intpair_append(id, kind, &by_part);
    list_intpair_append(10, 6, &by_group);
    album_fix_entity(&m, 1, 1, 1);
    album_fix_entity(&m, 1, 2, 1);
    // The last argument is the world the entity shows, 4 here; the group checks further down rely
    // on it.
    album_fix_entity(&m, 1, 3, 1, 4);
    ASSERT_EQ(sheet_entity_set_refs(&m, 1, 1, &by_part), 0);
    ASSERT_EQ(sheet_entity_set_refs(&m, 1, 2, &by_group), 0);
    // The entities still answer from their references after these lists are freed, so they do not
    // depend on the caller's lists.
    list_intpair_free(&by_part);
    list_intpair_free(&by_group);
    EXPECT_EQ(sheet_entity_ref_count(&m, 1, 1), 1);
    IntList listed{};
    ASSERT_EQ(album_resolve_entity_parts(&m, 1, 2, &listed), 0);
    ASSERT_EQ(listed.count, 1);  // part 2 sits in group B, below the listed A
    EXPECT_EQ(listed.items[1], 2);
    list_int_free(&listed);
    EXPECT_EQ(partvis_part_is_visible(&m, 1, 1, 1, 1, 1, nullptr), 1);
    EXPECT_EQ(partvis_part_is_visible(&m, 2, 1, 1, 1, 1, nullptr), 0);
    EXPECT_EQ(partvis_part_is_visible(&m, 2, 1, 1, 2, 1, nullptr), 1);  // its group's ancestor is listed
    EXPECT_EQ(partvis_part_is_visible(&m, 3, 1, 1, 2, 1, nullptr), 0);
    // Groups: world 0 is no exemption; a group without parts counts as shown.
    EXPECT_EQ(partvis_group_is_visible(&m, 1, 1, 0, 0, 1, nullptr), 1);
    // No world is added in this test, yet the group's world 0 is compared with the entity's world
    // 4 and the group is hidden. A part of world 0 would pass.
    EXPECT_EQ(partvis_group_is_visible(&m, 1, 1, 1, 3, 1, nullptr), 0);
    group_world_set(&m, 1, 4);
    EXPECT_EQ(partvis_group_is_visible(&m, 1, 1, 1, 3, 1, nullptr), 1);
    EXPECT_EQ(partvis_group_is_visible(&m, 0, 1, 0, 0, 1, nullptr), 0);
    // Part 2 is the only part in B. A part in state 2 still shows in the 3D view when asked alone,
    // but it does not make its group count as shown.
    attr_part_visibility_set(&m, 2, 2);
    EXPECT_EQ(partvis_group_is_visible(&m, 2, 1, 0, 0, 1, nullptr), 0);  // state 2 is skipped in lists
    groups({{u"A", 0}, {u"B", 1}, {u"Empty", 0}});
    EXPECT_EQ(partvis_group_is_visible(&m, 3, 1, 0, 0, 1, nullptr), 1);
}

// The scope answers for every group what the group alone gives, on trees with cycles,
// ids that two groups share, a group of id 0, parents no group has, worlds and parts in
// every state.
struct GroupScope : GroupFix {
    GroupScope()
    {
        // Twelve parts are spread over 3 to 12 groups in each round, so some groups hold several
        // parts and others none.
        parts(12);
        layer_defaults_set(&m);
    }
};

TEST_F(GroupScope, AnswersAsEachGroupAlone)
{
    // The fixed seed gives the same sequence on every run, so a failing round can be repeated by
    // its number.
    std::mt19937 random(7);
    int answers[2] = {0, 0};
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const int n = 3 + int(random() % 10);
        std::vector<std::pair<std::u16string, int>> list;
        // The parent is a number from 0 to n, so a group can become its own parent or close a
        // longer cycle. The visibility functions must still come to an end on such trees.
        for (int g = 1; g <= n; ++g) list.push_back({u"", int(random() % (n + 1))});
        groups(list);
        for (int g = 1; g <= n; ++g) {
            switch (random() % 8) {
            case 0: group_id_set_raw(&m, g, 10 * (1 + int(random() % n))); break;  // shared id
            case 1: group_id_set_raw(&m, g, 0); break;
            case 2: group_parent_set(&m, g, 999); break;
            default: break;
            }
            group_world_set(&m, g, random() % 6 == 0 ? 4 : 0);
        }
        for (int p = 1; p <= 12; ++p) {
            // The number can be 0, which is no group, so some parts stay outside the tree.
            part_in(p, int(random() % (n + 1)));
            attr_part_visibility_set(&m, p, int(random() % 3));
        }
        for (const auto& [kind, sheet, entity] : {std::tuple{0, 0, 0}, std::tuple{5, 0, 0}}) {
            std::vector<int> alone;
            // The answers are gathered before a scope exists and serve as the reference for the
            // two checks below.
            for (int g = 1; g <= n; ++g) alone.push_back(partvis_group_is_visible(&m, g, kind, sheet, entity, 1, nullptr));
            // The scope is made after the round's groups and parts are set, and it ends before the
            // next round changes them.
            const PartvisGroupScope scope(&m, kind, sheet, entity, 1);
            // Going backwards asks in another order than the first pass, so an answer that
            // depended on the groups asked before it would show up. The plain function is asked
            // again as well, now while the scope is alive.
            for (int g = n; g >= 1; --g) {
                EXPECT_EQ(scope.answer(&m, g, kind, sheet, entity, 1), alone[size_t(g - 1)]) << g;
                EXPECT_EQ(partvis_group_is_visible(&m, g, kind, sheet, entity, 1, nullptr), alone[size_t(g - 1)]) << g;
                ++answers[alone[size_t(g - 1)]];
            }
            // Other questions are not the scope's.
            EXPECT_EQ(scope.answer(&m, 1, kind + 1, sheet, entity, 1), -1);
            // Only groups 1 to n exist, so for n + 1 the scope gives -1, neither shown nor hidden.
            EXPECT_EQ(scope.answer(&m, n + 1, kind, sheet, entity, 1), -1);
        }
    }
    // Both answers must turn up often, or the comparison could pass with one constant result. At
    // least 60 * 2 * 3 = 360 answers are counted.
    EXPECT_GT(answers[0], 50);
    EXPECT_GT(answers[1], 50);
}

TEST_F(PartVis, PickableChangeableAndSelectable)
{
    layer_changeable_set(&m, 1, 0);  // visible and pickable, not changeable
    EXPECT_EQ(partvis_part_is_pickable(&m, 1), 1);
    EXPECT_EQ(partvis_part_is_changeable(&m, 1, 0), 0);
    // The two calls differ only in the third argument: with 2 the unchangeable part can be
    // selected, with 4 it cannot.
    EXPECT_EQ(partvis_part_is_selectable(&m, 1, 2, 1, 0, 0), 1);
    EXPECT_EQ(partvis_part_is_selectable(&m, 1, 4, 1, 0, 0), 0);
    attr_part_visibility_set(&m, 2, 1);
    EXPECT_EQ(partvis_part_is_pickable(&m, 2), 0);
    EXPECT_EQ(partvis_section_part_shown(&m, 1, 0), 1);  // beyond the section count
    // The hidden part 2 comes first, so the search has to go on to part 1 to find a pickable one.
    std::vector<int32_t> ids{2, 1};
    IntList l = list_of(ids);
    EXPECT_EQ(partvis_any_part_pickable(&m, &l), 1);
    EXPECT_EQ(model_any_part_hidden(&m), 1);
}

// Follows the three states through a chain of commands, each starting from what the one before it
// left, and counts the notifications sent on the way.
TEST_F(PartVis, CommandsChangeStatesAndNotifyEveryPart)
{
    groups({{u"A", 0}});
    part_in(1, 1);
    Notes notes;
    const int32_t mask = 0xFF;
    // The same callback and Notes are subscribed once for kind 4 and once for kind 6.
    ASSERT_GE(change_observer_subscribe(&m, 4, &mask, record, &notes), 0);
    ASSERT_GE(change_observer_subscribe(&m, 6, &mask, record, &notes), 0);
    attr_part_visibility_set(&m, 3, 2);
    // Inverting swaps 0 and 1 and leaves 2 alone: {0, 0, 2} becomes {1, 1, 2}, and the second call
    // brings it back.
    partvis_invert_all(&m, 1);
    EXPECT_EQ(states(&m), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(notes.part_flags, (std::vector<int>{0x20, 0x20, 0x20}));  // state 2 too
    partvis_invert_all(&m, 1);
    EXPECT_EQ(states(&m), (std::vector<int>{0, 0, 2}));
    std::vector<int32_t> one{1};
    IntList first = list_of(one);
    partvis_hide_parts(&m, &first, 1);
    EXPECT_EQ(states(&m), (std::vector<int>{1, 0, 2}));
    // The listed part 1 goes from 1 to 0 and the unlisted part 2 from 0 to 1. Part 3 is not listed
    // either but keeps its state 2; only showing all clears that.
    partvis_show_only(&m, &first, 1);
    EXPECT_EQ(states(&m), (std::vector<int>{0, 1, 2}));
    partvis_show_all(&m, 1);
    EXPECT_EQ(states(&m), (std::vector<int>{0, 0, 0}));
    // One for each of the five commands so far: two inversions, hide, show only and show all.
    EXPECT_EQ(notes.group_lists, 5);
    // Hiding frees the processing marks of the hidden part only.
    ASSERT_EQ(partdata_wb_table_ensure(&m), 0);
    const Point3 at{1, 2, 3}, dir{0, 0, 1};
    for (int p = 2; p <= 3; ++p) ASSERT_EQ(partdata_wb_point_pair_add(&m, p, &at, &dir, 1), 1);
    std::vector<int32_t> second{2};
    IntList hide = list_of(second);
    partvis_hide_parts(&m, &hide, 0);
    EXPECT_EQ(states(&m), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(partdata_wb_mark_count(&m, 2), 0);
    EXPECT_EQ(partdata_wb_has_points(&m, 2), 0);
    EXPECT_EQ(partdata_wb_mark_count(&m, 3), 1);
    // The model holds a pointer to the local notes, so both subscriptions must end before the test
    // returns. They are named by the same kind, mask, callback and pointer as when they were made.
    change_observer_unsubscribe(&m, 4, &mask, record, &notes);
    change_observer_unsubscribe(&m, 6, &mask, record, &notes);
    IntList empty{};
    EXPECT_EQ(model_parts_select(&m, &empty), -3);
}

namespace {
int launched = 0;
// Stands in for the program launcher: it starts nothing, counts the call and returns 0, which
// file_open_document_ref passes on as success.
int fake_launcher(const char* const*, const char*)
{
    ++launched;
    return 0;
}
}  // namespace

// A part without a link of its own takes the one found by walking up from its group, within a
// limited number of steps.
TEST_F(PartVis, LinksAreFoundUpToSixtyFourGroupsUp)
{
    std::vector<std::pair<std::u16string, int>> chain;
    // Group g has group g - 1 as its parent, so the chain runs from 70 up to group 1, which has
    // none.
    for (int g = 1; g <= 70; ++g) chain.push_back({u"G", g - 1});
    groups(chain);
    part_in(1, 70);
    // The part's group is 70; 64 groups from it upward reach group 7.
    ASSERT_EQ(attrstore_add_string(&m.groups.store, 6, 124, 0, u"https://example.org/far", 0), 0);
    EXPECT_EQ(model_entity_link_get(&m, 4, 1, nullptr, nullptr), 0);
    ASSERT_EQ(attrstore_add_string(&m.groups.store, 7, 124, 0, u"https://example.org/near", 0), 0);
    ASSERT_EQ(attrstore_add_string(&m.groups.store, 7, 125, 0, u"Manual", 0), 0);
    const char16_t *target = nullptr, *caption = nullptr;
    ASSERT_EQ(model_entity_link_get(&m, 4, 1, &target, &caption), 1);
    EXPECT_EQ(std::u16string(target), u"https://example.org/near");
    EXPECT_EQ(std::u16string(caption), u"Manual");
    // Asked for group 6 itself, the walk starts there and finds the link that was out of reach
    // from the part.
    EXPECT_EQ(model_entity_link_get(&m, 6, 6, nullptr, nullptr), 1);
    EXPECT_EQ(model_entity_link_get(&m, 5, 1, nullptr, nullptr), 0);

    attr_group_action_string_set(&m, 7, u"HIDE");
    EXPECT_EQ(model_entity_has_link(&m, 4, 1), 1);
    EXPECT_EQ(model_entity_has_link(&m, 4, 2), 0);

    // The setter returns the launcher it replaces, which is put back at the end so that later
    // tests do not get the fake one.
    AppLauncherFn saved = file_launcher_set(fake_launcher);
    launched = 0;
    IntList none{};
    // The lists carry part ids, 101 for part 1 and 102 for part 2, while the link questions above
    // take part numbers.
    std::vector<int32_t> ids{102}, linked{101};
    IntList unlinked_part = list_of(ids), linked_part = list_of(linked);
    EXPECT_EQ(file_open_document_ref(&m, &none), -8003);
    EXPECT_EQ(file_open_document_ref(&m, &unlinked_part), -8010);
    EXPECT_EQ(file_open_document_ref(&m, &linked_part), 0);
    // Only the call with the linked part may reach the launcher; the empty list and the unlinked
    // part end with their error codes before it.
    EXPECT_EQ(launched, 1);
    file_launcher_set(saved);
}

TEST_F(PartVis, HandlesAndDisplayNames)
{
    // KNOB stands in the middle of the name, so a handle is known by a piece of its name and not
    // by the whole.
    attr_part_name_set(&m, 1, u"DoorKNOBleft");
    attr_part_name_set(&m, 2, u"Shelf");
    EXPECT_EQ(model_part_is_handle(&m, 1), 1);
    EXPECT_EQ(model_part_is_handle(&m, 2), 0);
    attr_part_name_set(&m, 2, u"Price $12");
    EXPECT_EQ(std::u16string(model_part_display_name(&m, 2)), u"Price 12");
    // Part 0 does not exist and gives an empty string, not null, so callers can build a string
    // from it directly.
    EXPECT_EQ(std::u16string(model_part_display_name(&m, 0)), u"");
}

namespace {

// A frame that only keeps its workspace mode, in place of the one ui2 hands down.
int fake_frame_mode = 0;
// The sheet the plot view was fitted to, and the frame's mode at that moment.
int fitted_sheet = 0, mode_when_fitted = 0;
// The lambdas capture nothing and so convert to plain function pointers, which is why their state
// is in globals. The object is static because model_frame_hooks_set is given its address.
const ModelFrameHooks fake_frame = [] {
    ModelFrameHooks h{};
    h.mode_get = [] { return fake_frame_mode; };
    h.mode_set = [](int mode) { fake_frame_mode = mode; };
    h.sheet_fit = [](ProjectModel*, int sheet) {
        fitted_sheet = sheet;
        mode_when_fitted = fake_frame_mode;
    };
    return h;
}();

}  // namespace

TEST_F(PartVis, DisplayModeSwitchesTheFrameThatIsThere)
{
    // Without a frame nothing switches; the reset still puts the menu back to the model.
    opt_menu_mode_set(&m, 7);
    model_display_mode_set(&m, 2, 0);
    EXPECT_EQ(opt_menu_mode_get(&m), 7);
    model_display_mode_reset(&m);
    EXPECT_EQ(opt_menu_mode_get(&m), 1);

    const ModelFrameHooks* saved = model_frame_hooks_set(&fake_frame);
    // The globals keep what an earlier test left in them, so they are set before the first call.
    fake_frame_mode = 1;
    fitted_sheet = mode_when_fitted = 0;
    model_display_mode_set(&m, 2, 3);
    EXPECT_EQ(fake_frame_mode, 2);
    EXPECT_EQ(opt_menu_mode_get(&m), 44);
    // The plot view is set to the sheet and fitted before the frame shows it.
    EXPECT_EQ(fitted_sheet, 3);
    EXPECT_EQ(mode_when_fitted, 1);
    // The plot stays through a reset; asking for the model view leaves it.
    model_display_mode_reset(&m);
    EXPECT_EQ(fake_frame_mode, 2);
    EXPECT_EQ(opt_menu_mode_get(&m), 44);
    model_display_mode_set(&m, 1, 0);
    EXPECT_EQ(fake_frame_mode, 1);
    EXPECT_EQ(opt_menu_mode_get(&m), 1);
    // A model view shown without redraw is put back to the plain model view.
    fake_frame_mode = 3;
    // The frame was put into mode 3 directly, past model_display_mode_set, and the reset brings it
    // to 1. Mode 2, the plot, was left alone by the same call above.
    model_display_mode_reset(&m);
    EXPECT_EQ(fake_frame_mode, 1);
    model_frame_hooks_set(saved);
}

// The document reset with refresh puts a frame that shows a model view back to the plain
// model view; a shown plot, a reset without refresh and a missing frame keep theirs.
TEST_F(PartVis, TheDocumentResetPutsTheFrameBackToTheModelView)
{
    const ModelFrameHooks* saved = model_frame_hooks_set(&fake_frame);
    // Each case gives the frame's mode and the refresh argument, then the mode and menu expected
    // afterwards. With {3, 1, 1, 1} both end at 1; with {2, 1, 2, 7} the plot and the menu stay.
    struct Case {
        int frame, refresh, frame_after, menu_after;
    } cases[] = {{3, 1, 1, 1}, {2, 1, 2, 7}, {3, 0, 3, 7}};
    for (const Case& c : cases) {
        fake_frame_mode = c.frame;
        // The menu starts at 7, a value the reset does not write, so an untouched menu can be told
        // from one set to 1.
        opt_menu_mode_set(&m, 7);
        model_reset(&m, 0, c.refresh);
        EXPECT_EQ(fake_frame_mode, c.frame_after) << c.frame << ", refresh " << c.refresh;
        EXPECT_EQ(opt_menu_mode_get(&m), c.menu_after) << c.frame << ", refresh " << c.refresh;
    }
    // Mode 0 plays the missing frame here, although the hooks are still installed.
    fake_frame_mode = 0;
    opt_menu_mode_set(&m, 7);
    model_reset(&m, 0, 1);
    EXPECT_EQ(opt_menu_mode_get(&m), 7);
    model_frame_hooks_set(saved);
}
