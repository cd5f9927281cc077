// The application object on the toolkit: start-up in OnInit, the message loop with the
// deferred command at its top, the message filter, and exit in OnExit.
#pragma once
#include <wx/app.h>

class CTesmaApp : public wxApp {
public:
    bool Initialize(int& argc, wxChar** argv) override;
    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;
    int FilterEvent(wxEvent& event) override;
    void ExitMainLoop() override;
    // Runs the pending deferred command, else handles one event (blocking when none).
    bool PumpMessage();

private:
    bool started_ = false;
};

// How the last start-up ended: APP_EXIT_OK once OnInit went through, its exit code when
// it ended early, APP_EXIT_NO_DISPLAY before it ran (the toolkit did not start).
int app_wx_start_exit_code();

struct AppMessage;
// The toolkit event as the application's message filter sees it.
AppMessage app_message_of(wxEvent& event);
// Installs the toolkit's loop as the message pump of the input sessions.
void app_wx_pump_install();
struct InputHooks;
// The input sessions' hooks that app_wx_pump_install installs: cursors, ticks, views,
// session windows and the input area.
const InputHooks* app_wx_input_hooks();
