#include "app/cmdexec.h"

#include "model/cmdhist.h"
#include "model/options.h"
#include "model/prompt.h"
#include "ui2/cmdarg.h"
#include "core/eventlog.h"
#include "model/dispreset.h"
#include "ui2/framemode.h"
#include "ui2/insession.h"

namespace {

enum : unsigned {
    ROW_VIEW_ARG = 1,     // the handler needs a view argument
    ROW_CLEANUP = 2,      // ends through the general clean-up and gives -3
};

struct CmdRow {
    int id;
    int cls;
    unsigned flags;
};

// Every command that does not take the general path, by class.
const CmdRow kTable[] = {
    // Without admission test.
    {2261, CMD_CLASS_NONE, 0}, {39995, CMD_CLASS_NONE, 0}, {39996, CMD_CLASS_NONE, 0},
    {39997, CMD_CLASS_NONE, 0}, {39999, CMD_CLASS_NONE, 0}, {40000, CMD_CLASS_NONE, 0},
    {40025, CMD_CLASS_NONE, 0}, {40651, CMD_CLASS_NONE, 0}, {41984, CMD_CLASS_NONE, ROW_CLEANUP},
    {43468, CMD_CLASS_NONE, 0}, {47264, CMD_CLASS_NONE, 0}, {50020, CMD_CLASS_NONE, 0},
    // Exclusive.
    {41570, CMD_CLASS_EXCLUSIVE, 0}, {41607, CMD_CLASS_EXCLUSIVE, 0},
    {43110, CMD_CLASS_EXCLUSIVE, ROW_CLEANUP}, {43467, CMD_CLASS_EXCLUSIVE, ROW_CLEANUP},
    // View.
    {1011, CMD_CLASS_VIEW, 0}, {1012, CMD_CLASS_VIEW, 0}, {1013, CMD_CLASS_VIEW, 0}, {1014, CMD_CLASS_VIEW, 0},
    {1015, CMD_CLASS_VIEW, 0}, {1016, CMD_CLASS_VIEW, 0}, {1018, CMD_CLASS_VIEW, 0}, {1019, CMD_CLASS_VIEW, 0},
    {1025, CMD_CLASS_VIEW, 0}, {1026, CMD_CLASS_VIEW, 0}, {1028, CMD_CLASS_VIEW, 0}, {1029, CMD_CLASS_VIEW, 0},
    {1030, CMD_CLASS_VIEW, 0}, {40476, CMD_CLASS_VIEW, 0}, {40551, CMD_CLASS_VIEW, 0}, {40580, CMD_CLASS_VIEW, 0},
    {41807, CMD_CLASS_VIEW, ROW_VIEW_ARG}, {41808, CMD_CLASS_VIEW, ROW_VIEW_ARG},
    {41809, CMD_CLASS_VIEW, ROW_VIEW_ARG}, {41810, CMD_CLASS_VIEW, ROW_VIEW_ARG},
    {41811, CMD_CLASS_VIEW, ROW_VIEW_ARG}, {41812, CMD_CLASS_VIEW, ROW_VIEW_ARG},
    {41813, CMD_CLASS_VIEW, ROW_VIEW_ARG}, {41814, CMD_CLASS_VIEW, ROW_VIEW_ARG},
    {41816, CMD_CLASS_VIEW, ROW_VIEW_ARG}, {41821, CMD_CLASS_VIEW, ROW_VIEW_ARG},
    {41823, CMD_CLASS_VIEW, ROW_VIEW_ARG}, {41916, CMD_CLASS_VIEW, 0}, {41917, CMD_CLASS_VIEW, 0},
    {41956, CMD_CLASS_VIEW, ROW_VIEW_ARG}, {41985, CMD_CLASS_VIEW, ROW_VIEW_ARG}, {42169, CMD_CLASS_VIEW, 0},
    {42170, CMD_CLASS_VIEW, 0}, {42171, CMD_CLASS_VIEW, 0}, {43117, CMD_CLASS_VIEW, 0},
    {43155, CMD_CLASS_VIEW, ROW_VIEW_ARG}, {43156, CMD_CLASS_VIEW, ROW_VIEW_ARG},
    {43157, CMD_CLASS_VIEW, ROW_VIEW_ARG}, {43159, CMD_CLASS_VIEW, 0}, {43160, CMD_CLASS_VIEW, 0},
    {43161, CMD_CLASS_VIEW, 0}, {43443, CMD_CLASS_VIEW, ROW_VIEW_ARG}, {43455, CMD_CLASS_VIEW, ROW_VIEW_ARG},
    {49582, CMD_CLASS_VIEW, ROW_VIEW_ARG}, {43867, CMD_CLASS_VIEW, 0}, {50026, CMD_CLASS_VIEW, 0},
    {51405, CMD_CLASS_VIEW, 0},
    // Plot.
    {40415, CMD_CLASS_PLOT, 0}, {40423, CMD_CLASS_PLOT, 0}, {47265, CMD_CLASS_PLOT, 0},
    {40725, CMD_CLASS_PLOT, 0}, {40730, CMD_CLASS_PLOT, 0}, {49274, CMD_CLASS_PLOT, 0},
    {49277, CMD_CLASS_PLOT, 0},
    // Plot zoom.
    {40718, CMD_CLASS_PLOT_ZOOM, 0}, {40720, CMD_CLASS_PLOT_ZOOM, 0}, {40724, CMD_CLASS_PLOT_ZOOM, 0},
    {42146, CMD_CLASS_PLOT_ZOOM, 0},
};

// Ids that the plot view replaces by its own commands.
const int kPlotViewIds[3][2] = {{40188, 49279}, {40513, 49278}, {40937, 49281}};

constexpr int kAdmitOnly = 421;  // a general command with its own test and no resets

const CmdResetHooks no_reset_hooks{};
const CmdResetHooks* reset_hooks = &no_reset_hooks;

const CmdRow* row_find(int id)
{
    for (const CmdRow& r : kTable)
        if (r.id == id) return &r;
    return nullptr;
}

void run_handler(ProjectModel* model, int id, CmdArg* arg)
{
    if (CmdHandler h = cmd_handler_get(id)) h(model, id, arg);
}

void record_command(int id)
{
    EventField f[2] = {evlog_field_int('R', APP_EVENT_COMMAND), evlog_field_int('i', id)};
    evlog_write(evlog_program(), 4, APP_EVENT_CATEGORY, 2, f);
}

int general_path(ProjectModel* model, int id, CmdArg* arg)
{
    if (input_command_admit(CMD_CLASS_GENERAL, id, arg)) {
        cmd_pre_reset(model);
        run_handler(model, id, arg);
    }
    cmd_post_cleanup(model);
    return -3;
}

}  // namespace

const CmdResetHooks* cmd_reset_hooks_set(const CmdResetHooks* hooks)
{
    const CmdResetHooks* old = reset_hooks;
    reset_hooks = hooks ? hooks : &no_reset_hooks;
    return old;
}

int cmd_class_of(int id)
{
    const CmdRow* row = row_find(id);
    return row ? row->cls : CMD_CLASS_GENERAL;
}

int cmd_execute(ProjectModel* model, int id, CmdArg* arg)
{
    if (opt_command_cursor_reset_get(model)) input_cursor_set(1);
    opt_menu_keep_set(model, 1);
    if (id != 0 && id != 50059) {
        cmd_history_append(model, id);
        record_command(id);
    }
    int result = cmd_dispatch(model, id, arg);
    cmd_arg_release(arg);
    return result;
}

int cmd_dispatch(ProjectModel* model, int id, CmdArg* arg)
{
    if (ui2_frame_mode_get(ui2_main_frame_get()) == 2) {
        for (const auto& pair : kPlotViewIds) {
            if (pair[0] != id) continue;
            opt_menu_keep_set(model, 1);
            return general_path(model, pair[1], arg);
        }
    }
    opt_menu_keep_set(model, 1);
    if (id == 0) return -3;
    if (const CmdRow* row = row_find(id)) {
        if (row->cls != CMD_CLASS_NONE && !input_command_admit(row->cls, id, arg)) return -1;
        if (!(row->flags & ROW_VIEW_ARG) || cmd_arg_view_ref_get(arg)->window) run_handler(model, id, arg);
        if (row->flags & ROW_CLEANUP) {
            cmd_post_cleanup(model);
            return -3;
        }
        return 0;
    }
    if (id == kAdmitOnly) return input_command_admit(CMD_CLASS_GENERAL, id, arg) ? 0 : -1;
    return general_path(model, id, arg);
}

void cmd_pre_reset(ProjectModel* model)
{
    model_view_toggles_reset(model);
    if (reset_hooks->pre_reset) reset_hooks->pre_reset(model);
    app_hint_clear();
    app_main_view_invalidate();
}

void cmd_marks_clear(ProjectModel* model)
{
    if (reset_hooks->post_clear) reset_hooks->post_clear(model);
    if (reset_hooks->redraw_all) reset_hooks->redraw_all();
    ui2_highlight_mode_set(0);
}

void cmd_post_cleanup(ProjectModel* model)
{
    ui2_highlight_mode_set(0);
    opt_command_cursor_reset_set(model, 1);
    input_cursor_set(1);
    int changed = reset_hooks->post_clear ? reset_hooks->post_clear(model) : 0;
    app_hint_clear();
    app_prompt_clear();
    app_main_view_invalidate();
    if (changed && reset_hooks->redraw_all) reset_hooks->redraw_all();
}

int app_model_view_cmd(ProjectModel* model)
{
    int (*const get[])(ProjectModel*) = {opt_aux_geometry_present_get, opt_marker_point_shown_get,
                                         opt_show_lights_get, opt_aux_marks_present_get};
    void (*const set[])(ProjectModel*, int) = {opt_aux_geometry_present_set, opt_marker_point_shown_set,
                                               opt_show_lights_set, opt_aux_marks_present_set};
    int shown = 0;
    for (int i = 0; i < 4; ++i) {
        shown |= get[i](model) != 0;
        set[i](model, 0);
    }
    if (shown && reset_hooks->redraw_all) reset_hooks->redraw_all();
    return 0;
}

namespace {

const int kAliases[41][2] = {
    {40028, 49150}, {40031, 49151}, {40029, 49152}, {40032, 49153}, {40038, 49154}, {40027, 49155},
    {40578, 49156}, {40577, 49157}, {40037, 49158}, {40035, 49159}, {40885, 49160}, {40886, 49161},
    {42556, 49162}, {40547, 49164}, {40546, 49165}, {43523, 49167}, {43589, 49168}, {40047, 49169},
    {40046, 49170}, {41789, 49171}, {45040, 49172}, {45041, 49173}, {45070, 49174}, {45069, 49175},
    {45039, 49176}, {49177, 49178}, {40070, 49179}, {49180, 49181}, {49182, 49183}, {43927, 49184},
    {49185, 49186}, {49187, 49188}, {49189, 49190}, {40071, 49193}, {47486, 47488}, {47798, 47800},
    {47799, 47801}, {40122, 50036}, {47101, 49540}, {47100, 49166}, {49671, 47102},
};

int alias_map(int id, int from, int to)
{
    for (const auto& pair : kAliases)
        if (pair[from] == id) return pair[to];
    return id;
}

}  // namespace

int cmd_family_translate(int id, int from_kind, int to_kind) { return cmd_arg_object_type_map(id, from_kind, to_kind); }

int cmd_id_to_alias(int id) { return alias_map(id, 0, 1); }
int cmd_alias_to_id(int id) { return alias_map(id, 1, 0); }
