#include "ui2/grouptreebar.h"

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
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(title, 0, wxEXPAND);
    column->Add(tree, 1, wxEXPAND);
    SetSizer(column);
    UpdateTitleText();
    TitleFontSet();
    SetMinSize(ConvertDialogToPixels(kBarUnits));
    // Observing costs nothing while the bar is hidden: the tree is empty then.
    Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        e.Skip();
        if (e.GetEventObject() == this) tree->AttachToModel(e.IsShown() ? 1 : 0);
    });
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
