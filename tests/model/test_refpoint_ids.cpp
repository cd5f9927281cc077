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
