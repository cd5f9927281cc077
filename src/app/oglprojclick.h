// What the 3-D view does with a double click and with a right click (its context menu):
// picks and commands, installed into the window at start-up (ogl2/viewhook.h).
#pragma once

#include "interaction/pickctx.h"
#include "ogl2/viewhook.h"
#include "ogl2/viewref.h"

class wxMenu;
struct ProjectModel;

enum : int {
    OGL2_CMD_ELEMENT_ACTION_UP = 43589,  // int list: the part
    OGL2_CMD_SECTION_PART = 49262,       // the pick context and the part
    OGL2_CMD_OBJECT_INFO = 43467,        // int: the part
    OGL2_CMD_AXO_RESET = 41985,          // the view
};

// The argument of the section-part command: a copy of the pick context (its item list
// not carried) and the picked part.
struct Ogl2SectionPick {
    PickContext ctx;
    int part;
};

// A double click in view target: 0 for a negative view; otherwise picks one part at the
// cursor and runs ogl2_proj_display_click_run.
int ogl2_proj_display_click(ProjectModel* model, ViewRef target);
// The command for what the pick found (part 0: nothing). 1, or 0 when nothing was picked
// and the empty-space command ran, so the button stays tracked.
int ogl2_proj_display_click_run(ProjectModel* model, ViewRef target, const PickContext* ctx, int part);

// Fills the context menu of a view: the items for what lies under the cursor, then the
// view items for the place's layout and view kind. False when no menu is to be shown.
bool ogl2_proj_display_context_menu_fill(ProjectModel* model, wxMenu* menu, const Ogl2MenuPlace* place);
// Runs the command chosen from the menu (0: none) for the view, then clears the marks the
// menu left unless an object command took it.
void ogl2_proj_display_context_menu_run(ProjectModel* model, ViewRef target, int command);
// Removes the transient marks and redraws all views.
void ogl2_context_menu_marks_clear(ProjectModel* model);
