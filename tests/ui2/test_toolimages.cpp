// Toolbar images: sizes by DPI and option, image indexes, the layout's bar limit and
// which lists an update rebuilds.
#include "ui2/toolimages.h"

#include <gtest/gtest.h>

#include <wx/imaglist.h>

#include "model/options.h"
#include "support/modelfix.h"
#include "support/wxsession.h"

TEST(ToolbarImages, SizesByDpiAndCompactOption)
{
    struct Case {
        int dpi, compact, small, large;
    } cases[] = {
        {96, 0, 21, 32},  {144, 0, 32, 48}, {120, 1, 21, 32}, {96, 1, 16, 24},
        {132, 1, 22, 33}, {107, 0, 21, 32}, {108, 0, 24, 36}, {48, 1, 16, 24},
    };
    for (const Case& c : cases) {
        int small = 0, large = 0;
        toolbar_image_sizes(c.dpi, c.compact, &small, &large);
        EXPECT_EQ(small, c.small) << c.dpi << " " << c.compact;
        EXPECT_EQ(large, c.large) << c.dpi << " " << c.compact;
    }
}

TEST(ToolbarImages, LayoutKeepsThirtyTwoEntriesPerBar)
{
    ToolbarLayout layout{};
    for (int i = 0; i < 33; ++i) toolbar_layout_add(1, TOOLBAR_ENTRY_BUTTON, 100 + i, &layout);
    toolbar_layout_add(32, TOOLBAR_ENTRY_BUTTON, 7, &layout);  // no such bar
    EXPECT_EQ(layout.counts[1], 32);
    EXPECT_EQ(layout.entries[1][31].command, 131);
    EXPECT_EQ(layout.counts[0], 0);
}

TEST(ToolbarImages, IndexesAndRebuilds)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    HeapModel m;
    toolbar_images_free();
    EXPECT_EQ(toolbar_image_index_of_command(242), -1);  // no table yet

    ASSERT_EQ(toolbar_images_update(m, 96), 0);
    EXPECT_EQ(toolbar_image_index_of_command(242), 0);
    EXPECT_EQ(toolbar_image_index_of_command(40051), 2);
    EXPECT_EQ(toolbar_image_index_of_command(41), -1);
    wxImageList* large = toolbar_image_list_large_get();
    wxImageList* small = toolbar_image_list_get();
    ASSERT_TRUE(large && small);
    EXPECT_EQ(large->GetImageCount(), 14);
    int w = 0, h = 0;
    large->GetSize(0, w, h);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(toolbar_icon_size_get(), 21);

    EXPECT_EQ(toolbar_images_update(m, 96), 1);  // nothing changed
    EXPECT_EQ(toolbar_image_list_large_get(), large);

    // Compact at 120 DPI has the sizes of 96 without it: nothing to build.
    opt_small_dialogs_set(m, 1);
    EXPECT_EQ(toolbar_images_update(m, 120), 1);
    EXPECT_EQ(toolbar_image_list_large_get(), large);

    opt_icon_set_set(m, 2);
    ASSERT_EQ(toolbar_images_update(m, 120), 0);
    EXPECT_NE(toolbar_image_list_large_get(), large);
    EXPECT_NE(toolbar_image_list_get(), small);
    toolbar_images_free();
    EXPECT_EQ(toolbar_image_list_large_get(), nullptr);
}
