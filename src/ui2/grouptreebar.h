// The group tree bar as the main frame holds it: docked at the side, hidden until its
// command shows it.
#pragma once

class wxWindow;

// Creates the bar window (hidden) as a child of parent with the id; null on failure.
wxWindow* ui2_group_tree_bar_create(wxWindow* parent, int id);
// Sets the caption text (string 22428) and relabels the tree.
void ui2_group_tree_bar_relabel(wxWindow* bar);
void ui2_group_tree_bar_dpi_changed(wxWindow* bar, int dpi);
