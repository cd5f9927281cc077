// Auto dialogs: the OK callback's veto, the ways a dialog ends and what each returns,
// a failed build, panels that lose activation, the build's focus and the resize rules.
#include "ui2/autodlg.h"

#include <gtest/gtest.h>

#include <functional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "support/scriptpump.h"
#include "support/wxsession.h"
#include "model/dlgmsg.h"
#include "ui2/cmddefer.h"
#include "ui2/dlgmsgwx.h"
#include "ui2/insession.h"

namespace {

// What the build adds and what the test does once the loop runs.
struct Script {
    int ok_answer = -1;  // -1: no click callback on OK
    int ok_calls = 0;
    // A negative value makes build return it at once, before any control is added.
    int build_code = 0;
    int focus_second = 0;
    uint32_t flags = 0;
    // Filled in by build, so the helpers below work only from steps that run inside the dialog's
    // loop.
    ControlList* list = nullptr;
    int edit1 = 0, edit2 = 0;
};

// The callback is registered with a null user pointer, so it finds its Script through the list's
// owner. An answer of 1 keeps the dialog open; the tests below expect 0 and 2 to let it close.
int on_ok(ControlList* list, int, const ControlEvent*, void*)
{
    auto* s = static_cast<Script*>(ui2_controls_owner_get(list));
    ++s->ok_calls;
    return s->ok_answer;
}

int build(ControlList* list, int, const ControlEvent*, void* user)
{
    auto* s = static_cast<Script*>(user);
    s->list = list;
    if (s->build_code < 0) return s->build_code;
    list->flags = s->flags;
    ui2_controls_add(list, CTL_EDIT, 1, 2, u"first", &s->edit1, 0, 0);
    ui2_controls_add(list, CTL_EDIT, 1, 2, u"second", &s->edit2, 0, 0);
    ui2_controls_add(list, CTL_OK, 1, 1, u"OK", nullptr, 0, 0);
    ui2_controls_add(list, CTL_CANCEL, 2, 2, u"Cancel", nullptr, 0, 0);
    // Control 1 is the OK button and control 2 is Cancel; the tests click them by these numbers.
    if (s->ok_answer >= 0) ui2_control_on_click_set(list, 1, on_ok, nullptr);
    if (s->focus_second) ui2_control_focus_set(list, s->edit2);
    return 0;
}

wxWindow* dialog_of(const Script& s) { return ui2_controls_hwnd_get(s.list); }

// Hands the button event straight to the button's handler, so no pointer or screen position is
// involved and the handling is over when this returns.
void click(const Script& s, int id)
{
    wxWindow* button = ui2_control_hwnd_get(s.list, id);
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Sends the key to the dialog as a char hook, the event wx offers to a window before the focused
// control gets the key.
void key(const Script& s, int code)
{
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = code;
    event.SetEventObject(dialog_of(s));
    dialog_of(s)->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

TEST(AutoDialog, OkCallbackVetoesClosingOnClickAndEnter)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    struct Case {
        const char* what;
        int answer;  // -1 no callback
        std::function<void(Script&)> ok;
        int open_after;  // the dialog is still running after the OK
    };
    auto by_click = [](Script& s) { click(s, 1); };
    // Enter goes through the input session and not through the button, yet it has to ask the same
    // callback.
    auto by_enter = [](Script&) { input_session_confirm(INPUT_CONFIRM_ENTER, 0); };
    const Case cases[] = {
        {"click, callback 1", 1, by_click, 1}, {"Enter, callback 1", 1, by_enter, 1},
        {"click, callback 0", 0, by_click, 0}, {"Enter, callback 0", 0, by_enter, 0},
        {"click, callback 2", 2, by_click, 0}, {"click, no callback", -1, by_click, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script s;
        s.ok_answer = c.answer;
        ScriptPump pump;
        pump.push([&] { c.ok(s); });
        // A dialog kept open is ended by Cancel afterwards.
        pump.push([&] { click(s, 2); });
        // With answer 1 the OK step leaves the dialog running, so the queued Cancel ends it with
        // -3. With 0, 2 or no callback the OK itself ends it and the result is 0.
        EXPECT_EQ(ui2_auto_dialog_run(build, &s, nullptr), c.open_after ? -3 : 0);
        EXPECT_EQ(s.ok_calls, c.answer >= 0 ? 1 : 0);
        EXPECT_EQ(input_session_top_get(), nullptr);
        // Drops what the dialog left deferred, so that it does not carry over into the next case.
        cmd_deferred_drop();
    }
}

TEST(AutoDialog, CancelEscAndCloseGiveMinusThreeAndAFailedBuildItsCode)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    struct Case {
        const char* what;
        std::function<void(Script&)> step;
    };
    const Case cases[] = {
        {"Cancel button", [](Script& s) { click(s, 2); }},
        {"Esc key", [](Script& s) { key(s, WXK_ESCAPE); }},
        {"Esc from the session", [](Script&) { input_session_cancel(INPUT_CANCEL_ESC, 0); }},
        {"close box", [](Script& s) { dialog_of(s)->Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script s;
        ScriptPump pump;
        pump.push([&] { c.step(s); });
        EXPECT_EQ(ui2_auto_dialog_run(build, &s, nullptr), -3);
        EXPECT_EQ(input_session_top_get(), nullptr);
        cmd_deferred_drop();
    }
    // A build that fails ends the dialog with its own code, not with OK.
    Script failing;
    // No step is queued for this run. If the dialog entered its loop in spite of the failure, the
    // pump would abort after 1000 idle waits and not hang.
    failing.build_code = -8001;
    ScriptPump pump;
    EXPECT_EQ(ui2_auto_dialog_run(build, &failing, nullptr), -8001);
    EXPECT_EQ(input_session_top_get(), nullptr);
}

TEST(AutoDialog, PanelClickedAwayEndsAsConfirmed)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Script s;
    s.ok_answer = 0;
    ScriptPump pump;
    pump.push([&] {
        EXPECT_FALSE(dialog_of(s)->HasFlag(wxCAPTION));
        // The panel's session is marked as a popup panel, so that a click elsewhere activates.
        EXPECT_EQ(input_session_mouse_activate_get(), 1);
        // An activate event with false says that the window has lost activation, as when the user
        // clicks elsewhere.
        wxActivateEvent event(wxEVT_ACTIVATE, false);
        event.SetEventObject(dialog_of(s));
        dialog_of(s)->GetEventHandler()->ProcessEvent(event);
    });
    // The last argument asks for a panel. Losing activation counts as OK here: the callback runs
    // once and the result is 0, not the -3 of a cancel.
    EXPECT_EQ(ui2_auto_dialog_run_ex(build, &s, nullptr, 1), 0);
    EXPECT_EQ(s.ok_calls, 1);
    // An ordinary dialog's session is not marked.
    Script plain;
    // The same pump serves the second dialog, its first step being used up; the check for an empty
    // queue below shows that both steps ran.
    pump.push([&] {
        EXPECT_EQ(input_session_mouse_activate_get(), 0);
        input_session_confirm(INPUT_CONFIRM_ENTER, 0);
    });
    EXPECT_EQ(ui2_auto_dialog_run(build, &plain, nullptr), 0);
    EXPECT_TRUE(pump.empty());
    cmd_deferred_drop();
}

TEST(AutoDialog, BuildFocusStaysAndResizeFlagsFixTheOtherDirection)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Script s;
    s.focus_second = 1;
    s.flags = CTL_RESIZE_X;
    wxWindow *focused = nullptr, *second = nullptr;
    wxSize min, max, size;
    ScriptPump pump;
    // Focus and sizes are read while the dialog is still running and compared only after it has
    // ended, when its windows may be gone.
    pump.push([&] {
        // Lets the toolkit handle its own pending events and idle work, so that the focus has
        // settled before it is read. This does not touch the scripted queue.
        WxSession::pump(10);
        focused = wxWindow::FindFocus();
        second = ui2_control_hwnd_get(s.list, s.edit2);
        min = dialog_of(s)->GetMinSize();
        max = dialog_of(s)->GetMaxSize();
        size = dialog_of(s)->GetSize();
        click(s, 1);
    });
    EXPECT_EQ(ui2_auto_dialog_run(build, &s, nullptr), 0);
    EXPECT_EQ(focused, second);
    // Width free, height held at the computed size, which is also the least.
    EXPECT_EQ(max.x, -1);
    EXPECT_EQ(max.y, min.y);
    EXPECT_EQ(min, size);
    cmd_deferred_drop();
}

TEST(AutoDialog, NestedSessionDisablesGracefullyAndTheCloseBoxCancelsIt)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    InputHooks hooks{};
    // With this hook in place, pushing a nested session disables the controls of the dialog
    // beneath it, and popping the session restores them.
    hooks.window_graceful = ui2_window_graceful;
    const InputHooks* old_hooks = input_hooks_set(&hooks);
    Script s;
    ScriptPump pump;
    pump.push([&] {
        wxWindow* dialog = dialog_of(s);
        wxWindow* first = ui2_control_hwnd_get(s.list, s.edit1);
        wxWindow* second = ui2_control_hwnd_get(s.list, s.edit2);
        // Disabled before the nested session starts, so the restore must leave it disabled and not
        // simply enable every child.
        ui2_control_enable(s.list, s.edit2, 0);
        // Exists when the states are saved but is destroyed before they are restored, so the
        // restore must not touch it.
        auto* doomed = new wxTextCtrl(dialog, wxID_ANY);
        // The session lives on this step's stack, so it has to be popped before the step returns.
        InputSession nested{};
        input_session_push(INPUT_MODE_SEMIMODAL, &nested);
        EXPECT_FALSE(first->IsThisEnabled());
        EXPECT_FALSE(doomed->IsThisEnabled());
        // A second disable keeps the states saved by the first.
        EXPECT_EQ(ui2_window_graceful(dialog, 0), 1);
        // Windows made and destroyed in between take no saved state.
        doomed->Destroy();
        // Made after the states were saved, so there is no state to give back and it must stay
        // disabled, as set here.
        auto* late = new wxTextCtrl(dialog, wxID_ANY);
        late->Enable(false);
        // While the nested session is on top, the close box cancels that session and leaves the
        // dialog open. The same Close in the next step, with the session popped, ends the dialog
        // with -3.
        dialog->Close();
        EXPECT_EQ(input_session_end_code_get(&nested), INPUT_CANCEL_CLOSED);
        EXPECT_TRUE(dialog->IsShown());
        input_session_pop(&nested);
        EXPECT_TRUE(first->IsThisEnabled());
        EXPECT_FALSE(second->IsThisEnabled());
        EXPECT_FALSE(late->IsThisEnabled());
    });
    pump.push([&] { dialog_of(s)->Close(); });
    EXPECT_EQ(ui2_auto_dialog_run(build, &s, nullptr), -3);
    // The hooks are a local of this test, so the old ones go back before it ends.
    input_hooks_set(old_hooks);
    cmd_deferred_drop();
}

namespace {

// The running auto dialog's first child of the type.
template <class T>
T* child_of_dialog()
{
    // Needs a running dialog, as the top session's window is used without a null check; it is
    // therefore called from pump steps only.
    auto* dialog = static_cast<wxWindow*>(input_session_window_get());
    for (wxWindow* w : dialog->GetChildren())
        if (auto* t = dynamic_cast<T*>(w)) return t;
    // Only direct children are searched; null means that none has the type.
    return nullptr;
}

}  // namespace

TEST(AutoDialog, MessageWithATickedBoxSuppressesTheNextRequest)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    const DlgMessageDisplay* previous = dlg_message_display_set(dlg_message_display_wx());
    dlg_message_display_attach(1);
    msg_suppressed_clear();
    {
        // Each pump has its own block because the second may only be made once the first is gone.
        ScriptPump pump;
        pump.push([] {
            auto* box = child_of_dialog<wxCheckBox>();
            ASSERT_NE(box, nullptr);
            // Setting the value from code sends no event in wx, so the checkbox event is sent by
            // hand for the dialog to notice the tick. If the box is missing, the assertion leaves
            // this step alone, and the next one still closes the dialog.
            box->Set3StateValue(wxCHK_CHECKED);
            wxCommandEvent ticked(wxEVT_CHECKBOX, box->GetId());
            ticked.SetEventObject(box);
            box->GetEventHandler()->ProcessEvent(ticked);
        });
        pump.push([] { input_session_confirm(INPUT_CONFIRM_ENTER, 0); });
        dlg_message_show(21839, 1, 1, nullptr);
        EXPECT_TRUE(pump.empty());
    }
    // The tick is kept under the message number once the message has been confirmed.
    EXPECT_EQ(msg_suppressed_get(21839), 1);
    {
        // Suppressed: no dialog runs, so the loop never waits for a message.
        ScriptPump pump;
        // The same request with an empty script: a dialog shown here would have to wait for a
        // message, and the wait count would no longer be 0.
        dlg_message_show(21839, 1, 1, nullptr);
        EXPECT_EQ(pump.waits(), 0);
    }
    // The suppression list and the display outlive the test, so both are put back for the tests
    // that follow.
    msg_suppressed_clear();
    dlg_message_display_attach(0);
    dlg_message_display_set(previous);
    dlg_messages_clear();
    cmd_deferred_drop();
}
