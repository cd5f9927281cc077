// Controls that draw themselves: the colour button painted in its colour with readable
// text, the three-state toggle and the expander, clicked with the mouse through a
// control list, and the item buttons of the owner-drawn combos.
#include "ui2/ctldrawn.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/image.h>

#include "support/wxsession.h"
#include "ui2/ctllist.h"

namespace {

wxImage render(const Ui2DrawnButton* button) { return button->Render().ConvertToImage(); }

int count_colour(const wxImage& image, unsigned char r, unsigned char g, unsigned char b)
{
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            n += image.GetRed(x, y) == r && image.GetGreen(x, y) == g && image.GetBlue(x, y) == b;
    return n;
}

void press(wxWindow* w, wxPoint at)
{
    for (wxEventType t : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent mouse(t);
        mouse.SetPosition(at);
        mouse.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(mouse);
    }
}

int record(ControlList*, int, const ControlEvent* event, void* user)
{
    static_cast<std::vector<int>*>(user)->push_back(event ? event->state : -1);
    return 0;
}

}  // namespace

TEST(DrawnControls, ColourButtonShowsItsColourWithContrastingText)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "drawn");
    auto* button = new Ui2ColourButton(dialog, "Ag");
    button->SetSize(60, 24);
    struct Case {
        const char* what;
        Ui2Color fill;
        int white_text;
    };
    for (const Case& c : {Case{"dark blue", ui2_rgb(0, 0, 128), 1}, Case{"light yellow", ui2_rgb(250, 240, 180), 0}}) {
        SCOPED_TRACE(c.what);
        button->ColourSet(c.fill);
        const wxImage image = render(button);
        // Inside the one-pixel border, clear of the centred text.
        EXPECT_EQ(image.GetRed(4, 4), ui2_red(c.fill));
        EXPECT_EQ(image.GetBlue(55, 20), ui2_blue(c.fill));
        // Most of the face is the colour, and the text is in the contrasting ink.
        EXPECT_GT(count_colour(image, ui2_red(c.fill), ui2_green(c.fill), ui2_blue(c.fill)), 60 * 24 / 2);
        const int ink = c.white_text ? 255 : 0;
        EXPECT_GT(count_colour(image, ink, ink, ink), 0);
    }
    dialog->Destroy();
}

TEST(DrawnControls, ToggleAndExpanderClickedThroughTheList)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "drawn", wxPoint(40, 40), wxSize(300, 200));
    dialog->Show();
    ControlList list{};
    ui2_controls_callback_set(&list, [](ControlList*, int, const ControlEvent*, void*) { return 0; }, nullptr);
    ASSERT_EQ(ui2_controls_init(&list, dialog), 0);
    int toggle = 0, group = 0, inside = 0, colour = 0;
    ui2_controls_add(&list, CTL_TOGGLE3, 1, 1, u"Both", &toggle, 0, 0);
    ui2_controls_add(&list, CTL_COLLAPSIBLE, 1, 1, u"More", &group, 0, 0);
    ui2_controls_add(&list, CTL_EDIT, 1, 1, nullptr, &inside, 0, 0);
    ui2_controls_add(&list, CTL_GROUP_END, 1, 1, nullptr, nullptr, 0, 0);
    ui2_controls_add(&list, CTL_COLOUR_BUTTON, 1, 1, nullptr, &colour, 0, 0);
    std::vector<int> seen;
    for (int id : {toggle, group, colour}) ui2_control_on_click_set(&list, id, record, &seen);
    ASSERT_EQ(ui2_controls_relayout(&list), 0);
    WxSession::pump(5);

    auto* t = dynamic_cast<Ui2Toggle3*>(ui2_control_hwnd_get(&list, toggle));
    ASSERT_NE(t, nullptr);
    ui2_control_check_set(&list, toggle, 2);  // undetermined: a click checks it
    const wxImage undetermined = render(t);
    press(t, wxPoint(5, 5));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(t->state(), 1);
    press(t, wxPoint(5, 5));
    EXPECT_EQ(seen.back(), 0);
    EXPECT_FALSE(render(t).IsSameAs(undetermined));

    auto* e = dynamic_cast<Ui2Expander*>(ui2_control_hwnd_get(&list, group));
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(ui2_control_hwnd_get(&list, inside)->IsShown());
    const wxImage closed = render(e);
    press(e, wxPoint(3, e->GetClientSize().y / 2));
    EXPECT_EQ(seen.back(), 1);
    EXPECT_TRUE(ui2_control_hwnd_get(&list, inside)->IsShown());
    EXPECT_FALSE(render(e).IsSameAs(closed));  // the glyph shows it open
    // A release away from the control is no click.
    const size_t clicks = seen.size();
    wxMouseEvent down(wxEVT_LEFT_DOWN), up(wxEVT_LEFT_UP);
    up.SetPosition(wxPoint(-20, -20));
    e->GetEventHandler()->ProcessEvent(down);
    e->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(seen.size(), clicks);

    press(ui2_control_hwnd_get(&list, colour), wxPoint(4, 4));
    EXPECT_EQ(seen.size(), clicks + 1);
    ui2_controls_free(&list);
    dialog->Destroy();
    WxSession::pump(3);
}
