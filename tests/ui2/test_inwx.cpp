// The toolkit's side of the input sessions: which shape each cursor kind shows, and the
// modifier bits of an event.
#include "ui2/inwx.h"

#include <gtest/gtest.h>

#include <gdk/gdk.h>
#include <wx/cursor.h>
#include <wx/event.h>

#include "ui2/cursorcache.h"
#include "support/wxsession.h"

namespace {

GdkCursorType type_of(const wxCursor& cursor)
{
    GdkCursor* c = cursor.GetCursor();
    return c ? gdk_cursor_get_cursor_type(c) : GDK_LAST_CURSOR;  // the toolkit's default
}

}  // namespace

TEST(InputCursor, EachKindShowsItsShape)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    struct Case {
        int kind;
        wxStockCursor shape;
    };
    const Case cases[] = {
        {1, wxCURSOR_ARROW},      {2, wxCURSOR_WAIT},      {3, wxCURSOR_CROSS},     {4, wxCURSOR_SIZEWE},
        {5, wxCURSOR_SIZENS},     {7, wxCURSOR_NO_ENTRY},  {8, wxCURSOR_SIZENESW},  {9, wxCURSOR_SIZENWSE},
        {25, wxCURSOR_IBEAM},     {0, wxCURSOR_BLANK},     {6, wxCURSOR_BLANK},     {21, wxCURSOR_BLANK},
        {-1, wxCURSOR_BLANK},
    };
    for (const Case& c : cases) EXPECT_EQ(type_of(input_cursor_of_kind(c.kind)), type_of(wxCursor(c.shape))) << c.kind;
    // The stock shapes themselves differ, so a wrong row cannot pass by accident.
    EXPECT_NE(type_of(wxCursor(wxCURSOR_SIZEWE)), type_of(wxCursor(wxCURSOR_SIZENS)));
    EXPECT_NE(type_of(wxCursor(wxCURSOR_NO_ENTRY)), type_of(wxCursor(wxCURSOR_BLANK)));

    // The program's bitmap cursors: 10 is bitmap 401, 11 to 20 are 329 to 338.
    for (int kind = 10; kind <= 20; ++kind) {
        const wxCursor* cached = cursor_from_bitmap_cached(kind == 10 ? 401u : uint32_t(318 + kind), nullptr);
        ASSERT_NE(cached, nullptr) << kind;
        EXPECT_EQ(input_cursor_of_kind(kind).GetCursor(), cached->GetCursor()) << kind;
    }
    cursor_cache_free();
}

TEST(InputCursor, ModifierBitsOfAnEvent)
{
    struct Case {
        bool ctrl, shift, alt;
        uint32_t bits;
    };
    const Case cases[] = {
        {false, false, false, 0}, {true, false, false, 1}, {false, true, false, 2},
        {false, false, true, 4},  {true, true, true, 7},
    };
    for (const Case& c : cases) {
        wxMouseEvent e(wxEVT_LEFT_DOWN);
        e.SetControlDown(c.ctrl);
        e.SetShiftDown(c.shift);
        e.SetAltDown(c.alt);
        EXPECT_EQ(input_mouse_modifiers(e), c.bits);
    }
}
