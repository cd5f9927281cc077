// The main frame under the test display: its bars and views, the workspace modes,
// closing during an input session and the picture it puts on the screen.
#include <GL/glew.h>
#include <gtk/gtk.h>

#include "ui2/mainframe.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/fontutil.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <cmath>
#include <functional>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "app/appoverlay.h"
#include "ogl2/ogloverlay.h"
#include "app/appfilter.h"
#include "app/appicon.h"
#include "app/appnews.h"
#include "app/appopen.h"
#include "app/appstart.h"
#include "app/appterms.h"
#include "app/appwx.h"
#include "app/cmdexec.h"
#include "app/elemcmd.h"
#include "app/langcmd.h"
#include "app/layersel.h"
#include "app/menuctx.h"
#include "app/treebarcmd.h"
#include "annotation/dimtab.h"
#include "annotation/sectgeom.h"
#include "annotation/secttab.h"
#include "model/dlgmsg.h"
#include "ui2/autodlg.h"
#include "support/heapuse.h"
#include "ui2/dlgmsgwx.h"
#include "app/menumain.h"
#include "appearance/camset.h"
#include "appearance/pen.h"
#include "core/mathdeg.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "interaction/animplay.h"
#include "ui2/cmdarg.h"
#include "model/fmtvalue.h"
#include "model/measlist.h"
#include "model/parttab.h"
#include "model/partvis.h"
#include "model/pointtab.h"
#include "model/optframe.h"
#include "model/options.h"
#include "model/optload.h"
#include "model/prompt.h"
#include "ui2/cmddefer.h"
#include "core/enc.h"
#include "core/memheap.h"
#include "interaction/measdlg.h"
#include "interaction/selcmd.h"
#include "interaction/plotzoom.h"
#include "interaction/viewcmd.h"
#include "ogl2/oglplotdisp.h"
#include "ogl2/oglplotview.h"
#include "plotgl/plotview.h"
#include "ui2/uitext.h"
#include "album/albumsheet.h"
#include "interaction/fakeview.h"
#include "interaction/viewmsg.h"
#include "interaction/viewproj.h"
#include "interaction/viewwin.h"
#include "model/attrdlghook.h"
#include "model/dispreset.h"
#include "model/framehook.h"
#include "model/model.h"
#include "model/viewhook.h"
#include "ogl2/gpustore.h"
#include "ogl2/oglbuild.h"
#include "ogl2/ogldisplay.h"
#include "ogl2/oglprojdisp.h"
#include "geometry/oglmatrix.h"
#include "geometry/oglrect.h"
#include "geometry/oglview.h"
#include "ogl2/oglmouse.h"
#include "ogl2/oglprojview.h"
#include "ogl2/oglrender.h"
#include "ogl2/oglscene.h"
#include "ogl2/oglstart.h"
#include "ogl2/partgpu.h"
#include "ogl2/viewhook.h"
#include "projfile/pfviewhook.h"
#include "platform/dirs.h"
#include "platform/language.h"
#include "platform/strtab.h"
#include "support/childtest.h"
#include "support/envoverride.h"
#include "support/glcontextend.h"
#include "support/menukey.h"
#include "support/projscene.h"
#include "support/projwriter.h"
#include "support/scriptpump.h"
#include "support/wxsession.h"
#include "support/xscreen.h"
#include "ui2/accel.h"
#include "ui2/cmdui.h"
#include "ui2/dlglang.h"
#include "ui2/dockmgr.h"
#include "ui2/dockwx.h"
#include "ui2/framecmd.h"
#include "ui2/frameget.h"
#include "ui2/framemode.h"
#include "ui2/grouptree.h"
#include "ui2/grouptreebar.h"
#include "ui2/headerwx.h"
#include "ui2/uidraw.h"
#include "ui2/inputarea.h"
#include "ui2/uiimage.h"
#include "ui2/inputsess.h"
#include "ui2/insession.h"
#include "ui2/msgpump.h"
#include "platform/waitable.h"
#include "ui2/uitheme.h"
#include "ui2/uiwindow.h"
#include "ui2/toolimages.h"
#include "ui2/uicmdid.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The document and the load driver reach the frame's views as in the started program;
// the hooks of before come back at the end.
struct DocumentHooks {
    const ModelViewHooks* view = model_view_hooks_set(nullptr);
    const ProjfileViewHooks* load = projfile_view_hooks_set(nullptr);
    AttrDialogHook dialog = model_attr_dialog_hook_set(nullptr);
    DocumentHooks() { app_document_hooks_install(); }
    ~DocumentHooks()
    {
        model_view_hooks_set(view);
        projfile_view_hooks_set(load);
        model_attr_dialog_hook_set(dialog);
    }
};

struct FrameFixture : ::testing::Test {
    DocumentHooks hooks;
    WxSession wx;
    // Events reach the windows only through an active loop.
    wxGUIEventLoop loop;
    wxEventLoopActivator active{&loop};
    Ui2MainFrame* frame = nullptr;
    // Deferred commands reach the dispatcher as at start-up.
    CmdExecuteHook saved_execute = cmd_execute_hook_set(cmd_execute);
    const Ogl2InputOps* old_input = nullptr;
    const Ogl2ViewHooks* old_view_hooks = nullptr;
    FrameViewsReapplyHook old_reapply = nullptr;
    FrameMenuBuildHook old_menu = nullptr;

    // Events, then the queued calls and the idle work (deferred deletions among them).
    static void pump(int rounds = 30)
    {
        for (int i = 0; i < rounds; ++i) {
            WxSession::pump(1);
            wxTheApp->ProcessPendingEvents();
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(wx.ok);
        // The input sessions and the navigation, as the started program gives them to the views.
        old_input = ogl2_display_input_ops_set(input_display_ops());
        old_view_hooks = ogl2_view_hooks_set(view_proj_hooks());
        old_reapply = ui2_frame_views_reapply_hook_set(view_reapply);
        old_menu = ui2_frame_menu_build_set(menu_main_build);
        pen_load_screen_settings(model_static());
        ASSERT_GE(CreateDumvaZevuroz(), 0);  // the shared GL context, as at start-up
        ui2_add_windows_string_atoms();  // the window properties, before the frame
        ASSERT_EQ(ui2_main_frame_create(model_static()), 0);
        frame = ui2_main_frame_get();
        ASSERT_NE(frame, nullptr);
        ui2_main_frame_show();
        pump(60);
    }
    void TearDown() override
    {
        ui2_main_frame_destroy();
        ui2_delete_windows_string_atoms();
        cmd_deferred_drop();
        pump();
        // The next test makes a new shared context: the GL objects of this one, the model's
        // among them, go with it, as at the program's exit.
        model_free_all(model_static());
        gl_test_context_end();
        pump();
        cmd_execute_hook_set(saved_execute);
        ui2_frame_views_reapply_hook_set(old_reapply);
        ui2_frame_menu_build_set(old_menu);
        ogl2_view_hooks_set(old_view_hooks);
        ogl2_display_input_ops_set(old_input);
    }

    // The X pointer to a point of the screen.
    void PointerWarp(wxPoint at)
    {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, at.x, at.y);
        XSync(display, False);
        XCloseDisplay(display);
        pump(5);
    }

    // The sample kitchen opened as by the program, with its options.
    void OpenKitchen()
    {
        ProjectModel* model = model_static();
        opt_fields_start_values(model);
        const std::string file = projscene_kitchen().writer().write("frame-kitchen.omo", PwOrder::Little);
        const std::u16string path(file.begin(), file.end());
        int asked_album = 0;
        ASSERT_GE(app_open_project_path(model, path.c_str(), &asked_album), 0);
        pump(20);
    }

    // The 3-D view window and its axonometric view: the single one, or the quad's bottom
    // right, with the view's rectangle (y up) and the window's client size.
    struct MainView {
        Ogl2ProjDisplay* view;
        wxWindow* window;
        wxSize size;
        int v;
        ViewRect r;
    };
    MainView main_view() const
    {
        Ogl2ProjDisplay* view = frame->proj_view;
        wxWindow* window = ogl2_proj_display_window(view);
        const int v = view->is_quad() ? 4 : 0;
        return {view, window, window->GetClientSize(), v, *view->view_info(v)};
    }

    // The frame's client area as the X server shows it.
    wxImage Screenshot()
    {
        frame->Update();
        for (int i = 0; i < 10 && !frame->IsShownOnScreen(); ++i) pump(20);
        pump(200);
        return screen_image(wxRect(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize()));
    }
};

bool near(const wxImage& image, int x, int y, Ui2Color c)
{
    return std::abs(image.GetRed(x, y) - ui2_red(c)) <= 2 && std::abs(image.GetGreen(x, y) - ui2_green(c)) <= 2 &&
           std::abs(image.GetBlue(x, y) - ui2_blue(c)) <= 2;
}

}  // namespace

TEST_F(FrameFixture, OpensWithBarsViewsAndTheModelWorkspace)
{
    wxWindow* view = ogl2_proj_display_window(frame->proj_view);
    wxWindow* plot = ogl2_plot_display_window(frame->plot_view);
    EXPECT_TRUE(view->IsShown());
    EXPECT_FALSE(plot->IsShown());
    EXPECT_TRUE(frame->model_header->IsShown());
    EXPECT_FALSE(frame->plot_header->IsShown());
    EXPECT_FALSE(frame->group_tree_bar->IsShown());  // hidden until its command
    EXPECT_EQ(frame->toolbar->GetToolsCount(), 10u);
    EXPECT_NE(frame->GetMenuBar(), nullptr);
    EXPECT_GT(frame->model_header->registered_dpi(), 0);
    // The views fill the pane; the header bar lies above it.
    EXPECT_EQ(view->GetSize(), frame->pane->GetClientSize());
    EXPECT_LE(frame->model_header->GetRect().GetBottom(), frame->pane->GetRect().GetTop());

    // A second frame does not replace the recorded one.
    auto* second = new Ui2MainFrame(model_static());
    EXPECT_TRUE(second->Build());
    EXPECT_EQ(ui2_main_frame_get(), frame);

    // A highlighted menu item's message is the status text, and leaving it clears it.
    char16_t message[256];
    ASSERT_EQ(ui2_frame_message_string(40329, message, 256), 0);
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, ui2_wx_id(40329));  // as the menu item has it
    frame->ProcessWindowEvent(highlight);
    EXPECT_EQ(std::u16string(app_status_text_get()), std::u16string(message));
    wxMenuEvent away(wxEVT_MENU_HIGHLIGHT, -1);
    frame->ProcessWindowEvent(away);
    EXPECT_EQ(std::u16string(app_status_text_get()), u"");
    second->Destroy();
    pump();
    EXPECT_EQ(ui2_main_frame_get(), frame);

    // The plot workspace swaps the views and the header bars, and back.
    ui2_frame_mode_set(frame, 2);
    EXPECT_EQ(ui2_frame_mode_get(frame), 2);
    EXPECT_TRUE(plot->IsShown());
    EXPECT_FALSE(view->IsShown());
    EXPECT_TRUE(frame->plot_header->IsShown());
    EXPECT_FALSE(frame->model_header->IsShown());
    ui2_frame_mode_set(frame, 1);
    EXPECT_TRUE(view->IsShown());
    EXPECT_TRUE(frame->model_header->IsShown());

    // The group tree command runs from the deferred queue and checks its tool; run again
    // it hides the bar.
    app_commands_install();
    frame->CommandRoute(UI2_CMD_GROUP_TREE);
    EXPECT_EQ(cmd_deferred_pending(), UI2_CMD_GROUP_TREE);
    EXPECT_TRUE(cmd_deferred_run());
    EXPECT_TRUE(frame->group_tree_bar->IsShown());
    EXPECT_EQ(app_group_tree_bar_toggle(), 0);
    EXPECT_FALSE(frame->group_tree_bar->IsShown());
    EXPECT_EQ(app_group_tree_bar_toggle(), 0);
    EXPECT_TRUE(frame->group_tree_bar->IsShown());
    // A tree made under the application's hook takes the views' redraw broadcasts (this
    // frame was made without the start-up's hooks).
    Ui2GroupTreeHooks tree_hooks{};
    tree_hooks.window_created = view_window_attach_repaint;
    const Ui2GroupTreeHooks* old_tree_hooks = ui2_group_tree_hooks_set(&tree_hooks);
    Ui2GroupTreeBar* bar = Ui2GroupTreeBar::CreateBar(frame, wxID_ANY, model_static());
    ui2_group_tree_hooks_set(old_tree_hooks);
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(view_window_of(static_cast<wxWindow*>(bar->Tree())), nullptr);
    delete bar;
}

// Each option reaches the code that reads it, across the layers: the menu-bar switch the
// command updater, "kleine_dialoge" a new frame, the split-cross width the quad view at
// its next paint, and the workshop-part switch the visibility of the kitchen's parts.
// Building a frame sets its new views up again through the navigation's hook, once and
// without animation.
TEST_F(FrameFixture, BuildSetsTheNewViewsUpThroughTheReapplyHook)
{
    static int calls, animate;
    calls = 0, animate = -1;
    const FrameViewsReapplyHook kept = ui2_frame_views_reapply_hook_set([](int a) { ++calls, animate = a; });
    auto* second = new Ui2MainFrame(model_static());
    EXPECT_TRUE(second->Build());
    ui2_frame_views_reapply_hook_set(kept);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(animate, 0);
    second->Destroy();
    pump();
}

TEST_F(FrameFixture, OptionsReachTheirReaders)
{
    ASSERT_NO_FATAL_FAILURE(OpenKitchen());
    ProjectModel* model = model_static();
    ASSERT_GE(model_part_count(model), 2);
    ASSERT_EQ(attr_part_workshop_flags_set(model, 2, 8, 0), 0);
    struct Row {
        const char* key;
        void (*set)(ProjectModel*, int);
        int (*get)(ProjectModel*);
        int (*reader)(FrameFixture&);
        int values[2];
        int seen[2];
    };
    const Row rows[] = {
        {"menubar_always_visible2",
         [](ProjectModel* m, int v) { opt_menubar_always_visible_set(m, v); }, opt_menubar_always_visible_get,
         [](FrameFixture&) {
             Ui2CmdUi ui{};
             EXPECT_EQ(ui2_cmd_ui_update(model_static(), nullptr, 1, 49512, &ui), 1);
             return ui.check;
         },
         {0, 1}, {0, 1}},
        {"kleine_dialoge", opt_small_dialogs_set, opt_small_dialogs_get,
         [](FrameFixture&) {
             auto* other = new Ui2MainFrame(model_static());
             EXPECT_TRUE(other->Build());
             const int compact = ui2_compact_dialogs_get();
             other->Destroy();
             pump();
             return compact;
         },
         {1, 0}, {1, 0}},  // the test screen is large enough for the full dialogs
        {"globale_zeichendicken.trennkreuz", opt_separator_cross_line_width_set,
         opt_separator_cross_line_width_get,
         [](FrameFixture& f) {
             Ogl2ProjDisplay* view = f.frame->proj_view;
             EXPECT_EQ(view->layout_set(2, view->state()->records), 1);
             view->paint();
             return view->state()->split_width;
         },
         {5, 3}, {5, 3}},
        {"show_workshop_parts", opt_show_workshop_parts_set, opt_show_workshop_parts_get,
         [](FrameFixture&) {
             ViewRenderState state{};
             EXPECT_EQ(ogl2_gpu_visibility_update(RENDER_MODEL, 1, 0, 0, 0, &state), 0);
             PartGpuEntry* e = ogl2_part_gpu_entry_get(model_static(), 2);
             return e && e->entry_id && ogl2_gpu_store_is_visible(ogl2_gpu_store(), int(e->entry_id), int(e->slot)) > 0
                        ? 1
                        : 0;
         },
         {0, 1}, {0, 1}},
    };
    for (const Row& r : rows) {
        const int before = r.get(model);
        for (int k = 0; k < 2; ++k) {
            r.set(model, r.values[k]);
            EXPECT_EQ(r.reader(*this), r.seen[k]) << r.key << " " << r.values[k];
        }
        r.set(model, before);
    }
}

TEST_F(FrameFixture, ScreenShowsTheViewAreaAndTheHeaderBar)
{
    // The X server paints on its own time: under load the bars may need a few more rounds.
    // In the frame's client coordinates, as the picture is taken.
    auto in_frame = [&](wxWindow* w) { return wxRect(frame->ScreenToClient(w->GetScreenPosition()), w->GetSize()); };
    const wxRect header = in_frame(frame->model_header);
    auto header_faces = [&](const wxImage& image) {
        int n = 0;
        for (int x = header.x; x < header.GetRight(); ++x)
            if (near(image, x, header.y + 3, ui2_theme_control_bg())) ++n;
        return n;
    };
    wxImage shot = Screenshot();
    for (int round = 0; round < 40 && shot.IsOk() && header_faces(shot) <= header.width / 2; ++round) {
        frame->Refresh();
        frame->Update();
        pump(5);
        shot = Screenshot();
    }
    ASSERT_TRUE(shot.IsOk());
    // The view area shows what the 3-D view draws: its background, as there is no model.
    const wxRect pane = in_frame(frame->pane);
    Ogl2ProjDisplay* view = frame->proj_view;
    ASSERT_EQ(view->frame_draw(), 0);
    glReadBuffer(GL_BACK);
    unsigned char drawn[4] = {};
    glReadPixels(pane.width / 2, pane.height - 1 - pane.height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, drawn);
    EXPECT_NE(ui2_rgb(drawn[0], drawn[1], drawn[2]), ui2_rgb(255, 255, 255));
    EXPECT_TRUE(near(shot, pane.x + pane.width / 2, pane.y + pane.height / 2, ui2_rgb(drawn[0], drawn[1], drawn[2])));
    // The header bar: its buttons' faces in the theme colour across the bar.
    EXPECT_GT(header_faces(shot), header.width / 2);
    // The top dock bar's logo box at its right end, in the bar's gradient.
    const wxRect logo = frame->dock_top->logo_rect();
    EXPECT_GT(logo.width, 0);
    EXPECT_EQ(logo.GetRight(), frame->dock_top->GetClientSize().x - 1);
}

TEST_F(FrameFixture, CloseDuringASessionCancelsItAndRetries)
{
    InputSession session;
    input_session_push(INPUT_MODE_SEMIMODAL, &session);
    frame->Close();
    pump(5);
    EXPECT_EQ(ui2_main_frame_get(), frame);
    EXPECT_EQ(input_session_end_code_get(&session), uint32_t(INPUT_CANCEL_QUIT));
    // Once the session has ended, the posted close goes through.
    input_session_pop(&session);
    pump(20);
    EXPECT_EQ(ui2_main_frame_get(), nullptr);
}

TEST_F(FrameFixture, AcceleratorKeysQueueTheirCommands)
{
    ASSERT_EQ(accel_defaults_build(1), 0);
    // The key goes straight to the frame's hook: under a display without a window manager
    // the keyboard focus is not ours to count on.
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = 'T';
    key.m_controlDown = true;
    key.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(key);
    pump(5);
    EXPECT_EQ(cmd_deferred_pending(), 40329);
    accel_free();
}

// Alt+Left and Alt+Right, and the mouse's back and forward buttons over the view, step the
// main view back and forward through its history.
TEST_F(FrameFixture, AltArrowsAndTheMouseSideButtonsStepThroughTheViewHistory)
{
    ASSERT_NO_FATAL_FAILURE(OpenKitchen());
    view_commands_install();
    ASSERT_EQ(accel_defaults_build(1), 0);
    Ogl2ProjDisplay* view = frame->proj_view;
    ASSERT_FALSE(view->is_quad());
    const int start = view->view_record(0)->kind;
    ASSERT_NE(start, 1);
    // Later than the 500 ms in which a new entry replaces the last one.
    wxMilliSleep(600);
    cmd_execute(model_static(), 1011, nullptr);
    pump(5);
    ASSERT_EQ(view->view_record(0)->kind, 1);
    auto alt_arrow = [&](int code) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        key.m_altDown = true;
        key.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(key);
        pump(5);
        while (cmd_deferred_run()) {
        }
        pump(5);
    };
    alt_arrow(WXK_LEFT);
    EXPECT_EQ(view->view_record(0)->kind, start);
    alt_arrow(WXK_RIGHT);
    EXPECT_EQ(view->view_record(0)->kind, 1);
    auto side_button = [&](wxEventType type) {
        wxMouseEvent press(type);
        press.SetEventObject(ogl2_proj_display_window(view));
        ogl2_proj_display_window(view)->GetEventHandler()->ProcessEvent(press);
        pump(5);
    };
    side_button(wxEVT_AUX1_DOWN);
    EXPECT_EQ(view->view_record(0)->kind, start);
    side_button(wxEVT_AUX2_DOWN);
    EXPECT_EQ(view->view_record(0)->kind, 1);
    accel_free();
}

// The views never keep the keyboard focus. A view that gets it hands it to the frame,
// which holds it itself, so typed keys reach the frame's accelerators; a press in a view
// gives the frame the focus only while no window of the program has it, so a field being
// typed into keeps it.
TEST_F(FrameFixture, ViewsHandTheKeyboardFocusToTheFrame)
{
    ASSERT_EQ(accel_defaults_build(1), 0);
    wxWindow* view = ogl2_proj_display_window(frame->proj_view);
    auto* field = new wxTextCtrl(frame->pane, wxID_ANY, "", wxPoint(4, 4), wxSize(80, 24));
    pump(10);
    // Without a window manager the keyboard follows the pointer: it rests on the view.
    const wxPoint inside = view->GetScreenRect().GetPosition() + wxPoint(view->GetSize().x / 2, view->GetSize().y / 2);
    PointerWarp(inside);
    auto settle_on = [&](wxWindow* w) {
        for (int round = 0; round < 50 && wxWindow::FindFocus() != w; ++round) pump(5);
        return wxWindow::FindFocus();
    };
    auto press = [&] {
        const wxPoint at = view->ScreenToClient(inside);
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent e(type);
            e.SetPosition(at);
            e.SetEventObject(view);
            e.SetTimestamp(type == wxEVT_LEFT_DOWN ? 1000 : 1050);
            view->GetEventHandler()->ProcessEvent(e);
        }
        pump(10);
    };
    const Ogl2ViewMenuHooks* old_menu_hooks = nullptr;
    {
        SCOPED_TRACE("a press alone");
        const Ogl2ViewMenuHooks press_only = {nullptr, nullptr, nullptr, ui2_frame_focus_on_view_press, nullptr};
        old_menu_hooks = ogl2_view_menu_hooks_set(&press_only);
        field->SetFocus();
        EXPECT_EQ(settle_on(field), field);
        press();
        EXPECT_EQ(wxWindow::FindFocus(), field) << "the field being typed into keeps the focus";
        auto* gone = new wxTextCtrl(frame->pane, wxID_ANY, "", wxPoint(4, 30), wxSize(80, 24));
        gone->SetFocus();
        settle_on(gone);
        gone->Destroy();
        pump(10);
        ASSERT_EQ(wxWindow::FindFocus(), nullptr) << "nothing of the program has the focus";
        press();
        EXPECT_EQ(settle_on(frame), frame) << "with none, the frame takes it, not the view";
    }
    const Ogl2ViewMenuHooks focus = {nullptr, nullptr, nullptr, ui2_frame_focus_on_view_press,
                                     ui2_frame_focus_from_view};
    ogl2_view_menu_hooks_set(&focus);
    field->SetFocus();
    settle_on(field);
    view->SetFocus();
    EXPECT_EQ(settle_on(frame), frame) << "the view hands its focus on";
    pump(20);
    EXPECT_EQ(wxWindow::FindFocus(), frame) << "and the frame keeps it";
    // A typed accelerator reaches the frame from where the focus now is.
    cmd_deferred_drop();
    wxUIActionSimulator sim;
    sim.Char('T', wxMOD_CONTROL);
    for (int round = 0; round < 50 && cmd_deferred_pending() != 40329; ++round) pump(5);
    EXPECT_EQ(cmd_deferred_pending(), 40329);
    cmd_deferred_drop();
    EXPECT_TRUE(field->IsEmpty()) << "no child typed the key";
    ogl2_view_menu_hooks_set(old_menu_hooks);
    field->Destroy();
    pump(5);
    accel_free();
}

// A new frame takes the keyboard focus itself: not its tool bar, tree or input field.
TEST_F(FrameFixture, NewFrameHoldsTheKeyboardFocus)
{
    // Without a window manager the keyboard follows the pointer.
    PointerWarp(frame->pane->GetScreenRect().GetPosition() + wxPoint(200, 200));
    for (int round = 0; round < 50 && wxWindow::FindFocus() != frame; ++round) pump(5);
    EXPECT_EQ(wxWindow::FindFocus(), frame) << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"none");
}

// The frame given the keyboard focus passes it on: to the input area's field while that
// expects typed input, and before it to the window of the running session; with neither
// it keeps the focus.
TEST_F(FrameFixture, FrameHandsItsFocusToTheSessionWindowOrTheInputField)
{
    auto settle_on = [&](wxWindow* w) {
        for (int round = 0; round < 50 && wxWindow::FindFocus() != w; ++round) pump(5);
        return wxWindow::FindFocus();
    };
    auto* other = new wxTextCtrl(frame->pane, wxID_ANY, "", wxPoint(4, 4), wxSize(80, 24));
    auto* session_box = new wxTextCtrl(frame->pane, wxID_ANY, "", wxPoint(4, 30), wxSize(80, 24));
    PointerWarp(frame->pane->GetScreenRect().GetPosition() + wxPoint(200, 200));
    pump(10);
    auto focus_frame = [&] {
        other->SetFocus();
        settle_on(other);
        frame->SetFocus();
        pump(20);
        return wxWindow::FindFocus();
    };
    EXPECT_EQ(focus_frame(), frame) << "no typed input expected";

    app_input_mode_set(1);
    ui2_input_area_relayout_now();
    pump(5);
    wxWindow* field = ui2_input_area_field(frame->input_area);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(focus_frame(), field);

    InputSession session{};
    input_session_push(INPUT_MODE_SEMIMODAL, &session);
    input_session_window_set(session_box);
    EXPECT_EQ(focus_frame(), session_box) << "the session's window comes first";
    input_session_pop(&session);

    app_input_mode_set(2);
    ui2_input_area_relayout_now();
    pump(5);
    EXPECT_EQ(focus_frame(), frame) << "a field shown but not taking input";
    app_input_mode_set(0);
    ui2_input_area_relayout_now();
    other->Destroy();
    session_box->Destroy();
    pump(5);
}

TEST_F(FrameFixture, InputAreaFollowsThePromptState)
{
    wxWindow* area = frame->input_area;
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetParent(), frame->pane);
    // The views fill the pane; the input area keeps its own size.
    EXPECT_NE(area->GetSize(), frame->pane->GetClientSize());
    EXPECT_FALSE(area->IsShown());

    // Several changes before the loop turns give one update.
    const int before = ui2_input_area_update_count(area);
    app_prompt_set_text(u"Pick a point");
    app_hint_set_text(u"Esc ends the command");
    app_prompt_set_text(u"Pick the first point");
    EXPECT_EQ(ui2_input_area_update_count(area), before);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(ui2_input_area_update_count(area), before + 1);
    pump(5);
    EXPECT_TRUE(area->IsShown());
    wxWindow* field = ui2_input_area_field(area);
    EXPECT_FALSE(field->IsShown());
    EXPECT_EQ(area->GetSize().x, frame->pane->GetClientSize().x / 4);
    EXPECT_EQ(area->GetPosition(), wxPoint(0, 0));

    // Typed input: the field shows and the panel takes half the pane.
    app_input_mode_set(1);
    pump(5);
    EXPECT_TRUE(field->IsShown());
    EXPECT_TRUE(field->IsEnabled());
    EXPECT_EQ(area->GetSize().x, frame->pane->GetClientSize().x / 2);
    char16_t* text = nullptr;
    EXPECT_EQ(ui2_input_area_text_get(&text, 0), -8010);
    EXPECT_EQ(text, nullptr);
    ASSERT_EQ(ui2_input_area_text_get(&text, 1), 0);
    EXPECT_EQ(text[0], 0);
    mem_heap_free(text);

    // What the user typed stays until the application clears the input text.
    dynamic_cast<wxTextEntry*>(field)->ChangeValue("12.5");
    ui2_input_area_relayout_now();
    ASSERT_EQ(ui2_input_area_text_get(&text, 0), 0);
    EXPECT_EQ(std::u16string(text), u"12.5");
    mem_heap_free(text);
    app_input_text_clear();
    pump(5);
    EXPECT_TRUE(dynamic_cast<wxTextEntry*>(field)->GetValue().empty());

    // No texts and no typed input: the panel goes, at once.
    app_prompt_clear();
    app_hint_clear();
    app_input_mode_set(0);
    EXPECT_FALSE(area->IsShown());
}

TEST_F(FrameFixture, ToolBarButtonsCarryTheirIcons)
{
    const int side = toolbar_icon_size_large_get();
    EXPECT_EQ(side, 32);  // 96 DPI under the test server
    ToolbarLayout layout{};
    ui2_toolbar_buttons_fill(&layout);
    ASSERT_EQ(frame->toolbar->GetToolsCount(), 10u);
    for (size_t i = 0; i < frame->toolbar->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = frame->toolbar->GetToolByPos(int(i));
        EXPECT_EQ(ui2_command_of(tool->GetId()), layout.entries[0][i].command);
        const wxImage image = tool->GetNormalBitmap().ConvertToImage();
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), side);
        ASSERT_TRUE(image.HasAlpha());
        int inked = 0;
        for (int k = 0; k < side * side; ++k) inked += image.GetAlpha()[k] > 128;
        // Every button has a picture: neither blank nor a filled square.
        EXPECT_GT(inked, side) << tool->GetLabel();
        EXPECT_LT(inked, side * side * 3 / 4) << tool->GetLabel();
    }
    // The group command's offset has no picture: a blank image of the size.
    const wxImage blank =
        toolbar_image_list_large_get()->GetBitmap(toolbar_image_index_of_command(40088)).ConvertToImage();
    EXPECT_EQ(blank.GetWidth(), 32);
    int inked = 0;
    for (int k = 0; k < 32 * 32; ++k) inked += blank.GetAlpha()[k] != 0;
    EXPECT_EQ(inked, 0);
}

// A frame dragged smaller than the bars and a view need stays at its minimum size; at that
// size no toolkit control is given less room than its theme draws.
TEST_F(FrameFixture, TheFrameKeepsAMinimumSize)
{
    const wxSize least = frame->FromDIP(wxSize(480, 360));
    EXPECT_EQ(frame->GetMinSize(), least);
    frame->SetSize(152, 90);
    pump(60);
    EXPECT_GE(frame->GetSize().x, least.x);
    EXPECT_GE(frame->GetSize().y, least.y);
    EXPECT_GE(frame->toolbar->GetSize().x, frame->toolbar->GetToolSize().x);
}

// In a window of 500 x 350 the tool bar ends inside the window, and every button it
// cannot show moves to the bar's overflow menu at its end: each one stays reachable.
TEST_F(FrameFixture, NarrowWindowKeepsEveryToolBarButtonReachable)
{
    frame->SetSize(500, 350);
    pump(60);
    GtkToolbar* bar = frame->toolbar->GTKGetToolbar();
    GtkAllocation whole;
    gtk_widget_get_allocation(GTK_WIDGET(bar), &whole);
    // The bar lays its buttons out in the room it is given, which ends at the logo.
    EXPECT_EQ(whole.width, frame->toolbar->GetSize().x);
    // It ends where the top dock bar's length ends: short of the logo box by less than
    // the bar's extra length.
    const int end = frame->GetClientSize().x - frame->dock_top->logo_rect().width + frame->dock_top->extra;
    EXPECT_GT(frame->dock_top->extra, 0);
    EXPECT_EQ(frame->toolbar->GetPosition().x + whole.width, end);
    int shown = 0, overflowed = 0;
    const int n = gtk_toolbar_get_n_items(bar);
    for (int i = 0; i < n; ++i) {
        GtkWidget* item = GTK_WIDGET(gtk_toolbar_get_nth_item(bar, i));
        GtkAllocation a;
        gtk_widget_get_allocation(item, &a);
        if (gtk_widget_get_child_visible(item) && a.x + a.width <= whole.width)
            ++shown;
        else if (!gtk_widget_get_child_visible(item) && gtk_toolbar_get_show_arrow(bar))
            ++overflowed;
        else
            ADD_FAILURE() << "button " << i << " neither shown nor in the overflow menu";
    }
    EXPECT_EQ(n, 10);
    EXPECT_GE(overflowed, 3);
    EXPECT_EQ(shown + overflowed, n);
    // The bar's overflow arrow is the one button of its own beside the tools: shown,
    // inside the bar and after the last tool it keeps.
    GtkWidget* arrow = nullptr;
    gtk_container_forall(
        GTK_CONTAINER(bar),
        [](GtkWidget* child, gpointer out) {
            if (GTK_IS_TOGGLE_BUTTON(child)) *static_cast<GtkWidget**>(out) = child;
        },
        &arrow);
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(gtk_widget_get_visible(arrow) && gtk_widget_get_child_visible(arrow));
    GtkAllocation a;
    gtk_widget_get_allocation(arrow, &a);
    EXPECT_LE(a.x + a.width, whole.width);
    GtkAllocation last;
    gtk_widget_get_allocation(GTK_WIDGET(gtk_toolbar_get_nth_item(bar, shown - 1)), &last);
    EXPECT_LE(last.x + last.width, a.x);
}

namespace {

// The pointer pressed at one point, moved in steps through the others and released.
void drag(const std::vector<wxPoint>& path)
{
    wxUIActionSimulator sim;
    sim.MouseMove(path.front());
    FrameFixture::pump(5);
    sim.MouseDown();
    FrameFixture::pump(5);
    for (size_t i = 1; i < path.size(); ++i) {
        const wxPoint from = path[i - 1], to = path[i];
        const int steps = std::max({std::abs(to.x - from.x), std::abs(to.y - from.y), 1}) / 6 + 1;
        for (int k = 1; k <= steps; ++k) {
            sim.MouseMove(from + (to - from) * k / steps);
            FrameFixture::pump(2);
        }
    }
    sim.MouseUp();
    FrameFixture::pump(30);
}

}  // namespace

// The tool bar's grip drags it: along the top dock bar to the frame's left edge and down
// it docks at the left, one column, and the views keep the rest; dragged to the middle it
// floats as one row; its frame moved back over the top edge docks it there.
TEST_F(FrameFixture, ToolBarDocksLeftAsOneColumnFloatsAndComesBack)
{
    Ui2ToolBar* bar = frame->toolbar;
    wxWindow* view = ogl2_proj_display_window(frame->proj_view);
    ASSERT_EQ(frame->docks->BarSide(bar), UI2_DOCK_TOP);
    ASSERT_FALSE(bar->vertical());
    const int grip = bar->GetToolSize().x / 4;
    EXPECT_EQ(bar->GetPosition(), wxPoint(grip, 0));
    const wxPoint start = bar->GetScreenPosition() + wxPoint(-grip / 2, bar->GetSize().y / 2);
    const wxPoint edge = frame->ClientToScreen(wxPoint(0, 0));
    drag({start, wxPoint(edge.x + 2, start.y), wxPoint(edge.x + 2, edge.y + frame->GetClientSize().y / 3)});

    EXPECT_EQ(frame->docks->BarSide(bar), UI2_DOCK_LEFT);
    EXPECT_TRUE(bar->vertical());
    // One column: every button at the left of the bar, each below the one before.
    GtkToolbar* gtk = bar->GTKGetToolbar();
    int last_y = -1;
    for (int i = 0; i < gtk_toolbar_get_n_items(gtk); ++i) {
        int x = 0, y = 0;
        gtk_widget_translate_coordinates(GTK_WIDGET(gtk_toolbar_get_nth_item(gtk, i)), GTK_WIDGET(gtk), 0, 0, &x, &y);
        EXPECT_LT(x, bar->GetToolSize().x / 2) << i;
        EXPECT_GT(y, last_y) << i;
        last_y = y;
    }
    EXPECT_GT(bar->GetSize().y, 5 * bar->GetSize().x);
    EXPECT_EQ(bar->GetPosition().x, 0);
    // The top dock bar holds nothing now; the views fill the frame beside the bar.
    EXPECT_EQ(frame->dock_top->GetClientSize().y, 0);
    const wxRect client = frame->client->GetRect();
    EXPECT_EQ(client.x, bar->GetRect().GetRight() + 1);
    EXPECT_EQ(client.y, 0);
    EXPECT_EQ(client.GetRight(), frame->GetClientSize().x - 1);
    EXPECT_EQ(client.GetBottom(), frame->GetClientSize().y - 1);
    EXPECT_EQ(view->GetSize(), frame->pane->GetClientSize());

    // Its grip is the strip at its top now: dragged from there to the middle it floats.
    const wxPoint top_grip = bar->GetScreenPosition() + wxPoint(bar->GetSize().x / 2, -grip / 2);
    const wxPoint middle = frame->ClientToScreen(wxPoint(frame->GetClientSize().x / 2, frame->GetClientSize().y / 2));
    drag({top_grip, top_grip + wxPoint(0, 20), middle});
    EXPECT_EQ(frame->docks->BarSide(bar), -1);
    EXPECT_TRUE(frame->docks->GetPane(bar).IsFloating());
    EXPECT_FALSE(bar->vertical());
    EXPECT_NE(wxGetTopLevelParent(bar), frame);
    EXPECT_GT(bar->GetSize().x, 5 * bar->GetSize().y);
    EXPECT_EQ(frame->client->GetRect(), wxRect(frame->GetClientSize()));
    // Its frame holds that one row and no more.
    ASSERT_NE(frame->docks->GetPane(bar).frame, nullptr);
    EXPECT_EQ(frame->docks->GetPane(bar).frame->GetClientSize(), bar->GetSize());

    // Its frame moved over the frame's top edge and let go: it docks there again.
    wxFrame* floating = frame->docks->GetPane(bar).frame;
    ASSERT_NE(floating, nullptr);
    const wxPoint inside = bar->GetScreenPosition() - floating->GetScreenPosition();
    floating->Move(frame->ClientToScreen(wxPoint(200, -5)) - inside);
    pump(40);
    EXPECT_EQ(frame->docks->BarSide(bar), UI2_DOCK_TOP);
    EXPECT_EQ(wxGetTopLevelParent(bar), frame);
    EXPECT_FALSE(bar->vertical());

    // Docked again at the start of the top dock bar, as the frame first docks it.
    const int at[4] = {0, 0, 100, 100};
    EXPECT_EQ(frame->docks->BarDock(bar, UI2_DOCK_TOP, at), 0);
    pump(20);
    EXPECT_EQ(wxGetTopLevelParent(bar), frame);
    EXPECT_FALSE(bar->vertical());
    EXPECT_EQ(bar->GetPosition(), wxPoint(grip, 0));
    EXPECT_EQ(frame->client->GetRect().y, bar->GetSize().y);
    EXPECT_EQ(frame->dock_top->GetClientSize().y, bar->GetSize().y);
    // The group tree bar may dock only at the sides.
    EXPECT_EQ(frame->docks->BarDock(frame->group_tree_bar, UI2_DOCK_TOP, at), -8003);
}

// The tool bar shows the frame behind it: the top dock bar's gradient, row by row, not
// one colour; the button under the pointer takes the theme's highlight colour.
TEST_F(FrameFixture, ToolBarShowsTheGradientAndHighlightsTheButtonUnderThePointer)
{
    Ui2ToolBar* bar = frame->toolbar;
    ASSERT_NO_FATAL_FAILURE(PointerWarp(frame->pane->GetScreenRect().GetPosition() + wxPoint(200, 200)));
    wxImage shot = Screenshot();
    ASSERT_TRUE(shot.IsOk());
    const wxRect rect = bar->GetRect();
    const int rows[2] = {rect.y + 1, rect.GetBottom() - 1};
    const wxColour first = frame->dock_top->ColourAt(rows[0]), last = frame->dock_top->ColourAt(rows[1]);
    EXPECT_NE(first, last);
    for (int row : rows) {
        const wxColour behind = frame->dock_top->ColourAt(row);
        int same = 0;
        for (int x = rect.x; x < rect.GetRight(); ++x)
            same += near(shot, x, row, ui2_rgb(behind.Red(), behind.Green(), behind.Blue()));
        EXPECT_GT(same, rect.width * 3 / 4) << "row " << row;
    }

    // The pointer over the second button.
    GtkToolbar* gtk = bar->GTKGetToolbar();
    GtkWidget* item = GTK_WIDGET(gtk_toolbar_get_nth_item(gtk, 1));
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(item, GTK_WIDGET(gtk), 0, 0, &x, &y);
    const wxRect button(bar->GetPosition() + wxPoint(x, y), wxSize(gtk_widget_get_allocated_width(item),
                                                                     gtk_widget_get_allocated_height(item)));
    const Ui2Color hl = ui2_theme_highlight();
    auto lit = [&](const wxImage& image) {
        int n = 0;
        for (int py = button.y; py < button.GetBottom(); ++py)
            for (int px = button.x; px < button.GetRight(); ++px) n += near(image, px, py, hl);
        return n;
    };
    EXPECT_LT(lit(shot), button.width * button.height / 20);
    ASSERT_NO_FATAL_FAILURE(PointerWarp(frame->ClientToScreen(button.GetPosition() + button.GetSize() / 2)));
    shot = Screenshot();
    EXPECT_GT(lit(shot), button.width * button.height / 3);
}

TEST_F(FrameFixture, ObjectTypeChoiceIsStored)
{
    // The drop-down works on the one pick level: a stored 0 reads (and becomes) parts.
    ProjectModel* model = model_static();
    opt_pick_level_set(model, 0);
    // The current type changes nothing; another one is stored, buttons stay in place.
    EXPECT_EQ(ui2_object_type_choose(frame->toolbar, model, 4), 0);
    EXPECT_EQ(model->options.pick_level, 4);
    EXPECT_EQ(ui2_object_type_choose(frame->toolbar, model, 1), 1);
    EXPECT_EQ(opt_pick_level_get(model), 1);
    EXPECT_EQ(frame->toolbar->GetToolsCount(), 10u);
    opt_pick_level_set(model, 4);
}

TEST_F(FrameFixture, WheelGoesToTheWindowUnderThePointer)
{
    // The pointer over the header bar; the wheel reported to the view reaches the bar.
    wxWindow* view = ogl2_proj_display_window(frame->proj_view);
    const wxPoint over = frame->model_header->GetScreenRect().GetPosition() + wxPoint(5, 5);
    ASSERT_NO_FATAL_FAILURE(PointerWarp(over));
    wxWindow* under = wxFindWindowAtPoint(wxGetMousePosition());
    ASSERT_NE(under, nullptr);
    ASSERT_NE(under, view);
    int reached = 0;
    under->Bind(wxEVT_MOUSEWHEEL, [&reached](wxMouseEvent&) { ++reached; });
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120;
    wheel.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(reached, 1);
}

namespace {

// Mouse events for a window, each 150 ms after the last (past the drag delay); `held`
// sets the event's buttons and keys. Filtered events pass the application's message
// filter first, as in the program.
struct MouseSender {
    long time = 1000;
    void send(wxWindow* to, wxEventType type, wxPoint at, const std::function<void(wxMouseEvent&)>& held,
              bool filtered = false)
    {
        wxMouseEvent e(type);
        e.m_x = at.x;
        e.m_y = at.y;
        held(e);
        e.SetTimestamp(time += 150);
        e.SetEventObject(to);
        if (filtered) {
            const AppMessage m = app_message_of(e);
            if (m.kind != APPMSG_OTHER && app_message_filter(&m)) return;
        }
        to->GetEventHandler()->ProcessEvent(e);
    }
};

// The view's frame as drawn into the back buffer, bottom row first.
std::vector<unsigned char> view_pixels(Ogl2ProjDisplay* view, int w, int h)
{
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    view->redraw_request(VIEW_DIRTY_ALL);
    if (view->frame_draw() != 0) return {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace

TEST_F(FrameFixture, SampleKitchenOrbitsUnderADragAndTheHistoryBringsItBack)
{
    ASSERT_NO_FATAL_FAILURE(OpenKitchen());
    const auto [view, window, size, v, r] = main_view();
    ViewRecord* record = view->view_record(v);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->kind, 5);
    const ViewRecord start = *record;

    // The kitchen where the start view projects its cabinets, the background elsewhere.
    const std::vector<unsigned char> before = view_pixels(view, size.x, size.y);
    ASSERT_FALSE(before.empty());
    const ViewTransform* vt = view->view_transform(v);
    auto pixel = [&](const std::vector<unsigned char>& p, int px, int py) {
        const size_t k = (size_t(py) * size.x + px) * 4;
        return std::array<int, 3>{p[k], p[k + 1], p[k + 2]};
    };
    auto differs = [](std::array<int, 3> a, std::array<int, 3> b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 12;
    };
    auto project = [&](double x, double y, double z, int* px, int* py) {
        double q[4] = {x, y, z, 1};
        ogl2_vec4_transform(q, vt->combined);
        *px = r.x + int((q[0] / q[3] + 1) * 0.5 * r.width);
        *py = r.y + int((q[1] / q[3] + 1) * 0.5 * r.height);
        return *px > r.x + 1 && *px < r.x + r.width && *py >= r.y && *py < r.y + r.height;
    };
    // A model point's pixel against the background at the left end of its row (the
    // background may be a vertical gradient).
    auto stands_out = [&](const std::vector<unsigned char>& p, double x, double y, double z) {
        int px, py;
        return project(x, y, z, &px, &py) && differs(pixel(p, px, py), pixel(p, r.x + 1, py));
    };
    EXPECT_TRUE(stands_out(before, 300, -19, 460)) << "Base 60 door";
    EXPECT_TRUE(stands_out(before, 825, 280, 858)) << "worktop";
    EXPECT_TRUE(stands_out(before, 1125, -19, 1800)) << "Wall 105 door";
    int px, py;
    project(825, 280, 858, &px, &py);
    EXPECT_FALSE(differs(pixel(before, r.x + r.width - 2, py), pixel(before, r.x + 1, py)))
        << "the right end of the worktop's row is background";

    // History entries less than half a second apart replace each other: the drag's own
    // entry must not replace the one of the start view.
    wxMilliSleep(600);

    // A right drag across the view turns the axonometric view: another picture. The drag
    // runs its own loop, so the later mouse events come from a scripted message loop.
    const wxPoint centre(r.x + r.width / 2, size.y - 1 - (r.y + r.height / 2));
    MouseSender mouse;
    auto send = [&](wxEventType type, wxPoint at, bool alt = false) {
        mouse.send(window, type, at, [&](wxMouseEvent& e) {
            const bool left = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP || alt;
            e.m_rightDown = !left && type != wxEVT_RIGHT_UP;
            e.m_leftDown = left && type != wxEVT_LEFT_UP;
            e.m_altDown = alt;
        });
    };
    {
        ScriptPump script;
        for (int step = 2; step <= 8; ++step)
            script.push([&, step] { send(wxEVT_MOTION, centre + wxPoint(30 * step, 8 * step)); }, true);
        script.push([&] { send(wxEVT_RIGHT_UP, centre + wxPoint(240, 64)); });
        send(wxEVT_RIGHT_DOWN, centre);
        send(wxEVT_MOTION, centre + wxPoint(60, 16));  // beyond the drag distance: the drag loop runs
        EXPECT_TRUE(script.empty());
    }
    pump(5);
    EXPECT_FALSE(ogl2_view_record_equal(view->view_record(v), &start));
    const std::vector<unsigned char> turned = view_pixels(view, size.x, size.y);
    EXPECT_TRUE(turned != before);

    // One step back in the history, taken by the window itself: the same record and the
    // same picture, pixel for pixel.
    EXPECT_EQ(ogl2_proj_display_command(view, VIEW_CMD_HISTORY_BACK), 1);
    pump(5);
    const std::vector<unsigned char> back = view_pixels(view, size.x, size.y);
    EXPECT_TRUE(ogl2_view_record_equal(view->view_record(v), &start));
    EXPECT_TRUE(back == before);

    // Alt with the left button pans: the window moves, the angles stay.
    {
        ScriptPump script;
        for (int step = 2; step <= 4; ++step)
            script.push([&, step] { send(wxEVT_MOTION, centre + wxPoint(30 * step, 0), true); }, true);
        script.push([&] { send(wxEVT_LEFT_UP, centre + wxPoint(120, 0), true); });
        send(wxEVT_LEFT_DOWN, centre, true);
        send(wxEVT_MOTION, centre + wxPoint(30, 0), true);
        EXPECT_TRUE(script.empty());
    }
    pump(5);
    const ViewRecord* panned = view->view_record(v);
    EXPECT_EQ(panned->angle_x, start.angle_x);
    EXPECT_EQ(panned->angle_z, start.angle_z);
    EXPECT_LT(panned->x0, start.x0 - 1);  // the model follows the pointer to the right
}

// Shift with a right drag looks around from the camera. Looking steeply down on the
// kitchen, the drag turns the view a little at each step and the camera goes on looking
// down: the other solution of the turn would flip the view by tens of degrees.
TEST_F(FrameFixture, LookingAroundFromACameraThatLooksDownDoesNotFlipTheView)
{
    ASSERT_NO_FATAL_FAILURE(OpenKitchen());
    const auto [view, window, size, v, r] = main_view();
    // Cameras above the worktop at polar angles 168 and 175 degrees (straight down is 180),
    // with headings round the compass; the press near the bottom of the view.
    struct Camera {
        double polar, heading;
        int px, py, dx, dy;  // press offset from the centre, step of the pointer (pixels)
    };
    const Camera cameras[] = {{168, 0, 0, 250, 3, 0}, {168, 200, 0, 250, -3, 0}, {175, 90, 0, 250, -3, 0},
                              {175, 200, 0, 250, 3, 0}};
    for (const Camera& cam : cameras) {
        SCOPED_TRACE("polar " + std::to_string(cam.polar) + " heading " + std::to_string(cam.heading));
        ViewRecord record = *view->view_record(v);
        record.kind = 6;
        CameraSettings& c = record.camera;
        c = *scene_camera_settings(model_static());
        c.flags = 0, c.aperture = 54, c.aspect = 1.33, c.eye_distance = 100;  // the settings' defaults
        const double d[3] = {math_sin_deg(cam.polar) * math_cos_deg(cam.heading),
                             math_sin_deg(cam.polar) * math_sin_deg(cam.heading), math_cos_deg(cam.polar)};
        c.eye[0] = 825, c.eye[1] = 280, c.eye[2] = 4000;
        for (int k = 0; k < 3; ++k) c.target[k] = c.eye[k] + 3000 * d[k];
        ASSERT_EQ(view->record_set(v, &record), 1);
        scene_camera_set_from(model_static(), &record.camera);
        ASSERT_FALSE(view_pixels(view, size.x, size.y).empty());  // the camera's transform

        auto direction = [&](double* out) {
            const CameraSettings& now = view->view_record(v)->camera;
            double n = 0;
            for (int k = 0; k < 3; ++k) out[k] = now.target[k] - now.eye[k], n += out[k] * out[k];
            for (int k = 0; k < 3; ++k) out[k] /= std::sqrt(n);
        };
        const wxPoint press(r.x + r.width / 2 + cam.px, size.y - 1 - (r.y + r.height / 2) + cam.py);
        MouseSender mouse;
        auto send = [&](wxEventType type, wxPoint at) {
            mouse.send(window, type, at, [&](wxMouseEvent& e) {
                e.m_rightDown = type != wxEVT_RIGHT_UP;
                e.m_shiftDown = true;
            });
        };
        double last[3], widest = 0;
        direction(last);
        auto turned = [&] {
            double now[3];
            direction(now);
            const double cosine = std::clamp(now[0] * last[0] + now[1] * last[1] + now[2] * last[2], -1.0, 1.0);
            widest = std::max(widest, math_acos_deg(cosine));
            std::copy(now, now + 3, last);
        };
        const wxPoint step(cam.dx, cam.dy);
        {
            ScriptPump script;
            for (int k = 7; k <= 24; ++k)
                script.push([&, k] { turned(), send(wxEVT_MOTION, press + step * k); }, true);
            script.push([&] { turned(), send(wxEVT_RIGHT_UP, press + step * 24); });
            send(wxEVT_RIGHT_DOWN, press);
            send(wxEVT_MOTION, press + step * 6);  // beyond the drag distance: the look runs
            EXPECT_TRUE(script.empty());
        }
        pump(5);
        turned();
        EXPECT_EQ(view->view_record(v)->kind, 6);
        EXPECT_GT(widest, 0) << "the drag turned the camera";
        // A step of a few pixels turns the view by a degree or two; a flip by tens.
        EXPECT_LT(widest, 8.0);
        EXPECT_LT(last[2], -0.5) << "the camera still looks down";
    }
}

// The top view fitted to the kitchen takes in an angle dimension whose arc reaches far
// beyond the cabinets: both ends of the arc come out inside the view.
TEST_F(FrameFixture, TheTopViewFittedToTheModelTakesInAnAngleDimension)
{
    ASSERT_NO_FATAL_FAILURE(OpenKitchen());
    ProjectModel* model = model_static();
    const int shown = opt_show_dims_get(model);
    opt_show_dims_set(model, 1);
    // On the first cabinet's lowest corner v, the legs along x and y to its neighbours.
    const int part = 1, n = model_part_point_count(model, part);
    ASSERT_GE(n, 8);
    std::vector<std::array<double, 3>> pts(size_t(n) + 1);
    int v = 1;
    for (int i = 1; i <= n; ++i) {
        model_point_get(model, part, i, pts[size_t(i)].data());
        const auto& p = pts[size_t(i)];
        const auto& b = pts[size_t(v)];
        if (std::tie(p[2], p[0], p[1]) < std::tie(b[2], b[0], b[1])) v = i;
    }
    const std::array<double, 3> corner = pts[size_t(v)];
    int along_x = 0, along_y = 0;
    for (int i = 1; i <= n; ++i) {
        const auto& p = pts[size_t(i)];
        if (p[2] != corner[2]) continue;
        if (p[1] == corner[1] && p[0] > corner[0]) along_x = i;
        if (p[0] == corner[0] && p[1] > corner[1]) along_y = i;
    }
    ASSERT_TRUE(along_x && along_y);
    const int first = model_part_first_point(model, part);
    const int32_t owner = attr_part_pid_get(model, part);
    const int d = dim_append(model, 1);
    ASSERT_GT(d, 0);
    dim_kind_set(model, d, 3, 0);
    dim_view_kind_set(model, d, 1, 0);
    dim_layer_set(model, d, 1, 0);
    const int legs[4] = {v, along_x, v, along_y};
    for (int j = 0; j < 4; ++j) {
        DimRef r{};
        r.kind = 1, r.owner_id = owner;
        r.id = model_point_id_ensure(model, 0, first + legs[j] - 1);
        ASSERT_GT(r.id, 0);
        ASSERT_GE(dim_ref_set(model, d, j, &r, 0), 0);
    }
    const double radius = 3000;  // the cabinets span 1650 in x and 660 in y
    dim_angle_subkind_set(model, d, 1, 0);  // read inside the legs: the arc from +x to +y
    dim_arc_radius_set(model, d, radius, 0);
    dim_text_along_set(model, d, 0.5, 0);

    view_command_run(1011, nullptr);  // the top view, fitted
    pump(20);
    Ogl2ProjDisplay* view = frame->proj_view;
    wxWindow* window = ogl2_proj_display_window(view);
    const wxSize size = window->GetClientSize();
    const int slot = view->is_quad() ? 1 : 0;
    ASSERT_EQ(view->view_record(slot)->kind, 1);
    ASSERT_FALSE(view_pixels(view, size.x, size.y).empty());
    const ViewTransform* vt = view->view_transform(slot);
    auto inside = [&](double x, double y, double z) {
        double q[4] = {x, y, z, 1};
        ogl2_vec4_transform(q, vt->combined);
        return std::fabs(q[0] / q[3]) <= 1 && std::fabs(q[1] / q[3]) <= 1;
    };
    EXPECT_TRUE(inside(corner[0] + radius, corner[1], corner[2])) << "the arc's end on the x leg";
    EXPECT_TRUE(inside(corner[0], corner[1] + radius, corner[2])) << "the arc's end on the y leg";
    EXPECT_TRUE(inside(1650, 660, corner[2])) << "and the cabinets";
    opt_show_dims_set(model, shown);
}

// A middle drag pans the view; its release passes the application's message filter to the
// view and ends the pan, as the right button's ends the orbit: no session and no mouse
// capture remain, and the wheel zooms again.
TEST_F(FrameFixture, MiddleReleaseEndsThePanAndTheWheelZoomsAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenKitchen());
    const auto [view, window, size, v, r] = main_view();
    const wxPoint centre(r.x + r.width / 2, size.y - 1 - (r.y + r.height / 2));
    const ViewRecord start = *view->view_record(v);
    MouseSender mouse;
    auto send = [&](wxEventType type, wxPoint at, int wheel = 0) {
        mouse.send(window, type, at, [&](wxMouseEvent& e) {
            e.m_middleDown = type == wxEVT_MIDDLE_DOWN || type == wxEVT_MOTION;
            e.m_wheelRotation = wheel;
            e.m_wheelDelta = 120;
        }, true);
    };
    {
        ScriptPump script;
        for (int step = 2; step <= 4; ++step)
            script.push([&, step] { send(wxEVT_MOTION, centre + wxPoint(30 * step, 0)); }, true);
        script.push([&] { send(wxEVT_MIDDLE_UP, centre + wxPoint(120, 0)); });
        send(wxEVT_MIDDLE_DOWN, centre);
        send(wxEVT_MOTION, centre + wxPoint(30, 0));
        EXPECT_TRUE(script.empty());
    }
    pump(5);
    EXPECT_EQ(input_session_top_get(), nullptr) << "the pan ended";
    EXPECT_FALSE(window->HasCapture());
    const ViewRecord panned = *view->view_record(v);
    EXPECT_LT(panned.x0, start.x0 - 1);
    // The wheel goes to the window under the pointer: put it over the view.
    const wxPoint over = window->ClientToScreen(centre);
    ASSERT_NO_FATAL_FAILURE(PointerWarp(over));
    send(wxEVT_MOUSEWHEEL, centre, 120);
    pump(5);
    EXPECT_FALSE(ogl2_view_record_equal(view->view_record(v), &panned)) << "the wheel zooms";
}

// The display switches of the header bar show their state: the text, a blank and a check
// mark or "-", turned over by the switch's command.
TEST_F(FrameFixture, DisplaySwitchesShowTheirStateMark)
{
    ASSERT_NO_FATAL_FAILURE(OpenKitchen());
    view_commands_install();  // the switches' handlers, as at start-up
    const struct {
        int command;
        const char* text;
    } switches[] = {{1028, "Edges"}, {1030, "Solid"}, {1029, "Shaded"}, {1018, "Shadow"}, {40476, "Material"}};
    const wxString check = wxString::FromUTF8("\xE2\x9C\x93");
    auto label = [&](int command) {
        ui2_frame_update_cmd_ui_now(frame);
        Ui2HeaderButton* button = frame->model_header->Button(command);
        return button ? button->GetLabel() : wxString("(no button)");
    };
    for (const auto& s : switches) {
        const wxString before = label(s.command);
        ASSERT_TRUE(before == wxString(s.text) + " " + check || before == wxString(s.text) + " -")
            << s.text << ": " << before.utf8_string();
        frame->CommandRoute(s.command);
        while (cmd_deferred_run()) {
        }
        pump(2);
        const wxString after = label(s.command);
        EXPECT_EQ(after.utf8_string(), (wxString(s.text) + (before.EndsWith("-") ? " " + check : wxString(" -"))).utf8_string())
            << s.text;
    }
}

// X resets a turned view like the toolbar's Reset view button: both queue command 43117.
TEST_F(FrameFixture, XKeyResetsATurnedViewLikeItsButton)
{
    ASSERT_NO_FATAL_FAILURE(OpenKitchen());
    view_commands_install();
    ASSERT_EQ(accel_defaults_build(1), 0);
    Ogl2ProjDisplay* view = frame->proj_view;
    const int v = view->is_quad() ? 4 : 0;
    const ViewRecord start = *view->view_record(v);
    auto turn_and = [&](const std::function<void()>& reset) {
        view->view_record(v)->angle_z += 40;
        ASSERT_FALSE(ogl2_view_record_equal(view->view_record(v), &start));
        reset();
        pump(5);
        EXPECT_EQ(cmd_deferred_pending(), 43117);
        while (cmd_deferred_run()) {
        }
        pump(5);
        EXPECT_EQ(view->view_record(v)->angle_z, start.angle_z);
        EXPECT_EQ(view->view_record(v)->angle_x, start.angle_x);
    };
    turn_and([&] { frame->CommandRoute(43117); });
    turn_and([&] {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = 'X';
        key.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(key);
    });
    accel_free();
}

// Shift+X's turntable polls the program's loop between its steps: its prompt, which the
// input area takes up in a queued call, shows while the view turns.
TEST_F(FrameFixture, TheTurntableShowsItsPromptWhileItTurns)
{
    ASSERT_NO_FATAL_FAILURE(OpenKitchen());
    view_commands_install();
    const MsgPumpOps* old_pump = msgpump_get();
    const InputHooks* old_hooks = input_hooks();
    const WaitableWakeFn old_wake = waitable_wake_hook_set(nullptr);
    app_wx_pump_install();
    wxWindow* area = frame->input_area;
    const int updates = ui2_input_area_update_count(area);
    bool shown = false;
    int updated = 0;
    // A second into the turn: what the input area shows, then the Esc that ends it.
    wxTimer stop;
    stop.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        shown = area->IsShown();
        updated = ui2_input_area_update_count(area) - updates;
        input_session_cancel(INPUT_CANCEL_ESC, 0);
    });
    stop.StartOnce(1000);
    cmd_execute(model_static(), 42169, nullptr);
    msgpump_set(old_pump);
    waitable_wake_hook_set(old_wake);
    input_hooks_set(old_hooks);
    EXPECT_TRUE(shown);
    EXPECT_GE(updated, 1);
    EXPECT_EQ(std::u16string(app_prompt_text_get()), u"") << "the finished turn clears it";
}

// "Invisible" on the sample kitchen with mouse events in the view: the clicked door is
// drawn in the highlight pen, and the middle-button confirm takes it out of the picture.
// A frame closed with its shared context leaves nothing of its views' windows behind: the
// display tests open a frame and a context each, and repeated they held about 20 MB more
// a round until the machine ran out of memory.
TEST_F(FrameFixture, AClosedFrameAndContextLeaveNoWindowBuffersBehind)
{
    auto round = [&] {
        ASSERT_NO_FATAL_FAILURE(OpenKitchen());
        pump(20);
        TearDown();
        SetUp();
    };
    // The first rounds set up what stays for the run (the driver's caches, the fonts).
    ASSERT_NO_FATAL_FAILURE(round());
    ASSERT_NO_FATAL_FAILURE(round());
    const size_t before = heap_bytes_in_use();
    const int rounds = 3;
    for (int i = 0; i < rounds; ++i) ASSERT_NO_FATAL_FAILURE(round());
    const size_t after = heap_bytes_in_use();
    const wxSize view = main_view().size;
    const size_t colour_buffer = size_t(view.x) * view.y * 4;
    EXPECT_LT(after, before + colour_buffer) << "grew by " << (after - before) / 1024 << " KiB over " << rounds
                                             << " rounds; the view's colour buffer is " << colour_buffer / 1024
                                             << " KiB";
}

TEST_F(FrameFixture, InvisibleHighlightsTheClickedDoorAndHidesItOnConfirm)
{
    ASSERT_NO_FATAL_FAILURE(OpenKitchen());
    ProjectModel* model = model_static();
    // The element operation and the session layer's view hooks as in the started
    // program, given back at the end.
    InputHooks hooks{};
    view_input_hooks_fill(&hooks);
    struct Restore {
        SelElemRun run;
        const InputHooks* hooks;
        ~Restore()
        {
            sel_elem_run_hook_set(run);
            input_hooks_set(hooks);
        }
    } restore{sel_elem_run_hook_set(elem_command_run), input_hooks_set(&hooks)};
    const auto [view, window, size, v, r] = main_view();
    const ViewTransform* vt = view->view_transform(v);
    // Pixel (bottom row first) and window point of a model point.
    auto project = [&](double x, double y, double z, int* px, int* py) {
        double q[4] = {x, y, z, 1};
        ogl2_vec4_transform(q, vt->combined);
        *px = r.x + int((q[0] / q[3] + 1) * 0.5 * r.width);
        *py = r.y + int((q[1] / q[3] + 1) * 0.5 * r.height);
    };
    auto rgb = [&](const std::vector<unsigned char>& p, int px, int py) {
        const size_t k = (size_t(py) * size.x + px) * 4;
        return std::array<int, 3>{p[k], p[k + 1], p[k + 2]};
    };
    // Pixels of the highlight pen's colour within the door's image.
    double hr, hg, hb;
    pen_screen_color_raw(model, pen_special_id(19), &hr, &hg, &hb);
    const std::array<int, 3> pen{int(hr * 255 + 0.5), int(hg * 255 + 0.5), int(hb * 255 + 0.5)};
    int x0, y0, x1, y1;
    project(0, -19, 100, &x0, &y0);
    project(600, -19, 820, &x1, &y1);
    auto highlighted = [&](const std::vector<unsigned char>& p) {
        int n = 0;
        for (int py = std::min(y0, y1); py <= std::max(y0, y1); ++py)
            for (int px = std::min(x0, x1); px <= std::max(x0, x1); ++px) {
                const std::array<int, 3> c = rgb(p, px, py);
                n += std::abs(c[0] - pen[0]) + std::abs(c[1] - pen[1]) + std::abs(c[2] - pen[2]) <= 6;
            }
        return n;
    };
    int cx, cy;
    project(300, -19, 460, &cx, &cy);
    const wxPoint door(cx, size.y - 1 - cy);
    const std::vector<unsigned char> before = view_pixels(view, size.x, size.y);
    ASSERT_FALSE(before.empty());

    MouseSender mouse;
    auto send = [&](wxEventType type) {
        mouse.send(window, type, door, [&](wxMouseEvent& e) {
            e.m_leftDown = type == wxEVT_LEFT_DOWN;
            e.m_middleDown = type == wxEVT_MIDDLE_DOWN;
        }, true);
    };
    std::vector<unsigned char> clicked, confirmed;
    {
        ScriptPump script;
        script.push([&] { send(wxEVT_LEFT_DOWN); });
        script.push([&] { send(wxEVT_LEFT_UP); });
        script.push([&] { clicked = view_pixels(view, size.x, size.y); });
        script.push([&] { send(wxEVT_MIDDLE_DOWN); });
        script.push([&] { send(wxEVT_MIDDLE_UP); });
        script.push([&] { confirmed = view_pixels(view, size.x, size.y); });
        script.push([] { input_session_cancel(INPUT_CANCEL_ESC, 0); });
        EXPECT_EQ(sel_command_select_run(model, 45070, nullptr), -3);
        EXPECT_TRUE(script.empty());
    }
    ASSERT_FALSE(clicked.empty());
    ASSERT_FALSE(confirmed.empty());
    EXPECT_EQ(highlighted(before), 0);
    EXPECT_GT(highlighted(clicked), 20);
    EXPECT_EQ(highlighted(confirmed), 0);
    // The face beside the cursor (the overlay may draw its cross right under it) keeps its
    // colour while marked.
    EXPECT_EQ(rgb(clicked, cx + 5, cy + 5), rgb(before, cx + 5, cy + 5));
    EXPECT_NE(rgb(confirmed, cx + 5, cy + 5), rgb(before, cx + 5, cy + 5)) << "the door is gone";
    EXPECT_EQ(input_session_top_get(), nullptr);
}

namespace {

// The sample's "Base 60 door" with an action script, run from the frame as its element
// command runs it; each run answers the view's picture after it.
struct DoorScript {
    ProjectModel* model = model_static();
    Ogl2ProjDisplay* view;
    wxSize size;
    int door = 0;
    ElemActionRunner old_runner;
    DoorScript(Ogl2ProjDisplay* v, const std::u16string& script)
        : view(v), size(ogl2_proj_display_window(v)->GetClientSize())
    {
        elem_commands_install();
        old_runner = elem_action_runner_set(
            [](ProjectModel* m, const IntList* parts, int cascade) { return anim_run_for_parts(m, parts, cascade, 0); });
        for (int p = 1; p <= model_part_count(model) && !door; ++p)
            if (std::u16string(attr_part_name_get(model, p).text) == u"Base 60 door") door = p;
        if (door > 0) attr_action_string_set(model, 4, door, script.c_str());
    }
    ~DoorScript() { elem_action_runner_set(old_runner); }
    std::vector<unsigned char> pixels() { return view_pixels(view, size.x, size.y); }
    std::vector<unsigned char> run()
    {
        IntList parts{};
        list_int_append(door, &parts);
        cmd_execute(model, 43523, cmd_arg_make_int_list(&parts));
        list_int_free(&parts);
        FrameFixture::pump(5);
        return pixels();
    }
    // The picture a command leaves that moves nothing: a general command clears what
    // earlier ones left in the view (the cursor label, marks), as the door's command will.
    std::vector<unsigned char> settled()
    {
        cmd_execute(model, 42000, nullptr);
        FrameFixture::pump(5);
        return pixels();
    }
};

// Pixels where two pictures differ at all: a few where drawing order meets, as render
// tests allow.
size_t pixels_differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    size_t n = 0;
    for (size_t k = 0; k + 2 < a.size() && k + 2 < b.size(); k += 4)
        n += a[k] != b[k] || a[k + 1] != b[k + 1] || a[k + 2] != b[k + 2];
    return n;
}

}  // namespace

TEST_F(FrameFixture, DoorActionMovesItsPixelsAndTheNextRunGoesBack)
{
    ASSERT_NO_FATAL_FAILURE(OpenKitchen());
    DoorScript d(frame->proj_view, u"MOV(0,0,300 S0)");
    ASSERT_GT(d.door, 0);
    const std::vector<unsigned char> before = d.settled();
    ASSERT_FALSE(before.empty());
    const std::vector<unsigned char> opened = d.run();
    ASSERT_EQ(opened.size(), before.size());
    size_t changed = 0;
    for (size_t k = 0; k < before.size(); k += 4)
        changed += std::abs(before[k] - opened[k]) + std::abs(before[k + 1] - opened[k + 1]) +
                       std::abs(before[k + 2] - opened[k + 2]) > 12;
    EXPECT_GT(changed, 200u) << "the door's pixels moved";
    EXPECT_EQ(std::u16string(attr_part_action_string_get(d.model, d.door)), u"MOV(0,0,-300)");
    EXPECT_LE(pixels_differing(before, d.run()), 8u) << "the reversed script brings the first picture back";
}

// 42 steps of one unit: the reversed script ("MOV(-1,0,0)" a step) is longer than the
// project's text field, and is kept whole, so the second run brings the door back to
// where it started, in the model and on the screen.
TEST_F(FrameFixture, ALongDoorScriptRunTwiceEndsWhereItStarted)
{
    ASSERT_NO_FATAL_FAILURE(OpenKitchen());
    std::u16string script;
    for (int k = 0; k < 42; ++k) script += u"MOV(1)";
    DoorScript d(frame->proj_view, script);
    ASSERT_GT(d.door, 0);
    const int point = model_part_first_point(d.model, d.door);
    double start[3], moved[3], back[3];
    model_point_get(d.model, 0, point, start);
    const std::vector<unsigned char> before = d.settled();
    ASSERT_FALSE(before.empty());
    d.run();
    model_point_get(d.model, 0, point, moved);
    EXPECT_NEAR(std::hypot(moved[0] - start[0], moved[1] - start[1], moved[2] - start[2]), 42, 1e-9);
    EXPECT_GT(std::u16string(attr_part_action_string_get(d.model, d.door)).size(), 255u);
    const std::vector<unsigned char> again = d.run();
    model_point_get(d.model, 0, point, back);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], start[k], 1e-9) << k;
    EXPECT_LE(pixels_differing(before, again), 8u) << "the second run brings the first picture back";
}

// The distance dialog in a fitted front view: press on a corner of the near box, drag
// to a corner of the far one, release. The texts show the 3-D and the in-plane length,
// the second measurement its ratios to the first; a middle click on the dialog is OK and
// a right click Cancel, and both remove the measurements.
TEST_F(FrameFixture, DistanceDialogMeasuresPressDragReleaseInAFrontView)
{
    ProjectModel* model = model_static();
    opt_fields_start_values(model);
    ProjScene scene;
    scene.add_box({0, 0, 0}, {100, 100, 100});
    scene.add_box({300, 500, 0}, {100, 100, 100});
    const std::string file = scene.writer().write("frame-boxes.omo", PwOrder::Little);
    const std::u16string path(file.begin(), file.end());
    int asked_album = 0;
    ASSERT_GE(app_open_project_path(model, path.c_str(), &asked_album), 0);
    pump(20);
    InputHooks hooks{};
    view_input_hooks_fill(&hooks);
    struct Restore {
        const InputHooks* hooks;
        ~Restore() { input_hooks_set(hooks); }
    } restore{input_hooks_set(&hooks)};
    Ogl2ProjDisplay* view = frame->proj_view;
    ASSERT_EQ(view_window_kind_set(view, 2, 1, 0), 1);
    pump(10);
    ASSERT_FALSE(view->is_quad());
    wxWindow* window = ogl2_proj_display_window(view);
    const wxSize size = window->GetClientSize();
    const ViewRect r = *view->view_info(0);
    const ViewTransform* vt = view->view_transform(0);
    auto at = [&](double x, double y, double z) {
        double q[4] = {x, y, z, 1};
        ogl2_vec4_transform(q, vt->combined);
        const int px = r.x + int((q[0] / q[3] + 1) * 0.5 * r.width);
        const int py = r.y + int((q[1] / q[3] + 1) * 0.5 * r.height);
        return wxPoint(px, size.y - 1 - py);
    };
    MouseSender mouse;
    auto send = [&](wxWindow* to, wxEventType type, wxPoint p, bool left) {
        mouse.send(to, type, p, [&](wxMouseEvent& e) { e.m_leftDown = left; });
    };
    auto measure = [&](ScriptPump& script, wxPoint from, wxPoint to, std::function<void()> before_release = {}) {
        script.push([=, &send] { send(window, wxEVT_LEFT_DOWN, from, true); });
        for (int step = 1; step <= 4; ++step) {
            const wxPoint p = from + wxPoint((to.x - from.x) * step / 4, (to.y - from.y) * step / 4);
            script.push([=, &send] { send(window, wxEVT_MOTION, p, true); }, true);
        }
        if (before_release) script.push(before_release);
        script.push([=, &send] { send(window, wxEVT_LEFT_UP, to, false); });
    };
    auto field = [](int id) {
        wxWindow* w = wxWindow::FindWindowById(ui2_wx_id(id));
        return w ? static_cast<wxTextCtrl*>(w)->GetValue().utf8_string() : std::string("?");
    };
    auto utf8 = [](const char16_t* s) { return std::string(str_wide_to_utf8_ring(s, -1)); };
    auto text = [&](double v) { return utf8(fmt_length_text(model, v, opt_length_unit_get(model), 0, 1, 1, 0)); };
    const wxPoint near_corner = at(100, 0, 100), far_corner = at(300, 500, 100), far_base = at(400, 500, 0);
    std::string first_text, first_quotient, second_quotient;
    int stored = 0;
    // What the view's overlay draws: the snapped point beside the cursor while hovering,
    // and the line with its distance while dragging, before anything is stored.
    OverlayInput hovered{}, dragged{};
    int stored_while_dragging = -1;
    {
        ScriptPump script;
        script.push([=, &send] { send(window, wxEVT_MOTION, near_corner, false); }, true);
        script.push([&] { app_overlay_input_fill(model, &hovered); });
        measure(script, near_corner, far_corner, [&] {
            app_overlay_input_fill(model, &dragged);
            stored_while_dragging = measure_count_get(model);
        });
        script.push([&] {
            first_text = measure_count_get(model) ? utf8(measure_text_get(model, 1)) : "";
            first_quotient = field(47652);
        });
        measure(script, near_corner, far_base);
        script.push([&] {
            stored = measure_count_get(model);
            second_quotient = field(47649);
        });
        script.push([&] {
            wxWindow* dialog = wxWindow::FindWindowById(ui2_wx_id(47649))->GetParent();
            send(dialog, wxEVT_MIDDLE_DOWN, wxPoint(2, 2), false);
        });
        EXPECT_EQ(measure_distance_cmd(model), 1);
        EXPECT_TRUE(script.empty());
    }
    EXPECT_EQ(first_text, text(std::hypot(200.0, 500.0)) + "\n(2d=" + text(200) + ")");
    EXPECT_TRUE(hovered.cursor_text_shown);
    // The hover names what it snaps to: the first box's corner at (100, 0, 100), the
    // nearer of the two the front view shows there, and its part.
    EXPECT_EQ(utf8(hovered.cursor_text), "Point 6\nPart 1");
    EXPECT_EQ(stored_while_dragging, 0);
    EXPECT_TRUE(dragged.measure.shown);
    EXPECT_EQ(utf8(dragged.measure.text), first_text.substr(0, 63));
    EXPECT_DOUBLE_EQ(dragged.measure.end[1] - dragged.measure.start[1], 500);
    EXPECT_EQ(first_quotient, "-");
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(second_quotient, utf8(fmt_length_text_plain(model, 300.0 / 200.0, opt_length_unit_get(model))));
    EXPECT_EQ(measure_count_get(model), 0);
    pump(5);  // the closed dialog's window goes
    {
        ScriptPump script;
        measure(script, near_corner, far_corner);
        script.push([&] { stored = measure_count_get(model); });
        script.push([&] {
            wxWindow* dialog = wxWindow::FindWindowById(ui2_wx_id(47649))->GetParent();
            send(dialog, wxEVT_RIGHT_DOWN, wxPoint(2, 2), false);
        });
        EXPECT_EQ(measure_distance_cmd(model), 2);
        EXPECT_TRUE(script.empty());
    }
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(measure_count_get(model), 0);
    EXPECT_EQ(input_session_top_get(), nullptr);
    pump(5);
    // Two clicks measure between them; after the first the prompt asks for the second.
    std::string idle_prompt, second_prompt, clicked_text;
    {
        ScriptPump script;
        script.push([&] { idle_prompt = utf8(app_prompt_text_get()); });
        script.push([=, &send] { send(window, wxEVT_LEFT_DOWN, near_corner, true); });
        script.push([=, &send] { send(window, wxEVT_LEFT_UP, near_corner, false); });
        script.push([=, &send] { send(window, wxEVT_MOTION, far_corner, false); }, true);
        script.push([&] { second_prompt = utf8(app_prompt_text_get()); });
        script.push([=, &send] { send(window, wxEVT_LEFT_DOWN, far_corner, true); });
        script.push([=, &send] { send(window, wxEVT_LEFT_UP, far_corner, false); });
        script.push([&] {
            stored = measure_count_get(model);
            clicked_text = stored ? utf8(measure_text_get(model, 1)) : "";
        });
        script.push([&] {
            wxWindow* dialog = wxWindow::FindWindowById(ui2_wx_id(47649))->GetParent();
            send(dialog, wxEVT_MIDDLE_DOWN, wxPoint(2, 2), false);
        });
        EXPECT_EQ(measure_distance_cmd(model), 1);
        EXPECT_TRUE(script.empty());
    }
    EXPECT_EQ(idle_prompt, "Distance between point:");
    EXPECT_EQ(second_prompt, "to point");
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(clicked_text, first_text);
    EXPECT_EQ(app_prompt_text_get()[0], 0) << "the prompt goes with the dialog";
}

// The tool bar's plot view button (a plot-class command) shows the album on the sample
// kitchen's first sheet; a general command goes back to the model view.
TEST_F(FrameFixture, PlotCommandsShowTheAlbumAndGeneralOnesTheModel)
{
    ASSERT_NO_FATAL_FAILURE(OpenKitchen());
    Ui2MainFrame* frame = ui2_main_frame_get();
    ProjectModel* model = model_static();
    ASSERT_GT(sheet_count(model), 0);
    ASSERT_EQ(ui2_frame_mode_get(frame), 1);
    // The session layer's hooks as the started program installs them.
    InputHooks hooks{};
    view_input_hooks_fill(&hooks);
    const InputHooks* saved = input_hooks_set(&hooks);
    frame->CommandRoute(47265);
    while (cmd_deferred_run()) {
    }
    pump(5);
    input_hooks_set(saved);
    EXPECT_EQ(ui2_frame_mode_get(frame), 2);
    view_workspace_for_class(16);  // already there: nothing changes
    EXPECT_EQ(ui2_frame_mode_get(frame), 2);
    view_workspace_for_class(1);
    pump(5);
    EXPECT_EQ(ui2_frame_mode_get(frame), 1);
}

// Leaving the album for the model clears the geometry of every section, which the album
// views computed for their scale. The frame's own album refresh, which clears it as well,
// is left out here, so that the toggle's own clearing shows.
TEST_F(FrameFixture, LeavingTheAlbumClearsTheSectionGeometry)
{
    ProjectModel* model = model_static();
    ASSERT_EQ(model_section_tables_reserve(model, 4), 0);
    sect_count_set(model, 3);
    for (int section : {2, 3}) {
        sect_geom_valid_set(model, section, 1);
        sect_geom_scale_set(model, section, 4, 50);
    }
    ui2_frame_mode_set(frame, 2);
    const ModelFrameHooks* real = model_frame_hooks_set(nullptr);
    ModelFrameHooks without_refresh = *real;
    without_refresh.album_refresh = nullptr;
    model_frame_hooks_set(&without_refresh);
    plot_album_toggle(model);
    model_frame_hooks_set(real);
    EXPECT_EQ(ui2_frame_mode_get(frame), 1);
    EXPECT_EQ(opt_menu_mode_get(model), 1);
    for (int section : {2, 3}) {
        EXPECT_EQ(sect_geom_valid_get(model, section, 1), 0) << section;
        EXPECT_EQ(sect_geom_scale_get(model, section, 4), 0) << section;
    }
    sect_clear(model);
}

// The document reset with fast graphics leaves the main 3D view showing its edges alone.
TEST_F(FrameFixture, FastGraphicsResetShowsEdgesOnly)
{
    ProjectModel* model = model_static();
    const int off[] = {RENDER_SOLID, RENDER_SHADED, RENDER_HATCHING, RENDER_HATCH_ISLANDS};
    for (int bit : off) view_render_flag_set(nullptr, bit, 1);
    view_render_flag_set(nullptr, RENDER_EDGES, 0);
    opt_fast_graphics_set(model, 1);
    model_view_toggles_reset(model);
    opt_fast_graphics_set(model, 0);
    EXPECT_EQ(view_flags_test(nullptr, RENDER_EDGES), 1);
    for (int bit : off) EXPECT_EQ(view_flags_test(nullptr, bit), 0) << bit;
}

// Choosing another language rebuilds the menus at once: the File menu's first item reads
// in the new language in the menu bar the frame shows, and so do the header bar, the
// view names, the context menu and the dialogs opened after.
TEST_F(FrameFixture, LanguageSwitchRelabelsTheBuiltMenu)
{
    // The choice is stored: in a settings folder of the test's own.
    const std::string home = pw_temp_dir() + "/langhome", config = home + "/config";
    // The process's language comes back once the variables have.
    struct Reselect {
        ~Reselect()
        {
            dirs_cache_clear();
            lang_select();
        }
    } reselect;
    const EnvOverride env{{"HOME", home.c_str()},
                          {"XDG_CONFIG_HOME", config.c_str()},
                          {"LANG", "en_US.UTF-8"},
                          {"LC_ALL", nullptr},
                          {"LC_MESSAGES", nullptr}};
    dirs_cache_clear();
    lang_select();
    ASSERT_TRUE(ui2_frame_menu_rebuild(frame));
    auto first_item = [this] { return frame->GetMenuBar()->GetMenu(0)->FindItemByPosition(0)->GetItemLabelText(); };
    EXPECT_EQ(first_item(), "Open");
    // A tool's tooltip is made as the pointer reaches the tool.
    auto tip_at = [this](int pos) {
        GtkToolbar* gtk = frame->toolbar->GTKGetToolbar();
        GtkWidget* item = GTK_WIDGET(gtk_toolbar_get_nth_item(gtk, pos));
        int x = 0, y = 0;
        gtk_widget_translate_coordinates(item, GTK_WIDGET(gtk), 0, 0, &x, &y);
        const wxPoint centre(x + gtk_widget_get_allocated_width(item) / 2, y + gtk_widget_get_allocated_height(item) / 2);
        PointerWarp(frame->pane->GetScreenRect().GetPosition() + wxPoint(200, 200));
        PointerWarp(frame->toolbar->GetScreenPosition() + centre);
        pump(5);
        return frame->toolbar->GetToolShortHelp(frame->toolbar->GetToolByPos(pos)->GetId());
    };
    auto open_tip = [&] { return tip_at(0); };
    ASSERT_EQ(ui2_command_of(frame->toolbar->GetToolByPos(0)->GetId()), 242);
    ASSERT_EQ(ui2_command_of(frame->toolbar->GetToolByPos(5)->GetId()), 40329);
    EXPECT_EQ(open_tip(), "Open");
    // The distance command's key, as the menu shows it.
    ASSERT_EQ(accel_defaults_build(1), 0);
    ASSERT_TRUE(ui2_frame_menu_rebuild(frame));
    auto measure_key = [this] { return menu_key_shown(frame->GetMenuBar()->FindItem(ui2_wx_id(40329))); };
    EXPECT_EQ(measure_key(), "Ctrl+T");

    dlg_language_answer_set([](const char16_t* const* names, int, int) {
        EXPECT_EQ(std::u16string(names[0]), u"Deutsch");
        return 1;
    });
    // The texts the views draw change with it: every view is redrawn and repainted at once.
    FakeView spy;
    view_window_register(&spy);
    lang_switch_command(model_static());
    view_window_unregister(&spy);
    dlg_language_answer_set(nullptr);
    EXPECT_EQ(spy.dirty, std::vector<int>{VIEW_DIRTY_ALL});
    EXPECT_EQ(spy.updates, 1);
    EXPECT_EQ(first_item(), wxString::FromUTF8("Öffnen"));
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabelText(0), "Datei");
    EXPECT_EQ(open_tip(), wxString::FromUTF8("Öffnen"));
    // A command's key, set after the tool was made, shows behind its text, and its
    // modifier is named in the new language there and in the menu.
    EXPECT_EQ(tip_at(5), "Abstand messen (Strg+T)");
    EXPECT_EQ(measure_key(), "Strg+T");
    // Beyond the menus: the header bar's buttons, the names the views draw, the view's
    // context menu and the dialogs read German too.
    auto header_label = [this] { return frame->model_header->Button(1014)->GetLabel(); };
    EXPECT_EQ(header_label(), "4 Ansichten");
    EXPECT_EQ(std::u16string(ogl2_view_name_text(5)), u"Axonometrie");
    EXPECT_EQ(std::u16string(ogl2_view_name_text(-2)), u"Vorne  -XZ ");
    auto context_label = [] {
        wxMenu menu;
        menu_view_context_views(model_static(), &menu, 1, 5);
        wxMenuItem* item = menu.FindItem(ui2_wx_id(41985));
        return item ? item->GetItemLabelText() : wxString();
    };
    EXPECT_EQ(context_label(), wxString::FromUTF8("Axo zurücksetzen"));
    auto layer_dialog = [] {
        QuickLayerSelection d(nullptr, model_static(), 1, opt_layer_switches_cb, opt_layer_visible_cb, nullptr, 21696);
        const wxString title = d.Build() ? d.GetTitle() : wxString();
        d.Destroy();
        return title;
    };
    EXPECT_EQ(layer_dialog(), wxString::FromUTF8("Ebenenauswahl"));

    // Back to English the same way: the stored choice and the tables read later.
    dlg_language_answer_set([](const char16_t* const* names, int count, int) {
        for (int i = 0; i < count; ++i)
            if (std::u16string(names[i]) == u"English") return i + 1;
        return 0;
    });
    lang_switch_command(model_static());
    dlg_language_answer_set(nullptr);
    EXPECT_EQ(first_item(), "Open");
    EXPECT_EQ(open_tip(), "Open");
    EXPECT_EQ(measure_key(), "Ctrl+T");
    EXPECT_EQ(tip_at(5), "Measure distance (Ctrl+T)");
    EXPECT_EQ(header_label(), "4views");
    EXPECT_EQ(std::u16string(ogl2_view_name_text(5)), u"Axonometry");
    EXPECT_EQ(context_label(), "Reset Axo");
    EXPECT_EQ(layer_dialog(), "Layer selection");
    accel_free();
}

namespace {

// The dialog the program has up, other than the frame.
wxDialog* shown_dialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsShown() && !d->IsBeingDeleted()) return d;
    return nullptr;
}

// Runs open, which shows a dialog and waits in its loop; look_at sees the dialog once it
// is up (null when none came), then the dialog is cancelled.
void while_shown(const std::function<void()>& open, const std::function<void(wxDialog*)>& look_at)
{
    ScriptPump script;
    int waits = 0;
    std::function<void()> look = [&] {
        wxDialog* d = shown_dialog();
        if (!d && ++waits < 50) return script.push(look);
        look_at(d);
        input_session_cancel(INPUT_CANCEL_ESC, 0);
    };
    script.push(look);
    open();
    EXPECT_GE(script.dispatched(), 1);
}

struct DialogSeen {
    wxRect rect;
    bool icon = false;
    double font = 0;
};

DialogSeen dialog_seen(wxDialog* d)
{
    DialogSeen seen;
    if (!d) return seen;
    seen.rect = d->GetScreenRect();
    seen.icon = !d->GetIcons().IsEmpty();
    seen.font = d->GetFont().GetFractionalPointSize();
    return seen;
}

int label_build(ControlList* list, int, const ControlEvent*, void*)
{
    ui2_controls_add(list, CTL_LABEL, 1, 1, u"Label", nullptr, 0, 0);
    ui2_controls_add(list, CTL_OK, 1, 1, nullptr, nullptr, 0, 0);
    return 0;
}

// Runs an auto dialog and reads what it shows while it is up.
DialogSeen auto_dialog_seen()
{
    DialogSeen seen;
    ScriptPump script;
    script.push([&] {
        seen = dialog_seen(shown_dialog());
        input_session_cancel(INPUT_CANCEL_ESC, 0);
    });
    ui2_auto_dialog_run(label_build, nullptr, nullptr);
    cmd_deferred_drop();
    return seen;
}

}  // namespace

// The object information, message and language dialogs open centred over the frame,
// wherever it stands, with the program icon.
TEST_F(FrameFixture, DialogsOpenCentredOverTheFrameWithItsIcon)
{
    frame->SetSize(wxRect(330, 210, 800, 600));
    pump(20);
    const wxRect at = frame->GetScreenRect();
    const wxPoint centre(at.x + at.width / 2, at.y + at.height / 2);
    auto centred = [&](const DialogSeen& seen) {
        EXPECT_FALSE(seen.rect.IsEmpty());
        EXPECT_NEAR(seen.rect.x + seen.rect.width / 2, centre.x, 12);
        EXPECT_NEAR(seen.rect.y + seen.rect.height / 2, centre.y, 40);  // the caption band
        EXPECT_TRUE(seen.icon);
    };
    {
        SCOPED_TRACE("auto dialog");
        centred(auto_dialog_seen());
    }
    {
        SCOPED_TRACE("message");
        DialogSeen seen;
        const DlgMessageDisplay* old = dlg_message_display_set(dlg_message_display_wx());
        dlg_message_display_attach(1);
        while_shown([] { dlg_message_path_show(6389, u"/nowhere/kitchen.omo", nullptr); },
                    [&](wxDialog* d) { seen = dialog_seen(d); });
        dlg_message_display_attach(0);
        dlg_message_display_set(old);
        cmd_deferred_drop();
        centred(seen);
    }
    {
        SCOPED_TRACE("language");
        DialogSeen seen;
        wxTheApp->CallAfter([&] {
            wxDialog* d = shown_dialog();
            seen = dialog_seen(d);
            if (d) d->EndModal(wxID_CANCEL);
        });
        int id = 0, command = 0;
        dlg_language_choose(model_static(), lang_langid_get(), &id, &command);
        centred(seen);
    }
    // The windows the toolkit builds itself (file chooser, print dialogs) take GTK's
    // default icon: the program's.
    ASSERT_EQ(app_default_icon_set(), 1);
    GList* icons = gtk_window_get_default_icon_list();
    EXPECT_GE(g_list_length(icons), 1u);
    g_list_free(icons);
}

// A saved frame rectangle of 800 by 600 and more places the next frame; the compact
// dialogs the option asks for are one point smaller.
TEST_F(FrameFixture, SavedRectangleAndCompactDialogs)
{
    int* saved = opt_frame_rect_get();
    ASSERT_EQ(saved, opt_window_rect_get(model_static()));
    const double normal = auto_dialog_seen().font;
    ASSERT_GT(normal, 2);
    auto rebuilt = [](int compact) {
        opt_small_dialogs_set(model_static(), compact);
        auto* other = new Ui2MainFrame(model_static());
        EXPECT_TRUE(other->Build());
        const wxRect rect = other->GetRect();
        other->Destroy();
        pump();
        return rect;
    };
    const int rect[4] = {100, 80, 1000, 780};
    std::copy(rect, rect + 4, saved);
    EXPECT_EQ(rebuilt(1), wxRect(100, 80, 900, 700));
    EXPECT_EQ(ui2_compact_dialogs_get(), 1);
    EXPECT_DOUBLE_EQ(auto_dialog_seen().font, normal - 1);
    std::fill(saved, saved + 4, 0);
    EXPECT_NE(rebuilt(0), wxRect(100, 80, 900, 700));
    EXPECT_DOUBLE_EQ(auto_dialog_seen().font, normal);
}

// At twice the scale the test screen's work area (640 x 512) is smaller than the default
// frame: the frame opens inside it, and so does a frame from a saved rectangle larger
// than the screen.
TEST_F(FrameFixture, FirstFrameFitsAWorkAreaSmallerThanTheDefault)
{
    if (!child_test_is_child()) {
        EXPECT_EQ(child_test_run({{"GDK_SCALE", "2"}}), 0);
        return;
    }
    const int display = wxDisplay::GetFromWindow(frame);
    const wxRect work = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    ASSERT_LT(work.width, frame->FromDIP(1024)) << "the scale did not reach the toolkit";
    auto inside = [&](const wxRect& r) {
        return r.width > 0 && r.height > 0 && work.Contains(r.GetTopLeft()) && work.Contains(r.GetBottomRight());
    };
    EXPECT_TRUE(inside(frame->GetRect())) << frame->GetRect().width << " x " << frame->GetRect().height;
    EXPECT_LE(frame->GetMinSize().x, work.width);
    EXPECT_LE(frame->GetMinSize().y, work.height);

    int* saved = opt_frame_rect_get();
    const int rect[4] = {40, 30, 1240, 930};
    std::copy(rect, rect + 4, saved);
    auto* other = new Ui2MainFrame(model_static());
    EXPECT_TRUE(other->Build());
    const wxRect placed = other->GetRect();
    other->Destroy();
    std::fill(saved, saved + 4, 0);
    pump();
    EXPECT_TRUE(inside(placed)) << placed.x << ", " << placed.y << " " << placed.width << " x " << placed.height;
}

// The plot view's "Zoom" takes its corners on the sheet: pressed at one point of the view
// and released at another, the view then shows the part of the sheet between them.
TEST_F(FrameFixture, PlotZoomRectangleShowsTheDrawnRegion)
{
    ASSERT_NO_FATAL_FAILURE(OpenKitchen());
    InputHooks hooks{};
    view_input_hooks_fill(&hooks);
    const InputHooks* saved = input_hooks_set(&hooks);
    plot_commands_install();
    frame->CommandRoute(47265);
    while (cmd_deferred_run()) {
    }
    pump(20);
    ASSERT_EQ(ui2_frame_mode_get(frame), 2);
    wxWindow* window = ogl2_plot_display_window(frame->plot_view);
    const PlotSheetView* record = frame->plot_view->sheet_view();
    const ViewRect r = *frame->plot_view->view_info(PLOT_VIEW_ID);
    ASSERT_GT(r.width, 100);
    const PlotSheetView before = *record;
    // The sheet point under a pixel of the window (rows counted from the top).
    auto sheet_at = [&](wxPoint p, double* x, double* y) {
        *x = before.x0 + (before.x1 - before.x0) * (p.x - r.x + 0.5) / r.width;
        *y = before.y0 + (before.y1 - before.y0) * (1 - (p.y - r.y + 0.5) / r.height);
    };
    const wxPoint a(r.x + r.width / 4, r.y + r.height / 4), b(r.x + r.width * 2 / 3, r.y + r.height * 3 / 4);
    double ax, ay, bx, by;
    sheet_at(a, &ax, &ay);
    sheet_at(b, &bx, &by);

    MouseSender mouse;
    auto send = [&](wxEventType type, wxPoint at) {
        mouse.send(window, type, at, [&](wxMouseEvent& e) { e.m_leftDown = type != wxEVT_LEFT_UP; });
    };
    {
        ScriptPump script;
        // A click takes the first corner; a drag from it to the second draws the band.
        script.push([&] { send(wxEVT_LEFT_DOWN, a); });
        script.push([&] { send(wxEVT_LEFT_UP, a); });
        script.push([&] { send(wxEVT_LEFT_DOWN, a); });
        for (int step = 1; step <= 6; ++step)
            script.push([&, step] { send(wxEVT_MOTION, a + (b - a) * step / 6); }, true);
        script.push([&] { send(wxEVT_LEFT_UP, b); });
        EXPECT_EQ(cmd_execute(model_static(), 40718, nullptr), 0);
        EXPECT_TRUE(script.empty());
    }
    pump(10);
    input_hooks_set(saved);
    // The view keeps its aspect: the drawn rectangle fills it along one axis and lies
    // in the middle of it along the other.
    const double tol = (before.x1 - before.x0) / r.width * 2;  // two pixels of the old view
    EXPECT_NEAR((record->x0 + record->x1) / 2, (ax + bx) / 2, tol);
    EXPECT_NEAR((record->y0 + record->y1) / 2, (ay + by) / 2, tol);
    EXPECT_LE(record->x0, ax + tol);
    EXPECT_GE(record->x1, bx - tol);
    EXPECT_LE(record->y0, by + tol);
    EXPECT_GE(record->y1, ay - tol);
    const bool fills_x = std::fabs((record->x1 - record->x0) - (bx - ax)) < tol;
    const bool fills_y = std::fabs((record->y1 - record->y0) - (ay - by)) < tol;
    EXPECT_TRUE(fills_x || fills_y) << record->x0 << " " << record->x1 << " " << record->y0 << " " << record->y1;
}

// Once the album shows, the plot header names its sheets (the current one bold) and each
// button answers: "100 %" zooms the sheet to its true size, the sheet's button shows it
// fitted again.
TEST_F(FrameFixture, PlotHeaderNamesTheSheetsAndItsButtonsAnswer)
{
    ASSERT_NO_FATAL_FAILURE(OpenKitchen());
    ProjectModel* model = model_static();
    InputHooks hooks{};
    view_input_hooks_fill(&hooks);
    const InputHooks* saved = input_hooks_set(&hooks);
    plot_commands_install();
    auto run = [&] {
        while (cmd_deferred_run()) {
        }
        pump(5);
    };
    frame->CommandRoute(47265);
    run();
    ASSERT_EQ(ui2_frame_mode_get(frame), 2);
    Ui2KopfBarPlot* bar = frame->plot_header;
    struct Text {
        int id;
        const char* text;
    } texts[] = {{40724, "Page"}, {40720, "All"}, {40718, "Zoom"}, {42124, "100 %"}};
    for (const Text& t : texts) EXPECT_EQ(bar->Button(t.id)->GetLabel().utf8_string(), t.text) << t.id;
    char16_t name[257] = {};
    sheet_name_copy(model, 1, name, 257);
    EXPECT_EQ(bar->Button(42135)->GetLabel(), ui2_wx_text(name));
    EXPECT_EQ(bar->bold_id(), 42135);
    EXPECT_EQ(bar->Button(42136)->GetLabel(), "");

    PlotSheetView* record = plot_display_view_state();
    ASSERT_NE(record, nullptr);
    const double fitted = record->x1 - record->x0;
    bar->Button(42124)->Click();
    run();
    EXPECT_GT(std::fabs(record->x1 - record->x0 - fitted), 1.0) << "100 % is not the fitted window";
    bar->Button(42135)->Click();
    run();
    EXPECT_NEAR(record->x1 - record->x0, fitted, 1e-6);
    input_hooks_set(saved);
}

// The plot sheet's grid command carries its mark while the sheet the plot view shows has
// a grid spacing, whichever sheet is first.
TEST_F(FrameFixture, PlotGridMarkFollowsTheShownSheet)
{
    ASSERT_NO_FATAL_FAILURE(OpenKitchen());
    ProjectModel* model = model_static();
    ASSERT_GE(sheet_count(model), 1);
    const int second = album_sheet_add(model);
    ASSERT_GT(second, 1);
    sheet_set_id(model, second, 9001);
    sheet_get(model, 1)->grid = 0;
    sheet_get(model, second)->grid = 10;
    auto mark = [&] {
        Ui2CmdUi ui;
        EXPECT_EQ(ui2_cmd_ui_update(model, nullptr, 1, 44111, &ui), 1);
        return std::u16string(ui.text);
    };
    const std::u16string grid(strtab_load(7593));
    plot_show_sheet(model, second);
    pump(5);
    ASSERT_EQ(plot_display_sheet_index(model), second);
    EXPECT_EQ(mark(), grid + u" \u2713");
    plot_show_sheet(model, 1);
    pump(5);
    EXPECT_EQ(mark(), grid + u" -");
}

// The visibility and attribute commands without parts ask for them first: the prompt
// names the command, and a cancel leaves every part as it was.
TEST_F(FrameFixture, SelectionCommandsWithoutPartsAskForThem)
{
    ASSERT_NO_FATAL_FAILURE(OpenKitchen());
    app_commands_install();
    ProjectModel* model = model_static();
    auto shown = [&] {
        int n = 0;
        for (int p = 1; p <= model_part_count(model); ++p) n += attr_part_visibility_get(model, p) == PART_SHOWN;
        return n;
    };
    const int before = shown();
    ASSERT_GT(before, 1);
    const struct {
        int id;
        const char* prompt;
    } cases[] = {
        {45069, "Visible parts (Shift for group):"},
        {45070, "Invisible parts (Shift for group):"},
        {49671, "Edit attributes of: parts (Shift for group):"},
    };
    for (const auto& c : cases) {
        std::string prompt;
        {
            ScriptPump script;
            script.push([&] { prompt = str_wide_to_utf8_ring(app_prompt_text_get(), -1); });
            script.push([] { input_session_cancel(INPUT_CANCEL_ESC, 0); });
            cmd_execute(model, c.id, nullptr);
            EXPECT_TRUE(script.empty()) << c.id;
        }
        EXPECT_EQ(prompt, c.prompt) << c.id;
        EXPECT_EQ(shown(), before) << c.id;
        EXPECT_EQ(input_session_top_get(), nullptr);
    }
}

// The program's session hooks: Enter with text in the input area gives the session that
// wants typed input the text, and a dialog of a session is disabled while a nested
// session runs and enabled again after it.
TEST_F(FrameFixture, SessionsReadTheInputAreaAndDisableTheirDialogs)
{
    const InputHooks* old_hooks = input_hooks_set(app_wx_input_hooks());
    app_input_mode_set(1);
    pump(5);
    wxWindow* field = ui2_input_area_field(frame->input_area);
    ASSERT_NE(field, nullptr);
    dynamic_cast<wxTextEntry*>(field)->ChangeValue("12.5");
    InputSession outer{};
    input_session_push(INPUT_MODE_SEMIMODAL, &outer);
    input_wants_text_set(0x400);
    InputEvent event{};
    {
        ScriptPump script;
        script.push([] { input_session_confirm(INPUT_CONFIRM_ENTER, 0); });
        input_event_wait(&event);
    }
    EXPECT_EQ(event.kind, uint64_t(INPUT_EV_TEXT));
    EXPECT_EQ(std::u16string(event.text ? event.text : u""), u"12.5");
    input_event_clear(&event);

    auto* dialog = new wxDialog(frame, wxID_ANY, "session dialog");
    dialog->Show();
    pump(5);
    input_session_window_set(dialog);
    InputSession nested{};
    input_session_push(INPUT_MODE_SEMIMODAL, &nested);
    const bool enabled_under = dialog->IsEnabled();
    input_session_pop(&nested);
    EXPECT_FALSE(enabled_under);
    EXPECT_TRUE(dialog->IsEnabled());
    input_session_pop(&outer);
    dialog->Destroy();
    app_input_text_clear();
    app_input_mode_set(0);
    input_hooks_set(old_hooks);
    pump(5);
}

// Plain keys stay with the controls that type or search with them; in the view they
// are the frame's shortcuts.
TEST_F(FrameFixture, PlainKeysStayWithTheTreeAndTheInputField)
{
    ASSERT_EQ(accel_defaults_build(1), 0);
    const struct {
        const char* what;
        wxWindow* origin;
        bool shift;
        int command;
    } cases[] = {
        {"X in the group tree", frame->group_tree_bar->Tree(), false, 0},
        {"Shift+X in the group tree", frame->group_tree_bar->Tree(), true, 0},
        {"X in the input field", ui2_input_area_field(frame->input_area), false, 0},
        {"X in the view", ogl2_proj_display_window(frame->proj_view), false, 43117},
        {"Shift+X in the view", ogl2_proj_display_window(frame->proj_view), true, 42169},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.origin, nullptr) << c.what;
        cmd_deferred_drop();
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = 'X';
        key.m_shiftDown = c.shift;
        key.SetEventObject(c.origin);
        frame->GetEventHandler()->ProcessEvent(key);
        EXPECT_EQ(cmd_deferred_pending(), c.command) << c.what;
    }
    cmd_deferred_drop();
    accel_free();
}

// The File menu lists the opened projects, newest first, in place of "Last file"; an
// entry opens its project, a name with an umlaut among them.
TEST_F(FrameFixture, FileMenuListsTheRecentProjects)
{
    app_mru_clear();
    app_commands_install();
    ProjectModel* model = model_static();
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    auto labels = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < 16; ++i)
            if (wxMenuItem* item = bar->FindItem(ui2_wx_id(57616 + i)))
                out.push_back(item->GetItemLabel().utf8_string() + (item->IsEnabled() ? "" : " (greyed)"));
        return out;
    };
    EXPECT_EQ(labels(), (std::vector<std::string>{"&Last file (greyed)"}));
    ProjScene one, two;
    one.add_box({0, 0, 0}, {100, 100, 100});
    two.add_box({0, 0, 0}, {100, 100, 100});
    two.add_box({300, 0, 0}, {100, 100, 100});
    const std::string a = one.writer().write("recent-one.omo", PwOrder::Little);
    const std::string b = two.writer().write("k\xc3\xbc" "che.omo", PwOrder::Little);
    for (const std::string& file : {a, b}) {
        const std::u16string wide = str_utf8_to_wide_ring(file.c_str(), -1);
        int asked = 0;
        app_open_path(model, wide.c_str(), &asked);
    }
    const std::vector<std::string> listed = labels();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].rfind("&1 ", 0), 0u);
    EXPECT_NE(listed[0].find("k\xc3\xbc" "che.omo"), std::string::npos) << listed[0];
    EXPECT_EQ(listed[1].rfind("&2 ", 0), 0u);
    EXPECT_NE(listed[1].find("recent-one.omo"), std::string::npos) << listed[1];
    // The second entry opens the first project and moves it to the top.
    cmd_execute(model, 57617, nullptr);
    EXPECT_EQ(model_part_count(model), 1);
    EXPECT_NE(labels()[0].find("recent-one.omo"), std::string::npos);
    cmd_execute(model, 57617, nullptr);
    EXPECT_EQ(model_part_count(model), 2);
    EXPECT_NE(labels()[0].find("k\xc3\xbc" "che.omo"), std::string::npos);
    app_mru_clear();
}

// The about box shows the program icon at its top left, at least at a big icon's size, and
// the project's version on its version line.
TEST_F(FrameFixture, AboutBoxShowsTheProgramIconAndVersion)
{
    wxSize icon;
    wxPoint at;
    std::vector<std::string> labels;
    const DlgMessageDisplay* old = dlg_message_display_set(dlg_message_display_wx());
    dlg_message_display_attach(1);
    while_shown([] { app_about_cmd(model_static()); }, [&](wxDialog* d) {
        if (!d) return;
        for (wxWindow* child : d->GetChildren())
            if (auto* b = dynamic_cast<wxStaticBitmap*>(child); b && b->GetBitmap().IsOk()) {
                icon = b->GetBitmap().GetSize();
                at = b->GetPosition();
            } else if (auto* t = dynamic_cast<wxStaticText*>(child)) {
                labels.push_back(t->GetLabel().utf8_string());
            }
    });
    dlg_message_display_attach(0);
    dlg_message_display_set(old);
    cmd_deferred_drop();
    EXPECT_NE(std::find(labels.begin(), labels.end(), "ORMIX Viewer, Version " ORMIX_PROJECT_VERSION " "), labels.end())
        << testing::PrintToString(labels);
    EXPECT_GE(icon.x, 32);
    EXPECT_EQ(icon.x, icon.y);
    EXPECT_GT(at.x, 0);
    EXPECT_LT(at.x, 40);
    EXPECT_LT(at.y, 30);
}

// The about box's library list is in a fixed-pitch face whose character height (the em,
// the letters without the leading above them) is 10 pixels at 96 dots an inch and follows
// the display's resolution, 15 pixels at 144 as Xft.dpi sets it; its lines are taller
// than that, and it opens on its first line. A font of 10-pixel lines had letters of
// about 7.
TEST_F(FrameFixture, AboutBoxListsTheLibrariesInLettersTenPixelsHigh)
{
    GtkSettings* settings = gtk_settings_get_default();
    int dpi_before = 0;
    g_object_get(settings, "gtk-xft-dpi", &dpi_before, nullptr);
    const DlgMessageDisplay* old = dlg_message_display_set(dlg_message_display_wx());
    dlg_message_display_attach(1);
    for (int dpi : {96, 144}) {
        g_object_set(settings, "gtk-xft-dpi", dpi * 1024, nullptr);
        double em = 0, line = 0;
        bool fixed = false, found = false;
        long caret = -1;
        while_shown([] { app_about_cmd(model_static()); }, [&](wxDialog* d) {
            if (!d) return;
            for (wxWindow* child : d->GetChildren()) {
                auto* t = dynamic_cast<wxTextCtrl*>(child);
                if (!t) continue;
                found = true;
                const wxFont font = t->GetFont();
                fixed = font.IsFixedWidth();
                caret = t->GetInsertionPoint();
                // The face as the field's own context loads it, at the display's resolution.
                PangoContext* context = gtk_widget_get_pango_context(GTK_WIDGET(t->GetHandle()));
                PangoFont* loaded = pango_context_load_font(context, font.GetNativeFontInfo()->description);
                if (!loaded) continue;
                PangoFontDescription* actual = pango_font_describe_with_absolute_size(loaded);
                em = pango_font_description_get_size(actual) / double(PANGO_SCALE);
                PangoFontMetrics* metrics = pango_font_get_metrics(loaded, nullptr);
                line = (pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) /
                       double(PANGO_SCALE);
                pango_font_metrics_unref(metrics);
                pango_font_description_free(actual);
                g_object_unref(loaded);
            }
        });
        cmd_deferred_drop();
        ASSERT_TRUE(found) << dpi;
        EXPECT_NEAR(em, 10.0 * dpi / 96, 0.5) << dpi;
        EXPECT_GT(line, em + 0.5) << dpi;
        EXPECT_TRUE(fixed) << dpi;
        EXPECT_EQ(caret, 0) << dpi;
    }
    g_object_set(settings, "gtk-xft-dpi", dpi_before, nullptr);
    dlg_message_display_attach(0);
    dlg_message_display_set(old);
}

// The terms, read again from the Info menu, show the program icon above their text.
TEST_F(FrameFixture, TermsShowTheProgramIconAboveTheirText)
{
    wxSize icon;
    int icon_bottom = 0, text_top = 0;
    // The dialog is modal in the toolkit's own loop, which runs what is queued after it.
    wxTheApp->CallAfter([&] {
        wxDialog* d = shown_dialog();
        if (!d) return;
        for (wxWindow* child : d->GetChildren()) {
            if (auto* b = dynamic_cast<wxStaticBitmap*>(child); b && b->GetBitmap().IsOk()) {
                icon = b->GetBitmap().GetSize();
                icon_bottom = b->GetRect().GetBottom();
            }
            if (auto* t = dynamic_cast<wxTextCtrl*>(child)) text_top = t->GetPosition().y;
        }
        d->EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(dlg_terms_show(1), 253);
    EXPECT_GE(icon.x, 32);
    EXPECT_EQ(icon.x, icon.y);
    EXPECT_LT(icon_bottom, text_top);
}

// The terms to accept: Accept answers only while "I have read the terms and conditions"
// is ticked, the box clicked with the pointer as the user clicks it.
TEST_F(FrameFixture, TheTermsAcceptOnlyWhileTheirBoxIsTicked)
{
    std::vector<bool> accept_enabled;  // before the first click and after each click
    wxString box_label;
    struct Steps : wxTimer {
        std::function<bool()> step;  // true when done
        void Notify() override
        {
            if (step()) Stop();
        }
    } steps;
    int clicks = 0, waits = 0;
    wxUIActionSimulator sim;
    steps.step = [&] {
        wxDialog* d = shown_dialog();
        wxCheckBox* box = nullptr;
        if (d)
            for (wxWindow* child : d->GetChildren())
                if (auto* c = dynamic_cast<wxCheckBox*>(child)) box = c;
        wxWindow* accept = d ? d->FindWindow(wxID_OK) : nullptr;
        if (!box || !accept) {
            if (++waits < 50) return false;
            if (d) d->EndModal(wxID_ABORT);
            return true;
        }
        box_label = box->GetLabel();
        accept_enabled.push_back(accept->IsEnabled());
        // Ticked, unticked, ticked again; then Accept.
        wxWindow* target = clicks < 3 ? static_cast<wxWindow*>(box) : accept;
        const wxPoint at = clicks < 3 ? target->ClientToScreen(wxPoint(8, target->GetSize().y / 2))
                                      : target->GetScreenRect().GetPosition() + target->GetSize() / 2;
        sim.MouseMove(at);
        sim.MouseClick();
        return ++clicks > 3;
    };
    steps.Start(300);
    const int rc = agb_news_dialog_run(0, u"TERMS_AND_CONDITIONS", u"TXT", 25910);
    steps.Stop();
    EXPECT_EQ(box_label.utf8_string(), "I have read the terms and conditions");
    EXPECT_EQ(accept_enabled, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(rc, 1) << "Accept clicked while enabled";
}

// A header button shows the tooltip of its command's string; a button whose command has
// no tooltip line shows none.
TEST_F(FrameFixture, HeaderButtonsShowTheirCommandsTooltips)
{
    ASSERT_NE(frame->model_header, nullptr);
    const struct {
        int command;
        const char* tip;
    } cases[] = {{1011, "Top view"}, {1014, "4view mode"}, {1019, "Zoom rectangle"}, {1012, nullptr}};
    for (const auto& c : cases) {
        wxWindow* button = frame->model_header->Button(c.command);
        ASSERT_NE(button, nullptr) << c.command;
        if (c.tip) EXPECT_TRUE(button->GetToolTipText().StartsWith(c.tip)) << c.command << " " << button->GetToolTipText();
        else EXPECT_EQ(button->GetToolTip(), nullptr) << c.command;
    }
}

// The input area follows a DPI change of the frame: it draws with the panel pictures of
// the new DPI and gives up those of the old one.
TEST_F(FrameFixture, InputAreaFollowsTheDpi)
{
    // The panel holds its background (3) and its field's frame (5) for one DPI.
    const int held_96 = ui2_theme_images_refs(3, 96), held_192 = ui2_theme_images_refs(3, 192);
    const int frames_96 = ui2_theme_images_refs(5, 96), frames_192 = ui2_theme_images_refs(5, 192);
    auto change = [this](int from, int to) {
        wxDPIChangedEvent event(wxSize(from, from), wxSize(to, to));
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        pump(5);
    };
    change(96, 192);
    EXPECT_EQ(ui2_theme_images_refs(3, 192), held_192 + 1);
    EXPECT_EQ(ui2_theme_images_refs(3, 96), held_96 - 1);
    EXPECT_EQ(ui2_theme_images_refs(5, 192), frames_192 + 1);
    EXPECT_EQ(ui2_theme_images_refs(5, 96), frames_96 - 1);
    change(192, 96);
    EXPECT_EQ(ui2_theme_images_refs(3, 192), held_192);
    EXPECT_EQ(ui2_theme_images_refs(3, 96), held_96);
    EXPECT_EQ(ui2_theme_images_refs(5, 192), frames_192);
    EXPECT_EQ(ui2_theme_images_refs(5, 96), frames_96);
}

// The project tree's edge to the views is a sash: a drag widens the bar, its tree with it,
// and the views give up the room; the bar never narrows below its template nor takes the
// views' last room.
TEST_F(FrameFixture, ProjectTreeWidensByDraggingItsEdge)
{
    frame->GroupTreeShow(true);
    pump(20);
    Ui2GroupTreeBar* bar = frame->group_tree_bar;
    ASSERT_TRUE(bar->IsShown());
    const int least = bar->GetSize().x, tree = bar->Tree()->GetSize().x, views = frame->pane->GetScreenRect().x;
    // A press on the sash, a move by dx and the release, as the mouse gives them to the bar.
    const auto drag = [&](int dx) {
        const wxRect sash = bar->SashRect();
        const wxPoint at(sash.x + sash.width / 2, sash.y + sash.height / 2);
        for (const auto& [type, x] : {std::pair{wxEVT_LEFT_DOWN, 0}, {wxEVT_MOTION, dx}, {wxEVT_LEFT_UP, dx}}) {
            wxMouseEvent event(type);
            event.SetPosition(at + wxPoint(x, 0));
            event.SetLeftDown(type != wxEVT_LEFT_UP);
            event.SetEventObject(bar);
            bar->ProcessWindowEvent(event);
            pump(5);
        }
    };
    drag(150);
    EXPECT_EQ(bar->GetSize().x, least + 150);
    EXPECT_EQ(bar->Tree()->GetSize().x, tree + 150);
    EXPECT_EQ(frame->pane->GetScreenRect().x, views + 150) << "the views move over";
    drag(-400);
    EXPECT_EQ(bar->GetSize().x, least) << "not below the template's width";
    drag(5000);
    EXPECT_GT(bar->GetSize().x, least + 150);
    EXPECT_LE(bar->GetSize().x, frame->GetClientSize().x - bar->FromDIP(200)) << "the views keep their room";
    frame->GroupTreeShow(false);
}
