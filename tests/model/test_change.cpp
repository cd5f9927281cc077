/*
 * Checks what a change notification sets off in a model: an entry in the set of changed parts,
 * calls to subscribed observers, and resets of derived data. The fixture builds four parts; the
 * tests send notifications for a part, a list or the project, then read the set, the calls an
 * observer kept, or the resets reported to a hook. Neither the hook nor the freeing of observers
 * takes a model, so both are put back after use. The later tests follow resets down to real data:
 * auxiliary records, user references, hatch records and dimension caches.
 */
#include "model/change.h"

#include "appearance/hatchface.h"
#include "core/list.h"
#include "geomfix.h"
#include "groupfix.h"
#include "annotation/dimdraw.h"
#include "annotation/dimref.h"
#include "annotation/dimtab.h"
#include "model/userref.h"
#include "model/derived.h"
#include "model/modelarr.h"
#include "core/str.h"

#include <gtest/gtest.h>

#include "support/failalloc.h"

#include <vector>

namespace {

struct Seen {
    std::vector<int32_t> flags;
    std::vector<std::vector<int>> lists;
};

// Lists count from 1 and items[0] is unused, so the copy starts at items + 1. A null list is kept
// as an empty one, which leaves flags and lists the same length, one element per call.
void record(ProjectModel*, int, const IntList* indexes, int32_t* flags, void* user)
{
    auto* s = static_cast<Seen*>(user);
    s->flags.push_back(*flags);
    s->lists.push_back(indexes ? std::vector<int>(indexes->items + 1, indexes->items + 1 + indexes->count)
                               : std::vector<int>{});
}

struct ChangeTest : ::testing::Test {
    ProjectModel m{};
    ChangeTest()
    {
        fix_build(&m, std::vector<FixPart>(4, FixPart{1, {}, {}}));
        // Ids 101 to 104 differ from the indexes 1 to 4, so a test can tell which of the two was
        // stored.
        for (int p = 1; p <= 4; ++p) attr_part_pid_set(&m, p, 100 + p);
        change_set_resize(&m.part_changes, 10);
    }
    ~ChangeTest() override
    {
        // Registrations hold the address of Seen objects local to a test body, which are gone by
        // now. They are dropped here so that no later test notifies through them.
        change_observers_free();
        model_free_all(&m);
    }
    std::vector<std::pair<int, int>> entries()
    {
        std::vector<std::pair<int, int>> e;
        for (int i = 1; i <= m.part_changes.count; ++i) e.push_back({m.part_changes.ids[i], m.part_changes.flags[i]});
        return e;
    }
};

// The hook has no user pointer, so the spy writes to this shared vector; a test clears it before
// the calls it wants to look at.
std::vector<ChangeReset> resets;
void spy(ProjectModel*, int, ChangeReset which, int32_t) { resets.push_back(which); }

}  // namespace

TEST_F(ChangeTest, ChangeSetEntries)
{
    change_part_notify(&m, 1, CHANGE_CREATED, 0, 0);
    change_part_notify(&m, 1, CHANGE_DELETED, 0, 0);
    EXPECT_TRUE(entries().empty());  // created then deleted: nothing left
    change_part_notify(&m, 2, CHANGE_GEOMETRY, 0, 0);
    change_part_notify(&m, 2, CHANGE_DELETED, 0, 0);
    change_part_notify(&m, 3, CHANGE_UNRECORDED, 0, 0);
    // Both calls for part 2 end in one entry, under its id 102 and with flags 2. The unrecorded
    // change of part 3 adds nothing.
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{102, 2}}));
    attr_part_pid_set(&m, 4, 0);
    change_part_notify(&m, 4, CHANGE_NAME, 0, 0);
    EXPECT_EQ(m.part_changes.count, 1);  // a part without id never enters
}

TEST_F(ChangeTest, ObserversMasksAndLists)
{
    Seen seen;
    const int32_t all = 0xFF;
    ASSERT_EQ(change_observer_subscribe(&m, 4, &all, record, &seen), 0);
    // A change mask of 0 stands for the default one. The observer receives it cut down to its own
    // mask: 0x3F00FC & 0xFF = 0xFC.
    change_part_notify(&m, 1, 0, 0, 0);
    EXPECT_EQ(seen.flags, (std::vector<int32_t>{0xFC}));  // the default mask 0x3F00FC
    const int32_t one = 1, two = 2;
    Seen twice;
    EXPECT_EQ(change_observer_subscribe(&m, 6, &one, record, &twice), 0);
    // The same callback and user under a second mask return 1 instead of 0. Taking one mask away
    // returns 1 while the other is still held, and 0 once both are gone.
    EXPECT_EQ(change_observer_subscribe(&m, 6, &two, record, &twice), 1);
    EXPECT_EQ(change_observer_unsubscribe(&m, 6, &one, record, &twice), 1);
    EXPECT_EQ(change_observer_unsubscribe(&m, 6, &two, record, &twice), 0);
    std::vector<Seen> many(40);
    // Registered without a model, these are still reached by a notification on m. Each has its own
    // user pointer, so each subscription returns 0.
    for (Seen& s : many) ASSERT_EQ(change_observer_subscribe(nullptr, 17, &all, record, &s), 0);
    change_ngo_notify(&m, 1, 16);
    EXPECT_EQ(many[39].flags, (std::vector<int32_t>{16}));
    // items[0] is the unused slot; the list proper is 3, -3, 3, 5.
    std::vector<int32_t> items{0, 3, -3, 3, 5};
    IntList list{4, 4, items.data()};
    resets.clear();
    ChangeResetHook saved = change_reset_hook_set(spy);
    change_parts_notify(&m, &list, CHANGE_NAME, 1);
    change_reset_hook_set(saved);
    EXPECT_EQ(std::count(resets.begin(), resets.end(), RESET_PARTS_LISTS), 1);  // part 3 once; 5 is no part
    // Observers get the list as it was passed, with the repeat, the negative index and the 5 that
    // is no part. Only the resets are filtered.
    EXPECT_EQ(seen.lists.back(), (std::vector<int>{3, -3, 3, 5}));

    // An empty list reaches no one, except the observers of the project.
    const size_t calls = seen.flags.size();
    IntList none{};
    change_parts_notify(&m, &none, CHANGE_NAME, 1);
    // A null list counts as empty here: the observer of kind 4 is not called, although its mask
    // matches.
    change_observers_notify(&m, 4, nullptr, &all);
    EXPECT_EQ(seen.flags.size(), calls);
    Seen project;
    ASSERT_EQ(change_observer_subscribe(&m, 18, &all, record, &project), 0);
    change_project_notify(&m, 64);
    EXPECT_EQ(project.flags, (std::vector<int32_t>{64}));
    EXPECT_EQ(project.lists, (std::vector<std::vector<int>>{{}}));
}

// An observer list grows as the model's arrays do: 32 registrations, then 64, so that
// 40 observers of one kind take two blocks, and the last one holds 64 of them.
TEST_F(ChangeTest, ObserverListsGrowByTheModelArrayRule)
{
    const int32_t all = 0xFF;
    std::vector<Seen> many(40);
    {
        // The scope ends before the notification, so only the requests of the subscriptions are
        // counted. A registration takes 32 bytes, which makes blocks of 32 * 32 = 1024 and 64 * 32
        // = 2048 bytes.
        FailAlloc count;
        for (Seen& s : many) ASSERT_EQ(change_observer_subscribe(nullptr, 41, &all, record, &s), 0);
        EXPECT_EQ(count.requests(), (std::vector<size_t>{32 * 32, 64 * 32}));
    }
    std::vector<int32_t> items{0, 7};
    IntList list{1, 1, items.data()};
    change_observers_notify(&m, 41, &list, &all);
    // The first observer was registered before the list grew and the last one after it; both being
    // called shows that growing kept the earlier registrations.
    EXPECT_EQ(many[0].flags, (std::vector<int32_t>{0xFF}));
    EXPECT_EQ(many[39].flags, (std::vector<int32_t>{0xFF}));
    for (Seen& s : many) change_observer_unsubscribe(nullptr, 41, &all, record, &s);
}

TEST_F(ChangeTest, EachBitRunsItsResets)
{
    // A row lists resets that its flags must cause and resets they must not. A reset in neither
    // list is left open, so a row does not describe the full set.
    struct Row {
        int32_t flags;
        std::vector<ChangeReset> must;
        std::vector<ChangeReset> never;
    } rows[] = {
        {CHANGE_GEOMETRY, {RESET_BOXES, RESET_NORMALS, RESET_BOX_TREES, RESET_DERIVED, RESET_SIZE, RESET_VIEWS, RESET_DIMENSIONS}, {RESET_TRIANGLES}},
        {CHANGE_DELETED, {RESET_BOX_TREES, RESET_VIEWS}, {RESET_BOXES}},
        {CHANGE_FACES, {RESET_HATCH_RECORDS, RESET_THICKNESS, RESET_NORMALS, RESET_SIZE, RESET_EDGE_DATA}, {RESET_BOXES}},
        {0x70000, {RESET_SIZE, RESET_TRIANGLES, RESET_BOXES}, {}},
        {CHANGE_TRIANGULATION, {RESET_TRIANGLES, RESET_SIZE}, {RESET_BOXES}},
        {CHANGE_RECORD, {RESET_AUX_RECORD}, {RESET_VIEWS}},
        {CHANGE_ALBUM, {RESET_VIEWS, RESET_DIMENSIONS}, {RESET_BOXES}},
        {0x170000, {RESET_EDGE_DATA}, {}},
        {CHANGE_NAME, {RESET_GPU, RESET_PARTS_LISTS}, {RESET_VIEWS, RESET_EDGE_DATA}},
    };
    ChangeResetHook saved = change_reset_hook_set(spy);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flags);
        resets.clear();
        change_part_invalidate(&m, 1, r.flags, 0, 0);
        for (ChangeReset x : r.must) EXPECT_NE(std::find(resets.begin(), resets.end(), x), resets.end()) << x;
        for (ChangeReset x : r.never) EXPECT_EQ(std::find(resets.begin(), resets.end(), x), resets.end()) << x;
    }
    resets.clear();
    // The CHANGE_NAME row above demands RESET_GPU with a last argument of 0; with 1 the same flags
    // must leave it out.
    change_part_invalidate(&m, 1, CHANGE_NAME, 0, 1);  // no GPU update asked
    EXPECT_EQ(std::find(resets.begin(), resets.end(), RESET_GPU), resets.end());
    change_reset_hook_set(saved);
}

TEST_F(ChangeTest, ARecordChangeFreesThePartsAuxiliaryRecord)
{
    // Part indexes start at 1, so four parts need five slots.
    ASSERT_GE(model_array_resize(m.parts.aux, 5, model_array_resize_rec32), 0);
    for (int p = 1; p <= 3; ++p) ASSERT_EQ(str_set_dup(&m.parts.aux.items[p].texts[1], u"note"), 0);
    change_part_notify(&m, 2, CHANGE_RECORD, 0, 0);
    EXPECT_EQ(m.parts.aux.items[2].texts[1], nullptr);
    EXPECT_NE(m.parts.aux.items[1].texts[1], nullptr);
    EXPECT_NE(m.parts.aux.items[3].texts[1], nullptr);
    // The counterpart: a name change does not carry the record bit, so the text of part 3
    // survives.
    change_part_notify(&m, 3, CHANGE_NAME, 0, 0);
    EXPECT_NE(m.parts.aux.items[3].texts[1], nullptr);
}

TEST_F(ChangeTest, UserReferencesGoOnlyWithTheDeletedPart)
{
    // The reference names its part by id 101, and the lookup gives back index 1. It is stored as
    // "Door" and found as "DOOR", so case does not matter.
    ASSERT_EQ(model_userref_set(&m, 4, 101, 0, u"Door", 1), 0);
    int kind, index, owner, matched;
    change_part_notify(&m, 1, CHANGE_VISIBILITY, 0, 0);
    change_part_notify(&m, 1, CHANGE_DISPLAY, 0, 0);
    EXPECT_EQ(model_userref_find(&m, u"DOOR", &kind, &index, &owner, &matched), 0);
    EXPECT_EQ(index, 1);
    change_part_notify(&m, 1, CHANGE_DELETED, 0, 0);
    EXPECT_EQ(model_userref_find(&m, u"DOOR", &kind, &index, &owner, &matched), -8010);
}

// A change of a part's faces forgets the reference edge cached in its faces' hatch
// records; the hatching itself and the faces of other parts keep theirs.
TEST(ChangeFaces, FaceChangesClearTheCachedReferenceEdges)
{
    ProjectModel m{};
    // Point numbers run through the whole model, hence 4, 5, 6 in the second part. Faces do too: 1
    // and 2 belong to the first part, 3 to the second.
    fix_build(&m, {FixPart{3, {{1, 2, 3}, {1, 3, 2}}, {}}, FixPart{3, {{4, 5, 6}}, {}}});
    for (int f = 1; f <= 3; ++f) {
        hatch_face_def_set(&m, f, 7);
        hatch_face_ref_edge_set(&m, f, 10 + f);
    }
    // The reference edges are now 11, 12 and 13. A name change comes first to show that they are
    // not dropped by just any notification.
    change_part_notify(&m, 1, CHANGE_NAME, 0, 0);
    EXPECT_EQ(hatch_face_ref_edge_get(&m, 1), 11);
    change_part_notify(&m, 1, CHANGE_FACES, 0, 0);
    EXPECT_EQ(hatch_face_ref_edge_get(&m, 1), 0);
    EXPECT_EQ(hatch_face_ref_edge_get(&m, 2), 0);
    EXPECT_EQ(hatch_face_ref_edge_get(&m, 3), 13);
    EXPECT_EQ(hatch_face_def_get(&m, 2), 7);
    change_part_notify(&m, 2, 0, 0, 0);  // the default mask holds the face bit
    EXPECT_EQ(hatch_face_ref_edge_get(&m, 3), 0);
    model_free_all(&m);
}

namespace {
struct ChangeGroups : GroupFix {};
}  // namespace

TEST_F(ChangeGroups, AForwardWalkUpdatesEachGroupsDimensions)
{
    parts(2);
    groups({{u"A", 0}, {u"B", 0}, {u"C", 0}});
    // Dimension g measures from a reference point of group g.
    for (int g = 1; g <= 3; ++g) {
        const int d = dim_append(&m, 0);
        ASSERT_EQ(d, g);
        DimRecord* r = dim_record_get(&m, 0, d);
        ASSERT_NE(r, nullptr);
        r->refs[0].kind = REF_GROUP_POINT;
        r->refs[0].id = 1;
        r->refs[0].owner_id = 10 * g;
        // The 1 is a marker: it reads 0 once the notification has reset the cache of this
        // dimension.
        dim_draw_cache_first_set(&m, d, 0, 1);
    }
    IntList changed{};
    // Group 3 is listed before group 2, so the result must not depend on ascending order. Group 1
    // is left out, and its dimension keeps the marker.
    list_int_append(3, &changed);
    list_int_append(2, &changed);
    change_groups_notify(&m, &changed, CHANGE_VISIBILITY);
    list_int_free(&changed);
    EXPECT_EQ(dim_draw_cache_first_get(&m, 1, 0), 1);
    EXPECT_EQ(dim_draw_cache_first_get(&m, 2, 0), 0);
    EXPECT_EQ(dim_draw_cache_first_get(&m, 3, 0), 0);
}
