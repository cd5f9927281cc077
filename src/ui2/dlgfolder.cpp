/*
 * Lets the user pick a folder and returns it in the buffer that held the start folder. The browse
 * call takes the answer from the installed hook or, without one, from a modal directory dialog,
 * then copies it back and completes the separator. The hook is shared by all calls and stays until
 * replaced.
 */
#include "ui2/dlgfolder.h"

#include <wx/app.h>
#include <wx/dirdlg.h>

#include "core/path.h"
#include "core/enc.h"
#include "core/str.h"
#include "ui2/dlgplace.h"
#include "ui2/uitext.h"

namespace {

DlgFolderAnswer answer_hook = nullptr;


// The dialog's answer, or null when it was cancelled or cannot be shown.
bool ask(const char16_t* start, const char16_t* title, char16_t* chosen, int capacity)
{
    if (answer_hook) {
        const char16_t* a = answer_hook(start);
        if (!a) return false;
        str_copy_bounded(chosen, a, size_t(capacity));
        return true;
    }
    if (!wxTheApp) return false;
    wxDirDialog dialog(ui2_dialog_owner(), ui2_wx_text(title).Left(123), ui2_wx_text(start),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return false;
    wxString path = dialog.GetPath();
    if (path.empty()) return false;
    str_utf8_to_wide_into(path.utf8_str().data(), -1, chosen, size_t(capacity));
    return true;
}

void add_separator(char16_t* folder, int capacity)
{
    size_t n = str_len(folder);
    if (n > 0 && (folder[n - 1] == u'/' || folder[n - 1] == u'\\')) return;
    // Needs room for the slash and the terminator: with capacity 8, a text of 6 units gets its
    // slash and one of 7 stays as it is.
    if (n + 1 < size_t(capacity)) {
        folder[n] = u'/';
        folder[n + 1] = 0;
    }
}

}  // namespace

void dlg_folder_answer_set(DlgFolderAnswer answer) { answer_hook = answer; }

int dlg_folder_browse(char16_t* folder, int capacity, const char16_t* title)
{
    if (!folder || capacity <= 1) return -1;
    // A buffer of its own keeps the text in folder intact on a cancel.
    char16_t chosen[1024];
    chosen[0] = 0;
    int rc = ask(folder, title, chosen, capacity < 1024 ? capacity : 1024) ? 0 : -1;
    if (rc == 0) str_copy_bounded(folder, chosen, size_t(capacity));
    add_separator(folder, capacity);
    return rc;
}
