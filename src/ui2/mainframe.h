// The main frame window: the views in the client pane, the top dock bar with the tool
// bar and the logo, the model and plot header bars, the group tree bar at the side and
// the menu. It routes commands to the visible view first, translates the accelerator
// tables, tells the tracking input session about modifier changes and switches between
// the model and the plot workspace.
#pragma once
#include <cstdint>

#include <wx/eventfilter.h>
#include <wx/frame.h>

struct ProjectModel;
struct Ogl2ProjDisplay;
class Ogl2PlotDisplay;
class Ui2KopfBar;
class Ui2KopfBarPlot;
class Ui2DockBar;
class Ui2DockBarTop;
class Ui2DockManager;
class Ui2PaneFirst;
class Ui2GroupTreeBar;
class Ui2ToolBar;

struct Ui2MainFrame : wxFrame, wxEventFilter {
    explicit Ui2MainFrame(ProjectModel* model);
    ~Ui2MainFrame() override;
    // The creation steps; false when a view could not be created.
    bool Build();
    void RecalcLayout();
    // The tool bar and the group tree bar docked at their first places.
    void DockInitial();
    void ModeSet(int mode);
    // Offers a command to the views, the frame and the application, in that order.
    void CommandRoute(int id);
    void GroupTreeShow(bool show);
    // The frame, given the keyboard focus, passes it on: to the running session's window,
    // else to the input area's field while that expects typed input.
    void FocusPass();
    void SetFocus() override;
    int FilterEvent(wxEvent& event) override;

    ProjectModel* model;
    wxMenuBar* menu = nullptr;
    Ogl2ProjDisplay* proj_view = nullptr;
    Ogl2PlotDisplay* plot_view = nullptr;
    Ui2KopfBar* model_header = nullptr;
    Ui2KopfBarPlot* plot_header = nullptr;
    Ui2DockBarTop* dock_top = nullptr;
    Ui2DockBar* dock_left = nullptr;
    Ui2DockBar* dock_right = nullptr;
    Ui2DockManager* docks = nullptr;
    wxWindow* client = nullptr;  // the header bars above the pane
    Ui2PaneFirst* pane = nullptr;
    Ui2ToolBar* toolbar = nullptr;
    Ui2GroupTreeBar* group_tree_bar = nullptr;
    wxWindow* input_area = nullptr;
    int mode = 1;
    uint32_t modifiers = 0;  // Shift, Ctrl, Alt as last reported
    int in_layout = 0;
    int close_retry = 0;  // a refused close is asked again when the loop is idle

private:
    bool FrameCommand(int id);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnDpiChanged(wxDPIChangedEvent& event);
    void OnMenuHighlight(wxMenuEvent& event);
    void OnUpdateCmdUi(wxUpdateUIEvent& event);
};

// The main view's layout or kind applied again once the frame made its views.
// Installed by the application at start-up (app/appstart.cpp) with interaction's view_reapply;
// without it the views keep the records they were made with.
using FrameViewsReapplyHook = void (*)(int animate);
FrameViewsReapplyHook ui2_frame_views_reapply_hook_set(FrameViewsReapplyHook hook);

// The main menu, which the application builds in code (app/menumain.h). Installed by the
// application at start-up (app/appstart.cpp); without it the frame has no menu bar.
using FrameMenuBuildHook = wxMenuBar* (*)();
FrameMenuBuildHook ui2_frame_menu_build_set(FrameMenuBuildHook build);

// The frame's tooltips and status texts carry the command's key: " (Ctrl+T)".
// 1 when the compact dialog font was chosen at creation.
int ui2_compact_dialogs_get();
// The choice the frame makes at its creation; the dialogs made after it follow it.
void ui2_compact_dialogs_set(int compact);
