// What the 3-D view window asks of the layers above it: the navigation and the list of
// view windows (interaction), what a double click and the context menu run (the
// application). Each layer installs its table at start-up; null members, and a missing
// table, do nothing and answer 0, as a run without those layers does.
#pragma once
#include <cstdint>

#include "ogl2/viewref.h"

class Ogl2ProjDisplay;
class wxMenu;
class wxWindow;
struct ProjectModel;

// Installed by the application at start-up (app/appstart.cpp) with interaction/viewproj.cpp's table.
struct Ogl2ViewHooks {
    // A drag the input sessions left to the window; 1 when the navigation took it.
    int (*drag)(ViewRef target, int button, int modifiers, double u, double v);
    void (*wheel)(ViewRef target, double u, double v, double steps);
    // A new 3-D view window joins the view windows that redraws reach.
    void (*window_created)(Ogl2ProjDisplay* window);
    // 1 while the main view shows marked objects.
    int (*marks_shown)();
    // A command for the window's own view history (back, next); below 0 when it had none.
    int (*history_command)(Ogl2ProjDisplay* window, int id);
};
const Ogl2ViewHooks* ogl2_view_hooks_set(const Ogl2ViewHooks* hooks);

// Where a view's context menu was asked for: the view, the cursor in it (0..1 across,
// y upwards, as input events carry it), the modifiers (1 Ctrl, 2 Shift, 4 Alt), the
// window's layout and the view's kind.
struct Ogl2MenuPlace {
    ViewRef target;
    double u, v;
    int32_t modifiers;
    int32_t layout;
    int32_t view_kind;
};

// Installed by the application at start-up (app/appstart.cpp) with app/oglprojclick.cpp's table.
struct Ogl2ViewMenuHooks {
    // A double click no session took: 1 when it ran a command.
    int (*double_click)(ProjectModel* model, ViewRef target);
    // Fills the context menu of a view; false when no menu is to be shown.
    bool (*menu_fill)(ProjectModel* model, wxMenu* menu, const Ogl2MenuPlace* place);
    // Runs the toolkit id chosen from the menu (0: none).
    void (*menu_run)(ProjectModel* model, ViewRef target, int wx_id);
    // A left press in the window: the main frame takes the keyboard focus when nothing of
    // the program has it.
    void (*left_press)(wxWindow* window);
    // The window got the keyboard focus: the views never keep it, the main frame takes it.
    void (*focus_in)(wxWindow* window);
};
const Ogl2ViewMenuHooks* ogl2_view_menu_hooks_set(const Ogl2ViewMenuHooks* hooks);

// The calls the window makes through the tables.
int ogl2_view_hook_drag(ViewRef target, int button, int modifiers, double u, double v);
void ogl2_view_hook_wheel(ViewRef target, double u, double v, double steps);
void ogl2_view_hook_window_created(Ogl2ProjDisplay* window);
int ogl2_view_hook_history_command(Ogl2ProjDisplay* window, int id);
int ogl2_view_hook_marks_shown();
int ogl2_view_hook_double_click(ProjectModel* model, ViewRef target);
bool ogl2_view_hook_menu_fill(ProjectModel* model, wxMenu* menu, const Ogl2MenuPlace* place);
void ogl2_view_hook_menu_run(ProjectModel* model, ViewRef target, int wx_id);
void ogl2_view_hook_left_press(wxWindow* window);
void ogl2_view_hook_focus_in(wxWindow* window);
