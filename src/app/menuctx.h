// The 3-D view's context menu: the items for what lies under the cursor, the view items
// (kinds, layout, camera and axonometric reset), and the runners that take the chosen id.
#pragma once

#include "ogl2/viewref.h"

class wxMenu;
struct ProjectModel;

// Adds the items for what lies under the cursor; 0 when the menu is to be shown,
// negative when not.
int menu_view_context_objects(ProjectModel* model, wxMenu* menu);
// Appends the view items for a layout (1 single, 2 quad) and a view kind; the number of
// items (separators included).
int menu_view_context_views(ProjectModel* model, wxMenu* menu, int layout, int view_kind);
// Each runs id with the view as argument when id is one of theirs: 1 then, else 0.
int menu_view_context_run_view_kind(ProjectModel* model, int id, ViewRef view);
int menu_view_context_run_view_display(ProjectModel* model, int id, ViewRef view);
// Every other id: the command on what the objects part picked.
void menu_view_context_run_object(ProjectModel* model, int id);
