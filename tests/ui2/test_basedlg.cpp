// The dialog base: centring over the owner with the program icon, the panel's place in
// the frame's top-right corner and a measuring dialog's in the view's bottom-right corner,
// inside the work area.
#include "ui2/basedlg.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "support/wxsession.h"
#include "ui2/semimodal.h"

namespace {

const wxRect kWork(0, 0, 1280, 1000);

// A dialog placed in a corner of an area (the frame, the view): where it lands, or with
// placed false, that it keeps its rectangle.
struct CornerCase {
    const char* what;
    wxRect area;
    wxRect expected;
    bool placed = true;
};

}  // namespace

TEST(BaseDialog, PanelTakesTheFramesTopRightInsideTheWorkArea)
{
    const CornerCase cases[] = {
        {"inside", wxRect(100, 50, 800, 600), wxRect(900 - 200, 50, 200, 150)},
        {"frame over the right edge", wxRect(600, 40, 900, 600), wxRect(1280 - 200, 40, 200, 150)},
        {"frame above the top", wxRect(100, -30, 800, 600), wxRect(700, 0, 200, 150)},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.what);
        const wxRect placed = ui2_panel_rect_place(wxRect(5, 5, 200, 150), c.area, kWork);
        EXPECT_EQ(placed, c.expected);
        EXPECT_TRUE(kWork.Contains(placed));
    }
}

TEST(BaseDialog, DialogBesideTheViewTakesTheViewsBottomRightCornerInsideTheWorkArea)
{
    const CornerCase cases[] = {
        {"inside", wxRect(100, 150, 900, 600), wxRect(1000 - 12 - 240, 750 - 12 - 260, 240, 260)},
        {"view past the right and bottom edges", wxRect(500, 500, 900, 600), wxRect(1280 - 240, 1000 - 260, 240, 260)},
        {"just wide enough", wxRect(0, 0, 264, 284), wxRect(12, 12, 240, 260)},
        {"one pixel too narrow", wxRect(0, 0, 263, 600), wxRect(7, 9, 240, 260), false},
        {"too low", wxRect(0, 0, 900, 283), wxRect(7, 9, 240, 260), false},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.what);
        wxRect dialog(7, 9, 240, 260);
        EXPECT_EQ(ui2_view_corner_rect_place(&dialog, c.area, kWork, 12), c.placed);
        EXPECT_EQ(dialog, c.expected);
    }
}

namespace {

struct SizedDialog : Ui2SemiModalDialog {
    explicit SizedDialog(wxWindow* parent) : Ui2SemiModalDialog(135, parent) {}
    bool CreateFromTemplate() override
    {
        if (!wxDialog::Create(parent_, wxID_ANY, "probe")) return false;
        SetClientSize(200, 100);
        return true;
    }
    bool Build() { return CreateAndInit(); }
};

}  // namespace

TEST(BaseDialog, OpensCentredOverItsFrameWithTheProgramIcon)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "frame", wxPoint(100, 80), wxSize(800, 600));
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(16, 16));
    frame->SetIcon(icon);
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    WxSession::pump(5);
    {
        SizedDialog dialog(frame);
        ASSERT_TRUE(dialog.Build());
        const wxPoint frame_mid = frame->GetRect().GetPosition() + frame->GetSize() / 2;
        const wxPoint dialog_mid = dialog.GetRect().GetPosition() + dialog.GetSize() / 2;
        EXPECT_NEAR(dialog_mid.x, frame_mid.x, 1);
        EXPECT_NEAR(dialog_mid.y, frame_mid.y, 1);
        EXPECT_FALSE(dialog.GetIcons().IsEmpty());
        EXPECT_EQ(dialog.GetPlacementKey(), "IDD_135");
        EXPECT_FALSE(dialog.IsShown());  // the semi-modal loop shows it
    }
    frame->Destroy();
    WxSession::pump(3);
}

TEST(BaseDialog, PanelStaysWhereItIsWithoutAMainFrame)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    // A top window that is not the program's main frame gives a panel no corner.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "frame", wxPoint(100, 80), wxSize(800, 600));
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    auto* panel = new wxFrame(frame, wxID_ANY, "panel", wxPoint(30, 40), wxSize(200, 150));
    const wxRect before = panel->GetRect();
    ui2_panel_dialog_place(panel);
    EXPECT_EQ(panel->GetRect(), before);
    panel->Destroy();
    frame->Destroy();
    WxSession::pump(3);
}
