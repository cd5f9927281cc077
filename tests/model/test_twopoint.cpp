// Own coordinate records: both points of an owner land in their own half of the record,
// and owners outside the reserved table are refused.
#include <gtest/gtest.h>

#include "model/refpoint.h"

TEST(TwoPointTable, SettersWriteTheirOwnPointAndRefuseOwnersOutsideTheTable)
{
    TwoPointTable table{};
    EXPECT_EQ(model_two_point_first_set(1, 1, 2, 3, &table), -1);  // nothing reserved yet
    ASSERT_EQ(model_two_point_table_reserve(&table, 4), 0);
    ASSERT_EQ(model_two_point_table_exists(&table), 1);

    EXPECT_EQ(model_two_point_first_set(2, 1, 2, 3, &table), 0);
    EXPECT_EQ(model_two_point_second_set(2, 4, 5, 6, &table), 0);
    const TwoPointRecord& r = table.records.items[2];
    EXPECT_EQ(r.first[0], 1);
    EXPECT_EQ(r.first[1], 2);
    EXPECT_EQ(r.first[2], 3);
    EXPECT_EQ(r.second[0], 4);
    EXPECT_EQ(r.second[1], 5);
    EXPECT_EQ(r.second[2], 6);

    EXPECT_EQ(model_two_point_first_set(-1, 0, 0, 0, &table), -1);
    EXPECT_EQ(model_two_point_second_set(table.records.last + 1, 0, 0, 0, &table), -1);
    model_two_point_table_free(&table);
}
