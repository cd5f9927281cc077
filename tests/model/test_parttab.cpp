/*
 * Exercises the part table of a ProjectModel: appending parts, their point, face and edge ranges,
 * ids, and the per-part arrays that grow beside them. Each test appends parts to a zeroed model,
 * sometimes writes table counts or cache records by hand, and then reads back through the
 * model_part and attr_part calls. Parts count from 1, and failed calls are recognised by negative
 * codes such as -8001. Tests that need exhausted memory put a FailAlloc in scope after the setup
 * that has to succeed.
 */
#include "model/parttab.h"

#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "model/change.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/geomcache.h"
#include "model/model.h"
#include "support/failalloc.h"
#include "platform/strtab.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Holds the model by value and frees it in the destructor, so the arrays are released even when an
// ASSERT leaves a test early.
struct PartTest : ::testing::Test {
    ProjectModel model{};
    ~PartTest() override { model_free_all(&model); }

    // Gives first and last point, first and last face, first and last edge, in that order. An
    // empty range has its last one below its first, so {11, 10, ...} means no points, with the
    // next one due at 11.
    std::vector<int> ranges(int i)
    {
        std::vector<int> r(6);
        model_part_point_range(&model, i, &r[0], &r[1]);
        model_part_face_range(&model, i, &r[2], &r[3]);
        model_part_edge_range(&model, i, &r[4], &r[5]);
        return r;
    }
};

// Elements of an IntList start at index 1, so the copy skips items[0].
std::vector<int> items(const IntList& l) { return std::vector<int>(l.items + 1, l.items + 1 + l.count); }

} // namespace

// Growth comes well before the table is full: the first append makes slots for parts 1 to 101, and
// the 53rd adds 101 more while 48 are still unused.
TEST_F(PartTest, SlotsGrowByAHundredAheadOfTheCount)
{
    ASSERT_EQ(model_part_append(&model, 1, 0, 1, 0), 1);
    EXPECT_EQ(model.parts.slots, 101);
    EXPECT_EQ(model_part_capacity(&model), 101);
    for (int k = 2; k <= 52; ++k) ASSERT_EQ(model_part_append(&model, 1, 0, 1, 0), k);
    EXPECT_EQ(model.parts.slots, 101);
    ASSERT_EQ(model_part_append(&model, 1, 0, 1, 0), 53);
    EXPECT_EQ(model.parts.slots, 202);
    EXPECT_EQ(model.parts.kinds.count, 202);
    // The record arrays have a bound of their own, which may lie above the slot count (255 against
    // 202). Code must not take one for the other.
    EXPECT_EQ(model.parts.normals.last, 255);  // the records every part has grow with the slots
    // Asking for a cache that already exists succeeds and leaves its size alone.
    ASSERT_EQ(model_part_cache_create(&model, PART_CACHE_NORMALS), 0);
    EXPECT_EQ(model.parts.normals.last, 255);
    EXPECT_EQ(model.parts.last_id, 53);
    EXPECT_EQ(attr_part_pid_get(&model, 53), 53);
    EXPECT_EQ(attr_part_index_of_pid(&model, 40), 40);
    // 154 is as far below 202 as 53 is below 101, so the third block of slots has to be there by
    // then.
    for (int k = 54; k <= 154; ++k) ASSERT_EQ(model_part_append(&model, 1, 0, 1, 0), k);
    ASSERT_EQ(model.parts.slots, 303);
    EXPECT_GE(model.parts.normals.last, 303);
    EXPECT_GE(model.parts.gpu.last, 303);
    EXPECT_EQ(model.parts.adjacency.items, nullptr);  // made by its first reader
}

// The table counts are set by hand, with no elements behind them, because an empty range is worked
// out from the counts alone: 10 points give first 11 and last 10, and 10 - 11 + 1 = 0 points.
TEST_F(PartTest, ANewPartGetsEmptyRangesAtTheEndsOfTheTables)
{
    model.points.count = 10;
    model.faces.count = 4;
    model.edges.count = 6;
    int i = model_part_append(&model, 0, 0, 7, 0);
    ASSERT_EQ(i, 1);
    EXPECT_EQ(ranges(1), (std::vector<int>{11, 10, 5, 4, 7, 6}));
    EXPECT_EQ(model_part_point_count(&model, 1), 0);
    EXPECT_EQ(model_part_face_count(&model, 1), 0);
    EXPECT_EQ(model_part_has_no_faces(&model, 1), 1);
    EXPECT_EQ(model_part_has_no_edges(&model, 1), 1);
    EXPECT_EQ(model_part_kind(&model, 1), 7);
    EXPECT_EQ(model.parts.last_id, 0);  // not registered
}

// After part and kind the arguments are first and last point, face and edge. A last of 0 asks for
// an empty range placed right behind the part before.
TEST_F(PartTest, SetDataWithLastZeroPlacesEmptyRangesAfterThePredecessor)
{
    for (int k = 0; k < 3; ++k) ASSERT_GE(model_part_append(&model, 0, 0, 1, 0), 1);
    // Part 2 has to be filled before part 3, whose ranges are derived from it: last point 40 gives
    // 41..40, last face 8 gives 9..8, last edge 12 gives 13..12.
    model_part_set_data(&model, 2, 1, 1, 40, 1, 8, 1, 12);
    model_part_set_data(&model, 3, 5, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(ranges(3), (std::vector<int>{41, 40, 9, 8, 13, 12}));
    EXPECT_EQ(model_part_point_count(&model, 2), 40);
    EXPECT_EQ(model_part_has_no_faces(&model, 2), 0);
    EXPECT_EQ(model_part_kind(&model, 3), 5);
    // Part 1 has no predecessor, so its empty ranges start at 1 and end at 0.
    model_part_set_data(&model, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(ranges(1), (std::vector<int>{1, 0, 1, 0, 1, 0}));
}

TEST_F(PartTest, RangeShiftsMoveRunsAndIgnoreEmptyRequests)
{
    for (int k = 0; k < 4; ++k) ASSERT_GE(model_part_append(&model, 0, 0, 1, 0), 1);
    // Ten points each: 1..10, 11..20, 21..30 and 31..40.
    for (int k = 1; k <= 4; ++k) model_part_set_data(&model, k, 1, 10 * k - 9, 10 * k, 1, 0, 1, 0);
    model_part_first_point_set(&model, 4, 0);  // none
    model_part_last_point_set(&model, 4, -1);

    // A shift by 0 and a run whose first part lies after its last both leave the table as it was.
    model_part_point_ranges_shift(&model, 2, 3, 0);
    model_part_point_ranges_shift(&model, 3, 2, 5);
    EXPECT_EQ(model_part_first_point(&model, 2), 11);

    // Parts 2 to 4 move by 5, so 11 becomes 16 and 30 becomes 35. Part 1 lies before the run and
    // keeps its 1.
    model_part_point_ranges_shift(&model, 2, 4, 5);
    EXPECT_EQ(ranges(1)[0], 1);
    EXPECT_EQ(model_part_first_point(&model, 2), 16);
    EXPECT_EQ(model_part_last_point(&model, 3), 35);
    EXPECT_EQ(model_part_first_point(&model, 4), 0);  // none stays none
    EXPECT_EQ(model_part_last_point(&model, 4), -1);

    // The opposite shift restores the old numbers exactly, 16 to 11 and 35 to 30.
    model_part_point_ranges_shift(&model, 2, 3, -5);
    EXPECT_EQ(model_part_first_point(&model, 2), 11);
    EXPECT_EQ(model_part_last_point(&model, 3), 30);
}

TEST_F(PartTest, BadIndexesReadZeroAndWriteNothing)
{
    ASSERT_EQ(model_part_append(&model, 0, 0, 3, 0), 1);
    // 102 is the first index past the 101 slots that one append makes, and 0 lies just below the
    // first part.
    for (int bad : {0, -1, 102, 5000}) {
        EXPECT_EQ(model_part_kind(&model, bad), 0);
        EXPECT_EQ(model_part_first_point(&model, bad), 0);
        EXPECT_EQ(model_part_point_count(&model, bad), 0);
        model_part_kind_set(&model, bad, 9);
        model_part_last_edge_set(&model, bad, 9);
    }
    EXPECT_EQ(model_part_has_no_faces(&model, 2), 1);  // a slot above the count
}

TEST_F(PartTest, KindCaptions)
{
    struct Case {
        int kind;
        std::u16string text;
    } cases[] = {
        {1, u"Block"},   {36, u""},    {110, u""},    {-3, u""},
        {-1, u"**"},     {-2, u"****"}, {0, u""},    {26, u"Nested"},
        {45, u"Nested"}, {107, u"Lightsource"},
    };
    char16_t out[64];
    for (const Case& c : cases) {
        part_kind_caption(c.kind, out, 64);
        EXPECT_EQ(std::u16string(out), c.text) << c.kind;
    }
    // These kinds map to consecutive string numbers, from 10852 for kind 79 up to 10865 for kind
    // 92.
    for (int kind = 79; kind <= 92; ++kind) {
        part_kind_caption(kind, out, 64);
        EXPECT_EQ(std::u16string(out), std::u16string(strtab_load(10852 + kind - 79))) << kind;
    }
    // The size counts the terminator, so room for 3 leaves two letters of the caption.
    part_kind_caption(1, out, 3);
    EXPECT_EQ(std::u16string(out), u"Bl");
}

TEST_F(PartTest, IdsAndIndexesConvertBothWays)
{
    for (int k = 0; k < 8; ++k) ASSERT_GE(model_part_append(&model, 1, 0, 1, 0), 1);
    IntList ids{}, out{};
    // Registered parts get ids equal to their indexes here. The result comes back ascending, keeps
    // the duplicate 7 and drops 999, which no part has.
    for (int id : {7, 2, 7, 999}) list_int_append(id, &ids);
    ASSERT_EQ(model_part_indexes_from_ids(&model, &ids, &out), 0);
    EXPECT_EQ(items(out), (std::vector<int>{2, 7, 7}));

    IntList indexes{};
    // This direction keeps the caller's order. 50 is dropped although a slot exists for it, since
    // only 8 parts are in use. The earlier content of the output list is replaced, not added to.
    for (int i : {3, 1, 50}) list_int_append(i, &indexes);
    ASSERT_EQ(model_part_ids_from_indexes(&model, &indexes, &out), 0);
    EXPECT_EQ(items(out), (std::vector<int>{3, 1}));

    {
        FailAlloc f(1, true);
        // Freed first so the call finds no room left from before and has to allocate, which is
        // what fails here.
        list_int_free(&out);
        EXPECT_EQ(model_part_indexes_from_ids(&model, &ids, &out), -8001);
        EXPECT_EQ(out.count, 0);
    }
    list_int_free(&ids);
    list_int_free(&indexes);
    list_int_free(&out);
}

TEST_F(PartTest, AFailedGrowthShowsOnlyWhenNoSlotIsLeft)
{
    // Stops at 51 so that the table has not yet grown past 101 slots when allocations begin to
    // fail.
    for (int k = 1; k <= 51; ++k) ASSERT_EQ(model_part_append(&model, 1, 0, 1, 0), k);
    FailAlloc f(1, true);
    // From 52 parts on every growth fails, but the slots up to 101 still take parts.
    for (int k = 52; k <= 101; ++k) ASSERT_EQ(model_part_append(&model, 0, 0, 1, 0), k);
    // Shows that a growth was really attempted and failed, and that the appends above succeeded in
    // spite of it.
    EXPECT_GT(f.failures(), 0);
    EXPECT_EQ(model.parts.slots, 101);
    // With all 101 slots taken the failure reaches the caller, and neither the part count nor the
    // slot count moves.
    EXPECT_EQ(model_part_append(&model, 1, 0, 1, 0), -8001);
    EXPECT_EQ(model_part_count(&model), 101);
    EXPECT_EQ(model.parts.slots, 101);
}

TEST_F(PartTest, AppendUnderEveryAllocationFailureLeavesAConsistentTable)
{
    // Every run builds its own model, as one that already had its arrays would not repeat the
    // first append's allocations. Either the part is there with its kind, or the count is still 0;
    // freeing must cope with both.
    fail_each_allocation([&](long) {
        ProjectModel m{};
        int i = model_part_append(&m, 1, 0, 1, 0);
        if (i > 0) {
            EXPECT_EQ(model_part_count(&m), 1);
            EXPECT_EQ(model_part_kind(&m, 1), 1);
        } else {
            EXPECT_EQ(i, -8001);
            EXPECT_EQ(model_part_count(&m), 0);
        }
        model_free_all(&m);
    });
}

TEST_F(PartTest, SlotReuseResetsAttributesAndCaches)
{
    ASSERT_EQ(model_part_append(&model, 1, 0, 1, 0), 1);
    attr_part_name_set(&model, 1, u"Door");
    attr_part_multiplier_set(&model, 1, 4.0);
    ASSERT_EQ(model_part_cache_create(&model, PART_CACHE_BOX_A), 0);
    // Both flags are raised by hand so that their clearing can be seen: resetting one slot drops
    // that part's box and also the box flag in the model's header.
    model.parts.box_a.items[1].valid = 1;
    model.header.box_valid = 1;
    model_part_slot_init(&model, 1);
    EXPECT_EQ(std::u16string(attr_part_name_get(&model, 1).text), u"");
    EXPECT_EQ(attr_part_multiplier_get(&model, 1), 1.0);
    EXPECT_EQ(attr_part_pid_get(&model, 1), 0);
    EXPECT_EQ(model.parts.box_a.items[1].valid, 0);
    EXPECT_EQ(model.header.box_valid, 0);
}

TEST_F(PartTest, OptionalArraysFollowTheSlotsOnceCreated)
{
    ASSERT_EQ(model_part_append(&model, 1, 0, 1, 0), 1);
    EXPECT_EQ(model.parts.thickness.items, nullptr);
    ASSERT_EQ(model_part_thickness_reserve(&model, model.parts.slots), 0);
    ASSERT_EQ(model_part_frames_reserve(&model, model.parts.slots), 0);
    // A marker that has to survive the reallocation when the 53rd part makes the slots grow.
    model.parts.thickness.items[1].main_face = 9;
    for (int k = 2; k <= 60; ++k) ASSERT_EQ(model_part_append(&model, 1, 0, 1, 0), k);
    EXPECT_GE(model.parts.thickness.last, model.parts.slots);
    EXPECT_GE(model.parts.frames.last, model.parts.slots);
    EXPECT_EQ(model.parts.thickness.items[1].main_face, 9);
    // An optional array that nobody reserved stays absent through the same growth.
    EXPECT_EQ(model.parts.size_analysis.items, nullptr);
    EXPECT_EQ(model_part_size_record(&model, 0)->valid, 0);
    // The size record is read from the frames array, so a flag set there shows through
    // model_part_size_record.
    model.parts.frames.items[2].valid = 1;
    EXPECT_EQ(model_part_size_record(&model, 2)->valid, 1);
    model_part_size_record_invalidate(&model, 2);
    EXPECT_EQ(model_part_size_record(&model, 2)->valid, 0);
}

// The size record's four points move together; nothing without the table or for part 0.
// The face-area cache is on exactly while the thickness records exist.
TEST_F(PartTest, SizeRecordShiftAndFaceAreaCache)
{
    ASSERT_EQ(model_part_append(&model, 1, 0, 1, 0), 1);
    part_size_record_shift(&model, 1, 1, 2, 3);  // no table: nothing, no crash
    EXPECT_EQ(model_face_area_cache_on(&model), 0);
    ASSERT_EQ(model_part_thickness_reserve(&model, model.parts.slots), 0);
    EXPECT_EQ(model_face_area_cache_on(&model), 1);

    ASSERT_EQ(model_part_frames_reserve(&model, model.parts.slots), 0);
    PartFrame& f = model.parts.frames.items[1];
    // Only two of the four points are set. The others start at zero and so end up equal to the
    // shift itself, {1, 2, 3}.
    f.origin = {1, 1, 1};
    f.third_end = {0, 0, -5};
    part_size_record_shift(&model, 1, 1, 2, 3);
    part_size_record_shift(&model, 0, 100, 100, 100);
    // Copied after both calls, so the values also show that the shift of part 0 did not touch part
    // 1.
    const Point3 moved[] = {f.origin, f.first_end, f.second_end, f.third_end};
    const Point3 expect[] = {{2, 3, 4}, {1, 2, 3}, {1, 2, 3}, {1, 2, -2}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(moved[k].x, expect[k].x) << k;
        EXPECT_EQ(moved[k].y, expect[k].y) << k;
        EXPECT_EQ(moved[k].z, expect[k].z) << k;
    }
    EXPECT_EQ(model.parts.frames.items[0].origin.x, 0);
}

// Two parts: edges 1..2 and faces 1..2 of part 1, edges 3..5 and faces 3..4 of part 2.
// The pen-20 queries and the face id search look only inside the part asked for.
TEST_F(PartTest, PenTwentyEdgesAndFaceIdsAreFoundInsideTheirPart)
{
    for (int e = 1; e <= 5; ++e) ASSERT_EQ(model_edge_append_empty(&model, 0, 0), 0);
    for (int f = 1; f <= 4; ++f) ASSERT_EQ(model_face_append(&model, 3, nullptr), 0);
    ASSERT_EQ(model_part_append_with_data(&model, 0, 0, 1, 0, 0, 1, 2, 1, 2), 1);
    ASSERT_EQ(model_part_append_with_data(&model, 0, 0, 1, 0, 0, 3, 4, 3, 5), 2);
    // Edge 5 borders both faces of part 2, and edge 3 lies on face 3 as well.
    const int faces[5][3] = {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}, {5, 3, 4}};  // edge, f1, f2
    for (const auto& e : faces) model_edge_faces_set(&model, 0, e[0], e[1], e[2]);
    for (int e : {1, 4, 5}) model_edge_pen_linetype_set(&model, 0, e, 20, 1);
    // Edge 3 is the near miss: first in part 2 and on face 3, but in pen 21. The searches have to
    // pass over it and give 4 for the part and 5 for the face.
    model_edge_pen_linetype_set(&model, 0, 3, 21, 1);
    ASSERT_GE(model_face_ids_ensure(&model), 0);
    // Faces 1 and 3 share id 9, so the answer depends on the part asked for.
    model_face_id_set(&model, 0, 1, 9);
    model_face_id_set(&model, 0, 3, 9);

    const struct {
        const char* what;
        int part, face, found, edge;
    } rows[] = {{"first of part 2", 2, 0, 1, 4},     {"of face 3", 2, 3, 1, 5},        {"of face 1, in part 1", 2, 1, 0, 0},
                {"first of part 1", 1, 0, 1, 1},     {"no such part", 3, 0, 0, 0},     {"of face 2", 1, 2, 0, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Starts at -1 so the rows that find nothing prove that 0 was written to it.
        int out = -1;
        const int found = r.face ? model_part_pen20_edge_of_face(&model, r.part, r.face, &out)
                                 : model_part_first_pen20_edge(&model, r.part, &out);
        EXPECT_EQ(found, r.found);
        EXPECT_EQ(out, r.edge);
    }
    EXPECT_EQ(model_face_index_of_id(&model, 2, 9), 3);
    // Part 0 searches the whole model, where face 1 is the first with id 9.
    EXPECT_EQ(model_face_index_of_id(&model, 0, 9), 1);
    EXPECT_EQ(model_face_index_of_id(&model, 1, 7), 0);
}

namespace {

// Global because the observer is a plain function. It keeps its content between cases, so it is
// cleared before each append under test.
std::vector<std::pair<int, int32_t>> g_part_notes;  // (part, flags) per observer call

// One call may name several parts; each is recorded with the flags of that call.
void note_part(ProjectModel*, int, const IntList* indexes, int32_t* flags, void*)
{
    for (int k = 1; k <= indexes->count; ++k) g_part_notes.push_back({indexes->items[k], *flags});
}

}  // namespace

// A registered append marks the part for the workshop, takes the default material when
// both the caller and the option ask for it, and reports the part as created with a
// material; an unregistered append does none of that.
TEST_F(PartTest, RegisteredAppendSetsWorkshopFlagDefaultMaterialAndNotifies)
{
    struct Case {
        int register_part, with_default, option;
        int workshop;  // 1: the flags column is made and holds 1
        const char16_t* material;
        bool notified;
    };
    const Case cases[] = {
        {1, 1, 1, 1, u"Oak", true}, {1, 0, 1, 1, u"", true}, {1, 1, 0, 1, u"", true}, {0, 1, 1, 0, u"", false},
    };
    int32_t mask = -1;
    // Subscribed once, before the loop, so the subscription has to outlast the replacement of the
    // model's content in each case.
    ASSERT_EQ(change_observer_subscribe(&model, 4, &mask, note_part, nullptr), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "register " << c.register_part << " with default " << c.with_default
                                        << " option " << c.option);
        // Freed before the assignment, which would otherwise overwrite the pointers to the
        // previous case's arrays.
        model_free_all(&model);
        model = ProjectModel{};
        model.options.default_material_flag = c.option;
        // copy writes three characters and no terminator; the zeroed model supplies it.
        std::u16string(u"Oak").copy(model.options.default_material_name, 3);
        // A part before the tested one: the flags and the notification are the new part's.
        ASSERT_EQ(model_part_append(&model, 0, 0, 1, 0), 1);
        g_part_notes.clear();
        ASSERT_EQ(model_part_append(&model, c.register_part, c.with_default, 1, 0), 2);
        // The flags column is made by the registered append (a missing one reads 1).
        EXPECT_EQ(model.part_props.workshop.items != nullptr, c.workshop == 1);
        EXPECT_EQ(attr_part_workshop_flags_get(&model, 2), 1);
        EXPECT_EQ(std::u16string(attr_part_material_name_get(&model, 2)), c.material);
        EXPECT_EQ(std::u16string(attr_part_material_name_get(&model, 1)), u"");
        // The whole list is compared, so a second notification for the part would fail the case
        // too.
        if (c.notified)
            EXPECT_EQ(g_part_notes, (std::vector<std::pair<int, int32_t>>{{2, 0x200001}}));
        else
            EXPECT_TRUE(g_part_notes.empty());
    }
    change_observer_unsubscribe(&model, 4, &mask, note_part, nullptr);
}
