#include "app/appwx.h"

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/textctrl.h>
#include <wx/time.h>

#include "app/appargs.h"
#include "app/appfilter.h"
#include "app/appicon.h"
#include "app/appstart.h"
#include "appearance/texwatch.h"
#include "core/timeline.h"
#include "ui2/cmddefer.h"
#include "interaction/viewmsg.h"
#include "interaction/viewredraw.h"
#include "ogl2/ogltexcache.h"
#include "model/model.h"
#include "platform/waitable.h"
#include "ui2/framemode.h"
#include "ui2/insession.h"
#include "ui2/inwx.h"
#include "ui2/msgpump.h"
#include "ui2/sessionwin.h"
#include "ui2/uiwindow.h"

namespace {

// Calls queued for later (the input area's update among them) run whenever a session
// looks for messages: one that polls (the turntable) never blocks in wx_wait, which
// runs them too.
int wx_pending()
{
    if (!wxTheApp) return 0;
    wxTheApp->ProcessPendingEvents();
    return wxTheApp->Pending() ? 1 : 0;
}

int wx_dispatch()
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop) loop->Dispatch();
    return 1;
}

void wx_wait(int timeout_ms)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    // Calls queued for later (the input area's update among them) run where the
    // toolkit's own loop would run them, before its idle time: a session's wait never
    // returns to that loop.
    if (wxTheApp) wxTheApp->ProcessPendingEvents();
    if (!loop || (wxTheApp && wxTheApp->ProcessIdle())) return;
    // A missed wake-up costs at most a second.
    loop->DispatchTimeout(timeout_ms < 0 ? 1000 : unsigned(timeout_ms));
}

void wx_wake() { wxWakeUpIdle(); }

const MsgPumpOps wx_pump{wx_pending, wx_dispatch, wx_wait, wx_wake};

uint32_t tick_count() { return uint32_t(wxGetLocalTimeMillis().GetValue()); }

const InputHooks wx_input_hooks = [] {
    InputHooks h{};
    h.cursor_shape_set = input_cursor_shape_set;
    h.tick_count = tick_count;
    view_input_hooks_fill(&h);
    ui2_session_window_hooks_fill(&h);
    return h;
}();

uint16_t virtual_key(int code)
{
    if (code >= WXK_F1 && code <= WXK_F24) return uint16_t(0x70 + code - WXK_F1);
    if (code >= 'a' && code <= 'z') return uint16_t(code - 32);
    return code >= 0 && code < 0x10000 ? uint16_t(code) : 0;
}

// The program's arguments as UTF-16 strings, from main's bytes (the toolkit's copy is
// converted): those the toolkit left, as UTF-8, say which of main's it took.
struct WideArgs {
    std::vector<std::u16string> text;
    std::vector<const char16_t*> argv;
    explicit WideArgs(const wxCmdLineArgsArray& args, int argc)
    {
        std::vector<std::string> toolkit;
        for (int i = 0; i < argc; ++i) toolkit.emplace_back(args[i].utf8_str().data());
        text = app_main_args(toolkit);
        for (auto& s : text) argv.push_back(s.c_str());
    }
};

// On the UI thread: the pictures whose files changed are loaded again and shown.
void texture_files_reload()
{
    if (ogl2_texture_watch_drain() > 0) view_invalidate_all();
}

// On the watch thread: the toolkit's queue takes calls from any thread.
void texture_files_changed()
{
    if (wxTheApp) wxTheApp->CallAfter([] { texture_files_reload(); });
}

// The frame, and its icon for the windows the toolkit makes itself. The picture files
// the views load from now on report their changes to it.
int frame_create(ProjectModel* model)
{
    const int rc = ui2_main_frame_create(model);
    if (rc == 0) {
        app_default_icon_set();
        ogl2_texture_watch_window_set(ui2_main_frame_get());
        tex_watch_wake_set(texture_files_changed);
    }
    return rc;
}

const AppStartHooks frame_hooks{frame_create, ui2_main_frame_show, ui2_main_frame_destroy};

int start_exit_code = APP_EXIT_NO_DISPLAY;

}  // namespace

int app_wx_start_exit_code() { return start_exit_code; }

// The toolkit event as the filter's message.
AppMessage app_message_of(wxEvent& event)
{
    AppMessage m{};
    wxEventType type = event.GetEventType();
    wxObject* target = event.GetEventObject();
    m.target_is_edit = target && target->IsKindOf(wxCLASSINFO(wxTextCtrl)) ? 1 : 0;
    if (auto* window = dynamic_cast<wxWindow*>(target)) {
        m.target_wants_right = ui2_window_wants_mr_button(window, 1) ? 1 : 0;
        m.target_wants_middle = ui2_window_wants_mr_button(window, 2) ? 1 : 0;
    }
    if (type == wxEVT_MIDDLE_UP || type == wxEVT_RIGHT_UP || type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP ||
        type == wxEVT_MIDDLE_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MOUSEWHEEL ||
        type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DCLICK || type == wxEVT_MIDDLE_DCLICK) {
        m.kind = type == wxEVT_MIDDLE_UP ? APPMSG_MIDDLE_UP : type == wxEVT_RIGHT_UP ? APPMSG_RIGHT_UP : APPMSG_MOUSE_BUTTON;
        m.modifiers = input_mouse_modifiers(static_cast<wxMouseEvent&>(event));
    } else if (type == wxEVT_KEY_DOWN) {
        auto& key = static_cast<wxKeyEvent&>(event);
        m.kind = APPMSG_KEY_DOWN;
        m.key = virtual_key(key.GetKeyCode());
        m.modifiers = input_mouse_modifiers(key);
        m.target_wants_keys = m.target_is_edit;
    } else if (type == wxEVT_KEY_UP || type == wxEVT_CHAR) {
        m.kind = APPMSG_KEY_OTHER;
    }
    return m;
}

const InputHooks* app_wx_input_hooks() { return &wx_input_hooks; }

void app_wx_pump_install()
{
    // Waits, wake-ups and input sessions run in the toolkit's event loop.
    msgpump_set(&wx_pump);
    waitable_wake_hook_set(wx_wake);
    input_hooks_set(&wx_input_hooks);
}

bool CTesmaApp::Initialize(int& argc, wxChar** argv)
{
    // The user's language for GTK's own texts, dialogs and text direction, before GTK
    // starts (under wx it leaves the call to the program); numbers stay in the C form,
    // whatever the language writes them with.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    return wxApp::Initialize(argc, argv);
}

bool CTesmaApp::OnInit()
{
    timeline_mark("toolkit");
    // Numbers stay in the C form, also if the toolkit's start changed the locale.
    std::setlocale(LC_NUMERIC, "C");
    app_wx_pump_install();
    // Another program taking over ends a drag's auto-repeat and gives up the mouse.
    Bind(wxEVT_ACTIVATE_APP, [](wxActivateEvent& event) {
        event.Skip();
        if (event.GetActive()) return;
        input_autoscroll_state(0);
        if (wxWindow* captured = wxWindow::GetCapture()) captured->ReleaseMouse();
    });
    WideArgs args(argv, argc);
    started_ = true;
    // Messages shown while starting (a file named on the command line that cannot be
    // opened) wait in input sessions, which dispatch only through an active loop.
    std::unique_ptr<wxEventLoopBase> loop(GetTraits() ? GetTraits()->CreateEventLoop() : nullptr);
    std::unique_ptr<wxEventLoopActivator> activate(loop ? new wxEventLoopActivator(loop.get()) : nullptr);
    start_exit_code = app_init_instance(model_static(), int(args.argv.size()), args.argv.data(), &frame_hooks);
    return start_exit_code == APP_EXIT_OK;
}

bool CTesmaApp::PumpMessage()
{
    if (cmd_deferred_run()) return true;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop) return false;
    if (loop->Pending()) loop->Dispatch();
    else wx_wait(-1);
    return true;
}

int CTesmaApp::OnRun()
{
    wxEventLoopBase* loop = CreateMainLoop();
    m_mainLoop = loop;
    int code = 0;
    {
        wxEventLoopActivator activate(loop);
        // The main frame gone (File > Exit, its close box) ends the run: the hidden
        // window of the GL start-up context would keep the toolkit's loop going.
        while (ui2_main_frame_get() && !msgpump_quit_take(&code))
            if (!PumpMessage()) break;
    }
    m_mainLoop = nullptr;
    delete loop;
    return code;
}

void CTesmaApp::ExitMainLoop() { msgpump_quit_post(0); }

int CTesmaApp::FilterEvent(wxEvent& event)
{
    // The mouse's back and forward buttons end the input session like Esc and Enter.
    const wxEventType type = event.GetEventType();
    if ((type == wxEVT_AUX1_UP || type == wxEVT_AUX2_UP) && ui2_app_command(type == wxEVT_AUX1_UP ? 1 : 2))
        return true;
    AppMessage m = app_message_of(event);
    if (m.kind != APPMSG_OTHER && app_message_filter(&m)) return true;
    return Event_Skip;
}

int CTesmaApp::OnExit()
{
    if (started_) app_exit_instance(model_static(), &frame_hooks);
    started_ = false;
    msgpump_set(nullptr);
    waitable_wake_hook_set(nullptr);
    input_hooks_set(nullptr);
    return wxApp::OnExit();
}
