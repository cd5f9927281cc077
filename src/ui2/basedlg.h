// The base of every dialog of the program: the program icon, centring over the owner,
// for panels a place flush in the main frame's top-right corner, and for a dialog the
// user works beside in the view (measuring) a place in the view's bottom-right corner.
#pragma once
#include <wx/dialog.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class Ui2BaseDialog : public wxDialog {
public:
    // show_on_init: an ordinary dialog is shown by InitBaseDialog.
    Ui2BaseDialog(int template_id, wxWindow* parent, int show_on_init);
    ~Ui2BaseDialog() override;

    // Names the dialog (its template name); nothing is stored under it.
    virtual wxString GetPlacementKey() const = 0;

    int panel() const { return panel_; }
    int show_on_init() const { return show_on_init_; }

    // The toolkit's window, in the font of compact dialogs when they are on: every
    // dialog of the program is made through here, before its controls.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

protected:
    // Runs once the window exists: centres it over its owner (or parent), gives it the
    // program icon, places a panel, and shows an ordinary dialog when asked to.
    void InitBaseDialog();
    void set_panel(int panel) { panel_ = panel; }
    // The dialog stays open while the user clicks in the view: centred, it would hide the
    // middle of the model the prompt asks for.
    void set_beside_view(int beside) { beside_view_ = beside; }

private:
    int show_on_init_;
    int panel_ = 0;
    int beside_view_ = 0;
};

// A panel's rectangle with its size kept, its right edge on the frame's right edge and
// its top on the frame's top, then moved whole into the work area.
wxRect ui2_panel_rect_place(const wxRect& panel, const wxRect& frame, const wxRect& work);
// Moves the dialog so; nothing without a main frame.
void ui2_panel_dialog_place(wxWindow* dialog);

// A dialog's rectangle with its size kept in the view's bottom-right corner, margin pixels
// in from both edges, then moved whole into the work area; false (the rectangle unchanged)
// when the dialog and its margins do not fit inside the view.
bool ui2_view_corner_rect_place(wxRect* dialog, const wxRect& view, const wxRect& work, int margin);
// Moves the dialog so into the bottom-right corner of the main frame's view pane;
// nothing without a shown pane or when the dialog does not fit in it.
void ui2_view_corner_dialog_place(wxWindow* dialog);
