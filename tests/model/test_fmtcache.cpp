// Kept values of attribute texts: one text read in two units within one paint.
#include <gtest/gtest.h>

#include "model/fmtcache.h"
#include "model/model.h"
#include "support/modelfix.h"

// "1m" as a length of a centimetre project is 100; as a plain number (unit words in
// millimetres) 1000. Each keeps its own value, whichever is read first.
TEST(FmtKeptValue, OneTextReadInTwoUnitsKeepsTwoValues)
{
    for (const bool length_first : {true, false}) {
        SCOPED_TRACE(length_first);
        HeapModel m;
        model_unit_set(m, u"cm");
        fmt_value_paint_begin(m);
        double length = 0, plain = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const int first = length_first ? 1 : 0, second = 1 - first;
            ASSERT_EQ(fmt_value_kept(m, u"1m", first, first ? &length : &plain), 0);
            ASSERT_EQ(fmt_value_kept(m, u"1m", second, second ? &length : &plain), 0);
            EXPECT_DOUBLE_EQ(length, 100.0) << pass;
            EXPECT_DOUBLE_EQ(plain, 1000.0) << pass;
        }
        fmt_value_paint_end(m);
        fmt_value_cache_clear(m);
    }
}
