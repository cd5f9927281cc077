// Stored references cut to one past their table, at the ends of the int range too.
#include <gtest/gtest.h>

#include <climits>

#include "blockfile/bfruns.h"

TEST(BfRuns, RefSaneCutsTheMagnitudeToOnePastTheTable)
{
    struct Case {
        int32_t r, count, want;
    };
    const Case cases[] = {
        {5, 10, 5},   {-5, 10, -5},  {11, 10, 11},   {-11, 10, -11},  {12, 10, 11},
        {-12, 10, -11}, {0, 10, 0},  {3, 0, 1},      {-3, 0, -1},     {3, -4, 1},
        {INT_MAX, 10, 11}, {INT_MIN, 10, -11},
        // One past a table of INT_MAX entries is beyond every int: nothing is cut.
        {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, INT_MAX, INT_MIN}, {INT_MIN, INT_MAX - 1, -INT_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(projfile_ref_sane(c.r, c.count), c.want) << c.r << " in " << c.count;
}
