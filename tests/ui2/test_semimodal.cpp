// The semi-modal dialog base: its loop ends on the session's confirm and cancel from
// outside, on its own buttons and on a superseding command, and always pops its session.
#include "ui2/semimodal.h"

#include <gtest/gtest.h>

#include "ui2/cmddefer.h"
#include "support/scriptpump.h"
#include "support/wxsession.h"
#include "model/dlgmsg.h"
#include "ui2/dlgmsgwx.h"
#include "ui2/insession.h"

namespace {

// The tests queue a step in a ScriptPump, enter a modal loop that the step ends, and then check
// the result and that no input session is left on top. ProbeDialog overrides the base's hooks to
// record how often the loop was entered and left, which session was active inside it and the code
// of the last real event. The message dialogs in the last test are driven the same way, but
// through the installed display instead of a ProbeDialog.
struct ProbeDialog : Ui2SemiModalDialog {
    ProbeDialog() : Ui2SemiModalDialog(0, nullptr) {}
    bool fail_create = false;
    uint32_t seen_code = 0;
    int before = 0, after = 0;
    InputSession* session_in_loop = nullptr;

protected:
    // With fail_create set the base's creation is not even tried, and DoModal returns -1 without
    // reaching OnBeforeModalLoop.
    bool CreateFromTemplate() override { return !fail_create && Ui2SemiModalDialog::CreateFromTemplate(); }
    void OnBeforeModalLoop() override
    {
        ++before;
        // Has to be read here, because the session is already popped when DoModal returns. The
        // test only compares the pointer with null afterwards.
        session_in_loop = input_session_top_get();
    }
    void OnAfterModalLoop() override { ++after; }
    int FilterSessionEvent(InputEvent* event) override
    {
        // Events of kind 0 are passed over so that they cannot overwrite the code of a real one.
        // Returning 0 leaves the event to the base, which still ends the loop with its usual
        // result.
        if (event->kind) seen_code = event->code;
        return 0;
    }
};

}  // namespace

TEST(SemiModal, OutsideEventsButtonsAndSupersedingCommands)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    struct Case {
        const char* name;
        std::function<void(ProbeDialog*)> step;
        int result;
        uint32_t code;  // the code of the event the loop returned with
    };
    // Confirming ends with 1 and cancelling with 2, and being superseded counts as a cancel.
    // EndModalLoop passes its 5 through unchanged and no event carries a code, so seen_code keeps
    // its initial 0.
    const Case cases[] = {
        {"Esc", [](ProbeDialog*) { input_session_cancel(INPUT_CANCEL_ESC, 0); }, 2, INPUT_CANCEL_ESC},
        {"Enter", [](ProbeDialog*) { input_session_confirm(INPUT_CONFIRM_ENTER, 0); }, 1, INPUT_CONFIRM_ENTER},
        {"superseded", [](ProbeDialog*) { EXPECT_EQ(input_command_admit(1, 242, nullptr), 0); }, 2,
         INPUT_CANCEL_SUPERSEDED},
        {"own OK", [](ProbeDialog* d) { d->OnOK(); }, 1, INPUT_CONFIRM_OK},
        {"own Cancel", [](ProbeDialog* d) { d->OnCancel(); }, 2, INPUT_CANCEL_CANCEL},
        {"end with 5", [](ProbeDialog* d) { d->EndModalLoop(5); }, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptPump pump;
        ProbeDialog dialog;
        ProbeDialog* d = &dialog;
        // Queued before DoModal, which does not return until something ends the loop. Capturing c
        // and d is fine because the step runs within this iteration.
        pump.push([d, &c] { c.step(d); });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.seen_code, c.code);
        EXPECT_EQ(dialog.before, 1);
        EXPECT_EQ(dialog.after, 1);
        EXPECT_NE(dialog.session_in_loop, nullptr);
        EXPECT_EQ(input_session_top_get(), nullptr);
        EXPECT_FALSE(dialog.IsShown());
        // Drops a command that the superseding case may have left deferred, so that it cannot
        // carry over into the next case.
        cmd_deferred_drop();
    }
}

TEST(SemiModal, WindowThatCannotBeMadeLeavesNoSession)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    ScriptPump pump;
    ProbeDialog dialog;
    dialog.fail_create = true;
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.before, 0);
    EXPECT_EQ(input_session_top_get(), nullptr);
}

TEST(SemiModal, SmallDialogsEndAtOnceWithTheirResults)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    // The dialogs the app hands to the message sink at start-up.
    const DlgMessageDisplay* previous = dlg_message_display_set(dlg_message_display_wx());
    dlg_message_display_attach(1);
    struct Case {
        int kind;
        std::function<void()> step;
        int answer;
    };
    // Yes/OK end with 1, No with 7 (0 to the caller), a cancel from outside as No or Cancel.
    const Case cases[] = {
        {DLG_KIND_YES_NO, [] { input_session_confirm(INPUT_CONFIRM_ENTER, 0); }, 1},
        {DLG_KIND_YES_NO, [] { input_session_cancel(INPUT_CANCEL_ESC, 0); }, 0},
        {DLG_KIND_SMALL, [] { input_session_confirm(INPUT_CONFIRM_MIDDLE, 0); }, 0},
        {DLG_KIND_SMALL, [] { input_session_cancel(INPUT_CANCEL_RIGHT, 0); }, -1},
    };
    for (const Case& c : cases) {
        ScriptPump pump;
        pump.push(c.step);
        // The two calls use 0 differently: dlg_yes_no returns it for a refusal, dlg_message_small
        // for a confirmation, with -1 for its cancel.
        if (c.kind == DLG_KIND_YES_NO)
            EXPECT_EQ(dlg_yes_no(u"", u"Close the project", 0), c.answer);
        else
            EXPECT_EQ(dlg_message_small(u"Done", nullptr), c.answer);
        EXPECT_EQ(input_session_top_get(), nullptr);
    }
    ScriptPump pump;
    pump.push([] { input_session_confirm(INPUT_CONFIRM_ENTER, 0); });
    // No result is compared here; the check is that the call comes back after the confirm and
    // leaves no session behind.
    dlg_message_with_path(4044, u"/a/very/long/folder/name/that/goes/on/and/on/project.omo", nullptr);
    EXPECT_EQ(input_session_top_get(), nullptr);
    dlg_message_display_attach(0);
    // The display is global, so the one found at the start is put back for the tests that follow.
    dlg_message_display_set(previous);
    dlg_messages_clear();
}
