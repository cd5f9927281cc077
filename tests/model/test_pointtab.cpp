/*
 * Exercises the point table of a model: coordinates, ids and links held in parallel columns and
 * addressed either globally (part 0) or within a part, counting from 1. Most tests build the same
 * three parts, change the table through one call and then read it back through the getters, so a
 * shift that misses a column or a part range shows up as a wrong x. The id and link columns are
 * separate from the coordinates and have to be created before they can hold values.
 */
#include "model/pointtab.h"

#include "model/model.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Frees the model in the destructor, so the tables are released even when an ASSERT leaves a test
// early. A second model made inside a test is not covered and has to be freed there.
struct PointTest : ::testing::Test {
    ProjectModel model{};
    ~PointTest() override { model_free_all(&model); }

    // Parts 1..3 with 2, 3 and 4 points at x = 1, 2, ... in global order.
    void three_parts()
    {
        // The parts get global points 1-2, 3-5 and 6-9. The count is read before the append, so
        // each x equals the global index the point starts with, and a moved point can later be
        // recognised by its x.
        for (int part = 1, n = 2; part <= 3; ++part, ++n) {
            ASSERT_EQ(model_part_append(&model, 1, 0, 1, 0), part);
            for (int k = 0; k < n; ++k) ASSERT_GE(model_part_point_append(&model, part, model.points.count + 1.0, 0, 0, 0), 1);
        }
    }

    double x(int i)
    {
        double p[3];
        model_point_get(&model, 0, i, p);
        return p[0];
    }
};

} // namespace

TEST_F(PointTest, NonFiniteCoordinatesNeverLeaveTheTable)
{
    ASSERT_EQ(model_part_point_append(&model, 0, 1, 2, 3, 0), 1);
    double* raw = model_point_ptr(&model, 1);
    // Writing through the raw pointer goes round the setter, so the 0 read back below must come
    // from the getter's own check.
    raw[0] = std::numeric_limits<double>::quiet_NaN();
    double p[3];
    model_point_get(&model, 0, 1, p);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 2.0);

    model_point_set(&model, 0, 1, 5, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(raw = model_point_ptr(&model, 1), raw);
    EXPECT_EQ(raw[0], 5.0);
    EXPECT_EQ(raw[1], 0.0);
    EXPECT_EQ(raw[2], 0.0);
}

TEST_F(PointTest, PartAddressingUsesTheMagnitudeOfTheIndex)
{
    three_parts();
    EXPECT_EQ(model_part_point_count(&model, 3), 4);
    double p[3];
    model_point_get(&model, 3, -2, p);
    EXPECT_EQ(p[0], 7.0);  // the second point of part 3 is global point 7
    model_point_get(&model, 0, -7, p);
    EXPECT_EQ(p[0], 7.0);
    // Index 0 and an index past the end read as 0 instead of reaching outside the column.
    model_point_get(&model, 0, 0, p);
    EXPECT_EQ(p[0], 0.0);
    model_point_get(&model, 0, 100, p);
    EXPECT_EQ(p[0], 0.0);
    // Part 2 starts at global point 3, so its third point is 3 + 3 - 1 = 5.
    model_point_set(&model, 2, 3, 42, 0, 0);
    EXPECT_EQ(x(5), 42.0);
}

TEST_F(PointTest, AppendingInsideAPartMovesLaterParts)
{
    three_parts();
    // The new point takes global index 3, right after part 1's old end; old points 3..9 move to
    // 4..10 and the ranges of parts 2 and 3 move with them.
    ASSERT_EQ(model_part_point_append(&model, 1, 99, 0, 0, 0), 3);
    EXPECT_EQ(model_part_last_point(&model, 1), 3);
    EXPECT_EQ(model_part_first_point(&model, 2), 4);
    EXPECT_EQ(model_part_last_point(&model, 3), 10);
    EXPECT_EQ(x(3), 99.0);
    EXPECT_EQ(x(4), 3.0);
    EXPECT_EQ(x(10), 9.0);
}

TEST_F(PointTest, AppendToNoPartGrowsOnlyWhenShort)
{
    model.points.count = 10;
    // With 4 free slots the append grows the table by 100 slots first; with 6 free, as in the next
    // block, it leaves the slots alone.
    model.points.slots = 14;
    ASSERT_EQ(model_point_table_init(&model), 0);
    ASSERT_EQ(model_part_point_append(&model, 0, 1, 1, 1, 0), 11);
    EXPECT_EQ(model.points.slots, 114);
    model_point_tables_free(&model);

    model.points.count = 10;
    model.points.slots = 16;
    ASSERT_EQ(model_point_table_init(&model), 0);
    ASSERT_EQ(model_part_point_append(&model, 0, 1, 1, 1, 0), 11);
    EXPECT_EQ(model.points.slots, 16);

    model_point_tables_free(&model);

    // A full leaf of coordinates: growing needs a new block, which is refused.
    model.points.count = 2725;
    // 5 free slots still count as short, so this append tries to grow. When the allocation fails,
    // count and slots must both keep their old values, or the table would claim points it has no
    // room for.
    model.points.slots = 2730;
    ASSERT_EQ(model_point_table_init(&model), 0);
    FailAlloc f(1, true);
    EXPECT_EQ(model_part_point_append(&model, 0, 1, 1, 1, 0), -1);
    EXPECT_EQ(model.points.count, 2725);
    EXPECT_EQ(model.points.slots, 2730);
}

TEST_F(PointTest, IdEnsureHandsOutTheNextIdOnce)
{
    three_parts();
    model.points.last_id = 41;
    EXPECT_EQ(model_point_ids_exist(&model), 0);
    EXPECT_EQ(model_point_id_ensure(&model, 0, 4), 42);
    EXPECT_EQ(model.points.last_id, 42);
    EXPECT_EQ(model_point_id_ensure(&model, 0, 4), 42);
    EXPECT_EQ(model.points.last_id, 42);
    int part = 0;
    EXPECT_EQ(model_point_from_id(&model, 42, &part), 4);
    EXPECT_EQ(part, 2);
    // Point 4 belongs to part 2, so a search limited to part 3 does not find its id.
    EXPECT_EQ(model_point_index_of_id(&model, 3, 42), 0);
    EXPECT_EQ(model_point_from_id(&model, 0, &part), 0);
}

TEST_F(PointTest, IdsOutsideEveryPartAreNotFound)
{
    three_parts();
    // An append to part 0 puts the point after the last part, at global index 10, where no part
    // range covers it. The id lookup then reports 0 and also overwrites the part output with 0.
    ASSERT_EQ(model_part_point_append(&model, 0, 0, 0, 0, 0), 10);
    ASSERT_EQ(model_point_id_ensure(&model, 0, 10), 1);
    int part = -1;
    EXPECT_EQ(model_point_from_id(&model, 1, &part), 0);
    EXPECT_EQ(part, 0);
}

TEST_F(PointTest, IdCounterSyncComparesUnsigned)
{
    three_parts();
    ASSERT_EQ(model_point_ids_ensure(&model), 0);
    model_point_id_set(&model, 0, 2, 17);
    // Read as unsigned, -5 is 4294967291 and so beats 17; a signed maximum would leave the counter
    // too low.
    model_point_id_set(&model, 0, 3, -5);
    EXPECT_EQ(model_point_id_counter_sync(&model), -5);
}

// Loading ids raises the counter from the flat ids: it must end where a pass over the
// column would.
TEST_F(PointTest, IdsLoadedRaiseTheCounterAsTheSyncDoes)
{
    three_parts();
    struct Case {
        int32_t before;
        std::vector<int32_t> ids;
        int32_t after;
    };
    const Case cases[] = {
        {0, {3, 17, 0, 5, 1, 2, 4, 6, 7}, 17},
        {40, {3, 17, 0, 5, 1, 2, 4, 6, 7}, 40},
        {40, {3, 17, 0, -5, 1, 2, 4, 6, 7}, -5},  // compared unsigned
    };
    for (const Case& c : cases) {
        model.points.last_id = c.before;
        ASSERT_EQ(model_point_ids_load(&model, 9, c.ids.data()), 0);
        EXPECT_EQ(model.points.last_id, c.after);
        // A full pass after the load must find nothing left to raise, in the cases where the old
        // counter was already higher too.
        EXPECT_EQ(model_point_id_counter_sync(&model), c.after);
        for (int i = 1; i <= 9; ++i) EXPECT_EQ(model_point_id(&model, 0, i), c.ids[size_t(i - 1)]) << i;
    }
}

TEST_F(PointTest, ShrinkingTheCountClearsTheDroppedPoints)
{
    three_parts();
    ASSERT_EQ(model_point_ids_ensure(&model), 0);
    ASSERT_EQ(model_point_links_create(&model), 0);
    for (int i = 1; i <= 9; ++i) {
        model_point_id_set(&model, 0, i, 100 + i);
        PointLinks l{{{4, i}, {6, i}}};
        model_point_links_set(&model, 0, i, &l);
    }
    // Points 6..9 are dropped but their slots stay readable, so stale coordinates, ids or links
    // would still show there unless the call clears every column.
    model_point_count_set(&model, 5);
    EXPECT_EQ(model_point_count(&model), 5);
    EXPECT_EQ(x(5), 5.0);
    EXPECT_EQ(model_point_id(&model, 0, 5), 105);
    for (int i = 6; i <= 9; ++i) {
        EXPECT_EQ(model_point_ptr(&model, i)[0], 0.0);
        EXPECT_EQ(model_point_id(&model, 0, i), 0);
        EXPECT_EQ(model_point_link_kind(&model, 0, i, 0), 0);
        EXPECT_EQ(model_point_link_id(&model, 0, i, 1), 0);
    }
}

TEST_F(PointTest, LinksNeedTheirSequenceAndAValidSlot)
{
    three_parts();
    // Without the link columns the write is dropped silently; it neither fails nor creates them.
    model_point_link_kind_set(&model, 0, 2, 0, 4);
    EXPECT_EQ(model_point_link_kind(&model, 0, 2, 0), 0);
    ASSERT_EQ(model_point_links_create(&model), 0);
    model_point_link_kind_set(&model, 0, 2, 1, 4);
    model_point_link_id_set(&model, 0, 2, 1, 77);
    // A point has two link slots, 0 and 1, so the write to slot 2 has no effect and reads back as
    // 0.
    model_point_link_id_set(&model, 0, 2, 2, 99);
    EXPECT_EQ(model_point_link_kind(&model, 0, 2, 1), 4);
    EXPECT_EQ(model_point_link_id(&model, 0, 2, 1), 77);
    EXPECT_EQ(model_point_link_id(&model, 0, 2, 2), 0);
}

TEST_F(PointTest, RangeInsertAndRemoveKeepTheSequenceLengths)
{
    three_parts();
    const int elements = model.points.coords.count;
    // The two new points fit into spare slots: old point 3 moves to 5, points 3 and 4 become zero,
    // and the column keeps its element count.
    model_point_range_insert(&model, 3, 2);
    EXPECT_EQ(model.points.count, 11);
    EXPECT_EQ(model.points.coords.count, elements);
    EXPECT_EQ(x(3), 0.0);
    EXPECT_EQ(x(5), 3.0);
    model_point_range_remove(&model, 3, 2);
    EXPECT_EQ(model.points.count, 9);
    EXPECT_EQ(x(3), 3.0);
}

TEST_F(PointTest, CopyFromAnotherModel)
{
    three_parts();
    ProjectModel other{};
    ASSERT_EQ(model_part_point_append(&other, 0, 7, 8, 9, 0), 1);
    ASSERT_EQ(model_point_id_ensure(&other, 0, 1), 1);
    ASSERT_EQ(model_point_links_create(&other), 0);
    model_point_link_kind_set(&other, 0, 1, 0, 28);
    ASSERT_EQ(model_point_ids_ensure(&model), 0);
    ASSERT_EQ(model_point_links_create(&model), 0);

    // The first flag decides whether id and links come along: with 1 they are copied unchanged,
    // with 0 the target ends up with zeros. The last flag, when 1, keeps the target's own
    // coordinates, so x(4) stays 4.
    model_point_copy_from(&model, 2, &other, 1, 1, 0);
    EXPECT_EQ(x(2), 7.0);
    EXPECT_EQ(model_point_id(&model, 0, 2), 1);
    EXPECT_EQ(model_point_link_kind(&model, 0, 2, 0), 28);
    model_point_copy_from(&model, 3, &other, 1, 0, 0);
    EXPECT_EQ(model_point_id(&model, 0, 3), 0);
    EXPECT_EQ(model_point_link_kind(&model, 0, 3, 0), 0);
    model_point_copy_from(&model, 4, &other, 1, 1, 1);
    EXPECT_EQ(x(4), 4.0);
    model_free_all(&other);
}

TEST_F(PointTest, VisitCopiesRunsWithNonFiniteAsZero)
{
    three_parts();
    model_point_ptr(&model, 2)[1] = std::numeric_limits<double>::infinity();
    std::vector<double> buffer(9 * 3, -1);
    double* cursor = buffer.data();
    ASSERT_GE(model_points_visit(&model, 1, 9, &cursor), 0);
    // The visitor moves the cursor past what it wrote, 9 points of 3 values. Point i starts at
    // buffer[3 * (i - 1)], so buffer[4] is the y of point 2, which was made infinite.
    EXPECT_EQ(cursor, buffer.data() + 27);
    EXPECT_EQ(buffer[3], 2.0);
    EXPECT_EQ(buffer[4], 0.0);
    EXPECT_EQ(buffer[24], 9.0);
}

// The bulk writer follows the element setter: non-finite values become 0 and points
// past the end of the column are dropped, not written out of bounds.
TEST_F(PointTest, BulkWriteSanitisesAndStopsAtTheColumnEnd)
{
    model_point_count_set(&model, 3);
    ASSERT_EQ(model_point_table_init(&model), 0);
    ASSERT_EQ(model.points.coords.count, 3);
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> xyz = {1, 2, 3, std::nan(""), 5, -inf, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(model_points_write(&model, 0, 1, xyz.data()), -8002);
    // Four points are offered to a column of three: the call still returns 0, and the fourth is
    // dropped without growing the column. A start index of 0, by contrast, is refused outright.
    EXPECT_EQ(model_points_write(&model, 1, 4, xyz.data()), 0);
    const double want[3][3] = {{1, 2, 3}, {0, 5, 0}, {7, 8, 9}};
    for (int i = 1; i <= 3; ++i) {
        double p[3];
        model_point_get(&model, 0, i, p);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(p[k], want[i - 1][k]) << i << " " << k;
    }
    EXPECT_EQ(model.points.coords.count, 3);
}
