// The input area: its update plan (when the panel shows, what it shows and how wide it
// is), and the panel over a view with real keys and clicks.
#include "ui2/inputarea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "appearance/pen.h"
#include "appearance/pentheme.h"
#include "model/model.h"
#include "model/prompt.h"
#include "support/scaledpaint.h"
#include "support/themepens.h"
#include "support/wxsession.h"
#include "support/xscreen.h"
#include "ui2/autostyled.h"
#include "ui2/graycombo.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

TEST(InputAreaPlan, ShowsWhatThePromptStateAsks)
{
    struct Case {
        const char16_t* prompt;
        const char16_t* hint;
        int mode, bottom;
        int visible, prompt_shown, hint_shown, field_shown, field_enabled, min_dlu, width, anchor;
    } cases[] = {
        // Nothing to show and no typed input: the panel goes.
        {u"", u"", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        // Typed input with no texts still shows the field, half as wide as the pane.
        {u"", u"", 1, 0, 1, 0, 0, 1, 1, 60, 400, UI2_ANCHOR_TOP_LEFT},
        // A prompt alone: a quarter of the pane, no field.
        {u"Pick a point", u"", 0, 0, 1, 1, 0, 0, 1, 0, 200, UI2_ANCHOR_TOP_LEFT},
        // A hint alone, docked at the bottom edge.
        {u"", u"Esc ends", 0, 1, 1, 0, 1, 0, 1, 0, 200, UI2_ANCHOR_BOTTOM_LEFT},
        // The field shown but disabled.
        {u"Length", u"", -1, 0, 1, 1, 0, 1, 0, 60, 400, UI2_ANCHOR_TOP_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " bottom " << c.bottom);
        const InputAreaState state{c.prompt, c.hint, c.mode, c.bottom, 800, 0, 0};
        InputAreaPlan plan;
        ui2_input_area_plan(&state, &plan);
        EXPECT_EQ(plan.visible, c.visible);
        EXPECT_EQ(plan.leave_focus, c.mode != 1);
        if (!c.visible) continue;
        EXPECT_EQ(plan.prompt_shown, c.prompt_shown);
        EXPECT_EQ(plan.hint_shown, c.hint_shown);
        EXPECT_EQ(plan.field_shown, c.field_shown);
        EXPECT_EQ(plan.field_enabled, c.field_enabled);
        EXPECT_EQ(plan.focus_field, c.field_shown);
        EXPECT_EQ(plan.field_min_dlu, c.min_dlu);
        EXPECT_EQ(plan.width, c.width);
        EXPECT_EQ(plan.anchor, c.anchor);
    }
}

TEST(InputAreaPlan, CopiesTheInputTextOncePerVersion)
{
    InputAreaState state{u"Length", u"", 1, 0, 800, 3, 2};
    InputAreaPlan plan;
    ui2_input_area_plan(&state, &plan);
    EXPECT_EQ(plan.copy_text, 1);
    // The same version leaves what the user typed alone.
    state.copied_version = 3;
    ui2_input_area_plan(&state, &plan);
    EXPECT_EQ(plan.copy_text, 0);
}

namespace {

// A view under the panel: a red window that notes where presses reach it.
struct FakeView {
    wxWindow* window;
    std::vector<wxPoint> presses;
};

// One pixel of the X screen as the server shows it.
wxColour screen_pixel(const wxPoint& at)
{
    wxColour colour(1, 2, 3);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return colour;
    XWindowAttributes root{};
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    if (XImage* x = XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(root.width), unsigned(root.height),
                              AllPlanes, ZPixmap)) {
        const unsigned long p = XGetPixel(x, at.x, at.y);
        colour.Set((p >> 16) & 255, (p >> 8) & 255, p & 255);
        XDestroyImage(x);
    }
    XCloseDisplay(display);
    return colour;
}

// Shows the frame and waits until it is on the screen.
void show_on_screen(wxFrame* frame)
{
    frame->Show();
    for (int i = 0; i < 50 && !frame->IsShownOnScreen(); ++i) settle(20);
}

}  // namespace

TEST(InputArea, OverAViewTakesTypingAndPassesClicksOn)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "input area", wxPoint(0, 0), wxSize(640, 400));
    auto* pane = new wxWindow(frame, wxID_ANY);
    FakeView view{new wxWindow(pane, wxID_ANY, wxPoint(0, 0), wxSize(640, 400)), {}};
    view.window->SetBackgroundColour(*wxRED);
    view.window->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) { view.presses.push_back(e.GetPosition()); });
    wxWindow* area = ui2_input_area_create(pane);
    show_on_screen(frame);
    settle();
    view.window->SetSize(pane->GetClientSize());

    app_prompt_set_text(u"Length");
    app_hint_clear();
    app_input_mode_set(1);
    ui2_input_area_update_now(area);
    settle();
    ASSERT_TRUE(area->IsShown());
    auto* field = dynamic_cast<CInputAreaComboBox*>(ui2_input_area_field(area));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->IsShown());
    EXPECT_GE(field->GetSize().x, area->ConvertDialogToPixels(wxSize(60, 0)).x);
    EXPECT_EQ(area->GetSize().x, pane->GetClientSize().x / 2);
    // The field keeps its natural height, as a field made fresh has it.
    auto* probe = new CInputAreaComboBox(pane, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    EXPECT_EQ(field->GetSize().y, probe->GetBestSize().y);
    probe->Destroy();

    // Read back from the screen: the panel is drawn over the view, the view beside it.
    const wxRect on_screen = area->GetScreenRect();
    const wxPoint corner = on_screen.GetBottomRight() - wxPoint(3, 3);
    const wxPoint beside = on_screen.GetBottomRight() + wxPoint(20, 20);
    // The X server paints on its own time: under load it may need a few more rounds.
    for (int round = 0; round < 50 && (screen_pixel(beside) != *wxRED || screen_pixel(corner) == *wxRED); ++round)
        settle(100);
    EXPECT_NE(screen_pixel(corner), *wxRED);
    EXPECT_EQ(screen_pixel(beside), *wxRED);

    // Typed keys reach the field.
    wxUIActionSimulator sim;
    sim.MouseMove(field->GetScreenRect().GetPosition() + wxPoint(8, 8));
    // Without a window manager the keyboard follows the pointer: under load the server
    // gives the field its focus a few rounds after the move.
    // The field types into its own text control, which the toolkit may report as the
    // field's focus.
    wxWindow* typing = field->GetTextCtrl();
    ASSERT_NE(typing, nullptr);
    auto focused = [&] { return wxWindow::FindFocus() == typing || wxWindow::FindFocus() == field; };
    for (int round = 0; round < 50 && !focused(); ++round) settle(100);
    EXPECT_TRUE(focused()) << wxWindow::FindFocus();
    settle(50);
    sim.Char('x');
    settle();
    for (int round = 0; round < 50 && field->GetValue().empty(); ++round) settle(100);
    EXPECT_EQ(field->GetValue(), "x");

    // A click on the panel's background is the view's, where it lies in the view.
    // Under load the server was seen to lose a click now and then: a lost one is sent
    // again, so a press that never comes fails only after three tries.
    for (int attempt = 0; attempt < 3 && view.presses.empty(); ++attempt) {
        sim.MouseMove(corner);
        settle(50);
        // The click goes where the pointer is: under load the move arrives late too.
        for (int round = 0; round < 50 && wxGetMousePosition() != corner; ++round) settle(100);
        sim.MouseClick();
        settle();
        // Under load the server may deliver the click a few rounds later.
        for (int round = 0; round < 30 && view.presses.empty(); ++round) settle(100);
    }
    ASSERT_EQ(view.presses.size(), 1u);
    EXPECT_EQ(view.window->ClientToScreen(view.presses[0]), corner);

    // Nothing to show: the panel goes.
    app_prompt_clear();
    app_input_mode_set(0);
    ui2_input_area_update_now(area);
    EXPECT_FALSE(area->IsShown());
    frame->Destroy();
    settle(20);
}

namespace {

// A styled panel asked to paint, and given a size, before its content exists.
struct EarlyPaintPanel : Ui2StyledAutoDlg {
    explicit EarlyPaintPanel(wxWindow* parent) : Ui2StyledAutoDlg(parent, "early")
    {
        SetSize(10, 10, 240, 60);
        Refresh();
        Update();
        settle();
        before_content = repaints();
        new wxStaticText(this, wxID_ANY, "content", wxPoint(8, 8));
        PaintResume();
    }
    int before_content = -1;
};

}  // namespace

TEST(StyledPanel, PaintsOnlyOnceItsContentExists)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "styled panel", wxPoint(0, 0), wxSize(400, 200));
    show_on_screen(frame);
    auto* panel = new EarlyPaintPanel(new wxWindow(frame, wxID_ANY));
    EXPECT_EQ(panel->before_content, 0);
    for (int i = 0; i < 50 && panel->repaints() == 0; ++i) settle(20);
    EXPECT_GT(panel->repaints(), 0);
    frame->Destroy();
    WxSession::pump(2);
}

// The panel's text reads on its background whatever the special pens give: the light
// grey panel text of a light background (1.5 : 1) gives way to black, a readable pair is
// kept; also after the pens change while the panel is up.
TEST(StyledPanel, TextReadsOnItsBackground)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    ProjectModel* model = model_static();
    const auto pen = [model](int special, uint32_t rgb) {
        pen_screen_color_set(model, pen_special_id(special), ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0,
                             (rgb & 255) / 255.0);
    };
    auto* frame = new wxFrame(nullptr, wxID_ANY, "styled panel", wxPoint(0, 0), wxSize(400, 200));
    show_on_screen(frame);
    auto* panel = new EarlyPaintPanel(new wxWindow(frame, wxID_ANY));
    const struct {
        uint32_t text, back, shown;
    } cases[] = {{0xC5C5C5, 0xF0F0F0, 0x000000}, {0x202020, 0xF0F0F0, 0x202020}, {0xC5C5C5, 0x3F4040, 0xC5C5C5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        pen(42, c.text);
        pen(11, c.back);
        panel->Refresh();
        for (int i = 0; i < 20; ++i) settle(10);
        for (const wxWindow* window : {static_cast<const wxWindow*>(panel),
                                       static_cast<const wxWindow*>(panel->GetChildren().front())}) {
            const wxColour text = window->GetForegroundColour();
            EXPECT_EQ((uint32_t(text.Red()) << 16) | (text.Green() << 8) | text.Blue(), c.shown) << window->GetLabel();
        }
    }
    pen_theme_apply(model, pen_theme_get(model));
    frame->Destroy();
    WxSession::pump(2);
}

namespace {

// The input area of a measurement ("to point", no field) at the scale the toolkit has,
// on a black panel with a white panel text: its only light pixels are the panel's frame
// line, which lies inside the panel's shadow (8 logical pixels wide, scale pixels each on
// the screen) and around the prompt.
void frame_around_the_prompt(int scale)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    ThemePenGuard pens;
    ThemePenGuard::set(11, 0, 0, 0);
    ThemePenGuard::set(42, 1, 1, 1);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "input area", wxPoint(0, 0), wxSize(600, 300));
    auto* pane = new wxWindow(frame, wxID_ANY);
    auto* area = dynamic_cast<Ui2StyledAutoDlg*>(ui2_input_area_create(pane));
    ASSERT_NE(area, nullptr);
    show_on_screen(frame);
    ASSERT_EQ(area->GetContentScaleFactor(), scale) << "the scale did not reach the toolkit";
    app_prompt_set_text(u"to point");
    app_hint_clear();
    app_input_mode_set(0);
    ui2_input_area_update_now(area);
    settle();
    ASSERT_TRUE(area->IsShown());
    const wxImage face = scaled_paint(area, [&](wxDC& dc) { area->PaintPanel(dc); });
    // The box the light pixels span.
    int left = face.GetWidth(), top = face.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < face.GetHeight(); ++y)
        for (int x = 0; x < face.GetWidth(); ++x)
            if (face.GetRed(x, y) > 100) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no frame line";
    const wxRect line(wxPoint(left, top), wxPoint(right, bottom));
    SCOPED_TRACE(testing::Message() << "scale " << scale << ": line at " << line.x << ", " << line.y << " "
                                    << line.width << " x " << line.height);
    const int shadow = 8 * scale;
    EXPECT_NEAR(line.x, shadow, 1);
    EXPECT_NEAR(line.y, shadow, 1);
    EXPECT_NEAR(face.GetWidth() - line.GetRight() - 1, shadow, 1);
    EXPECT_NEAR(face.GetHeight() - line.GetBottom() - 1, shadow, 1);
    const wxStaticText* prompt = nullptr;
    for (const wxWindow* child : area->GetChildren())
        if (auto* label = dynamic_cast<const wxStaticText*>(child); label && label->GetLabel() == "to point")
            prompt = label;
    ASSERT_NE(prompt, nullptr);
    const wxRect text = prompt->GetRect();
    const wxRect on_screen(text.x * scale, text.y * scale, text.width * scale, text.height * scale);
    EXPECT_TRUE(line.Contains(on_screen)) << "prompt at " << on_screen.x << ", " << on_screen.y << " "
                                          << on_screen.width << " x " << on_screen.height;
    app_prompt_clear();
    frame->Destroy();
    settle(20);
}

}  // namespace

TEST(StyledPanel, FrameLiesAroundThePromptAtEachScale)
{
    at_single_and_double_scale(frame_around_the_prompt);
}
