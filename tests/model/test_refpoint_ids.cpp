#include "model/refpoint.h"

#include "geomfix.h"
#include "model/grouptab.h"

#include <gtest/gtest.h>

TEST(RefPointIds, LookupCopyAndBadOwners)
{
    ProjectModel m{};
    fix_build(&m, std::vector<FixPart>(3, FixPart{1, {}, {}}));
    ASSERT_EQ(model_refpoint_table_reserve(&m.part_refpoints, 4), 0);
    ASSERT_EQ(model_part_refpoint_append(&m, 1, 1, 2, 3, 0), 1);
    ASSERT_EQ(model_part_refpoint_append(&m, 3, 4, 5, 6, 0), 1);
    model_part_refpoint_id_set(&m, 1, 1, 77);
    model_part_refpoint_id_set(&m, 3, 1, 77);
    int part = 0, col = 0;
    model_part_refpoint_from_id(&m, 77, &part, &col);
    EXPECT_EQ(part, 3);  // two owners with one id: the higher index wins
    EXPECT_EQ(col, 1);
    model_part_refpoint_from_id(&m, 0, &part, &col);
    EXPECT_EQ(part, 0);
    m.part_refpoints.last_id = 10;
    ASSERT_EQ(model_refpoint_owner_copy(&m.part_refpoints, 2, &m.part_refpoints, 3, 0), 0);
    EXPECT_EQ(model_part_refpoint_id(&m, 2, 1), 11);  // a new id from the counter
    ASSERT_EQ(model_refpoint_owner_copy(&m.part_refpoints, 2, &m.part_refpoints, 1, 1), 0);
    EXPECT_EQ(model_part_refpoint_id(&m, 2, 1), 77);  // kept
    double x, y, z;
    EXPECT_EQ(model_refpoint_entry(&m, 5, 1, 1, &x, &y, &z), -1);
    EXPECT_EQ(model_refpoint_entry(&m, 4, 2, 1, &x, &y, &z), 0);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(model_refpoint_id(9, 1, &m.part_refpoints), 0);
    EXPECT_EQ(model_refpoint_count_of(&m, 7, 1), 0);
    model_free_all(&m);
}

// A part made by appending has room for reference points: the slot growth sizes their
// table with the other per-part tables. The coordinates accessor stops at the count.
TEST(RefPointIds, GrownPartsTakePoints)
{
    ProjectModel m{};
    ASSERT_GT(model_part_append(&m, 1, 0, 1, 0), 0);
    ASSERT_GE(m.part_refpoints.owners.last, m.parts.slots);
    ASSERT_EQ(model_part_refpoint_append(&m, 1, 1, 2, 3, 0), 1);
    double x = 9, y = 9, z = 9;
    EXPECT_EQ(model_part_refpoint_coords(&m, 1, 1, &x, &y, &z), 0);
    EXPECT_EQ(z, 3);
    EXPECT_EQ(model_part_refpoint_coords(&m, 1, 2, &x, &y, &z), -1);
    EXPECT_EQ(model_part_refpoint_coords(&m, 1, 0, &x, &y, &z), -1);
    EXPECT_EQ(model_two_point_table_exists(&m.part_own_coords), 0);  // not made by growth
    model_free_all(&m);
}
