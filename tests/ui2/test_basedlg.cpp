// The dialog base: centring over the owner with the program icon, and the panel's
// place in the frame's top-right corner inside the work area.
#include "ui2/basedlg.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "support/wxsession.h"
#include "ui2/semimodal.h"

TEST(BaseDialog, PanelTakesTheFramesTopRightInsideTheWorkArea)
{
    const wxRect work(0, 0, 1280, 1000);
    struct Case {
        const char* what;
        wxRect frame;
        wxRect expected;
    };
    const Case cases[] = {
        {"inside", wxRect(100, 50, 800, 600), wxRect(900 - 200, 50, 200, 150)},
        {"frame over the right edge", wxRect(600, 40, 900, 600), wxRect(1280 - 200, 40, 200, 150)},
        {"frame above the top", wxRect(100, -30, 800, 600), wxRect(700, 0, 200, 150)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxRect placed = ui2_panel_rect_place(wxRect(5, 5, 200, 150), c.frame, work);
        EXPECT_EQ(placed, c.expected);
        EXPECT_TRUE(work.Contains(placed));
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
