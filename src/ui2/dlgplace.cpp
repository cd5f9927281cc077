#include "ui2/dlgplace.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "ui2/mainframe.h"
#include "ui2/uiwindow.h"

namespace {

// The dummy window of the GL context is made before the main frame and is never shown:
// it cannot be a dialog's owner.
wxWindow* shown_owner()
{
    wxWindow* owner = ui2_dialog_owner();
    return owner && owner->IsShown() ? owner : nullptr;
}

void font_shrink(wxWindow* window)
{
    wxFont font = window->GetFont();
    if (font.IsOk() && font.GetFractionalPointSize() > 1.0) {
        font.SetFractionalPointSize(font.GetFractionalPointSize() - 1.0);
        window->SetFont(font);
    }
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel()) font_shrink(child);
}

}  // namespace

wxWindow* ui2_dialog_owner() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

void ui2_dialog_present(wxWindow* dialog)
{
    auto* window = dynamic_cast<wxTopLevelWindow*>(dialog);
    if (!window) return;
    dlg_icon_set(dialog);
    // Over a shown owning dialog, else over the main frame.
    wxWindow* owner = dialog->GetParent() ? wxGetTopLevelParent(dialog->GetParent()) : nullptr;
    if (!owner || !owner->IsShown()) owner = shown_owner();
    if (!owner || owner == dialog) {
        window->CentreOnScreen();
        return;
    }
    const wxRect frame = owner->GetScreenRect();
    const wxSize size = dialog->GetSize();
    wxRect placed(frame.x + (frame.width - size.x) / 2, frame.y + (frame.height - size.y) / 2, size.x, size.y);
    const int monitor = wxDisplay::GetFromWindow(owner);
    ui2_rect_fit(&placed, wxDisplay(monitor == wxNOT_FOUND ? 0u : unsigned(monitor)).GetClientArea(), 0);
    dialog->Move(placed.GetPosition());
}

void ui2_dialog_font_apply(wxWindow* dialog)
{
    if (dialog && ui2_compact_dialogs_get()) font_shrink(dialog);
}
