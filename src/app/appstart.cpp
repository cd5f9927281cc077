#include "app/appstart.h"

#include "app/applog.h"
#include "app/appterms.h"
#include "app/cmddefer.h"
#include "app/cmdexec.h"
#include "attributes/attrreg.h"
#include "app/cmdline.h"
#include "app/dirs.h"
#include "model/docdefaults.h"
#include "app/language.h"
#include "app/manual.h"
#include "model/optload.h"
#include "app/appopen.h"
#include "app/appnews.h"
#include "app/projinfo.h"
#include "app/sysinfo.h"
#include "model/options.h"
#include "app/rngseed.h"
#include "core/eventlog.h"
#include "interaction/nav3d.h"
#include "interaction/viewcmd.h"
#include "interaction/viewmsg.h"
#include "model/change.h"
#include "model/header.h"
#include "model/model.h"
#include "ogl2/oglstart.h"
#include "platform/workpool.h"
#include "ui2/accel.h"
#include "ui2/dlgmsg.h"
#include "ui2/frametitle.h"
#include "ui2/insession.h"
#include "ui2/uiwindow.h"

namespace {

void started_event()
{
    EventField f[2] = {evlog_field_int('R', APP_EVENT_STARTED), evlog_field_int('T', 0)};
    evlog_write(evlog_program(), 4, APP_EVENT_CATEGORY, 2, f);
}

}  // namespace

void app_milestone(int number)
{
    EventField f[3] = {evlog_field_int('R', APP_EVENT_MILESTONE), evlog_field_int('i', number),
                       evlog_field_int('T', 0)};
    evlog_write(evlog_program(), 4, APP_EVENT_CATEGORY, 3, f);
}

namespace {

int language_cmd(ProjectModel* model, int, CmdArg*) { return lang_switch_command(model); }
int texture_folder_cmd(ProjectModel*, int, CmdArg*) { return dirs_texture_folder_cmd(); }
int manual_cmd(ProjectModel*, int id, CmdArg*)
{
    app_manual_open(id);
    return 0;
}
int terms_cmd(ProjectModel*, int, CmdArg*)
{
    dlg_terms_show(1);
    return 0;
}

// The commands whose handlers live in the application shell.
void app_commands_install()
{
    app_open_commands_install();
    projinfo_commands_install();
    cmd_handler_set(41570, language_cmd);
    cmd_handler_set(40611, texture_folder_cmd);
    cmd_handler_set(39997, terms_cmd);
    cmd_handler_set(47264, manual_cmd);
    cmd_handler_set(39996, [](ProjectModel*, int, CmdArg*) { return dlg_news_fixes_show() < 0 ? -1 : 0; });
    cmd_handler_set(39995, [](ProjectModel*, int, CmdArg*) { return dlg_news_luxoren_show() < 0 ? -1 : 0; });
    cmd_handler_set(40000, [](ProjectModel* model, int, CmdArg*) { return app_about_cmd(model); });
    cmd_handler_set(50020, [](ProjectModel*, int, CmdArg*) { return sysinfo_cmd() < 0 ? -1 : 0; });
    view_commands_install();
}

}  // namespace

int app_init_defaults(ProjectModel* model)
{
    accel_defaults_build(1);
    // Without memory for the registry every attribute lookup answers "absent".
    attr_registry_setup();
    app_commands_install();
    app_document_defaults(model, 1);
    model_doc_name_set(model, u"", app_default_doc_name(model));
    change_project_notify(model, CHANGE_PROJECT_RESET);
    ui2_frame_title_update(model);
    app_random_seed();
    return 0;
}

int app_init_instance(ProjectModel* model, int argc, const char16_t* const* argv, const AppStartHooks* hooks)
{
    log_files_open(log_files_program());
    ui2_add_windows_string_atoms();
    app_milestone(4);
    lang_select();
    app_milestone(6);
    app_command_line_pass1(argc, argv);
    model_defaults_load(model, 0);
    app_milestone(7);
    opt_read_all(model);
    opt_view_state_init(model);
    app_milestone(8);
    if (app_init_defaults(model) < 0) return 0;
    app_milestone(9);
    if (CreateDumvaZevuroz() < 0) {
        dlg_message_show(APP_MSG_NO_OPENGL, 0, 0, nullptr);
        return 0;
    }
    if (ogl2_gl_driver_check() < 0) return 0;
    ogl2_create_hard_coded_textures();
    if (hooks && hooks->frame_create && hooks->frame_create(model) < 0) return 0;
    dlg_message_display_attach(1);
    app_milestone(11);
    app_milestone(12);
    ui2_frame_title_update(model);
    if (hooks && hooks->frame_show) hooks->frame_show();
    nav_connect();
    if (dlg_terms_prompt() < 0) return 0;
    app_command_line_pass2(model, argc, argv);
    started_event();
    return 1;
}

void app_state_free_all(ProjectModel* model)
{
    model_free_all(model);
    change_observers_free();
}

void app_exit_instance(ProjectModel* model, const AppStartHooks* hooks)
{
    nav_disconnect();
    app_state_free_all(model);
    dlg_message_display_attach(0);
    msg_suppressed_clear();
    xr_instance_destroy();
    ui2_delete_windows_string_atoms();
    work_pool_shutdown();
    if (hooks && hooks->frame_destroy) hooks->frame_destroy();
    accel_free();
    attr_registry_free();
    ogl2_destroy_hard_coded_textures();
    ogl2_dummy_context_destroy();
    cmd_deferred_drop();
    ui2_highlight_listeners_free();
    view_window_registry_free();
    log_files_close(log_files_program());
}
