// The base of the program's print dialog: the toolkit's print dialog shown modally over
// the top-level window of its parent, which is enabled again however the dialog ends.
#pragma once
#include <wx/cmndata.h>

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
    // The page set-up form, or the toolkit's print dialog for the printer, its file,
    // paper and copies; data() holds the choices afterwards. The print dialog offers
    // only what the chosen printer does itself (pages per side, page sets, scaling and
    // preview are never the program's), and it starts at "All Pages": a range chosen
    // there selects among the printed pages.
    virtual int DoModal();

    wxPrintDialogData& data() { return data_; }
    int setup_only() const { return setup_only_; }

private:
    int printer_choose(wxWindow* owner);

    int setup_only_;
    wxWindow* parent_;
    wxPrintDialogData data_;
};
