/*
 * Asks the user to accept the terms once and shows them again on request. Both entry points go
 * through run to agb_news_dialog_run, which loads the text and gets an answer from the installed
 * hook or from a modal dialog. Each entry point then turns that answer, 1 or 2, into its own
 * result codes. Acceptance outlasts the run through a marker, which the prompt reads before asking
 * and writes only after a 1.
 */
#include "app/appterms.h"

#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include "app/appnews.h"
#include "platform/dirs.h"
#include "core/apputil.h"
#include "core/enc.h"
#include "core/str.h"
#include "platform/strtab.h"
#include "ui2/appicon.h"
#include "ui2/basedlg.h"
#include "ui2/uitext.h"

namespace {

TermsAnswer answer_hook = nullptr;
constexpr const char16_t* kMarker = u"TERMS_AND_CONDITIONS_ACCEPTED";


// The dialog of the terms and the news: the text, and in acceptance mode a check box
// that enables Accept. Modal in the plain sense: it runs its own loop.
class COmAgbNewsDialog : public Ui2BaseDialog {
public:
    COmAgbNewsDialog(int info_only, const std::u16string& text, int caption_id)
        : Ui2BaseDialog(0, wxTheApp->GetTopWindow(), 0)
    {
        Create(wxTheApp->GetTopWindow(), wxID_ANY, ui2_wx_text(strtab_load(caption_id)), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        auto* box = new wxBoxSizer(wxVERTICAL);
        // The program icon above the text, top left.
        if (wxStaticBitmap* icon = ui2_app_icon_picture_add(this, wxDefaultPosition))
            box->Add(icon, 0, wxLEFT | wxTOP, 8);
        auto* field = new wxTextCtrl(this, wxID_ANY, ui2_wx_text(text.c_str()), wxDefaultPosition,
                                     ConvertDialogToPixels(wxSize(336, 154)), wxTE_MULTILINE | wxTE_READONLY);
        box->Add(field, 1, wxEXPAND | wxALL, 8);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        accept_ = new wxButton(this, wxID_OK, ui2_wx_text(strtab_load(info_only ? 24035 : 25908)));
        // Accept starts disabled and follows the check box in both directions, so clearing the box
        // locks it again. When the text is only shown, check_ stays null and there is no Cancel
        // button.
        if (!info_only) {
            check_ = new wxCheckBox(this, wxID_ANY, ui2_wx_text(strtab_load(25909)));
            row->Add(check_, 1, wxALIGN_CENTER_VERTICAL);
            accept_->Disable();
            check_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { accept_->Enable(check_->IsChecked()); });
            row->Add(new wxButton(this, wxID_CANCEL, ui2_wx_text(strtab_load(24036))), 0, wxLEFT, 8);
        } else {
            row->AddStretchSpacer();
        }
        row->Add(accept_, 0, wxLEFT, 8);
        box->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
        SetSizerAndFit(box);
        InitBaseDialog();
    }

    wxString GetPlacementKey() const override { return "IDD_AGB_NEWS"; }

private:
    wxButton* accept_ = nullptr;
    wxCheckBox* check_ = nullptr;
};

}  // namespace

int agb_news_dialog_run(int info_only, const char16_t* name, const char16_t* type, int caption_id)
{
    const std::u16string text = app_resource_text(name, type);
    // The hook comes before the test of wxTheApp, so it can answer even when no toolkit is
    // running.
    if (answer_hook) return answer_hook(info_only, text.c_str());
    if (!wxTheApp) return -1;
    COmAgbNewsDialog dialog(info_only, text, caption_id);
    const int rc = dialog.ShowModal();
    return rc == wxID_OK ? 1 : rc == wxID_CANCEL ? 2 : -1;
}

namespace {

int run(int info_only) { return agb_news_dialog_run(info_only, u"TERMS_AND_CONDITIONS", u"TXT", 25910); }

}  // namespace

void dlg_terms_answer_set(TermsAnswer answer) { answer_hook = answer; }

int dlg_terms_prompt()
{
    char16_t line[260];
    // A marker counts only if its line holds some text; an empty one makes the prompt appear
    // again. The time stamp written below is what fills that line.
    if (dirs_marker_read(kMarker, line) == 0 && line[0]) return 0;
    const int rc = run(0);
    if (rc == 1) {
        dirs_marker_write(kMarker, str_utc_timestamp());
        return 0;
    }
    // Neither result writes the marker, so the next start asks again.
    return rc == 2 ? -3 : -1;
}

int dlg_terms_show(int)
{
    const int rc = run(1);
    return rc == 1 ? 0 : rc == 2 ? 253 : 255;
}
