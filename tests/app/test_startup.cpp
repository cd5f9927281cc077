// Start-up and exit of the program object under the toolkit (needs a display).
#include "app/appwx.h"
#include "startfix.h"

#include <gtest/gtest.h>
#include <wx/timer.h>

#include <chrono>
#include <clocale>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/appdrop.h"
#include "annotation/dimtab.h"
#include "annotation/texttab.h"
#include "appearance/layer.h"
#include "platform/dirs.h"
#include "app/appopen.h"
#include "app/appstart.h"
#include "ui2/cmddefer.h"
#include "app/appterms.h"
#include "app/cmdexec.h"
#include "ui2/cmdraise.h"
#include "interaction/selsets.h"
#include "model/measmark.h"
#include "model/options.h"
#include "appearance/linetype.h"
#include "blockfile/bfcontainer.h"
#include "appearance/texsearch.h"
#include "appearance/texwatch.h"
#include "interaction/viewmsg.h"
#include "geometry/oglview.h"
#include "ogl2/ogltexcache.h"
#include "interaction/viewcmd.h"
#include "model/dlgmsg.h"
#include "model/fmtvalue.h"
#include "model/model.h"
#include "platform/fontface.h"
#include "platform/language.h"
#include "core/apputil.h"
#include "core/enc.h"
#include "core/memheap.h"
#include "support/childtest.h"
#include "support/envoverride.h"
#include "support/evlogring.h"
#include "support/localedef.h"
#include "support/projscene.h"
#include "support/projwriter.h"
#include "ui2/accel.h"
#include "ui2/droptarget.h"
#include "ui2/framemode.h"
#include "ui2/insession.h"
#include "ui2/mainframe.h"
#include "ogl2/ogltexcache.h"
#include "ui2/dockbar.h"
#include "ui2/msgpump.h"
#include "support/fifo.h"

#include <glib.h>


// The program started with a project shows it; a damaged file dropped on the window is
// reported and leaves an empty document; the quit option then ends the run cleanly.
TEST(StartUp, QuitOptionRunsEveryStepInOrderAndExitsCleanly)
{
    const std::string sample = projscene_kitchen().writer().write("start.omo", PwOrder::Little);
    static std::string sample_arg;
    sample_arg = sample;
    static int argc = 3;
    static char name[] = "app_tests";
    static char quit[] = "-quit";
    static char* argv[] = {name, sample_arg.data(), quit, nullptr};
    // A German user, as the program reads the language (the toolkit in German, from the
    // process's own environment, is the test below).
    EnvOverride german("LC_ALL", "de_DE.UTF-8");
    EvlogTestRing ring;
    // Start-up installs the hook that opens files exported for the viewer.
    const ProjMagicHook hook_before = projfile_install_magic_hook(nullptr);
    ASSERT_NO_FATAL_FAILURE(start_unattended(argc, argv));
    EXPECT_EQ(projfile_install_magic_hook(hook_before), projfile_viewer_magic_hook);
    EXPECT_NE(ui2_main_frame_get(), nullptr);
    EXPECT_NE(accel_modified_table_get(), nullptr);
    EXPECT_EQ(app_drop_target_count(), 1);  // the main window's
    // The toolkit took the locale from the environment; numbers stay in the C form.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(std::u16string(fmt_length_text_plain(model_static(), 1.5, 2)), u"1.5");

    std::vector<int64_t> milestones;
    bool finished = false;
    auto records = ring.records();
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->message() == APP_EVENT_MILESTONE) milestones.push_back(it->fields[1].i);
        if (it->message() == APP_EVENT_STARTED) finished = true;
    }
    EXPECT_EQ(milestones, (std::vector<int64_t>{4, 6, 7, 8, 9, 11, 12}));
    EXPECT_TRUE(finished);

    EXPECT_GT(model_part_count(model_static()), 0);
    // Dashed edges and sheet graphics need the default line types from the start.
    EXPECT_EQ(linetype_count(), 10);
    EXPECT_GT(linetype_dash_count(model_static(), 4), 0);
    const wxString title = ui2_main_frame_get()->GetTitle();
    EXPECT_TRUE(title.StartsWith("start")) << title.utf8_string();

    const std::vector<uint8_t> whole = projscene_kitchen().writer().build(PwOrder::Little);
    const std::string damaged = pw_write_bytes("damaged.omo", std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)));
    const std::u16string dropped(str_utf8_to_wide_ring(damaged.c_str(), -1));
    const char16_t* paths[1] = {dropped.c_str()};
    dlg_messages_clear();
    EXPECT_EQ(drop_files_classify(1, paths, 0), DROP_OPEN);
    cmd_deferred_run();
    ASSERT_GE(dlg_message_count(), 1);
    EXPECT_EQ(std::u16string(dlg_message_at(0)->text), u"Datei ist beschädigt:\n" + dropped);  // in German
    EXPECT_EQ(doc_is_empty(model_static()), 1);

    // A general command starts from a clean display: what the last one left (the radius
    // command's circles, the command flags, the measuring mode) goes before it runs, and
    // the cursor label, the temporary marker points and the marks of dimensions and texts
    // after it.
    {
        struct Seen {
            int segments = -1, flag1 = -1, flag2 = -1, mode = -1;
        };
        static Seen seen;
        ProjectModel* model = model_static();
        cmd_handler_set(42000, [](ProjectModel* m, int, CmdArg*) {
            seen = {measure_seg_count_get(m), opt_command_flag_1_get(m), opt_command_flag_2_get(m),
                    opt_measure_mode_get(m)};
            return 0;
        });
        MeasureSegment seg{};
        ASSERT_GT(measure_marker_add(model, &seg), 0);
        opt_command_flag_1_set(model, 1);
        opt_command_flag_2_set(model, 1);
        opt_measure_mode_set(model, 1);
        view_cursor_label_text_set(u"Height: 120");
        ASSERT_GT(sel_marker_point_add(model, 1, 2, 3, 1), 0);
        // A marked dimension and a highlighted text, each the second of two.
        ASSERT_EQ(dim_reserve(model, 2), 0);
        dim_count_set(model, 2, 0);
        dim_mark_swap(model, 2, 1, 0);
        ASSERT_EQ(text_tables_reserve(model, 2), 0);
        text_count_set(model, 2);
        text_get(model, 2)->highlighted = 1;
        EXPECT_EQ(cmd_dispatch(model, 42000, nullptr), -3);
        cmd_handler_set(42000, nullptr);
        EXPECT_EQ(seen.segments, 0);
        EXPECT_EQ(seen.flag1, 0);
        EXPECT_EQ(seen.flag2, 0);
        EXPECT_EQ(seen.mode, 0);
        EXPECT_EQ(view_cursor_label_shown(), 0);
        char16_t label[256];
        view_cursor_label_text_copy(label);
        EXPECT_EQ(std::u16string(label), u"");
        EXPECT_EQ(sel_marker_points_count(model), 0);
        EXPECT_EQ(dim_mark_get(model, 2, 0), 0u);
        EXPECT_EQ(text_get(model, 2)->highlighted, 0);
        dim_count_set(model, 0, 0);
        text_count_set(model, 0);
    }

    // Another program taking over ends the drag's auto-repeat; coming back leaves it.
    input_autoscroll_state(1);
    wxActivateEvent back(wxEVT_ACTIVATE_APP, true);
    wxTheApp->ProcessEvent(back);
    EXPECT_EQ(input_autoscroll_state(-1), 1);
    wxActivateEvent away(wxEVT_ACTIVATE_APP, false);
    wxTheApp->ProcessEvent(away);
    EXPECT_EQ(input_autoscroll_state(-1), 0);

    const unsigned faces = font_faces_generation();
    EXPECT_EQ(wxTheApp->OnRun(), 0);  // the posted quit ends the loop at once
    wxTheApp->OnExit();
    EXPECT_NE(font_faces_generation(), faces);  // the exit released the text stack
    wxEntryCleanup();
    dlg_terms_answer_set(nullptr);
    dlg_message_answer_set(nullptr);
    dlg_messages_clear();  // the next test on this process starts without our message
    // German has texts of its own: the tests after this one read English again.
    german.set("LC_ALL", "en_US.UTF-8");
    lang_select();
    EXPECT_EQ(ui2_main_frame_get(), nullptr);
    EXPECT_EQ(accel_modified_table_get(), nullptr);
    EXPECT_EQ(app_drop_target_count(), 0);  // gone with its window
    EXPECT_EQ(linetype_count(), 0);
}

// A German user: GTK's own texts (the buttons of its file and print dialogs) are German and
// dates are written as the user writes them, while numbers keep their point. The locale is
// compiled for the test into a folder of its own; the toolkit and the C library read the
// language from the environment, so the start runs in a process started with it.
TEST(StartUp, TheToolkitSpeaksTheUsersLanguageAndNumbersKeepThePoint)
{
    if (!child_test_is_child()) {
        TestFolder folder;
        const std::string locale = folder.path + "/de_DE.UTF-8";
        (void)locale_compile(folder.path, "de_DE");  // status 1 only warns
        ASSERT_TRUE(std::filesystem::exists(locale + "/LC_MESSAGES")) << "localedef (scripts/install-deps: locales)";
        EXPECT_EQ(child_test_run({{"LOCPATH", folder.path},
                                  {"LANG", "de_DE.UTF-8"},
                                  {"LC_ALL", std::nullopt},
                                  {"LC_MESSAGES", std::nullopt},
                                  {"LC_NUMERIC", std::nullopt},
                                  {"LC_TIME", std::nullopt},
                                  {"LANGUAGE", std::nullopt}}),
                  0);
        return;
    }
    {
        static int argc = 2;
        static char name[] = "app_tests";
        static char quit[] = "-quit";
        static char* argv[] = {name, quit, nullptr};
        ASSERT_NO_FATAL_FAILURE(start_unattended(argc, argv));
        EXPECT_STREQ(g_dgettext("gtk30", "_Cancel"), "_Abbrechen");
        EXPECT_STREQ(g_dgettext("gtk30", "_Print"), "_Drucken");
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
        EXPECT_EQ(std::u16string(fmt_length_text_plain(model_static(), 1.5, 2)), u"1.5");
        EXPECT_EQ(wxString::Format("%.2f", 2.25), "2.25");
        EXPECT_EQ(std::strtod("2.5", nullptr), 2.5);
        // The user's short date, read back.
        std::tm day{};
        day.tm_year = 2026 - 1900, day.tm_mon = 0, day.tm_mday = 8, day.tm_hour = 12, day.tm_isdst = -1;
        char16_t date[64];
        ASSERT_GT(fmt_date_of_time(date, 64, int64_t(std::mktime(&day))), 0);
        EXPECT_EQ(std::u16string(date), u"08.01.2026");
        int year = 0, month = 0, mday = 0;
        EXPECT_EQ(fmt_date_parse(date, &year, &month, &mday), 1);
        EXPECT_EQ(year * 10000 + month * 100 + mday, 20260108);
        EXPECT_EQ(wxTheApp->OnRun(), 0);
        finish_unattended();
    }
}

// What the start does once the frame is there: the display switches as the options start
// them, one attempt to reach the 3-D mouse after the frame is made (the device reports to
// a window), the main view set up again by the frame's build, and the start-up events.
TEST(StartUp, SwitchesNavigationAndMainViewAfterTheFrame)
{
    static int argc = 2;
    static char name[] = "app_tests";
    static char quit[] = "-quit";
    static char* argv[] = {name, quit, nullptr};
    ProjectModel* model = model_static();
    opt_show_texts_set(model, 0);
    opt_show_dims_set(model, 0);
    opt_show_workshop_parts_set(model, 0);
    model->options.view_state_extra = 7;
    EvlogTestRing ring;
    ASSERT_NO_FATAL_FAILURE(start_unattended(argc, argv));
    EXPECT_EQ(opt_show_texts_get(model), 1);
    EXPECT_EQ(opt_show_dims_get(model), 1);
    EXPECT_EQ(opt_show_workshop_parts_get(model), 1);
    EXPECT_EQ(model->options.view_state_extra, 0);

    // Oldest first: the milestones, the device's connection event, the closing event.
    std::vector<int64_t> order;
    auto records = ring.records();
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const int64_t id = it->message();
        if (id == APP_EVENT_MILESTONE) order.push_back(it->fields[1].i);
        if (id == 26278 || id == 26279) order.push_back(-1);
        if (id == APP_EVENT_STARTED) order.push_back(0);
    }
    EXPECT_EQ(order, (std::vector<int64_t>{4, 6, 7, 8, 9, 11, 12, -1, 0}));

    // The main view shows the stored start layout (preset 5: one axonometric view), and
    // the frame's later view windows are set up again by the navigation.
    const ViewRecord* main = main_view_record0_get();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main_view_is_quad(), 0);
    EXPECT_EQ(main->kind, 5);
    const FrameViewsReapplyHook installed = ui2_frame_views_reapply_hook_set(nullptr);
    EXPECT_EQ(installed, view_reapply);
    ui2_frame_views_reapply_hook_set(installed);

    EXPECT_EQ(wxTheApp->OnRun(), 0);
    finish_unattended();
}

// File > Exit closes the main frame, and that ends the loop with 0 although the hidden GL
// start-up window still lives; a watchdog posts another code should the loop go on (its
// bound leaves room for a first paint on a loaded machine).
TEST(StartUp, FileExitEndsTheRun)
{
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    // A user's layer preset that closes layer 1, the layer new elements go to.
    const std::string root = pw_temp_dir() + "/exithome";
    const std::string folder = root + "/ormix-viewer/ORMIX26.0/";
    std::filesystem::create_directories(folder);
    std::string preset = "h\nh\nh\n";
    for (int i = 1; i <= 256; ++i) preset += "-\n" + std::to_string(i) + (i <= 2 ? "\n0,0,0,1,1\n" : "\n1,1,1,1,1\n");
    std::ofstream(folder + "ormix_layer_default.omlay") << preset;
    EnvOverride data("XDG_DATA_HOME", root);
    dirs_cache_clear();
    ASSERT_NO_FATAL_FAILURE(start_unattended(argc, argv));
    Ui2MainFrame* frame = ui2_main_frame_get();
    ASSERT_NE(frame, nullptr);
    // Picture files loaded from now on report their changes to the frame, and a change
    // wakes the loop, which loads them again.
    EXPECT_EQ(ogl2_texture_watch_window_get(), static_cast<void*>(frame));
    const TexWatchWakeFn wake = tex_watch_wake_set(nullptr);
    EXPECT_NE(wake, nullptr);
    tex_watch_wake_set(wake);
    // The start opens the current layer; the others keep what the preset says.
    ProjectModel* model = model_static();
    ASSERT_EQ(opt_current_layer_get(model), 1);
    EXPECT_EQ(layer_visible_get(model, 1, 0, 0), 1);
    EXPECT_EQ(layer_pickable_get(model, 1), 1);
    EXPECT_EQ(layer_changeable_get(model, 1), 1);
    EXPECT_EQ(layer_visible_get(model, 2, 0, 0), 0);
    EXPECT_EQ(layer_pickable_get(model, 2), 0);
    data.restore();
    dirs_cache_clear();
    // The menu item chosen once the loop runs, as a click would route it.
    wxTimer click;
    click.Bind(wxEVT_TIMER, [frame](wxTimerEvent&) { frame->CommandRoute(UI2_CMD_APP_EXIT); });
    click.StartOnce(50);
    std::mutex m;
    std::condition_variable done;
    bool ended = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        if (!done.wait_for(lock, std::chrono::seconds(30), [&] { return ended; })) msgpump_quit_post(99);
    });
    const auto start = std::chrono::steady_clock::now();
    const int code = wxTheApp->OnRun();
    {
        std::lock_guard<std::mutex> lock(m);
        ended = true;
    }
    done.notify_one();
    watchdog.join();
    EXPECT_EQ(code, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(ui2_main_frame_get(), nullptr);
    wxTheApp->OnExit();
    EXPECT_EQ(ogl2_texture_watch_window_get(), nullptr) << "the exit stops the reports";
    EXPECT_EQ(tex_watch_wake_set(nullptr), nullptr);
    wxEntryCleanup();
    dlg_terms_answer_set(nullptr);
    dlg_message_answer_set(nullptr);
}

// What the run collected goes at exit: the file watches of the pictures, the list of
// textures searched in vain, the view windows' list, the long results of the text
// conversion rings and the caption text, besides the model's tables.
TEST(Exit, StateFreeAllEmptiesTheRunsLists)
{
    const std::string picture = pw_write_bytes("watched.png", std::vector<uint8_t>{1, 2, 3});
    const std::u16string watched(str_utf8_to_wide_ring(picture.c_str(), -1));
    int window = 0, view = 0;
    ASSERT_EQ(tex_watch_start(watched.c_str(), &window, TEX_WATCH_MSG_TEXTURE), 1);
    tex_missing_list_add(u"/nowhere/wood.jpg");
    // A cached picture (one that does not read as a picture still takes an entry).
    ASSERT_EQ(ogl2_texture_cache_load(watched.c_str(), TEXCACHE_KIND_PICTURE, 0), 0);
    view_window_register(&view);
    // A model of its own: the run's static one serves the other tests.
    ProjectModel* model = nullptr;
    ASSERT_EQ(model_create(&model, 1), 0);
    // Its marker lists: a temporary marker point and a measuring segment.
    ASSERT_GT(sel_marker_point_add(model, 1, 2, 3, 1), 0);
    MeasureSegment seg{};
    ASSERT_GT(measure_marker_add(model, &seg), 0);
    // Results too long for a slot of the two UTF-8 rings live on the heap until the exit;
    // made last, so that no later conversion takes their slots before the exit.
    const std::u16string long_wide(300, u'w');
    const std::string long_narrow(300, 'n');
    static const void* ring_results[2];
    ring_results[0] = str_wide_to_utf8_ring(long_wide.c_str(), -1);
    ring_results[1] = str_utf8_to_wide_ring(long_narrow.c_str(), -1);
    static bool ring_freed[2];
    ring_freed[0] = ring_freed[1] = false;
    const MemHeapHooks watch_frees = {std::malloc, std::calloc, std::realloc, [](void* block) {
                                          for (int i = 0; i < 2; ++i) ring_freed[i] |= block == ring_results[i];
                                          std::free(block);
                                      }};
    str_caption_extra_set(u"extra");
    const MemHeapHooks* heap = mem_heap_set_hooks(&watch_frees);
    app_state_free_all(model);
    mem_heap_set_hooks(heap);
    EXPECT_TRUE(ring_freed[0]);
    EXPECT_TRUE(ring_freed[1]);
    EXPECT_EQ(str_caption_extra_get(), nullptr);
    EXPECT_EQ(tex_watch_count(), 0);
    EXPECT_EQ(ogl2_texture_cache_count(), 0);
    EXPECT_EQ(tex_missing_list_has(u"/nowhere/wood.jpg"), 0);
    EXPECT_EQ(view_window_registry_count(nullptr), 0);
    EXPECT_EQ(model_part_count(model), 0);
    EXPECT_EQ(sel_marker_points_count(model), 0);
    EXPECT_EQ(measure_seg_count_get(model), 0);
    mem_heap_free(model);  // its tables went with the rest
}
