#include "app/appstart.h"

#include "app/appdrop.h"
#include "app/appearly.h"
#include "app/applog.h"
#include "app/appterms.h"
#include "app/attrdlg.h"
#include "ui2/cmddefer.h"
#include "app/cmdexec.h"
#include "app/elemcmd.h"
#include "annotation/dimgeom.h"
#include "annotation/dimupdate.h"
#include "appearance/img.h"
#include "appearance/layer.h"
#include "appearance/linetype.h"
#include "appearance/pentheme.h"
#include "appearance/texwatch.h"
#include "appearance/texsearch.h"
#include "annotation/textparams.h"
#include "geometry/geomhelp.h"
#include "attributes/attrreg.h"
#include "blockfile/bfcontainer.h"
#include "app/cmdline.h"
#include "app/langcmd.h"
#include "app/layersel.h"
#include "app/parampage.h"
#include "ui2/cursorcache.h"
#include "ui2/toolimages.h"
#include "model/docdefaults.h"
#include "model/dispreset.h"
#include "platform/dirs.h"
#include "platform/language.h"
#include "platform/strtab.h"
#include "app/manual.h"
#include "app/menumain.h"
#include "model/optload.h"
#include "app/appopen.h"
#include "app/appoverlay.h"
#include "app/appnews.h"
#include "app/oglprojclick.h"
#include "app/printcmd.h"
#include "interaction/plotzoom.h"
#include "app/projinfo.h"
#include "app/sysinfo.h"
#include "app/treebarcmd.h"
#include "ui2/frameget.h"
#include "ui2/viewsend.h"
#include "core/apputil.h"
#include "core/enc.h"
#include "core/memheap.h"
#include "model/options.h"
#include "core/eventlog.h"
#include "core/timeline.h"
#include "attributes/variant.h"
#include "geometry/rngseed.h"
#include "interaction/animcmd.h"
#include "interaction/elemrec.h"
#include "interaction/animmove.h"
#include "interaction/animplay.h"
#include "interaction/disptoggle.h"
#include "interaction/meascmd.h"
#include "interaction/nav3d.h"
#include "interaction/selcmd.h"
#include "interaction/selsets.h"
#include "interaction/viewcmd.h"
#include "interaction/viewmsg.h"
#include "interaction/viewplot.h"
#include "interaction/viewproj.h"
#include "interaction/viewredraw.h"
#include "interaction/viewsetup.h"
#include "interaction/viewwin.h"
#include "model/attrdlghook.h"
#include "model/change.h"
#include "model/dlgmsg.h"
#include "model/fmtinput.h"
#include "model/geomcache.h"
#include "model/header.h"
#include "model/model.h"
#include "model/partvis.h"
#include "model/prompt.h"
#include "model/measlist.h"
#include "model/measmark.h"
#include "model/previewrect.h"
#include "model/profile.h"
#include "model/viewhook.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglprojdisp.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/pentex.h"
#include "ogl2/oglhatch.h"
#include "ogl2/oglmouse.h"
#include "ogl2/oglplotdisp.h"
#include "ogl2/oglprojview.h"
#include "ogl2/oglscene.h"
#include "ogl2/oglshdev.h"
#include "ogl2/oglstart.h"
#include "ogl2/ogltexcache.h"
#include "plot/plotelem.h"
#include "plotgl/plotgl.h"
#include "ogl2/ogloverlay.h"
#include "ogl2/viewhook.h"
#include "platform/workpool.h"
#include "projfile/pfviewhook.h"
#include "ui2/accel.h"
#include "ui2/dlgfolder.h"
#include "ui2/droptarget.h"
#include "ui2/grouptree.h"
#include "ui2/dlgmsgwx.h"
#include "ui2/filedlg.h"
#include "ui2/frametitle.h"
#include "ui2/inputsess.h"
#include "ui2/insession.h"
#include "ui2/intimed.h"
#include "ui2/mainframe.h"
#include "ui2/uicmdid.h"
#include "ui2/uitheme.h"
#include "ui2/uiwindow.h"

#include <cstdio>

namespace {

void started_event()
{
    EventField f[2] = {evlog_field_int('R', APP_EVENT_STARTED), evlog_field_int('T', 0)};
    evlog_write(evlog_program(), 4, APP_EVENT_CATEGORY, 2, f);
}

}  // namespace

void app_milestone(int number)
{
    if (timeline_level()) {
        char label[32];
        std::snprintf(label, sizeof label, "milestone %d", number);
        timeline_mark(label);
    }
    EventField f[3] = {evlog_field_int('R', APP_EVENT_MILESTONE), evlog_field_int('i', number),
                       evlog_field_int('T', 0)};
    evlog_write(evlog_program(), 4, APP_EVENT_CATEGORY, 3, f);
}

namespace {

// The document and the load driver sit below the views and the dialogs; these tables
// connect them when the program starts. Every hook installed here from above reaches a
// window, the GL or a dialog; what needs neither is called directly where it lives.
const ModelViewHooks model_view_hooks{
    .redraw_all = view_redraw_all,
    .refresh_all = view_refresh_all,
    .plot_mode_active = view_plot_mode_active,
    .quad_active = view_quad_active,
    .record_kind_get = view_record_kind_get,
    .main_render_flag_set = [](int mask, int on) { view_render_flag_set(nullptr, mask, on); },
    .main_model_shown = ui2_view_model_shown,
};
const ProjfileViewHooks projfile_view_hooks{
    .display_flag_4096_set = view_display_flag_4096_set,
    .saved_restore = view_saved_restore,
    .layout_apply = view_layout_apply,
};

}  // namespace

void app_document_hooks_install()
{
    // Changes redraw the view windows, which the document asks for their kind and mode.
    model_view_hooks_set(&model_view_hooks);
    // The document's attribute command opens the attribute dialog.
    model_attr_dialog_hook_set(attr_dialog_objects_edit);
    // A load sets the view windows up again and restores their saved cameras.
    projfile_view_hooks_set(&projfile_view_hooks);
}

namespace {

// A message that ends start-up, before the frame's messages are attached: it also goes to
// the terminal, where a user who started the program from one looks.
void start_failure_show(int id)
{
    std::fprintf(stderr, "%s\n", str_wide_to_utf8_ring(strtab_load(id), -1));
    dlg_message_display_attach(1);
    dlg_message_show(id, 0, 0, nullptr);
    dlg_message_display_attach(0);
}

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

// Before an admitted general command: the radius command's circles, the flags the last
// command left and the measuring mode go.
void pre_command_reset(ProjectModel* model)
{
    measure_markers_clear(model);
    opt_command_flag_1_set(model, 0);
    opt_command_flag_2_set(model, 0);
    opt_measure_mode_set(model, 0);
}

// After a general command the cursor label and its text, the annotations' pending redraw
// requests, the temporary marker points, the marks of dimensions and annotations, the
// selection sets, the rubber band and the symbol points go; 1 when something was shown,
// so the views redraw.
int post_command_clear(ProjectModel* model)
{
    view_cursor_label_set(0);
    view_cursor_label_clear();
    int shown = annot_flag1_take() != 0;
    shown |= annot_flag2_take() != 0;
    shown |= sel_marker_points_clear(model) > 0;
    shown |= dim_marks_clear_all(model) > 0;
    shown |= sel_annot_marks_clear(model) > 0;
    shown |= sel_sets_clear_all(model);
    shown |= view_rubber_band_take(model) != 0;
    shown |= measure_symbols_clear(model) > 0;
    return shown;
}

const CmdResetHooks reset_hooks = {pre_command_reset, post_command_clear, [] { view_redraw_all(); }};

void app_command_hooks_install()
{
    // Commands raised by the frame's menus, bars and keys run in the shell's dispatcher.
    cmd_execute_hook_set(cmd_execute);
    cmd_reset_hooks_set(&reset_hooks);
    // The file dialog starts at the newest file of the frame's recent-file list.
    file_dialog_recent_hook_set(app_mru_first_get);
    // A picked element runs the shell's element command, which shows its dialogs.
    sel_elem_run_hook_set(elem_command_run);
}

const Ogl2ViewMenuHooks view_menu_hooks = {
    ogl2_proj_display_click,
    ogl2_proj_display_context_menu_fill,
    [](ProjectModel* model, ViewRef target, int wx_id) {
        ogl2_proj_display_context_menu_run(model, target, wx_id ? ui2_command_of(wx_id) : 0);
    },
    ui2_frame_focus_on_view_press,
    ui2_frame_focus_from_view,
};

// A shader developer's folder of stage sources that replace the built-in ones
// ("Graphics", "ogl2_shader_dev_folder"; unset for everyone else).
void shader_dev_folder_apply()
{
    char16_t buffer[261];
    char16_t* folder = buffer;
    if (app_profile_text_read(u"Graphics", u"ogl2_shader_dev_folder", &folder, buffer, 261) == 0 && folder[0])
        ogl2_shader_dev_folder_set(enc_utf8_from_wide(folder).c_str());
    if (folder != buffer) mem_heap_free(folder);
}

// The group tree highlights, clears and fills its element menu through the selection
// sets and the menus of the shell.
const Ui2GroupTreeHooks group_tree_hooks = {
    sel_part_is_highlighted,
    sel_object_is_highlighted,
    [](ProjectModel* model, int kind, int index) {
        if (kind == 4) sel_part_highlight_add(model, index);
        if (kind == 6) sel_group_highlight_add(model, index);
        if (kind == 17) sel_object_highlight_add(model, index);
        view_redraw_all(model);
        view_refresh_all();
    },
    [](ProjectModel* model) { sel_sets_clear_all(model); },
    menu_tree_context,
    cmd_id_to_alias,
    view_window_attach_repaint,
};

// The 3-D view windows reach the input sessions, the navigation and the commands through
// these, and the main frame has its new views set up again; installed before the frame
// and its first window are made.
void app_view_hooks_install()
{
    // Files dropped on the frame open through the shell.
    static const DropTargetHooks drop_hooks = {app_drop_target_add, app_drop_target_release};
    ui2_drop_target_hooks_set(&drop_hooks);
    // The frame's new view windows get their views set up by the navigation.
    ui2_frame_views_reapply_hook_set(view_reapply);
    // The frame's menus are the shell's.
    ui2_frame_menu_build_set(menu_main_build);
    ui2_group_tree_hooks_set(&group_tree_hooks);
    // A view window's mouse and keys go to the input sessions and the navigation.
    ogl2_display_input_ops_set(input_display_ops());
    ogl2_proj_display_allowed_set([](ViewRef ref, int action) { return input_view_action_allowed(&ref, action); });
    // A view window's camera steps are the navigation's.
    ogl2_view_hooks_set(view_proj_hooks());
    static const Ogl2PlotHooks plot_hooks = [] {
        Ogl2PlotHooks h = {};
        view_plot_hooks_fill(&h);
        h.sheet_render = plot_gl_sheet_render;
        return h;
    }();
    // The plot view window draws its sheet through the GL plot device above the renderer.
    ogl2_plot_hooks_set(&plot_hooks);
    // A view window's clicks and context menu run the shell's commands.
    ogl2_view_menu_hooks_set(&view_menu_hooks);
    // A view window's overlay shows the running input session's rubber band and markers.
    ogl2_overlay_input_hook_set(app_overlay_input_fill);
    // A view window draws the lights the selection highlights in their own pen.
    ogl2_light_selection_hook_set([](ProjectModel*, int part) { return sel_light_is_highlighted(part); });
    shader_dev_folder_apply();
}

}  // namespace

void app_commands_install()
{
    app_open_commands_install();
    projinfo_commands_install();
    cmd_handler_set(41570, language_cmd);
    cmd_handler_set(40730, print_cmd);
    cmd_handler_set(40611, texture_folder_cmd);
    cmd_handler_set(39997, terms_cmd);
    cmd_handler_set(47264, manual_cmd);
    cmd_handler_set(39996, [](ProjectModel*, int, CmdArg*) { return dlg_news_fixes_show() < 0 ? -1 : 0; });
    cmd_handler_set(39995, [](ProjectModel*, int, CmdArg*) { return dlg_news_luxoren_show() < 0 ? -1 : 0; });
    cmd_handler_set(40000, [](ProjectModel* model, int, CmdArg*) { return app_about_cmd(model); });
    cmd_handler_set(50020, [](ProjectModel*, int, CmdArg*) { return sysinfo_cmd() < 0 ? -1 : 0; });
    cmd_handler_set(40728, [](ProjectModel* model, int, CmdArg*) { return opt_layer_selection_cmd(model); });
    cmd_handler_set(51405, [](ProjectModel* model, int, CmdArg*) { return settings_page_cmd(model); });
    cmd_handler_set(43468, [](ProjectModel*, int, CmdArg*) { return app_group_tree_bar_toggle(); });
    view_commands_install();
    sel_commands_install();
    elem_commands_install();
    // The element commands' action of parts is the animation runner, albums left as they are.
    elem_action_runner_set([](ProjectModel* model, const IntList* parts, int cascade) {
        return anim_run_for_parts(model, parts, cascade, 0);
    });
    disp_commands_install();
    cmd_handler_set(43195, [](ProjectModel* model, int, CmdArg*) { return partvis_confirm_reset(model), 0; });
    cmd_handler_set(40655, [](ProjectModel* model, int, CmdArg*) { return pen_theme_cycle(model), 0; });
    for (int id : {40733, 47266})
        cmd_handler_set(id, [](ProjectModel* model, int, CmdArg*) { return app_model_view_cmd(model); });
    plot_commands_install();
    measure_commands_install();
    anim_commands_install();
    ui2_view_msg24_commands_install();
}

void app_lower_hooks_install()
{
    // The folder choice is a dialog.
    dirs_folder_pick_set(dlg_folder_browse);
    // Messages show in the toolkit's message boxes.
    dlg_message_display_set(dlg_message_display_wx());
    // A prompt waits in the UI's event loop.
    app_prompt_wait_set([](double seconds) { input_session_timed_wait(seconds, nullptr); });
    // The frame's cached theme colours follow the pen theme.
    pen_theme_cache_reset_set(ui2_theme_cache_reset);
    // A theme change draws the tool bar's icons again in the set that follows it.
    pen_theme_icon_set_apply_set(toolbar_icon_set_apply);
}

int app_init_defaults(ProjectModel* model)
{
    accel_defaults_build(1);
    // Without memory for the registry every attribute lookup answers "absent".
    attr_registry_setup();
    model_attr_registry_setup();
    app_command_hooks_install();
    app_commands_install();
    app_document_defaults(model, 1);
    model_doc_name_set(model, u"", app_default_doc_name(model));
    change_project_notify(model, CHANGE_PROJECT_RESET);
    ui2_frame_title_update(model);
    // The layer new elements go to is open, whatever the user's preset says of it.
    const int layer = opt_current_layer_get(model);
    layer_visible_set(model, layer, 1);
    layer_pickable_set(model, layer, 1);
    layer_changeable_set(model, layer, 1);
    // Dashed edges, hidden lines and sheet graphics read their patterns from this table.
    if (linetype_count() == 0 && linetype_defaults_set(model) < 0) return -1;
    img_tiff_handlers_silence();
    app_random_seed();
    return 0;
}

void ormix_initialisierungen_mit_window(ProjectModel* model)
{
    ViewLayout layout;
    opt_view_layout_get(model, &layout);
    model_view_toggles_reset(model);
    view_layout_apply(opt_view_layout_mode_get(model), layout.kinds, 0);
    ui2_frame_title_update(model);  // which repaints the frame
}

int app_init_instance(ProjectModel* model, int argc, const char16_t* const* argv, const AppStartHooks* hooks)
{
    app_document_hooks_install();
    app_lower_hooks_install();
    log_files_open(log_files_program());
    ui2_add_windows_string_atoms();
    app_milestone(4);
    lang_select();
    projfile_set_magic_hook();
    app_milestone(6);
    app_command_line_pass1(argc, argv);
    model_defaults_load(model, 0);
    app_milestone(7);
    opt_read_all(model);
    app_milestone(8);
    if (app_init_defaults(model) < 0) return APP_EXIT_START_FAILED;
    app_milestone(9);
    // The project is read while the GL context and the frame start; a read the command
    // line did not take (start-up ended early) is waited for and freed on the way out.
    app_early_open_start(model, argc, argv);
    struct EarlyDrop {
        ~EarlyDrop() { app_early_open_drop(); }
    } early_drop;
    if (CreateDumvaZevuroz() < 0) {
        start_failure_show(APP_MSG_NO_OPENGL);
        return APP_EXIT_START_FAILED;
    }
    timeline_mark("gl context");
    app_view_hooks_install();
    // The context may still be bound for the first time on a thread (main): the frame's
    // windows make no GL call while they are built.
    timeline_mark("frame create");
    if (hooks && hooks->frame_create && hooks->frame_create(model) < 0) return APP_EXIT_START_FAILED;
    if (ogl2_context_first_bind_finish() < 0) {
        start_failure_show(APP_MSG_NO_OPENGL);
        return APP_EXIT_START_FAILED;
    }
    timeline_mark("gl bound");
    if (ogl2_gl_driver_check() < 0) return APP_EXIT_START_FAILED;
    ogl2_create_hard_coded_textures();
    dlg_message_display_attach(1);
    app_milestone(11);
    app_milestone(12);
    ormix_initialisierungen_mit_window(model);
    timeline_mark("frame show");
    if (hooks && hooks->frame_show) hooks->frame_show();
    nav_connect();
    timeline_mark("terms");
    if (dlg_terms_prompt() < 0) return APP_EXIT_TERMS_DECLINED;
    timeline_mark("command line");
    // The project named on the command line is still being read on its thread: the view's
    // GL objects are made meanwhile instead of before the first picture.
    if (Ogl2ProjDisplay* view = ogl2_main_view_get()) view->gl_prepare();
    timeline_mark("view prepared");
    app_command_line_pass2(model, argc, argv);
    timeline_mark("started");
    started_event();
    return APP_EXIT_OK;
}

void app_state_free_all(ProjectModel* model)
{
    foop_tables_free(model);
    attr_registry_free();
    // The model's tables with its marker points, measurements and marker segments.
    model_free_all(model);
    linetype_table_clear(model);
    sel_sets_free();
    change_observers_free();
    msg_suppressed_clear();
    view_window_registry_free();
    // The cached pictures stop their file watches before the watch thread ends.
    ogl2_texture_cache_free();
    ogl2_pen_textures_free();
    tex_watch_close_all();
    file_mapping_release();
    tex_missing_list_clear();
    model_cache_tree_free();
    nav_disconnect();
    str_caption_extra_free();
    str_conversion_buffers_free();
}

void app_exit_instance(ProjectModel* model, const AppStartHooks* hooks)
{
    app_early_open_drop();
    app_state_free_all(model);
    dlg_message_display_attach(0);
    xr_instance_destroy();
    ui2_delete_windows_string_atoms();
    work_pool_shutdown();
    // Picture files are no longer watched; changes still waiting are dropped.
    tex_watch_wake_set(nullptr);
    ogl2_texture_watch_window_set(nullptr);
    tex_watch_close_all();
    if (hooks && hooks->frame_destroy) hooks->frame_destroy();
    toolbar_images_free();
    cursor_cache_free();
    accel_free();
    ogl2_destroy_hard_coded_textures();
    file_http_shutdown();
    ogl2_dummy_context_destroy();
    str_conversion_buffers_free();
    text_metrics_free();
    cmd_deferred_drop();
    ui2_highlight_listeners_free();
    log_files_close(log_files_program());
}
