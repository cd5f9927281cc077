// The base of the program's print dialog: the toolkit's print dialog shown modally over
// the top-level window of its parent, which is enabled again however the dialog ends.
#pragma once
#include <wx/cmndata.h>

class wxPrintout;
class wxWindow;

enum : int { UI2_PRINT_OK = 1, UI2_PRINT_CANCEL = 2, UI2_PRINT_FAILED = 3 };
// What the dialog offers besides the printer and copies.
enum : int { UI2_PRINT_SELECTION = 1, UI2_PRINT_PAGE_NUMBERS = 2, UI2_PRINT_TO_FILE = 4 };

class PrintDialogFix {
public:
    // setup_only: the page set-up form; flags: UI2_PRINT_* choices;
    // parent null: the application's top window.
    PrintDialogFix(int setup_only, int flags, wxWindow* parent);
    virtual ~PrintDialogFix();

    // 1 when the user confirmed, 2 for a cancel or a dialog that could not be shown.
    // Only the page set-up form can be shown alone: the toolkit's print dialog is the
    // first step of its print operation, which, run without pages, ends as cancelled
    // however the dialog was left (Print below).
    virtual int DoModal();

    // The toolkit's print dialog, and on its Print the printout printed on the printer
    // (or into the file) chosen there: UI2_PRINT_OK, UI2_PRINT_CANCEL, or
    // UI2_PRINT_FAILED when the printer failed. data() holds the choices afterwards.
    int Print(wxPrintout* printout);

    wxPrintDialogData& data() { return data_; }
    int setup_only() const { return setup_only_; }

private:
    int setup_only_;
    wxWindow* parent_;
    wxPrintDialogData data_;
};
