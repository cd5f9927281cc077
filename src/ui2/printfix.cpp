#include "ui2/printfix.h"

#include <wx/app.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/weakref.h>

namespace {

// The dialog's owner: the top-level window of the parent, else the application's.
wxWindow* owner_of(wxWindow* parent)
{
    wxWindow* owner = parent ? wxGetTopLevelParent(parent) : nullptr;
    if (!owner && wxTheApp) owner = wxTheApp->GetTopWindow();
    return owner;
}

}  // namespace

PrintDialogFix::PrintDialogFix(int setup_only, int flags, wxWindow* parent)
    : setup_only_(setup_only), parent_(parent)
{
    data_.EnableSelection((flags & UI2_PRINT_SELECTION) != 0);
    data_.EnablePageNumbers((flags & UI2_PRINT_PAGE_NUMBERS) != 0);
    data_.EnablePrintToFile((flags & UI2_PRINT_TO_FILE) != 0);
}

PrintDialogFix::~PrintDialogFix() = default;

int PrintDialogFix::DoModal()
{
    wxWindow* owner = owner_of(parent_);
    // The window may go while the dialog runs; a weak reference says so afterwards.
    wxWeakRef<wxWindow> remembered(owner);
    int result = UI2_PRINT_CANCEL;
    if (setup_only_) {
        wxPageSetupDialogData setup(data_.GetPrintData());
        wxPageSetupDialog dialog(owner, &setup);
        if (dialog.ShowModal() == wxID_OK) {
            data_.SetPrintData(dialog.GetPageSetupDialogData().GetPrintData());
            result = UI2_PRINT_OK;
        }
    } else {
        wxPrintDialog dialog(owner, &data_);
        if (dialog.ShowModal() == wxID_OK) {
            data_ = dialog.GetPrintDialogData();
            result = UI2_PRINT_OK;
        }
    }
    // The toolkit leaves the owner disabled when the dialog ends abnormally; the frame
    // must take input again however it ended.
    if (remembered) remembered->Enable();
    return result;
}

int PrintDialogFix::Print(wxPrintout* printout)
{
    wxWindow* owner = owner_of(parent_);
    wxWeakRef<wxWindow> remembered(owner);
    // Every page the printout has, as the program's own dialog chose the sheets: the
    // printer's dialog starts at "All Pages", never at a range of its own.
    data_.SetSelection(false);
    data_.SetAllPages(true);
    data_.SetFromPage(0);
    data_.SetToPage(0);
    wxPrinter printer(&data_);
    const bool printed = printer.Print(owner, printout, true);
    if (remembered) remembered->Enable();
    // The toolkit's settings object is shared with the printer's copy of the data and
    // holds the dialog's choices: the printer, its file, paper and options.
    data_.GetPrintData().ConvertFromNative();
    if (printed) return UI2_PRINT_OK;
    return wxPrinter::GetLastError() == wxPRINTER_CANCELLED ? UI2_PRINT_CANCEL : UI2_PRINT_FAILED;
}
