#include "ui2/grouptreebar.h"

#include <algorithm>

#include <gtk/gtk.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ui2/grouptree.h"
#include "ui2/uidraw.h"
#include "ui2/uitext.h"
#include "ui2/uitheme.h"

namespace {

// Dialog units of the bar's template: the minimum size, and the title line's height.
const wxSize kBarUnits(85, 154);
constexpr int kTitleUnits = 12;
// The sash along the bar's edge to the views, and the room the views keep beside a
// widened bar (logical pixels).
constexpr int kSashWidth = 5;
constexpr int kViewsKeep = 200;

}  // namespace

// Our bar ids lie above the toolkit's window id range: the window takes one of its own.
Ui2GroupTreeBar::Ui2GroupTreeBar(wxWindow* parent, ProjectModel* model)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE)
{
    Hide();
    title = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                             wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    tree = new CGroupTreeCtrl(this, wxID_ANY, model);
    ColoursApply();
    // A theme switch repaints the bar: the colours follow it.
    Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
        ColoursApply();
        e.Skip();
    });
    // A name wider than the bar scrolls; the toolkit's overlay scroll bars would show
    // only under the pointer, so a cut name would give no sign of the rest.
    if (GTK_IS_SCROLLED_WINDOW(tree->GetHandle()))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(tree->GetHandle()), FALSE);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(title, 0, wxEXPAND);
    column->Add(tree, 1, wxEXPAND);
    // The bar docks at the frame's left edge: its sash is the strip at its right.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(column, 1, wxEXPAND);
    row->AddSpacer(FromDIP(kSashWidth));
    SetSizer(row);
    Bind(wxEVT_MOTION, &Ui2GroupTreeBar::OnSashMouse, this);
    Bind(wxEVT_LEFT_DOWN, &Ui2GroupTreeBar::OnSashMouse, this);
    Bind(wxEVT_LEFT_UP, &Ui2GroupTreeBar::OnSashMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &Ui2GroupTreeBar::OnSashMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { drag_x_ = -1; });
    UpdateTitleText();
    TitleFontSet();
    SetMinSize(ConvertDialogToPixels(kBarUnits));
    // Observing costs nothing while the bar is hidden: the tree is empty then.
    Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        e.Skip();
        if (e.GetEventObject() == this) tree->AttachToModel(e.IsShown() ? 1 : 0);
    });
}

wxRect Ui2GroupTreeBar::SashRect() const
{
    const wxSize size = GetClientSize();
    const int sash = FromDIP(kSashWidth);
    return wxRect(size.x - sash, 0, sash, size.y);
}

wxSize Ui2GroupTreeBar::DoGetBestSize() const
{
    const wxSize best = wxPanel::DoGetBestSize();
    const wxSize least = ConvertDialogToPixels(kBarUnits);
    return wxSize(std::max(width_ > 0 ? width_ : least.x, least.x), best.y);
}

void Ui2GroupTreeBar::OnSashMouse(wxMouseEvent& event)
{
    event.Skip();
    const wxEventType type = event.GetEventType();
    const bool over = SashRect().Contains(event.GetPosition());
    if (type == wxEVT_LEFT_DOWN && over) {
        drag_x_ = ClientToScreen(event.GetPosition()).x;
        drag_width_ = GetSize().x;
        if (!HasCapture()) CaptureMouse();
    } else if (type == wxEVT_LEFT_UP && drag_x_ >= 0) {
        drag_x_ = -1;
        if (HasCapture()) ReleaseMouse();
    } else if (type == wxEVT_MOTION && drag_x_ >= 0) {
        const int least = ConvertDialogToPixels(kBarUnits).x;
        const int most = GetParent() ? GetParent()->GetClientSize().x - FromDIP(kViewsKeep) : least;
        const int wanted = drag_width_ + ClientToScreen(event.GetPosition()).x - drag_x_;
        const int width = std::max(least, std::min(wanted, most));
        if (width != GetBestSize().x) {
            width_ = width;
            // The pane manager holds a docked bar at least at the size it last gave it.
            SetMinSize(ConvertDialogToPixels(kBarUnits));
            InvalidateBestSize();
            if (width_changed) width_changed();
        }
    }
    SetCursor(over || drag_x_ >= 0 ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
}

Ui2GroupTreeBar* Ui2GroupTreeBar::CreateBar(wxWindow* parent, int, ProjectModel* model)
{
    return parent ? new Ui2GroupTreeBar(parent, model) : nullptr;
}

void Ui2GroupTreeBar::UpdateTitleText()
{
    SetLabel(ui2_wx_string(22427));
    title->SetLabel(ui2_wx_string(22428));
}

void Ui2GroupTreeBar::RefreshTree()
{
    if (tree->Attached()) tree->RebuildAll();
}

void Ui2GroupTreeBar::TitleFontSet()
{
    wxFont font = GetFont();
    font.SetWeight(wxFONTWEIGHT_BOLD);
    font.SetFractionalPointSize(font.GetFractionalPointSize() * 1.2);
    title->SetFont(font);
    title->SetMinSize(wxSize(-1, std::max(ConvertDialogToPixels(wxSize(0, kTitleUnits)).y, title->GetBestSize().y)));
    Layout();
}

void Ui2GroupTreeBar::ColoursApply()
{
    tree->PaneColoursApply();
    const wxColour back = ui2_wx_color(ui2_theme_panel_bg()), text = ui2_wx_color(ui2_color_dialog_text());
    if (GetBackgroundColour() != back) SetBackgroundColour(back);
    if (title->GetForegroundColour() != text) title->SetForegroundColour(text);
}

void Ui2GroupTreeBar::UpdateForDpi()
{
    TitleFontSet();
    SetMinSize(ConvertDialogToPixels(kBarUnits));
    tree->UpdateImageSizes();
}
