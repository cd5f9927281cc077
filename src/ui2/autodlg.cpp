#include "ui2/autodlg.h"

#include <wx/app.h>

#include "ui2/insession.h"

Ui2AutoDialog::Ui2AutoDialog(wxWindow* parent, int panel) : Ui2SemiModalDialog(panel ? 51404 : 49693, parent)
{
    set_panel(panel ? 1 : 0);
    list_.subclass_flags = 1;
}

Ui2AutoDialog::~Ui2AutoDialog()
{
    // The list's windows are children of this one: free them while it exists.
    ui2_controls_free(&list_);
    Unbind(wxEVT_DESTROY, &Ui2AutoDialog::OnChildDestroy, this);
    ui2_graceful_free(&graceful_);
}

bool Ui2AutoDialog::CreateFromTemplate()
{
    // Resizing is decided by the list after the build; the size hints the list sets
    // fix the directions it does not allow.
    const long style = panel() ? wxBORDER_SIMPLE : wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER;
    if (!Create(parent_, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, style)) return false;
    // Destroy events of the descendants rise to here.
    Bind(wxEVT_DESTROY, &Ui2AutoDialog::OnChildDestroy, this);
    // The views let a click activate them while a popup panel runs, which then ends it.
    if (panel()) input_session_mouse_activate_set();
    const int r = ui2_controls_init(&list_, this);
    if (r < 0) {
        build_code_ = r;
        return false;
    }
    if (panel()) Bind(wxEVT_ACTIVATE, &Ui2AutoDialog::OnActivate, this);
    return true;
}

int Ui2AutoDialog::DoModal()
{
    const int r = Ui2SemiModalDialog::DoModal();
    return build_code_ < 0 ? build_code_ : r;
}

void Ui2AutoDialog::OnOK()
{
    if (!continues_modal()) return;
    if (ui2_control_find(&list_, 1)) {
        ControlEvent event{};
        if (ui2_control_fire(&list_, 1, CTL_EV_CLICK, &event) == 1) return;
    }
    Ui2SemiModalDialog::OnOK();
}

void Ui2AutoDialog::OnCancel()
{
    if (!graceful_.close_allowed) {
        input_session_cancel(INPUT_CANCEL_CLOSED, 0);
        return;
    }
    Ui2SemiModalDialog::OnCancel();
}

void Ui2AutoDialog::OnChildDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    ui2_graceful_forget(&graceful_, dynamic_cast<wxWindow*>(event.GetEventObject()));
}

void Ui2AutoDialog::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    if (!event.GetActive() && continues_modal()) OnOK();
}

int ui2_auto_dialog_run(ControlCallback build, void* user, wxWindow* parent)
{
    return ui2_auto_dialog_run_ex(build, user, parent, 0);
}

int ui2_auto_dialog_run_ex(ControlCallback build, void* user, wxWindow* parent, int panel)
{
    if (!parent && wxTheApp) parent = wxTheApp->GetTopWindow();
    Ui2AutoDialog dialog(parent, panel);
    ui2_controls_callback_set(dialog.list(), build, user);
    const int r = dialog.DoModal();
    if (r == 2) return -3;
    return r < 0 ? r : 0;
}
