// The system information dialog runs on the auto-dialog engine: its groups, read-only
// values and OK.
#include "app/dlgsysinfo.h"

#include <gtest/gtest.h>

#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "model/dlgmsg.h"
#include "support/scriptpump.h"
#include "support/wxsession.h"
#include "ui2/cmddefer.h"
#include "ui2/dlgmsgwx.h"
#include "ui2/insession.h"

// Drives the real dialog from a queued step: the step runs against the window of the open input
// session, counts what it finds there and then confirms with Enter, which lets the show call
// return 0. The results are checked only after that, outside the step. The display is switched for
// the test and put back at the end.
TEST(SysInfoDialog, ThreeGroupsOfReadOnlyValuesAndOk)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    const DlgMessageDisplay* previous = dlg_message_display_set(dlg_message_display_wx());
    dlg_message_display_attach(1);
    // These locals come before the pump because the queued step writes to them by reference.
    int groups = 0, values = 0, writable = 0;
    wxString title;
    ScriptPump pump;
    pump.push([&] {
        auto* dialog = static_cast<wxWindow*>(input_session_window_get());
        title = dialog->GetLabel();
        for (wxWindow* w : dialog->GetChildren()) {
            groups += dynamic_cast<wxStaticBox*>(w) != nullptr;
            if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
                ++values;
                writable += t->IsEditable();
            }
        }
        input_session_confirm(INPUT_CONFIRM_ENTER, 0);
    });
    EXPECT_EQ(ui2_system_info_show(), 0);
    EXPECT_EQ(title, "System Information");
    EXPECT_EQ(groups, 3);
    EXPECT_GE(values, 7);
    EXPECT_EQ(writable, 0);
    // The second show call has no queued step left to confirm it, so it has to come after the
    // detach.
    dlg_message_display_attach(0);
    EXPECT_EQ(ui2_system_info_show(), 0);  // no display: nothing waits
    dlg_message_display_set(previous);
    cmd_deferred_drop();
}
