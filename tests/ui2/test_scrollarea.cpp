// The scroll area of a control list: clamped positions, children moved with the bar,
// wheel steps, and relayouts of a scrolled area.
#include "ui2/scrollarea.h"

#include <gtest/gtest.h>

#include <climits>

#include <wx/dialog.h>

#include "support/wxsession.h"
#include "ui2/ctllist.h"

namespace {

// A dialog with an edit above a scroll area holding tall placeholders and an edit.
struct Scrolled {
    wxDialog* dialog;
    ControlList list{};
    int area = 0, inner = 0;
    Scrolled()
    {
        dialog = new wxDialog(nullptr, wxID_ANY, "scroll", wxPoint(40, 40), wxSize(300, 200));
        dialog->Show();
        ui2_controls_init(&list, dialog);
        ui2_controls_add(&list, CTL_EDIT, 1, 1, nullptr, nullptr, 0, 0);
        ui2_controls_add(&list, CTL_SCROLL_AREA, 1, 1, nullptr, &area, 0, 0);
        for (int i = 0; i < 4; ++i) ui2_controls_add(&list, CTL_TALL_PLACEHOLDER, 1, 1, nullptr, nullptr, 0, 0);
        ui2_controls_add(&list, CTL_EDIT, 1, 1, nullptr, &inner, 0, 0);
        ui2_controls_add(&list, CTL_GROUP_END, 1, 1, nullptr, nullptr, 0, 0);
        EXPECT_EQ(ui2_controls_relayout(&list), 0);
    }
    ~Scrolled()
    {
        ui2_controls_free(&list);
        dialog->Destroy();
        WxSession::pump(3);
    }
    Ui2ScrollArea* scroller() { return dynamic_cast<Ui2ScrollArea*>(ui2_control_hwnd_get(&list, area)); }
    // Where the layout puts the inner edit inside the unscrolled area.
    int inner_layout_y() { return ui2_control_find(&list, inner)->y - ui2_control_find(&list, area)->y; }
    int inner_y() { return ui2_control_hwnd_get(&list, inner)->GetPosition().y; }
};

}  // namespace

TEST(ScrollArea, PositionsClampAndChildrenFollowTheBar)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Scrolled s;
    Ui2ScrollArea* a = s.scroller();
    ASSERT_NE(a, nullptr);
    const int end = a->RangeEnd();
    ASSERT_GT(end, 0);
    EXPECT_EQ(end, ui2_control_find(&s.list, s.area)->content_h - a->GetScrollThumb(wxVERTICAL));
    EXPECT_EQ(a->ScrollTo(INT_MAX), end);
    EXPECT_EQ(a->GetScrollPos(wxVERTICAL), end);
    EXPECT_EQ(s.inner_y(), s.inner_layout_y() - end);
    EXPECT_EQ(a->ScrollTo(-5), 0);
    EXPECT_EQ(s.inner_y(), s.inner_layout_y());
    EXPECT_EQ(ui2_control_scroll_fraction_set(&s.list, s.area, 0.5), 0);
    EXPECT_EQ(a->position(), int(end * 0.5 + 0.5));
    EXPECT_EQ(s.inner_y(), s.inner_layout_y() - a->position());
    EXPECT_EQ(ui2_control_scroll_fraction_set(&s.list, s.inner, 0.5), 1);
}

TEST(ScrollArea, RelayoutWhileScrolledKeepsChildrenWhereTheBarSays)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Scrolled s;
    Ui2ScrollArea* a = s.scroller();
    a->ScrollTo(40);
    ASSERT_EQ(ui2_controls_relayout(&s.list), 0);
    EXPECT_EQ(a->position(), 40);
    EXPECT_EQ(a->GetScrollPos(wxVERTICAL), 40);
    EXPECT_EQ(s.inner_y(), s.inner_layout_y() - 40);
    // Scrolling on from there moves the children by the difference only.
    a->ScrollTo(50);
    EXPECT_EQ(s.inner_y(), s.inner_layout_y() - 50);
    // A relayout that shrinks the range clamps the position, children included.
    for (int i = 1; i <= s.list.count; ++i)
        if (s.list.controls[i].kind == CTL_TALL_PLACEHOLDER) ui2_control_remove(&s.list, s.list.controls[i].id);
    ASSERT_EQ(ui2_controls_relayout(&s.list), 0);
    EXPECT_EQ(a->position(), a->RangeEnd());
    EXPECT_EQ(s.inner_y(), s.inner_layout_y() - a->position());
}

TEST(ScrollArea, WheelSteps)
{
    // One notch of 3 lines is three quarters of a line; page mode moves a page, down
    // for a wheel turned towards the user (negative rotation).
    EXPECT_EQ(ui2_scroll_wheel_target(100, -120, 120, 3, 0, 40, 300), 130);
    EXPECT_EQ(ui2_scroll_wheel_target(100, 120, 120, 3, 0, 40, 300), 70);
    EXPECT_EQ(ui2_scroll_wheel_target(100, -240, 120, 1, 0, 40, 300), 120);
    EXPECT_EQ(ui2_scroll_wheel_target(100, -120, 120, 1, 1, 40, 300), 400);
    EXPECT_EQ(ui2_scroll_wheel_target(400, 120, 120, 1, 1, 40, 300), 100);

    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Scrolled s;
    Ui2ScrollArea* a = s.scroller();
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.SetEventObject(a);
    a->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(a->position(), a->LineHeight() * 3 / 4);
    EXPECT_EQ(a->LineHeight(), s.dialog->ConvertDialogToPixels(wxSize(0, 17)).y);
}
