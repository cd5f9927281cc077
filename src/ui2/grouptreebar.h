// The group tree bar as the main frame holds it: a title line above the group tree,
// docked at the side, hidden until its command shows it. The tree observes the model
// only while the bar is shown.
#pragma once
#include <functional>
#include <wx/panel.h>

class wxStaticText;
class CGroupTreeCtrl;
struct ProjectModel;

class Ui2GroupTreeBar : public wxPanel {
public:
    // Creates the bar window (hidden) as a child of parent; null without a parent. The id
    // names the bar to the frame, not to the toolkit (it lies above the window id range).
    static Ui2GroupTreeBar* CreateBar(wxWindow* parent, int id, ProjectModel* model);
    CGroupTreeCtrl* Tree() const { return tree; }
    // The title font and the tree's images follow the window's DPI.
    void UpdateForDpi();
    // The caption and title texts (strings 22427, 22428) again, after a language change.
    void UpdateTitleText();
    // Rebuilds a shown tree, so that translated names follow a language change.
    void RefreshTree();
    // The theme's colours (every paint): the pane's on the tree, the pane background
    // behind the children, the dialog text colour on the title.
    void ColoursApply();
    // The strip along the bar's edge to the views: dragging it widens or narrows the bar,
    // never below the template's width nor so far that the views lose their room. The
    // frame lays its bars out again through the hook.
    wxRect SashRect() const;
    std::function<void()> width_changed;

protected:
    wxSize DoGetBestSize() const override;

private:
    Ui2GroupTreeBar(wxWindow* parent, ProjectModel* model);
    // Bold, 1.2 times the dialog font's height.
    void TitleFontSet();

    void OnSashMouse(wxMouseEvent& event);

    wxStaticText* title = nullptr;
    CGroupTreeCtrl* tree = nullptr;
    int width_ = 0;       // the width the user dragged, 0 for the template's
    int drag_x_ = -1;     // screen x of the press on the sash while dragging
    int drag_width_ = 0;  // the bar's width at the press
};
