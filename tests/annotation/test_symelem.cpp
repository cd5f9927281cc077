// The elements of a 2-D symbol as its drawing reads them.
#include "annotation/symelem.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memheap.h"
#include "support/modelfix.h"

namespace {

// Symbol 1 at (100, 50), second point (7, 8): two segments and one text with a negative height.
struct SymbolScene {
    HeapModel m{0};
    SymbolScene()
    {
        // Growing the table and setting the count are separate steps, and both come before the
        // first symbol_get.
        EXPECT_EQ(symbols_grow(m, 0, 1), 1);
        EXPECT_EQ(symbol_count_set(m, 1), 1);
        Symbol2D* s = symbol_get(m, 1);
        s->origin[0] = 100, s->origin[1] = 50;
        s->second[0] = 7, s->second[1] = 8;
        s->segment_count = 2;
        // Elements are numbered from 1 and slot 0 stays unused, so two segments take three records
        // and one text takes two.
        s->segments = static_cast<SymbolSegment*>(mem_heap_calloc(3, sizeof(SymbolSegment)));
        s->segments[1] = {{1, 2, 0}, {3, 4, 0}, 5, 2};
        s->segments[2] = {{-1, 0, 0}, {0, -1, 0}, 7, 3};
        s->text_count = 1;
        s->texts = static_cast<SymbolText*>(mem_heap_calloc(2, sizeof(SymbolText)));
        SymbolText& t = s->texts[1];
        t.pen = 9, t.pos[0] = 2, t.angle = 90, t.height = -2.5, t.width = 0.8;
        // The copy writes four units and no terminator; the zeroed record from mem_heap_calloc
        // supplies it, here and for the face.
        std::u16string(u"Sink").copy(t.text, 4);
        std::u16string(u"Arial").copy(t.face, 5);
    }
};

}  // namespace

TEST(SymbolElements, SegmentPointsPlacedAndOutOfRangeUntouched)
{
    SymbolScene s;
    double x = -1, y = -1;
    ASSERT_TRUE(symbol_segment_point(s.m, 1, 1, 1, &x, &y, 2.0));
    // The stored point is scaled first and then shifted by the origin: x = 100 + 1 * 2 = 102, y =
    // 50 + 2 * 2 = 54. The second point (7, 8) plays no part.
    EXPECT_EQ(x, 102);
    EXPECT_EQ(y, 54);
    ASSERT_TRUE(symbol_segment_point(s.m, 1, 2, 2, &x, &y, 0.5));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 49.5);
    struct Case {
        const char* what;
        int symbol, segment, end;
    } refused[] = {{"segment 0", 1, 0, 1}, {"count + 1", 1, 3, 1}, {"end 3", 1, 1, 3}, {"no symbol 2", 2, 1, 1}};
    for (const Case& c : refused) {
        // Reset for each case, so that a write by one refused call can't be hidden by an earlier
        // one.
        x = y = -7;
        EXPECT_FALSE(symbol_segment_point(s.m, c.symbol, c.segment, c.end, &x, &y, 1.0)) << c.what;
        EXPECT_EQ(x, -7) << c.what;
        EXPECT_EQ(y, -7) << c.what;
    }
    EXPECT_EQ(symbol_segment_pen(s.m, 1, 2), 7);
    EXPECT_EQ(symbol_segment_linetype(s.m, 1, 2), 3);
    // Pen and line type have no failure flag: an index just past the end, or 0, reads as 0.
    EXPECT_EQ(symbol_segment_pen(s.m, 1, 3), 0);
    EXPECT_EQ(symbol_segment_linetype(s.m, 1, 0), 0);

    symbol_point(s.m, 1, 2, &x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    // Unlike a refused segment point, an unknown point number overwrites both outputs with zero.
    symbol_point(s.m, 1, 3, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(SymbolElements, TextFieldsWithHeightAsMagnitude)
{
    SymbolScene s;
    SymbolTextElement t{};
    ASSERT_TRUE(symbol_text_get(s.m, 1, 1, &t));
    EXPECT_EQ(t.fields.pen, 9);
    EXPECT_EQ(t.fields.pos[0], 2);
    EXPECT_EQ(t.fields.angle, 90);
    // The record holds -2.5; only the copy handed out loses the sign.
    EXPECT_EQ(t.fields.height, 2.5);
    EXPECT_EQ(t.fields.width, 0.8);
    EXPECT_EQ(std::u16string(t.fields.text), u"Sink");
    EXPECT_EQ(std::u16string(t.fields.face), u"Arial");
    EXPECT_EQ(t.font_size, 12);
    SymbolTextElement untouched{};
    // A marker value that must survive both refused indexes, count + 1 and 0.
    untouched.font_size = -3;
    EXPECT_FALSE(symbol_text_get(s.m, 1, 2, &untouched));
    EXPECT_FALSE(symbol_text_get(s.m, 1, 0, &untouched));
    EXPECT_EQ(untouched.font_size, -3);
}

// Each symbol answers with its own placement; the drawing shows a symbol only in views of
// that kind.
TEST(SymbolElements, ViewKindOfEachSymbol)
{
    HeapModel m{0};
    ASSERT_EQ(symbols_grow(m, 0, 2), 1);
    ASSERT_EQ(symbol_count_set(m, 2), 2);
    symbol_get(m, 1)->view_kind = -2;
    symbol_get(m, 2)->view_kind = 5;
    EXPECT_EQ(symbol_view_kind(m, 1), -2);
    EXPECT_EQ(symbol_view_kind(m, 2), 5);
}
