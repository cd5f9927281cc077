// The print dialog base: shown over the frame, closed by a real Esc key, it reports a
// cancel and leaves the frame enabled.
#include "ui2/printfix.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "support/wxsession.h"

namespace {

// Presses Esc every few hundred milliseconds while a dialog is up, until it ends.
class EscPresser : public wxTimer {
public:
    void Notify() override
    {
        ++presses;
        wxUIActionSimulator sim;
        // Without a window manager the keyboard follows the pointer: the dialog sits
        // centred over the frame.
        sim.MouseMove(200, 150);
        sim.Char(WXK_ESCAPE);
    }
    int presses = 0;
};

}  // namespace

TEST(PrintDialogFix, EscCancelsAndTheFrameIsEnabledAgain)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "frame", wxPoint(0, 0), wxSize(400, 300));
    frame->Show();
    wxTheApp->SetTopWindow(frame);
    WxSession::pump(10);

    PrintDialogFix dialog(0, UI2_PRINT_PAGE_NUMBERS, frame);
    EscPresser esc;
    esc.Start(400);
    EXPECT_EQ(dialog.DoModal(), UI2_PRINT_CANCEL);
    esc.Stop();
    EXPECT_GE(esc.presses, 1);
    EXPECT_TRUE(frame->IsEnabled());

    // A frame that was disabled before is enabled after the dialog, too.
    frame->Disable();
    PrintDialogFix again(0, 0, frame);
    esc.Start(400);
    EXPECT_EQ(again.DoModal(), UI2_PRINT_CANCEL);
    esc.Stop();
    EXPECT_TRUE(frame->IsEnabled());
    frame->Destroy();
    WxSession::pump(5);
}
