// The symbol table: growth, appending elements, copying from another model, freeing.
#include "annotation/symcopy.h"
#include "annotation/symtab.h"

#include "model/options.h"
#include "support/failalloc.h"
#include "support/modelfix.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only a position to pass to the text append that has to fail; its value is never checked.
const double origin[2] = {0, 0};

TEST(SymbolTable, GrowKeepsTheOldSymbolsAndAppendsFillOneMoreElement)
{
    HeapModel m{0};
    ASSERT_EQ(symbols_grow(m, 0, 1), 1);
    symbol_count_set(m, 1);
    const double a[2] = {1, 2}, b[2] = {3, 4};
    ASSERT_EQ(symbol_segment_append(m, 1, a, b, 5, 2), 1);
    ASSERT_EQ(symbols_grow(m, 1, 3), 1);
    symbol_count_set(m, 3);
    EXPECT_EQ(symbol_segment_count(m, 1), 1);
    // The end of the segment came from b, so its y is 4; reading it here shows that the element
    // array survived the growth of the table.
    EXPECT_EQ(symbol_get(m, 1)->segments[1].end[1], 4);
    for (int i : {2, 3}) {
        const Symbol2D* s = symbol_get(m, i);
        EXPECT_EQ(s->segment_count + s->text_count + s->view_kind, 0);
        EXPECT_EQ(s->segments, nullptr);
    }
    // The third symbol, not the first, takes these.
    ASSERT_EQ(symbol_segment_append(m, 3, b, a, 7, 1), 1);
    ASSERT_EQ(symbol_segment_append(m, 3, a, a, 8, 0), 1);
    // Longer than a text field, so the append has to cut it to SYMBOL_STRING_UNITS - 1 units,
    // which leaves the last unit for the terminator.
    const std::u16string long_text(300, u'x');
    const double at[2] = {2.5, -1};
    ASSERT_EQ(symbol_text_append(m, 3, 4, at, 90, -3, 0.8, long_text.c_str(), u"Serif"), 1);
    // Fetched after the last growth that succeeds, since the pointer is compared and read again
    // after the failed calls below.
    const Symbol2D* s = symbol_get(m, 3);
    ASSERT_EQ(s->segment_count, 2);
    EXPECT_EQ(s->segments[1].pen, 7);
    EXPECT_EQ(s->segments[1].start[0], 3);
    EXPECT_EQ(s->segments[2].pen, 8);
    ASSERT_EQ(s->text_count, 1);
    EXPECT_EQ(s->texts[1].pos[0], 2.5);
    // The table keeps the sign of the height; symbol_text_get is what turns it into a magnitude.
    EXPECT_EQ(s->texts[1].height, -3);
    EXPECT_EQ(std::u16string(s->texts[1].text), long_text.substr(0, SYMBOL_STRING_UNITS - 1));
    EXPECT_EQ(std::u16string(s->texts[1].face), u"Serif");
    EXPECT_EQ(symbol_segment_count(m, 1), 1);

    {
        // Within this block allocations fail, and each of the three calls must report 0 and leave
        // the counts and records as they were.
        FailAlloc fail(1, true);
        EXPECT_EQ(symbol_segment_append(m, 3, a, b, 1, 1), 0);
        EXPECT_EQ(symbol_text_append(m, 3, 1, origin, 0, 1, 1, u"t", u"f"), 0);
        EXPECT_EQ(symbols_grow(m, 3, 9), 0);
    }
    EXPECT_EQ(s, symbol_get(m, 3)) << "the records stay where they were";
    EXPECT_EQ(s->segment_count, 2);
    EXPECT_EQ(s->text_count, 1);
    // Asking for no room counts as success and leaves the three symbols in place.
    EXPECT_EQ(symbols_grow(m, 3, 0), 1);
    EXPECT_EQ(symbol_count_get(m), 3);

    // From here on s points to released records and must not be read.
    symbols_free(m);
    EXPECT_EQ(symbol_count_get(m), 0);
    EXPECT_EQ(symbol_get(m, 1), nullptr);
}

// Copies go behind the model's own symbols, every field along, with arrays of their own.
TEST(SymbolTable, CopiesFromAnotherModelGoBehindTheOwnSymbols)
{
    HeapModel own{0}, other{0};
    ASSERT_EQ(symbols_grow(own, 0, 1), 1);
    symbol_count_set(own, 1);
    symbol_get(own, 1)->view_kind = 1;
    ASSERT_EQ(symbols_grow(other, 0, 2), 1);
    symbol_count_set(other, 2);
    Symbol2D* first = symbol_get(other, 1);
    // This symbol carries plain fields and no elements, while the next one carries a segment and a
    // text, so both kinds of copy are covered.
    first->spare = 7, first->view_kind = 3, first->origin[0] = 10, first->second[1] = 20;
    Symbol2D* second = symbol_get(other, 2);
    second->view_kind = -2;
    const double a[2] = {1, 2}, b[2] = {3, 4};
    ASSERT_EQ(symbol_segment_append(other, 2, a, b, 6, 3), 1);
    ASSERT_EQ(symbol_text_append(other, 2, 2, a, 45, 2.5, 1, u"N", u"Sans"), 1);
    // Switched off beforehand so that the last check can tell that appending symbols switches it
    // on.
    opt_show_symbols_set(own, 0);

    // Success is 0 here, whereas symbols_grow and the element appends return 1.
    ASSERT_EQ(symbols_append_from(own, other), 0);
    ASSERT_EQ(symbol_count_get(own), 3);
    EXPECT_EQ(symbol_view_kind_get(own, 1), 1);
    // One own symbol comes first, so symbols 1 and 2 of the other model land at 2 and 3.
    const Symbol2D* c1 = symbol_get(own, 2);
    EXPECT_EQ(c1->spare, 7);
    EXPECT_EQ(c1->view_kind, 3);
    EXPECT_EQ(c1->origin[0], 10);
    EXPECT_EQ(c1->second[1], 20);
    const Symbol2D* c2 = symbol_get(own, 3);
    EXPECT_EQ(c2->view_kind, -2);
    ASSERT_EQ(c2->segment_count, 1);
    ASSERT_EQ(c2->text_count, 1);
    EXPECT_NE(c2->segments, second->segments);
    EXPECT_NE(c2->texts, second->texts);
    // The source goes before the copies are read, so an array shared with it would show up. The
    // pointer comparisons above must come first, as they still read second.
    symbols_free(other);
    EXPECT_EQ(c2->segments[1].end[0], 3);
    EXPECT_EQ(c2->segments[1].pen, 6);
    EXPECT_EQ(std::u16string(c2->texts[1].text), u"N");
    EXPECT_EQ(c2->texts[1].angle, 45);
    EXPECT_EQ(opt_show_symbols_get(own), 1);
}

}  // namespace
