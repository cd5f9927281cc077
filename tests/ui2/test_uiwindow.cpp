// Window-level services: fitting rectangles onto a work area, the per-window mouse
// button property, the back and forward buttons, window texts and small text helpers.
#include "ui2/uiwindow.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "model/model.h"
#include "model/params.h"
#include "support/wxsession.h"
#include "ui2/insession.h"
#include "ui2/uitext.h"

// Checks window helpers in four independent tests, each building its own state. The two that need
// real windows start a WxSession first, then destroy their frame and pump events before moving on.
// The mouse button test depends on order: the names are registered, bits are set on a frame and a
// panel inside it, read back through the panels, and cleared one owner at a time. The session test
// needs no window and works on the input session stack alone.
TEST(UiWindow, RectanglesFitTheWorkArea)
{
    // The area spans x 0 to 1280 and y 30 to 1024, so a 400 x 300 box can start no further right
    // than 880 (1280 - 400) and no lower than 724 (1024 - 300).
    const wxRect work(0, 30, 1280, 994);
    struct Case {
        wxRect in;
        int clip;
        wxRect out;
    };
    const Case cases[] = {
        {{1000, 100, 400, 300}, 0, {880, 100, 400, 300}},  // past the right edge: moved left
        {{100, 900, 400, 300}, 0, {100, 724, 400, 300}},   // below the bottom: moved up
        {{-50, 0, 400, 300}, 0, {0, 30, 400, 300}},        // left and above: moved in
        {{10, 40, 1380, 300}, 0, {0, 40, 1380, 300}},      // wider: aligned left
        {{10, 40, 1380, 300}, 1, {0, 40, 1280, 300}},      // and clipped to the work area
        {{10, 40, 400, 2000}, 1, {10, 30, 400, 994}},
    };
    for (const Case& c : cases) {
        wxRect r = c.in;
        ui2_rect_fit(&r, work, c.clip);
        EXPECT_EQ(r, c.out) << c.in.x << "," << c.in.y << " " << c.in.width << "x" << c.in.height;
    }
}

TEST(UiWindow, MouseButtonPropertyOfAWindowAndItsTopLevelWindow)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "t");
    auto* view = new wxPanel(frame);
    auto* child = new wxPanel(view);
    EXPECT_EQ(ui2_window_wants_mr_button_set(frame, 2), -1);  // before the names exist
    ASSERT_EQ(ui2_add_windows_string_atoms(), 0);
    ASSERT_EQ(ui2_window_wants_mr_button_set(frame, 2), 0);
    ASSERT_EQ(wndprop_want_buttons_set(view, 1), 0);
    EXPECT_EQ(ui2_window_wants_mr_button(child, 3), 2);  // the top-level window's bit counts
    // The view's own 1 and the frame's 2 combine to 3; the last argument masks the result, so
    // asking for 1 below gives 1.
    EXPECT_EQ(ui2_window_wants_mr_button(view, 3), 3);
    EXPECT_EQ(ui2_window_wants_mr_button(view, 1), 1);
    wndprop_want_buttons_remove(view);
    EXPECT_EQ(ui2_window_wants_mr_button(view, 1), 0);
    ui2_window_wants_mr_button_clear(frame);
    EXPECT_EQ(ui2_window_wants_mr_button(child, 3), 0);
    wxImageList* glyphs = ui2_check_glyph_list_create(frame);
    ASSERT_NE(glyphs, nullptr);
    EXPECT_EQ(glyphs->GetImageCount(), 5);
    delete glyphs;
    // Destroying a frame is deferred in wxWidgets, so events are pumped before the names are
    // deleted. The panels go with the frame.
    frame->Destroy();
    WxSession::pump(5);
    ui2_delete_windows_string_atoms();
}

TEST(UiWindow, BackAndForwardButtonsEndTheTopSession)
{
    EXPECT_EQ(ui2_app_command(1), 0);  // no session takes it
    InputSession session;
    input_session_push(INPUT_MODE_SEMIMODAL, &session);
    EXPECT_EQ(ui2_app_command(3), 0);
    EXPECT_EQ(ui2_app_command(1), 1);
    EXPECT_EQ(input_session_end_code_get(&session), uint32_t(INPUT_CANCEL_ESC));
    // The session is still on the stack, so a second command replaces its end code.
    EXPECT_EQ(ui2_app_command(2), 1);
    EXPECT_EQ(input_session_end_code_get(&session), uint32_t(INPUT_CONFIRM_ENTER));
    // The stack was given the address of a local, which must come off before it goes out of scope.
    input_session_pop(&session);
}

TEST(UiText, WindowTextsFormattingAndParameterNames)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "t");
    auto* label = new wxStaticText(frame, wxID_ANY, wxString('a', 100));
    char16_t small[32];
    char16_t* text = ui2_window_text_get(label, small, 32);
    ASSERT_NE(text, small);  // 100 units come back on the heap
    EXPECT_EQ(std::u16string(text), std::u16string(100, u'a'));
    // Both pointers are passed because the text may lie in the caller's buffer or on the heap.
    ui2_window_text_free(text, small);
    label->SetLabel("short");
    EXPECT_EQ(ui2_window_text_get(label, small, 32), small);
    EXPECT_EQ(std::u16string(small), u"short");
    frame->Destroy();
    WxSession::pump(5);

    char16_t buffer[512];
    EXPECT_EQ(ui2_format_512(buffer, u"%d-%s", 7, u"x"), 3);
    // Padding to 600 units cannot fit in 512, and the result is -1, not a shortened length.
    EXPECT_EQ(ui2_format_512(buffer, u"%600d", 1), -1);

    ProjectModel* m = nullptr;
    ASSERT_EQ(model_create(&m, 0), 0);
    params_add(m, u"Width", nullptr, 600.0, 0);
    params_add(m, nullptr, nullptr, 1.0, 0);
    const VariantParamList* list = params_table(m);
    EXPECT_EQ(std::u16string(params_name_at(list, 0)), u"Width");
    EXPECT_EQ(std::u16string(params_name_at(list, 5)), u"");
    EXPECT_EQ(params_has_name(list, u"Width"), 1);
    EXPECT_EQ(params_has_name(list, u"width"), 0);
    // An empty name matches nothing, even though an unnamed parameter was added above.
    EXPECT_EQ(params_has_name(list, u""), 0);
    model_release(m);
}
