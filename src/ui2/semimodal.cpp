/*
 * Runs a dialog that blocks its caller without a nested modal loop: DoModal pushes an input
 * session, builds and shows the window, then waits on session events until continue_modal_ goes
 * false. Buttons, the close box, mouse buttons and session events all lead to OnOK or OnCancel,
 * which tell the session first and then call EndModalLoop. The session pushed at the start is
 * popped on both ways out of DoModal.
 */
#include "ui2/semimodal.h"

#include "core/str.h"
#include "ui2/dlgplace.h"
#include "ui2/insession.h"
#include "platform/strtab.h"

Ui2SemiModalDialog::Ui2SemiModalDialog(int template_id, wxWindow* parent)
    : Ui2BaseDialog(template_id, parent, 0), parent_(parent), template_id_(template_id)
{
}

wxString Ui2SemiModalDialog::GetPlacementKey() const { return wxString::Format("IDD_%d", template_id_); }

bool Ui2SemiModalDialog::CreateAndInit()
{
    if (!CreateFromTemplate()) return false;
    InitBaseDialog();
    return true;
}

bool Ui2SemiModalDialog::CreateFromTemplate()
{
    if (!Create(parent_, wxID_ANY, wxString::FromUTF8("ORMIX"))) return false;
    OnInitDialog();
    return true;
}

int Ui2SemiModalDialog::FilterSessionEvent(InputEvent*) { return 0; }

// The result and the cleared flag must be in place before the signal, since the woken loop tests
// continue_modal_ at once.
void Ui2SemiModalDialog::EndModalLoop(int result)
{
    result_ = result;
    continue_modal_ = false;
    input_session_signal(1);
}

void Ui2SemiModalDialog::OnOK()
{
    input_session_confirm(INPUT_CONFIRM_OK, 0);
    EndModalLoop(1);
}

void Ui2SemiModalDialog::OnCancel()
{
    input_session_cancel(INPUT_CANCEL_CANCEL, 0);
    EndModalLoop(2);
}

void Ui2SemiModalDialog::OnButton(wxCommandEvent& event)
{
    // Outside the loop there is no session to confirm, so the click is passed on.
    if (!continue_modal_) return event.Skip();
    if (event.GetId() == wxID_OK)
        OnOK();
    else if (event.GetId() == wxID_CANCEL)
        OnCancel();
    else
        event.Skip();
}

void Ui2SemiModalDialog::OnCloseWindow(wxCloseEvent& event)
{
    // The window's close box is a Cancel; the window itself goes when DoModal returns.
    if (continue_modal_) {
        OnCancel();
        if (event.CanVeto()) event.Veto();
        return;
    }
    event.Skip();
}

int Ui2SemiModalDialog::DoModal()
{
    InputSession session{};
    input_session_push(INPUT_MODE_SEMIMODAL, &session);
    ui2_dialog_owner_settle();
    // On failure the session is still popped, and result_ keeps its initial -1 unless something
    // has set it.
    if (!CreateAndInit()) {
        input_session_pop(&session);
        return result_;
    }
    Bind(wxEVT_BUTTON, &Ui2SemiModalDialog::OnButton, this);
    Bind(wxEVT_CLOSE_WINDOW, &Ui2SemiModalDialog::OnCloseWindow, this);
    Show();
    input_session_window_set(static_cast<wxWindow*>(this));
    OnBeforeModalLoop();
    continue_modal_ = true;
    InputEvent event{};
    while (continue_modal_) {
        input_event_clear(&event);
        input_event_wait(&event);
        if (FilterSessionEvent(&event)) continue;
        // A handler may have ended the loop during the wait; the event in hand is then dropped, so
        // OnOK or OnCancel does not run twice.
        if (!continue_modal_) break;
        if (event.kind == INPUT_EV_CONFIRM)
            OnOK();
        else if (event.kind == INPUT_EV_CANCEL)
            OnCancel();
    }
    input_event_clear(&event);
    OnAfterModalLoop();
    input_session_pop(&session);
    continue_modal_ = false;
    Hide();
    return result_;
}

void Ui2SemiModalDialog::MouseButtonsEnd(bool on_release)
{
    auto end = [this](wxMouseEvent& event) {
        event.Skip();
        if (!continue_modal_) return;
        if (event.GetButton() == wxMOUSE_BTN_MIDDLE)
            OnOK();
        else
            OnCancel();
    };
    Bind(on_release ? wxEVT_MIDDLE_UP : wxEVT_MIDDLE_DOWN, end);
    Bind(on_release ? wxEVT_RIGHT_UP : wxEVT_RIGHT_DOWN, end);
}
