// Toolbar images: sizes by DPI and option, image indexes, the layout's bar limit and
// which lists an update rebuilds.
#include "ui2/toolimages.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include <vector>

#include "model/options.h"
#include "support/modelfix.h"
#include "support/wxsession.h"
#include "ui2/dockbar.h"
#include "ui2/toolicon.h"
#include "ui2/uidraw.h"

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
    EXPECT_EQ(toolbar_image_list_large_get(), large) << "refilled in place";
    EXPECT_EQ(toolbar_image_list_get(), small);
    toolbar_images_free();
    EXPECT_EQ(toolbar_image_list_large_get(), nullptr);
}

// A window that shows the small list (the group tree) keeps it across an icon-set switch
// and a redraw for the theme: the list it holds is the one the update fills, at the new
// size, with the new set's pictures.
TEST(ToolbarImages, ATreeKeepsItsListAcrossSetAndSizeChanges)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    HeapModel m;
    toolbar_images_free();
    opt_icon_set_set(m, 0);
    ASSERT_EQ(toolbar_images_update(m, 96), 0);
    wxFrame frame(nullptr, wxID_ANY, "tree");
    auto* tree = new wxTreeCtrl(&frame, wxID_ANY);
    tree->SetImageList(toolbar_image_list_get());
    const int image = toolbar_image_index_of_command(242);
    auto picture = [&](wxImageList* list) {
        wxImage shown = list->GetBitmap(image).ConvertToImage();
        return std::vector<unsigned char>(shown.GetData(), shown.GetData() + 3 * shown.GetWidth() * shown.GetHeight());
    };
    const std::vector<unsigned char> first = picture(tree->GetImageList());

    opt_icon_set_set(m, 1);
    ASSERT_EQ(toolbar_images_update(m, 144), 0);
    wxImageList* held = tree->GetImageList();
    ASSERT_EQ(held, toolbar_image_list_get());
    EXPECT_EQ(held->GetImageCount(), 14);
    int w = 0, h = 0;
    held->GetSize(image, w, h);
    EXPECT_EQ(w, 32) << "the small size at 144 DPI";
    toolbar_images_stale();
    ASSERT_EQ(toolbar_images_update(m, 144), 0) << "a stale state draws again";
    EXPECT_EQ(tree->GetImageList(), held);
    opt_icon_set_set(m, 0);
    ASSERT_EQ(toolbar_images_update(m, 96), 0);
    EXPECT_EQ(picture(tree->GetImageList()), first) << "set 0 at its size again";
    tree->SetImageList(nullptr);
    toolbar_images_free();
}

// At a desktop scale of 2 the toolkit doubles every logical size itself: the icons keep the
// sizes of 96 DPI in logical units and are rendered at twice the pixels, carrying the scale
// factor. A monitor of 192 DPI the toolkit does not scale gets the pixel sizes of 192.
TEST(ToolbarImages, ScaledDesktopsGetLogicalSizesAndSharpPictures)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    HeapModel m;
    toolbar_images_free();
    struct Case {
        const char* what;
        int dpi;
        double scale;
        int large, small;  // logical
    } cases[] = {
        {"GDK_SCALE=2", 192, 2.0, 32, 21},
        {"a 192 DPI monitor at scale 1", 192, 1.0, 64, 42},
        {"GDK_SCALE=3", 288, 3.0, 32, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(toolbar_images_update(m, c.dpi, c.scale), 0);
        EXPECT_EQ(toolbar_icon_size_large_get(), c.large);
        EXPECT_EQ(toolbar_icon_size_get(), c.small);
        int w = 0, h = 0;
        toolbar_image_list_large_get()->GetSize(0, w, h);
        EXPECT_EQ(w, c.large);
        const wxBitmap icon = toolbar_image_list_large_get()->GetBitmap(0);
        EXPECT_EQ(icon.GetScaleFactor(), c.scale);
        EXPECT_EQ(icon.GetWidth(), int(c.large * c.scale));
        EXPECT_EQ(icon.GetLogicalWidth(), c.large);
        const wxBitmap small = toolbar_image_list_get()->GetBitmap(0);
        EXPECT_EQ(small.GetWidth(), int(c.small * c.scale));
    }
    toolbar_images_free();
}

namespace {

// Pixels of an icon that are more than half opaque; -1 for no picture.
int inked_pixels(const wxBitmap& icon, int size)
{
    if (!icon.IsOk()) return -1;
    const wxImage image = icon.ConvertToImage();
    if (image.GetWidth() != size || image.GetHeight() != size || !image.HasAlpha()) return -1;
    int inked = 0;
    for (int k = 0; k < size * size; ++k) inked += image.GetAlpha()[k] > 128;
    return inked;
}

}  // namespace

TEST(ToolbarImages, EveryCommandIconRendersInEverySetAndSize)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    ToolbarImageTable counting{};
    ui2_toolbar_image_table_fill(&counting);
    std::vector<ToolbarImagePair> pairs(size_t(counting.count));
    ToolbarImageTable table{0, pairs.data()};
    ui2_toolbar_image_table_fill(&table);
    pairs.push_back({0, 84});  // the item button's icon
    for (int set = 0; set < 3; ++set) {
        for (const ToolbarImagePair& pair : pairs) {
            const int id = ui2_tool_icon_id(set, pair.offset);
            if (pair.offset == 12) {  // the tree's group image has no picture
                EXPECT_FALSE(ui2_tool_icon_load(id, 24).IsOk());
                continue;
            }
            // 16, 24 and 32 pixels, and the same at twice the scale.
            for (int size : {16, 24, 32, 48, 64}) {
                const int inked = inked_pixels(ui2_tool_icon_load(id, size), size);
                EXPECT_GT(inked, size / 2) << "set " << set << " offset " << pair.offset << " size " << size;
                EXPECT_LT(inked, size * size * 3 / 4) << "set " << set << " offset " << pair.offset;
            }
        }
    }
    EXPECT_EQ(ui2_tool_icon_id(1, 84), 52052);
    EXPECT_EQ(ui2_tool_icon_id(7, 84), 51796);
    EXPECT_FALSE(ui2_tool_icon_load(ui2_tool_icon_id(0, 23), 24).IsOk());
    EXPECT_FALSE(ui2_tool_icon_load(ui2_tool_icon_id(0, 0), 0).IsOk());
}

TEST(ToolbarImages, IconSetsDifferInColour)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    // The dark bars' set draws light lines where the default set draws dark ones.
    const wxImage light = ui2_tool_icon_load(ui2_tool_icon_id(0, 65), 24).ConvertToImage();
    const wxImage dark = ui2_tool_icon_load(ui2_tool_icon_id(1, 65), 24).ConvertToImage();
    ASSERT_TRUE(light.IsOk() && dark.IsOk());
    long light_sum = 0, dark_sum = 0;
    for (int k = 0; k < 24 * 24; ++k) {
        if (light.GetAlpha()[k] < 200) continue;
        light_sum += light.GetData()[3 * k];
        dark_sum += dark.GetData()[3 * k];
    }
    EXPECT_GT(dark_sum, 3 * light_sum);
}

// A button drawn with its command's icon: the icon one pixel in from the padded left
// edge, dimmed unless hot, and the label's room narrowed by the icon on both sides.
TEST(ToolbarImages, ButtonWithItsCommandsIcon)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    HeapModel m;
    toolbar_images_free();
    ASSERT_EQ(toolbar_images_update(m, 96), 0);
    ASSERT_EQ(ui2_theme_images_acquire(1, 96), 1);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "buttons");
    auto* button = new wxWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(120, 30));
    button->SetClientSize(120, 30);
    button->SetLabel("Open");
    const int s = toolbar_icon_size_get();
    struct Drawn {
        wxRect text;
        wxImage image;
    };
    auto draw = [button](int command, int state, int with_icon) {
        wxBitmap bitmap(120, 30, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const wxRect text = ui2_button_custom_draw(dc, button, command, state, with_icon);
        dc.SelectObject(wxNullBitmap);
        return Drawn{text, bitmap.ConvertToImage()};
    };
    const Drawn plain = draw(242, 0, 0), icon = draw(242, 0, 1), hot = draw(242, UI2_IMG_HOT, 1);
    const Drawn none = draw(41, 0, 1);  // a command without an image
    EXPECT_EQ(plain.text, wxRect(4, 4, 112, 22));
    EXPECT_EQ(none.text, plain.text);
    EXPECT_EQ(icon.text, wxRect(4 + s + 2, 4, 112 - (s + 2) - (s - 2), 22));
    int differs = 0, dimmed = 0;
    for (int y = 4; y < 26; ++y)
        for (int x = 5; x < 5 + s; ++x) {
            differs += icon.image.GetRed(x, y) != plain.image.GetRed(x, y);
            dimmed += icon.image.GetRed(x, y) != hot.image.GetRed(x, y);
        }
    EXPECT_GT(differs, 0);
    EXPECT_GT(dimmed, 0);
    frame->Destroy();
    ui2_theme_images_release(1, 96);
    toolbar_images_free();
    WxSession::pump(2);
}
