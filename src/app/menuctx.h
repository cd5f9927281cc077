// The 3-D view's context menu: the items for what lies under the cursor, the view items
// (kinds, layout, camera and axonometric reset), and the runners that take the chosen id.
#pragma once

#include "ogl2/viewhook.h"
#include "ogl2/viewref.h"

class wxMenu;
struct IntPairList;
struct PickResult;
struct ProjectModel;

// Picks what lies under the cursor of place (nothing with Ctrl; with Shift the parent of
// the part's group, else the outermost closed group holding it), highlights it and keeps
// its lists for the runner; then adds the items for it. 0 when the menu is to be shown.
int menu_view_context_objects(ProjectModel* model, wxMenu* menu, const Ogl2MenuPlace* place);
// Keeps (and highlights) what a pick found: a fitting (workshop flags 0x808, none of
// 0xc000 or 0x400000) gives the parts of its fitting object; a face result its face; the
// part, or the group to act on with its parts.
void menu_view_context_pick_take(ProjectModel* model, int part, const PickResult* result, int shift);
// The (id, kind) pairs kept: faces 3, parts 4, groups 6.
const IntPairList* menu_view_context_picked();
// The items for the item set of (id, kind) pairs the pick gave.
void menu_view_context_object_items(ProjectModel* model, wxMenu* menu, const IntPairList* set);
// Appends the view items for a layout (1 single, 2 quad) and a view kind; the number of
// items (separators included).
int menu_view_context_views(ProjectModel* model, wxMenu* menu, int layout, int view_kind);
// Each runs id with the view as argument when id is one of theirs: 1 then, else 0.
int menu_view_context_run_view_kind(ProjectModel* model, int id, ViewRef view);
int menu_view_context_run_view_display(ProjectModel* model, int id, ViewRef view);
// Every other id: the command on what the objects part picked (groups for the group
// commands, faces for 40045, else the parts); the kept lists are freed.
void menu_view_context_run_object(ProjectModel* model, int id);
// Frees the lists the objects part kept (a menu closed without a choice).
void menu_view_context_picks_free();
