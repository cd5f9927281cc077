// The frame's docking, on the toolkit's pane manager. A bar docks at one of the frame's
// dock bars or floats: the tool bar is dragged by its grip, docks where its rectangle
// meets a dock bar and floats elsewhere, and is one column at a side. Each dock bar lays
// its bars out in rows (docklay.h) and paints the frame behind them; the client window
// takes the rest of the frame.
#pragma once
#include <vector>

#include <wx/aui/framemanager.h>

#include "ui2/dockbar.h"
#include "ui2/docklay.h"

class Ui2DockBar;

class Ui2DockManager : public wxAuiManager {
public:
    // The frame's dock bars by UI2_DOCK_* index (null where it has none) and the window
    // that fills the rest of the frame.
    Ui2DockManager(wxWindow* frame, Ui2DockBar* const docks[UI2_DOCK_SIDES], wxWindow* client);
    ~Ui2DockManager() override;
    // A bar that may dock at the sides of `allowed` (bits 1 << UI2_DOCK_*). A gripped bar
    // is dragged by its grip and may float; the others fill their dock bar's length.
    void BarAdd(wxWindow* bar, int allowed, int gripped);
    // Docks the bar at that dock bar, remembered at rect (the dock bar's client
    // coordinates): its row and place follow from there. -8003 for a side it may not take.
    int BarDock(wxWindow* bar, int side, const int rect[4]);
    // Floats the bar with its top-left at that point of the screen.
    void BarFloat(wxWindow* bar, const wxPoint& at);
    // The side the bar is docked at, -1 while it floats (or for an unknown bar).
    int BarSide(wxWindow* bar) const;
    void BarShow(wxWindow* bar, bool show);
    // Lays the dock bars' rows out and places the bars and the client window.
    void Relayout();
    // The dock bar whose area holds the point (frame client coordinates), else null.
    Ui2DockBar* DockBarAt(const wxPoint& at) const;
    // The width of a tool bar's grip strip (a quarter of its button width).
    void GripSizeSet(int pixels);
    // Where a bar dragged with its top-left at that screen point docks: a UI2_DOCK_* side
    // and the bar's rectangle in that dock bar's client coordinates; -1 to float.
    int DropSide(wxWindow* bar, const wxPoint& at, int rect[4]) const;

protected:
    bool ProcessDockResult(wxAuiPaneInfo& target, const wxAuiPaneInfo& new_pos) override;

private:
    struct Bar {
        wxWindow* window;
        int allowed;
        int gripped;
        int side;  // -1 floating
        DockLayoutBar layout;
    };
    Bar* Find(wxWindow* window);
    const Bar* Find(wxWindow* window) const;
    // The bar's size docked at a side (horizontal) or not, grip strip included.
    wxSize BarSize(const Bar& bar, int horizontal, int length) const;
    void Orient(Bar& bar, int side);
    void LayoutSide(int side, int length, int* thickness);
    void LayoutSides();
    void DropApply(wxAuiPaneInfo& pane, Bar& bar, const wxPoint& at);
    // Sizes a floating bar's frame to the bar.
    void FloatFit(wxWindow* window);
    void FloatTrack(wxWindow* window);
    void OnDragMotion(wxMouseEvent& event);
    void OnRenderBack(wxAuiManagerEvent& event);
    void OnFrameSize(wxSizeEvent& event);

    Ui2DockBar* docks_[UI2_DOCK_SIDES];
    std::vector<Bar> bars_;
    int grip_ = 0;
    int in_layout_ = 0;
    wxWindow* float_moved_ = nullptr;  // the floating bar whose frame moved last
};
