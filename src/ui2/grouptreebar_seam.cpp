// Least group tree bar until the tree lands: an empty panel in the tree colour that
// holds the bar's place beside the views.
#include "ui2/grouptreebar.h"

#include <wx/panel.h>

#include "ui2/uidraw.h"

wxWindow* ui2_group_tree_bar_create(wxWindow* parent, int)
{
    auto* bar = new wxPanel(parent, wxID_ANY, wxDefaultPosition, parent->FromDIP(wxSize(220, -1)));
    bar->Hide();
    bar->SetBackgroundColour(ui2_wx_color(ui2_theme_tree_bg()));
    return bar;
}

void ui2_group_tree_bar_relabel(wxWindow*) {}
void ui2_group_tree_bar_dpi_changed(wxWindow*, int) {}
