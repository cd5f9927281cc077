// The object selection of the "Visible", "Invisible" and "Edit attributes of:"
// commands: the user picks parts, whole groups and attribute-only objects (clicks
// toggle, rectangles add or with Ctrl remove, group-tree picks), confirms, the
// command's element operation runs, and picking starts again until a cancel.
#pragma once

#include "core/list.h"

struct CmdArg;
struct PickContext;
struct ProjectModel;
struct SnapMode;

enum : int { SEL_CMD_VISIBLE = 45069, SEL_CMD_INVISIBLE = 45070, SEL_CMD_ATTRIBUTES = 49671 };
// Pick modes.
enum : int { SEL_MODE_PARTS = 4, SEL_MODE_GROUPS = 6 };

// One selection; all lists caller-owned. Nothing in this viewer adds texts or extras;
// they count and are emptied like the others.
struct SelLists {
    IntList parts, groups, texts, extra, objects;
};
void sel_lists_free(SelLists* sel);

// The element operation of a command on the chosen parts and objects (its result; 2
// ends the command). Installed by the app at start-up (app/appstart.cpp); without it
// the selection is only highlighted.
using SelElemRun = int (*)(ProjectModel* model, IntList* parts, IntList* objects, int cmd);
SelElemRun sel_elem_run_hook_set(SelElemRun run);

// The dispatcher's entry: list (may be null) names the parts when the caller knows them.
int sel_command_select_run(ProjectModel* model, int cmd, const IntList* list);
// Runs at once for a one-part list (or any list for "Invisible" and workshop parts),
// else picks. 0 done, -3 cancelled or no parts (message 21839), -1 other aborts, 2
// when the element operation said so.
int sel_objects_for_cmd(ProjectModel* model, int cmd, SelLists* sel);
// Interactive selection until confirmed (0), ended by a value event (-1) or
// cancelled (-3).
int sel_pick_loop(ProjectModel* model, int cmd, SelLists* sel);
// Pick steps until one ends the selection; a cancel empties the selection and highlight
// sets and the parts and texts lists, and clears the selected mark of each listed text.
void sel_pick_repeat(ProjectModel* model, PickContext* ctx, SnapMode* sm, SelLists* sel);
// One point input and its effect: 1 the selection ends, 2 a value event ended it, 3 go on.
int sel_pick_step(ProjectModel* model, PickContext* ctx, SnapMode* sm, SelLists* sel);
// The parts of a rectangle (see sel_parts_in_rect), widened or narrowed to whole groups
// when the model has groups; with deselect they leave current and out ends empty.
// 0 or -8001.
int sel_rect_pick(ProjectModel* model, const PickContext* ctx, const SnapMode* sm, IntList* current,
                  const double* corner1, const double* corner2, int any_point, int deselect, int mode, IntList* out);
// Every changeable part (or object), highlighted; 1 when there is none, else 0.
int sel_select_all_parts(ProjectModel* model, IntList* parts);
int sel_select_all_objects(ProjectModel* model, IntList* objects);
// The running count in the hint line.
void sel_pick_hint_show(int count, int mode, int kind);
// The pick mode of the running selection.
int sel_pick_mode_get();

// Plugs the three commands into the dispatcher's handler table.
void sel_commands_install();
