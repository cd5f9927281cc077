#include "app/dlgsysinfo.h"

#include "app/sysinfo.h"
#include "model/dlgmsg.h"
#include "platform/strtab.h"
#include "ui2/autodlg.h"

namespace {

// Labels in column 1, the read-only values over columns 2 and 3, in three groups.
int sysinfo_build(ControlList* list, int, const ControlEvent*, void*)
{
    ui2_controls_title_set(list, strtab_load(25649));
    SysInfoRow rows[24];
    const int n = sysinfo_rows(rows, 24);
    int r = 0;
    for (int i = 0; i < n && r >= 0; ++i) {
        const SysInfoRow& row = rows[i];
        if (row.kind == SYSINFO_GROUP)
            r = ui2_controls_add_strid(list, CTL_GROUP_BOX, 1, 3, row.label, nullptr, 0, 0);
        else if (row.kind == SYSINFO_END)
            r = ui2_controls_add(list, CTL_GROUP_END, 1, 3, nullptr, nullptr, 0, 0);
        else if ((r = ui2_controls_add_strid(list, CTL_LABEL, 1, 1, row.label, nullptr, 0, 0)) >= 0)
            r = ui2_controls_add(list, row.kind == SYSINFO_MULTILINE ? CTL_EDIT_MULTI_READONLY : CTL_EDIT_READONLY, 2, 3,
                                 row.text, nullptr, 0, 0);
    }
    if (r >= 0) r = ui2_controls_add_strid(list, CTL_OK, 3, 3, 24035, nullptr, 0, 0);
    if (r >= 0) r = ui2_controls_column_min_width_set(list, 2, 180);
    if (r >= 0) r = ui2_controls_column_min_width_set(list, 3, 60);
    return r < 0 ? r : 0;
}

}  // namespace

int ui2_system_info_show()
{
    if (!dlg_message_display_attached()) return 0;
    return ui2_auto_dialog_run(sysinfo_build, nullptr, nullptr);
}
