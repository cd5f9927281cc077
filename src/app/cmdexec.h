// Command execution and the central dispatcher: every command id (100..60000) with its
// optional argument runs through cmd_execute, which records it and calls cmd_dispatch;
// the dispatcher asks the input sessions for admission by the command's class, resets
// transient display state for general commands, runs the handler and cleans up.
#pragma once

#include "ui2/cmdraise.h"  // the handler table the dispatcher runs from

struct CmdArg;
struct ProjectModel;

enum : int {
    APP_EVENT_CATEGORY = 10,
    APP_EVENT_COMMAND = 27006,  // "Function "{Name 1}" called."
};

// Admission classes; CMD_CLASS_NONE runs without a test.
enum : int {
    CMD_CLASS_NONE = 0,
    CMD_CLASS_GENERAL = 1,
    CMD_CLASS_VIEW = 4,
    CMD_CLASS_PLOT = 8,
    CMD_CLASS_PLOT_ZOOM = 16,
    CMD_CLASS_EXCLUSIVE = 64,
};

// Runs a command and releases arg afterwards; what cmd_dispatch returns.
int cmd_execute(ProjectModel* model, int id, CmdArg* arg);
// 0 a non-general command ran or was a no-op; -1 refused (classes 4, 8, 16, 64, and
// 421); -3 for id 0 and for every command of the general path.
int cmd_dispatch(ProjectModel* model, int id, CmdArg* arg);
// The admission class of id (CMD_CLASS_GENERAL for ids outside the table).
int cmd_class_of(int id);

// The resets that other subsystems own: before an admitted general command
// (display toggles, markers, measuring mode) and after every general command (marks,
// selection sets, rubber band; true when something was set, so the views redraw).
struct CmdResetHooks {
    void (*pre_reset)(ProjectModel* model);
    int (*post_clear)(ProjectModel* model);
    void (*redraw_all)();
};
const CmdResetHooks* cmd_reset_hooks_set(const CmdResetHooks* hooks);

void cmd_pre_reset(ProjectModel* model);
void cmd_post_cleanup(ProjectModel* model);
// Clears the transient marks (selection sets, dimension, annotation and section marks),
// redraws every view and ends highlighting.
void cmd_marks_clear(ProjectModel* model);

// Commands 40733 and 47266, back to the model view: the four auxiliary displays of the
// model view (auxiliary geometry and marks, marker points, lights) go off, and the views
// redraw when any was on. Returns 0.
int app_model_view_cmd(ProjectModel* model);

// Command families and the group tree's aliases.
int cmd_family_translate(int id, int from_kind, int to_kind);
int cmd_id_to_alias(int id);
int cmd_alias_to_id(int id);
