#include "ui2/basedlg.h"

#include <wx/app.h>
#include <wx/display.h>

#include "ui2/dlgplace.h"
#include "ui2/dockwx.h"
#include "ui2/framemode.h"
#include "ui2/mainframe.h"
#include "ui2/uiwindow.h"

Ui2BaseDialog::Ui2BaseDialog(int, wxWindow*, int show_on_init) : show_on_init_(show_on_init) {}

Ui2BaseDialog::~Ui2BaseDialog() = default;

bool Ui2BaseDialog::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
{
    if (!wxDialog::Create(parent, id, title, pos, size, style)) return false;
    ui2_dialog_font_apply(this);
    return true;
}

void Ui2BaseDialog::InitBaseDialog()
{
    ui2_dialog_present(this);
    if (beside_view_) ui2_view_corner_dialog_place(this);
    if (panel_) {
        ui2_panel_dialog_place(this);
        // Slides in downwards where the toolkit can animate a window, else appears.
        ShowWithEffect(wxSHOW_EFFECT_SLIDE_TO_BOTTOM, 200);
        return;
    }
    if (show_on_init_) Show();
}

wxRect ui2_panel_rect_place(const wxRect& panel, const wxRect& frame, const wxRect& work)
{
    wxRect placed(frame.GetRight() + 1 - panel.width, frame.y, panel.width, panel.height);
    ui2_rect_fit(&placed, work, 0);
    return placed;
}

void ui2_panel_dialog_place(wxWindow* dialog)
{
    // Only the main frame has the corner a panel belongs in; another top window has none.
    Ui2MainFrame* frame = ui2_main_frame_get();
    if (!dialog || !frame) return;
    int r[4];
    ui2_frame_window_rect_get(frame, r);
    int index = wxDisplay::GetFromWindow(dialog);
    if (index == wxNOT_FOUND) index = wxDisplay::GetFromPoint(wxPoint((r[0] + r[2]) / 2, (r[1] + r[3]) / 2));
    const wxRect work = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    dialog->SetSize(ui2_panel_rect_place(dialog->GetRect(), wxRect(wxPoint(r[0], r[1]), wxPoint(r[2] - 1, r[3] - 1)), work));
}

bool ui2_view_corner_rect_place(wxRect* dialog, const wxRect& view, const wxRect& work, int margin)
{
    if (dialog->width + 2 * margin > view.width || dialog->height + 2 * margin > view.height) return false;
    wxRect placed(view.GetRight() + 1 - margin - dialog->width, view.GetBottom() + 1 - margin - dialog->height,
                  dialog->width, dialog->height);
    ui2_rect_fit(&placed, work, 0);
    *dialog = placed;
    return true;
}

void ui2_view_corner_dialog_place(wxWindow* dialog)
{
    Ui2MainFrame* frame = ui2_main_frame_get();
    if (!dialog || !frame || !frame->pane || !frame->pane->IsShownOnScreen()) return;
    const wxRect view = frame->pane->GetScreenRect();
    const wxRect work = ui2_work_area_near(view, frame);
    wxRect placed = dialog->GetRect();
    if (ui2_view_corner_rect_place(&placed, view, work, dialog->FromDIP(12))) dialog->Move(placed.GetPosition());
}
