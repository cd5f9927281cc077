// Auto dialogs: dialogs whose whole content comes from a control list. The caller
// hands a build callback and a user value; the dialog builds the list once its window
// exists and runs on the semi-modal base, so the views and deferred commands stay
// alive while it is open.
#pragma once
#include "ui2/ctllist.h"
#include "ui2/graceful.h"
#include "ui2/semimodal.h"

class Ui2AutoDialog : public Ui2SemiModalDialog {
public:
    // panel: a captionless popup that ends as confirmed when it loses activation.
    Ui2AutoDialog(wxWindow* parent, int panel);
    ~Ui2AutoDialog() override;

    // 1 OK, 2 Cancel, or the negative code of a build that failed.
    int DoModal() override;
    // The click callback of the OK button (id 1) returning 1 keeps the dialog open.
    void OnOK() override;
    // While a nested session runs the close box cancels that session (code 1536).
    void OnCancel() override;
    // Disables (0) or re-enables the controls around a nested session: 1, 0 without memory.
    int Graceful(int enable) { return ui2_graceful_apply(&graceful_, this, enable); }
    wxString GetPlacementKey() const override { return wxString::FromUTF8("Ui2AutoDialog"); }

    ControlList* list() { return &list_; }

protected:
    bool CreateFromTemplate() override;

private:
    void OnActivate(wxActivateEvent& event);
    void OnChildDestroy(wxWindowDestroyEvent& event);

    ControlList list_{};
    Ui2GracefulDisable graceful_{nullptr, 0, 1};
    int build_code_ = 0;
};

// Runs a dialog built by build(list, 0, event, user): 0 when it ended with OK, -3 with
// Cancel (the button, Esc or the close box), the build's negative code when the build
// failed, -1 when no window could be made. parent null: the application's main window.
int ui2_auto_dialog_run(ControlCallback build, void* user, wxWindow* parent);
int ui2_auto_dialog_run_ex(ControlCallback build, void* user, wxWindow* parent, int panel);
