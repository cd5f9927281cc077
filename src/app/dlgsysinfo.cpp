#include "app/dlgsysinfo.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/sysinfo.h"
#include "core/enc.h"
#include "model/dlgmsg.h"
#include "ui2/semimodal.h"
#include "platform/strtab.h"
#include "ui2/uitext.h"

namespace {


class SysInfoDialog : public Ui2SemiModalDialog {
public:
    SysInfoDialog() : Ui2SemiModalDialog(0, nullptr) {}

protected:
    void OnInitDialog() override
    {
        SetTitle(ui2_wx_text(strtab_load(25649)));
        SysInfoRow rows[24];
        const int n = sysinfo_rows(rows, 24);
        auto* top = new wxBoxSizer(wxVERTICAL);
        wxStaticBoxSizer* group = nullptr;
        wxFlexGridSizer* grid = nullptr;
        for (int i = 0; i < n; ++i) {
            const SysInfoRow& r = rows[i];
            if (r.kind == SYSINFO_GROUP) {
                group = new wxStaticBoxSizer(wxVERTICAL, this, ui2_wx_text(strtab_load(r.label)));
                grid = new wxFlexGridSizer(2, DialogSize(4, 0).x, DialogSize(0, 2).y);
                grid->AddGrowableCol(1);
                group->Add(grid, 1, wxEXPAND | wxALL, DialogSize(3, 0).x);
            } else if (r.kind == SYSINFO_END && group) {
                top->Add(group, 0, wxEXPAND | wxALL, DialogSize(4, 0).x);
                group = nullptr;
                grid = nullptr;
            } else if (grid) {
                wxWindow* box = group->GetStaticBox();
                grid->Add(new wxStaticText(box, wxID_ANY, ui2_wx_text(strtab_load(r.label))), 0, wxALIGN_TOP);
                const bool multi = r.kind == SYSINFO_MULTILINE;
                const wxSize size = DialogSize(240, multi ? 48 : 12);
                grid->Add(new wxTextCtrl(box, wxID_ANY, ui2_wx_text(r.text), wxDefaultPosition, size,
                                         wxTE_READONLY | (multi ? wxTE_MULTILINE : 0)),
                          1, wxEXPAND);
            }
        }
        auto* ok = new wxButton(this, wxID_OK, ui2_wx_text(strtab_load(24035)));
        ok->SetDefault();
        top->Add(ok, 0, wxALIGN_RIGHT | wxALL, DialogSize(4, 0).x);
        SetSizerAndFit(top);
    }
};

}  // namespace

int ui2_system_info_show()
{
    if (!dlg_message_display_attached()) return 0;
    SysInfoDialog dialog;
    return dialog.DoModal();
}
