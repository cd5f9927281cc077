// The group tree bar as the main frame holds it: a title line above the group tree,
// docked at the side, hidden until its command shows it. The tree observes the model
// only while the bar is shown.
#pragma once

class wxWindow;
class Ui2GroupTreeCtrl;
struct ProjectModel;

// Creates the bar window (hidden) as a child of parent; null on failure. The id names
// the bar to the frame, not to the toolkit (it lies above the window id range).
wxWindow* ui2_group_tree_bar_create(wxWindow* parent, int id, ProjectModel* model);
// The bar's tree; null for a null bar.
Ui2GroupTreeCtrl* ui2_group_tree_bar_tree(wxWindow* bar);
// Sets the caption and title texts (strings 22427, 22428) and rebuilds the tree, so
// that translated names follow a language change.
void ui2_group_tree_bar_relabel(wxWindow* bar);
// The title font and the tree's images follow the new DPI.
void ui2_group_tree_bar_dpi_changed(wxWindow* bar, int dpi);
