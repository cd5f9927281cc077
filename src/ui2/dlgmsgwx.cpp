/*
 * Puts message requests on the screen through wx and reduces each answer to a small number. The
 * display table's run function sends a plain message to the automatic dialog, built from a control
 * list, and the other kinds to a semi-modal dialog with its own sizers. That dialog ends with a
 * button code, which run maps to the result for the kind. The check box state travels back through
 * a request record that the build and click callbacks share.
 */
#include "ui2/dlgmsgwx.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "core/apputil.h"
#include "core/enc.h"
#include "model/dlgmsg.h"
#include "ui2/autodlg.h"
#include "ui2/dlgplace.h"
#include "ui2/semimodal.h"
#include "platform/strtab.h"
#include "ui2/uitext.h"

namespace {


// Holds the caption and text as copies but the path as a bare pointer, so the path must outlive
// the dialog. kind_ selects the width, the path line, the buttons and the cancel code.
class SmallDialog : public Ui2SemiModalDialog {
public:
    SmallDialog(int kind, const wxString& caption, const wxString& text, const char16_t* path)
        : Ui2SemiModalDialog(kind == DLG_KIND_YES_NO ? 151 : kind == DLG_KIND_PATH ? 157 : 340, nullptr),
          kind_(kind), caption_(caption), text_(text), path_(path)
    {
    }

    void OnOK() override { EndModalLoop(1); }
    // Leaving a question without an answer counts as No (7); for the other kinds run turns the 2
    // into 0.
    void OnCancel() override { EndModalLoop(kind_ == DLG_KIND_YES_NO ? 7 : 2); }

protected:
    // Texts and buttons know their heights only once the toolkit has realised them:
    // fitted before, the window cut the button row off.
    void OnBeforeModalLoop() override
    {
        // The best size measured earlier is cached, so it is dropped before the sizer measures
        // again. Presenting comes last because the centred position depends on the final size.
        InvalidateBestSize();
        GetSizer()->SetSizeHints(this);
        ui2_dialog_present(this);
    }

    bool CreateFromTemplate() override
    {
        if (!Create(parent_, wxID_ANY, caption_)) return false;
        const int widths[] = {214, 220, 144};
        const int width = widths[kind_ == DLG_KIND_YES_NO ? 0 : kind_ == DLG_KIND_PATH ? 1 : 2];
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* text = new wxStaticText(this, wxID_ANY, text_, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
        // The 12 units are the 6-unit margins on both sides: a question 214 units wide wraps its
        // text at 202.
        text->Wrap(DialogSize(width - 12, 0).x);
        top->Add(text, 0, wxEXPAND | wxALL, DialogSize(6, 0).x);
        if (kind_ == DLG_KIND_PATH) {
            // Without wxST_NO_AUTORESIZE, setting the text would stretch the control to the length
            // of the path; it has to stay 206 units wide.
            auto* path = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, DialogSize(206, 8),
                                          wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
            top->Add(path, 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT, DialogSize(6, 0).x);
            path->SetMinSize(DialogSize(206, 8));
            Layout();
            ui2_window_text_set_path(path, path_);
        }
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* ok = new wxButton(this, wxID_OK, ui2_wx_string(kind_ == DLG_KIND_YES_NO ? 4031 : 24035));
        ok->SetDefault();
        row->Add(ok, 0, wxALL, DialogSize(3, 0).x);
        if (kind_ == DLG_KIND_YES_NO) {
            // This button has no standard id, so its click is bound here and ends the loop with
            // the same 7 as a cancel.
            auto* no = new wxButton(this, wxID_ANY, ui2_wx_string(4030));
            no->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModalLoop(7); });
            row->Add(no, 0, wxALL, DialogSize(3, 0).x);
        }
        top->Add(row, 0, wxALIGN_CENTRE_HORIZONTAL | wxBOTTOM, DialogSize(4, 0).x);
        MouseButtonsEnd(false);
        SetSizer(top);
        // A lower bound on the width only: a short text does not narrow the dialog, and the height
        // comes from the contents when Fit runs.
        top->SetMinSize(DialogSize(width, 0));
        Fit();
        ui2_dialog_present(this);
        return true;
    }

private:
    int kind_;
    wxString caption_, text_;
    const char16_t* path_;
};

// What the message dialog shows and what the user ticked.
struct MessageRequest {
    const char16_t* text;
    int offer_check_box;
    int check_state;
};

int dlg_message_on_check(ControlList*, int, const ControlEvent* event, void* user)
{
    static_cast<MessageRequest*>(user)->check_state = event->state;
    return 0;
}

// The text centred over the row, the box that suppresses the message, and OK.
int dlg_message_build(ControlList* list, int, const ControlEvent*, void* user)
{
    auto* request = static_cast<MessageRequest*>(user);
    ui2_controls_title_set(list, str_product_name());
    int r = ui2_controls_add(list, CTL_TEXT, 1, 7, request->text, nullptr, 0, 1);
    if (r < 0) return r;
    // Without the box no handler is set, check_state stays 0 and run reports 0.
    if (request->offer_check_box) {
        int box = 0;
        r = ui2_controls_add_strid(list, CTL_CHECK3, 1, 3, 21840, &box, 0, 0);
        if (r < 0) return r;
        r = ui2_control_on_click_set(list, box, dlg_message_on_check, request);
        if (r < 0) return r;
    }
    r = ui2_controls_add_strid(list, CTL_OK, 4, 4, 24035, nullptr, 0, 0);
    return r < 0 ? r : 0;
}

wxWindow* owner_window() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

int can_show() { return wxTheApp ? 1 : 0; }

int run(int kind, int id, const char16_t* text, int offer_check_box, const char16_t* title, const char16_t* path)
{
    const wxString caption = title && title[0] ? ui2_wx_text(title) : ui2_wx_text(str_product_name());
    switch (kind) {
    case DLG_KIND_MESSAGE: {
        // The callbacks write into this local record, which works because the dialog has finished
        // by the time run reads it.
        MessageRequest request{text, offer_check_box, 0};
        ui2_auto_dialog_run(dlg_message_build, &request, owner_window());
        return request.check_state ? 1 : 0;
    }
    case DLG_KIND_YES_NO:
        // Any end other than 1 is reported as No.
        return dlg_small_dialog_run(kind, caption, ui2_wx_text(text), nullptr) == 1 ? 1 : 7;
    // Only the path kind takes its text from the string table by id; otherwise text is shown as
    // passed.
    default:
        // The path goes on its own line, shortened to fit.
        return dlg_small_dialog_run(kind, caption, ui2_wx_text(kind == DLG_KIND_PATH ? strtab_load(id) : text), path) == 1
                   ? 1
                   : 0;
    }
}

const DlgMessageDisplay wx_display = {can_show, run};

}  // namespace

const DlgMessageDisplay* dlg_message_display_wx() { return &wx_display; }

int dlg_small_dialog_run(int kind, const wxString& caption, const wxString& text, const char16_t* path)
{
    SmallDialog dialog(kind, caption, text, path ? path : u"");
    return dialog.DoModal();
}
