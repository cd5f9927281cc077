// The theme-painted drop-down drawn into a memory bitmap: what the face shows with and
// without a selection, and the arrow's hot and disabled looks.
#include "ui2/graycombo.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>

#include "appearance/pen.h"
#include "model/model.h"
#include "support/scaledpaint.h"
#include "support/themepens.h"
#include "support/wxsession.h"
#include "ui2/uiimage.h"
#include "ui2/uitheme.h"

namespace {

// Theme pens with a white panel and a blue highlight; the old ones come back after.
struct ThemePens : ThemePenGuard {
    ThemePens()
    {
        set(11, 1, 1, 1);
        set(21, 0, 0, 0);
        set(24, 0, 0, 1);
        set(42, 0, 0, 0);
    }
};

struct Drawn {
    wxImage image;
    int count(const wxRect& r, unsigned char red, unsigned char green, unsigned char blue) const
    {
        int n = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                n += image.GetRed(x, y) == red && image.GetGreen(x, y) == green && image.GetBlue(x, y) == blue;
        return n;
    }
};

Drawn draw(CGrayComboBox* combo, bool hot)
{
    return Drawn{scaled_paint(combo, [&](wxDC& dc) { combo->PaintFace(dc, hot); })};
}

}  // namespace

TEST(GreyCombo, FaceArrowAndStates)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    ThemePens pens;
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "grey");
    auto* combo = new CInputAreaComboBox(dialog, wxID_ANY, wxPoint(0, 0), wxSize(160, 28));
    combo->Append("Alpha");
    combo->Append("Beta");
    const wxRect arrow = combo->ArrowRect();
    const wxRect text_area(4, 4, arrow.x - 8, combo->GetClientSize().y - 8);

    Drawn none = draw(combo, false);
    EXPECT_EQ(none.count(text_area, 255, 0, 0), 0);  // all painted
    EXPECT_EQ(none.count(text_area, 255, 255, 255), text_area.width * text_area.height);  // background only
    EXPECT_EQ(none.count(arrow, 0, 0, 255), 0);

    combo->SetSelection(1);
    Drawn face = draw(combo, false);
    const int black = face.count(text_area, 0, 0, 0);
    EXPECT_GT(black, 0);                               // the selection's text
    EXPECT_EQ(face.count(text_area, 0, 0, 255), 0);   // never the highlight

    Drawn hot = draw(combo, true);
    EXPECT_GT(hot.count(arrow, 0, 0, 255), 0);
    EXPECT_EQ(hot.count(text_area, 0, 0, 0), black);

    combo->Disable();
    Drawn off = draw(combo, true);
    EXPECT_EQ(off.count(arrow, 0, 0, 255), 0);
    EXPECT_LT(off.count(arrow, 0, 0, 0), face.count(arrow, 0, 0, 0));  // the arrow fades
    dialog->Destroy();
    WxSession::pump(3);
}

namespace {

// A combo box on a monitor whose DPI the test sets.
struct DpiCombo : CInputAreaComboBox {
    using CInputAreaComboBox::CInputAreaComboBox;
    int dpi = 96;
    wxSize GetDPI() const override { return wxSize(dpi, dpi); }
};

}  // namespace

// The frame is drawn at each paint for the DPI the window has then, and the pictures of
// the DPI it had are given up.
TEST(GreyCombo, FrameFollowsTheWindowsDpiAtEachPaint)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    ThemePens pens;
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "grey");
    auto* combo = new DpiCombo(dialog, wxID_ANY, wxPoint(0, 0), wxSize(160, 40));
    const int at_96 = ui2_theme_images_refs(5, 96), at_192 = ui2_theme_images_refs(5, 192);
    const Drawn low = draw(combo, false);
    combo->dpi = 192;
    const Drawn high = draw(combo, false);
    EXPECT_EQ(ui2_theme_images_refs(5, 192), at_192 + 1);
    EXPECT_EQ(ui2_theme_images_refs(5, 96), at_96 - 1);
    // The frame's rings are twice as wide: more of the face is frame at 192 DPI.
    const wxRect left_edge(0, 8, 8, 24);
    EXPECT_LT(high.count(left_edge, 255, 255, 255), low.count(left_edge, 255, 255, 255));
    combo->dpi = 96;
    const Drawn back = draw(combo, false);
    EXPECT_EQ(ui2_theme_images_refs(5, 192), at_192);
    EXPECT_EQ(ui2_theme_images_refs(5, 96), at_96);
    EXPECT_EQ(back.count(left_edge, 255, 255, 255), low.count(left_edge, 255, 255, 255));
    dialog->Destroy();
    WxSession::pump(3);
    EXPECT_EQ(ui2_theme_images_refs(5, 96), at_96 - 1);
}

namespace {

// The typing field of the input area, its frame line in a colour of its own, drawn at
// the scale the toolkit has: each of the frame's one-pixel rings is scale pixels of the
// screen, from the very edge in, the same look as at the single scale.
void frame_at_the_edge(int scale)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    ThemePens pens;
    ThemePens::set(20, 0, 1, 0);
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "grey");
    auto* combo = new CInputAreaComboBox(dialog, wxID_ANY, wxPoint(0, 0), wxSize(160, 28), 0);
    ASSERT_EQ(combo->GetContentScaleFactor(), scale) << "the scale did not reach the toolkit";
    const Drawn face = draw(combo, false);
    const wxSize size = combo->GetClientSize();
    ASSERT_EQ(face.image.GetWidth(), size.x * scale);
    // Outermost first: panel colour, the frame line, panel colour.
    const bool green[] = {false, true, false};
    const int mid_x = size.x / 3 * scale, mid_y = size.y / 2 * scale;
    for (int ring = 0; ring < 3; ++ring)
        for (int step = 0; step < scale; ++step) {
            const int in = ring * scale + step;
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", " << in << " pixels in");
            const struct {
                int x, y;
            } at[] = {{in, mid_y}, {mid_x, in}, {mid_x, size.y * scale - 1 - in}};
            for (const auto& p : at) {
                const bool line = face.image.GetRed(p.x, p.y) == 0 && face.image.GetGreen(p.x, p.y) == 255 &&
                                  face.image.GetBlue(p.x, p.y) == 0;
                const bool panel = face.image.GetRed(p.x, p.y) == 255 && face.image.GetGreen(p.x, p.y) == 255 &&
                                   face.image.GetBlue(p.x, p.y) == 255;
                EXPECT_EQ(line, green[ring]) << "at " << p.x << ", " << p.y;
                EXPECT_EQ(panel, !green[ring]) << "at " << p.x << ", " << p.y;
            }
        }
    dialog->Destroy();
    WxSession::pump(3);
}

}  // namespace

TEST(GreyCombo, FrameLiesAtTheEdgeAtEachScale)
{
    at_single_and_double_scale(frame_at_the_edge);
}
