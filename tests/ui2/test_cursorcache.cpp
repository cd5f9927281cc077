// Bitmap cursors: made once per id, nothing kept for a missing bitmap, black transparent.
#include "ui2/cursorcache.h"

#include <gtest/gtest.h>

#include <wx/cursor.h>
#include <wx/image.h>

#include "appearance/img.h"
#include "support/wxsession.h"

// Checks a bitmap cursor cache, then the helpers that pick a hotspot and turn a picture into a
// cursor. The cache outlives a single call, so the first test empties it before counting and again
// at the end. The second test calls the helpers directly and needs no cache state.
TEST(CursorCache, OneCursorPerIdAndNothingForAMissingOne)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    cursor_cache_free();
    ImageInfo info{};
    const wxCursor* first = cursor_from_bitmap_cached(401, &info);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 32);
    ImageInfo untouched{};
    untouched.width = -5;
    EXPECT_EQ(cursor_from_bitmap_cached(401, &untouched), first);
    EXPECT_EQ(untouched.width, -5);  // a hit reads nothing
    for (uint32_t id = 329; id <= 338; ++id) EXPECT_NE(cursor_from_bitmap_cached(id, nullptr), nullptr) << id;
    // Id 401 plus the ten ids 329 to 338 make 11; the repeated request for 401 added no entry.
    EXPECT_EQ(cursor_cache_count(), 11);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(cursor_from_bitmap_cached(339, &untouched), nullptr);
        EXPECT_EQ(cursor_cache_count(), 11);
    }
    cursor_cache_free();
    EXPECT_EQ(cursor_cache_count(), 0);
}

TEST(CursorCache, HotspotAtTheCentreAndBlackTransparent)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    // The hotspot is half the size rounded down, so 31 gives 15 and a single pixel gives 0.
    struct Case {
        int size, hot;
    } cases[] = {{32, 16}, {31, 15}, {1, 0}};
    for (const Case& c : cases) {
        ImageInfo info{};
        info.width = info.height = c.size;
        int x = -1, y = -1;
        cursor_hotspot_of(&info, &x, &y);
        EXPECT_EQ(x, c.hot);
        EXPECT_EQ(y, c.hot);
    }
    wxImage picture(4, 4);  // black, with one white and one dark grey pixel
    picture.SetRGB(1, 1, 255, 255, 255);
    picture.SetRGB(2, 2, 1, 1, 1);
    const wxImage shaped = img_cursor_image(picture, 2, 3);
    EXPECT_TRUE(shaped.IsTransparent(0, 0));
    EXPECT_FALSE(shaped.IsTransparent(1, 1));
    // Grey (1, 1, 1) is one step from black yet stays opaque, so the mask has to match black
    // exactly.
    EXPECT_FALSE(shaped.IsTransparent(2, 2));
    EXPECT_EQ(shaped.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), 2);
    EXPECT_EQ(shaped.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), 3);
    wxCursor* cursor = img_cursor_from_bitmap(picture, 2, 3);
    ASSERT_NE(cursor, nullptr);
    delete cursor;
}
