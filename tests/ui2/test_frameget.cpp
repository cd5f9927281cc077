// The frame accessors with no frame, and a press in a view taking the focus only when
// no window of the program has it.
#include "ui2/frameget.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "support/wxsession.h"

TEST(FrameGet, NullFrameAndFocusOnlyWhenNoneHasIt)
{
    EXPECT_EQ(ui2_plot_view_hwnd_get(nullptr), nullptr);
    EXPECT_EQ(ui2_frame_input_area_get(nullptr), nullptr);
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "focus", wxPoint(20, 20), wxSize(300, 200));
    auto* field = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 0), wxSize(100, 24));
    auto* view = new wxWindow(frame, wxID_ANY, wxPoint(0, 40), wxSize(200, 100), wxWANTS_CHARS);
    frame->Show();
    field->SetFocus();
    WxSession::pump(5);
    ASSERT_EQ(wxWindow::FindFocus(), field);
    ui2_focus_if_none(view);
    WxSession::pump(3);
    EXPECT_EQ(wxWindow::FindFocus(), field);
    field->Destroy();  // the focus goes with it
    WxSession::pump(5);
    ASSERT_EQ(wxWindow::FindFocus(), nullptr);
    ui2_focus_if_none(view);
    WxSession::pump(3);
    EXPECT_EQ(wxWindow::FindFocus(), view);
    frame->Destroy();
    WxSession::pump(3);
}
