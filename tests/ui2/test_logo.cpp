// The top bar's logo: the picture drawn from its SVG at the exact size asked for, fitted
// into the logo box at 96 and 144 DPI.
#include "ui2/dockwx.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>

#include "support/wxsession.h"
#include "ui2/appicon.h"

namespace {

// The columns and rows holding opaque pixels: first and last of each.
void opaque_extent(const wxImage& image, wxRect* box)
{
    int x0 = image.GetWidth(), x1 = -1, y0 = image.GetHeight(), y1 = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (!image.HasAlpha() || image.GetAlpha(x, y) > 128) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    *box = wxRect(wxPoint(x0, y0), wxPoint(x1, y1));
}

}  // namespace

TEST(Logo, DrawnAtTheSizeAskedAndFilledToItsEdges)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    EXPECT_FALSE(ui2_logo_icon_load(0, 10).IsOk());
    for (wxSize size : {wxSize(170, 48), wxSize(255, 72)}) {
        const wxBitmap logo = ui2_logo_icon_load(size.x, size.y);
        ASSERT_TRUE(logo.IsOk());
        EXPECT_EQ(logo.GetSize(), size);
        // A DC draws a bitmap at its logical size: a scale factor would blow the logo up.
        EXPECT_EQ(logo.GetLogicalSize(), size);
        wxRect ink;
        opaque_extent(logo.ConvertToImage(), &ink);
        EXPECT_LE(ink.x, size.x / 50);
        EXPECT_GE(ink.GetRight(), size.x - 2);
        EXPECT_LE(ink.y, size.y / 20);
        EXPECT_GE(ink.GetBottom(), size.y - 1 - size.y / 20);
    }
}

TEST(Logo, FitsTheBoxOfTheTopBarAt96And144Dpi)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Ui2DockBarTop top(UI2_ID_DOCK_TOP);
    Ui2DockBarTop* bar = &top;
    struct Case {
        const char* what;
        int image_size;  // the tool bar's image size at that DPI
        wxRect box;      // 85 x 12 dialog units right in a bar of the tool bar's height
    };
    const Case cases[] = {{"96 DPI", 32, wxRect(500, 0, 148, 40)}, {"144 DPI", 48, wxRect(700, 0, 222, 60)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui2_dock_bar_top_logo_rect_set(bar, &c.box);
        ui2_dock_bar_top_logo_reload(bar, c.image_size);
        ASSERT_TRUE(bar->logo().IsOk());
        // Kept in proportion and scaled down until it fits: it then meets the box's sides
        // or its top and bottom.
        EXPECT_LE(bar->logo().GetWidth(), c.box.width);
        EXPECT_LE(bar->logo().GetHeight(), c.box.height);
        EXPECT_TRUE(bar->logo().GetWidth() == c.box.width || bar->logo().GetHeight() == c.box.height);
        EXPECT_NEAR(double(bar->logo().GetWidth()) / bar->logo().GetHeight(), 510.0 / 144.0, 0.1);
    }
    ui2_dock_bar_top_logo_rect_set(bar, nullptr);
    EXPECT_EQ(bar->logo().GetWidth(), 255);  // no box: the size for the images
}

TEST(Logo, ProgramIconAtTheSizesDesktopsAskFor)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    const wxIconBundle icons = ui2_app_icon_load();
    ASSERT_EQ(icons.GetIconCount(), 6u);
    for (int side : {16, 48, 256}) {
        const wxIcon icon = icons.GetIcon(wxSize(side, side), wxIconBundle::FALLBACK_NONE);
        ASSERT_TRUE(icon.IsOk()) << side;
        EXPECT_EQ(icon.GetWidth(), side);
    }
}
