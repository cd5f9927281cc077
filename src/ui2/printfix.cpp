#include "ui2/printfix.h"

#include <wx/app.h>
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
