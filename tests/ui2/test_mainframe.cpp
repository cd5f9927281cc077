// The main frame under the test display: its bars and views, the workspace modes,
// closing during an input session and the picture it puts on the screen.
#include <GL/glew.h>

#include "ui2/mainframe.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/menu.h>

#include "app/cmddefer.h"
#include "app/optload.h"
#include "app/options.h"
#include "app/prompt.h"
#include "core/memheap.h"
#include "model/model.h"
#include "ogl2/ogldisplay.h"
#include "ogl2/oglprojdisp.h"
#include "ogl2/oglstart.h"
#include "support/wxsession.h"
#include "ui2/accel.h"
#include "ui2/dockwx.h"
#include "ui2/framemode.h"
#include "ui2/headerwx.h"
#include "ui2/toolicon.h"
#include "ui2/uidraw.h"
#include "ui2/inputarea.h"
#include "ui2/insession.h"
#include "ui2/uitheme.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct FrameFixture : ::testing::Test {
    WxSession wx;
    // Events reach the windows only through an active loop.
    wxGUIEventLoop loop;
    wxEventLoopActivator active{&loop};
    Ui2MainFrame* frame = nullptr;

    // Events, then the queued calls and the idle work (deferred deletions among them).
    static void pump(int rounds = 30)
    {
        for (int i = 0; i < rounds; ++i) {
            WxSession::pump(1);
            wxTheApp->ProcessPendingEvents();
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(wx.ok);
        pen_load_screen_settings(model_static());
        ASSERT_GE(CreateDumvaZevuroz(), 0);  // the shared GL context, as at start-up
        ASSERT_EQ(ui2_main_frame_create(model_static()), 0);
        frame = ui2_main_frame_get();
        ASSERT_NE(frame, nullptr);
        ui2_main_frame_show();
        pump(60);
    }
    void TearDown() override
    {
        ui2_main_frame_destroy();
        cmd_deferred_drop();
        pump();
        ogl2_dummy_context_destroy();
        pump();
    }

    // The frame's client area as the X server shows it.
    wxImage Screenshot()
    {
        frame->Update();
        for (int i = 0; i < 10 && !frame->IsShownOnScreen(); ++i) pump(20);
        pump(200);
        const wxRect r(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
        wxImage image;
        Display* display = XOpenDisplay(nullptr);
        if (!display) return image;
        XImage* x = XGetImage(display, DefaultRootWindow(display), r.x, r.y, unsigned(r.width), unsigned(r.height),
                              AllPlanes, ZPixmap);
        if (x) {
            image.Create(r.width, r.height);
            for (int py = 0; py < r.height; ++py)
                for (int px = 0; px < r.width; ++px) {
                    const unsigned long p = XGetPixel(x, px, py);
                    image.SetRGB(px, py, (p >> 16) & 255, (p >> 8) & 255, p & 255);
                }
            XDestroyImage(x);
        }
        XCloseDisplay(display);
        return image;
    }
};

bool near(const wxImage& image, int x, int y, Ui2Color c)
{
    return std::abs(image.GetRed(x, y) - ui2_red(c)) <= 2 && std::abs(image.GetGreen(x, y) - ui2_green(c)) <= 2 &&
           std::abs(image.GetBlue(x, y) - ui2_blue(c)) <= 2;
}

}  // namespace

TEST_F(FrameFixture, OpensWithBarsViewsAndTheModelWorkspace)
{
    wxWindow* view = ogl2_proj_display_window(frame->proj_view);
    wxWindow* plot = ogl2_plot_display_window(frame->plot_view);
    EXPECT_TRUE(view->IsShown());
    EXPECT_FALSE(plot->IsShown());
    EXPECT_TRUE(frame->model_header->IsShown());
    EXPECT_FALSE(frame->plot_header->IsShown());
    EXPECT_FALSE(frame->group_tree_bar->IsShown());  // hidden until its command
    EXPECT_EQ(frame->toolbar->GetToolsCount(), 10u);
    EXPECT_NE(frame->GetMenuBar(), nullptr);
    EXPECT_GT(frame->model_header->registered_dpi(), 0);
    // The views fill the pane; the header bar lies above it.
    EXPECT_EQ(view->GetSize(), frame->pane->GetClientSize());
    EXPECT_LE(frame->model_header->GetRect().GetBottom(), frame->pane->GetRect().GetTop());

    // A second frame does not replace the recorded one.
    auto* second = new Ui2MainFrame(model_static());
    EXPECT_TRUE(second->Build());
    EXPECT_EQ(ui2_main_frame_get(), frame);
    second->Destroy();
    pump();
    EXPECT_EQ(ui2_main_frame_get(), frame);

    // The plot workspace swaps the views and the header bars, and back.
    ui2_frame_mode_set(frame, 2);
    EXPECT_EQ(ui2_frame_mode_get(frame), 2);
    EXPECT_TRUE(plot->IsShown());
    EXPECT_FALSE(view->IsShown());
    EXPECT_TRUE(frame->plot_header->IsShown());
    EXPECT_FALSE(frame->model_header->IsShown());
    ui2_frame_mode_set(frame, 1);
    EXPECT_TRUE(view->IsShown());
    EXPECT_TRUE(frame->model_header->IsShown());

    // The group tree command runs from the deferred queue and checks its tool.
    frame->CommandRoute(UI2_CMD_GROUP_TREE);
    EXPECT_EQ(cmd_deferred_pending(), UI2_CMD_GROUP_TREE);
    EXPECT_TRUE(cmd_deferred_run());
    EXPECT_TRUE(frame->group_tree_bar->IsShown());
}

TEST_F(FrameFixture, ScreenShowsTheViewAreaAndTheHeaderBar)
{
    // The X server paints on its own time: under load the bars may need a few more rounds.
    const wxRect header = frame->model_header->GetRect();
    auto header_faces = [&](const wxImage& image) {
        int n = 0;
        for (int x = header.x; x < header.GetRight(); ++x)
            if (near(image, x, header.y + 3, ui2_theme_control_bg())) ++n;
        return n;
    };
    wxImage shot = Screenshot();
    for (int round = 0; round < 40 && shot.IsOk() && header_faces(shot) <= header.width / 2; ++round) {
        frame->Refresh();
        frame->Update();
        pump(5);
        shot = Screenshot();
    }
    ASSERT_TRUE(shot.IsOk());
    // The view area shows what the 3-D view draws: its background, as there is no model.
    const wxRect pane = frame->pane->GetRect();
    Ogl2ProjDisplay* view = frame->proj_view;
    ASSERT_EQ(view->frame_draw(), 0);
    glReadBuffer(GL_BACK);
    unsigned char drawn[4] = {};
    glReadPixels(pane.width / 2, pane.height - 1 - pane.height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, drawn);
    EXPECT_NE(ui2_rgb(drawn[0], drawn[1], drawn[2]), ui2_rgb(255, 255, 255));
    EXPECT_TRUE(near(shot, pane.x + pane.width / 2, pane.y + pane.height / 2, ui2_rgb(drawn[0], drawn[1], drawn[2])));
    // The header bar: its buttons' faces in the theme colour across the bar.
    EXPECT_GT(header_faces(shot), header.width / 2);
    // The top dock bar's logo box at its right end, in the bar's gradient.
    const wxRect logo = frame->dock_top->logo_rect();
    EXPECT_GT(logo.width, 0);
    EXPECT_EQ(logo.GetRight(), frame->dock_top->GetClientSize().x - 1);
}

TEST_F(FrameFixture, CloseDuringASessionCancelsItAndRetries)
{
    InputSession session;
    input_session_push(INPUT_MODE_SEMIMODAL, &session);
    frame->Close();
    pump(5);
    EXPECT_EQ(ui2_main_frame_get(), frame);
    EXPECT_EQ(input_session_end_code_get(&session), uint32_t(INPUT_CANCEL_QUIT));
    // Once the session has ended, the posted close goes through.
    input_session_pop(&session);
    pump(20);
    EXPECT_EQ(ui2_main_frame_get(), nullptr);
}

TEST_F(FrameFixture, AcceleratorKeysQueueTheirCommands)
{
    ASSERT_EQ(accel_defaults_build(1), 0);
    // The key goes straight to the frame's hook: under a display without a window manager
    // the keyboard focus is not ours to count on.
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = 'T';
    key.m_controlDown = true;
    key.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(key);
    pump(5);
    EXPECT_EQ(cmd_deferred_pending(), 40329);
    accel_free();
}

TEST_F(FrameFixture, InputAreaFollowsThePromptState)
{
    wxWindow* area = frame->input_area;
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetParent(), frame->pane);
    // The views fill the pane; the input area keeps its own size.
    EXPECT_NE(area->GetSize(), frame->pane->GetClientSize());
    EXPECT_FALSE(area->IsShown());

    // Several changes before the loop turns give one update.
    const int before = ui2_input_area_update_count(area);
    app_prompt_set_text(u"Pick a point");
    app_hint_set_text(u"Esc ends the command");
    app_prompt_set_text(u"Pick the first point");
    EXPECT_EQ(ui2_input_area_update_count(area), before);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(ui2_input_area_update_count(area), before + 1);
    pump(5);
    EXPECT_TRUE(area->IsShown());
    wxWindow* field = ui2_input_area_field(area);
    EXPECT_FALSE(field->IsShown());
    EXPECT_EQ(area->GetSize().x, frame->pane->GetClientSize().x / 4);
    EXPECT_EQ(area->GetPosition(), wxPoint(0, 0));

    // Typed input: the field shows and the panel takes half the pane.
    app_input_mode_set(1);
    pump(5);
    EXPECT_TRUE(field->IsShown());
    EXPECT_TRUE(field->IsEnabled());
    EXPECT_EQ(area->GetSize().x, frame->pane->GetClientSize().x / 2);
    char16_t* text = nullptr;
    EXPECT_EQ(ui2_input_area_text_get(&text, 0), -8010);
    EXPECT_EQ(text, nullptr);
    ASSERT_EQ(ui2_input_area_text_get(&text, 1), 0);
    EXPECT_EQ(text[0], 0);
    mem_heap_free(text);

    // What the user typed stays until the application clears the input text.
    static_cast<wxComboBox*>(field)->ChangeValue("12.5");
    ui2_input_area_relayout_now();
    ASSERT_EQ(ui2_input_area_text_get(&text, 0), 0);
    EXPECT_EQ(std::u16string(text), u"12.5");
    mem_heap_free(text);
    app_input_text_clear();
    pump(5);
    EXPECT_TRUE(static_cast<wxComboBox*>(field)->GetValue().empty());

    // No texts and no typed input: the panel goes, at once.
    app_prompt_clear();
    app_hint_clear();
    app_input_mode_set(0);
    EXPECT_FALSE(area->IsShown());
}

TEST_F(FrameFixture, ToolBarButtonsCarryTheirIcons)
{
    const int side = ui2_toolbar_image_size(ui2_window_dpi_get(frame), 0);
    ASSERT_EQ(frame->toolbar->GetToolsCount(), 10u);
    for (size_t i = 0; i < frame->toolbar->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = frame->toolbar->GetToolByPos(int(i));
        const wxImage image = tool->GetNormalBitmap().ConvertToImage();
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), side);
        ASSERT_TRUE(image.HasAlpha());
        int inked = 0;
        for (int k = 0; k < side * side; ++k) inked += image.GetAlpha()[k] > 128;
        // Every button has a picture: neither blank nor a filled square.
        EXPECT_GT(inked, side) << tool->GetLabel();
        EXPECT_LT(inked, side * side * 3 / 4) << tool->GetLabel();
    }
    // An offset without a picture gives a blank image of the size.
    const wxImage blank = ui2_tool_icon(12, 32).ConvertToImage();
    EXPECT_EQ(blank.GetWidth(), 32);
    int inked = 0;
    for (int k = 0; k < 32 * 32; ++k) inked += blank.GetAlpha()[k] != 0;
    EXPECT_EQ(inked, 0);
}

TEST_F(FrameFixture, ObjectTypeChoiceIsStored)
{
    opt_pick_object_type_set(model_static(), 4);
    // The current type changes nothing; another one is stored, buttons stay in place.
    EXPECT_EQ(ui2_object_type_choose(frame->toolbar, model_static(), 4), 0);
    EXPECT_EQ(ui2_object_type_choose(frame->toolbar, model_static(), 1), 1);
    EXPECT_EQ(ui2_pick_object_type_get(model_static()), 1);
    EXPECT_EQ(frame->toolbar->GetToolsCount(), 10u);
    opt_pick_object_type_set(model_static(), 4);
}

TEST_F(FrameFixture, WheelGoesToTheWindowUnderThePointer)
{
    // The pointer over the header bar; the wheel reported to the view reaches the bar.
    wxWindow* view = ogl2_proj_display_window(frame->proj_view);
    const wxPoint over = frame->model_header->GetScreenRect().GetPosition() + wxPoint(5, 5);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, over.x, over.y);
    XSync(display, False);
    XCloseDisplay(display);
    pump(5);
    wxWindow* under = wxFindWindowAtPoint(wxGetMousePosition());
    ASSERT_NE(under, nullptr);
    ASSERT_NE(under, view);
    int reached = 0;
    under->Bind(wxEVT_MOUSEWHEEL, [&reached](wxMouseEvent&) { ++reached; });
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120;
    wheel.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(reached, 1);
}
