// The base of the program's own dialogs. It looks modal to its caller (DoModal returns
// the dialog's result) but runs no nested modal loop: the dialog is shown modeless and
// an input session of the semi-modal mode waits for its events, so the frame, the views
// and deferred commands stay alive, and a confirm or cancel from outside (Esc, Enter,
// the mouse buttons, a superseding command) ends it like its own buttons do.
#pragma once
#include "ui2/basedlg.h"

struct InputEvent;

class Ui2SemiModalDialog : public Ui2BaseDialog {
public:
    Ui2SemiModalDialog(int template_id, wxWindow* parent);

    // 1 OK, 2 Cancel, or the value given to EndModalLoop; -1 when the window could not
    // be made.
    virtual int DoModal();
    // Ends the loop with result and wakes the wait.
    virtual void EndModalLoop(int result);
    // Confirm (code 3) or cancel (code 768) the session, then close with 1 or 2.
    virtual void OnOK();
    virtual void OnCancel();

    // "IDD_" and the template id, for dialogs that name themselves no better.
    wxString GetPlacementKey() const override;

    int template_id() const { return template_id_; }
    int modal_result() const { return result_; }
    bool continues_modal() const { return continue_modal_; }

protected:
    // Makes the window and its controls; false when it cannot be made. The base
    // creates a plain dialog captioned with the product name.
    virtual bool CreateFromTemplate();
    // CreateFromTemplate, then the base's icon and centring; false when it failed.
    bool CreateAndInit();
    // Fills the controls once the window exists (texts, lists); called by
    // CreateFromTemplate of the base.
    virtual void OnInitDialog() {}
    virtual void OnBeforeModalLoop() {}
    virtual void OnAfterModalLoop() {}
    // Non-zero: the event was consumed and the loop does not look at it.
    virtual int FilterSessionEvent(InputEvent* event);

    // The middle button acts as OK and the right one as Cancel on the dialog's surface,
    // on the press or the release as the dialog wants.
    void MouseButtonsEnd(bool on_release);

    // Template geometry is given in dialog units.
    wxPoint DialogPoint(int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); }
    wxSize DialogSize(int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); }

    wxWindow* parent_;

private:
    void OnButton(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    int template_id_;
    int result_ = -1;
    bool continue_modal_ = false;
};
