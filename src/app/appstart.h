// Start-up and exit of the application in their fixed order. The window-system parts
// (frame, renderer context, terms dialog) are reached through hooks so that the
// sequence runs the same under the toolkit and in tests.
#pragma once

struct ProjectModel;

enum : int {
    APP_EVENT_MILESTONE = 26255,  // "Initialisation Milestone {No 1} at {Time 2}"
    APP_EVENT_STARTED = 26254,    // "Initialisation finished at {Time 1}"
    APP_MSG_NO_OPENGL = 21974,
};

// The program's exit status.
enum AppExitCode : int {
    APP_EXIT_OK = 0,
    APP_EXIT_START_FAILED = 1,    // no OpenGL, the driver check, the frame or the defaults
    APP_EXIT_USAGE = 2,           // an option the program does not know
    APP_EXIT_NO_DISPLAY = 3,      // the toolkit could not open the display
    APP_EXIT_TERMS_DECLINED = 4,  // the user declined the terms
};

struct AppStartHooks {
    int (*frame_create)(ProjectModel* model);  // negative: no frame
    void (*frame_show)();
    void (*frame_destroy)();
};

// The start-up sequence; argv are the program's arguments as UTF-16 (argv[0] the
// program). 0 when the program runs on; when start-up ended early, the exit code
// (APP_EXIT_START_FAILED, APP_EXIT_TERMS_DECLINED).
int app_init_instance(ProjectModel* model, int argc, const char16_t* const* argv, const AppStartHooks* hooks);
// Connects the document and the load driver to the views and the attributes dialog;
// the first step of start-up, before app_lower_hooks_install.
void app_document_hooks_install();
// The defaults that need no window (accelerators, attribute registry, document
// defaults, the random seed); negative ends start-up.
int app_init_defaults(ProjectModel* model);
// Once the frame exists: the main view takes the stored start layout, its display toggles
// start off, and the frame shows its title.
void ormix_initialisierungen_mit_window(ProjectModel* model);
// The exit sequence; copes with state that was never set up.
void app_exit_instance(ProjectModel* model, const AppStartHooks* hooks);
// Plugs every command handler of the shell and of the subsystems into the dispatcher's
// table, each id once; part of app_init_defaults.
void app_commands_install();
// Frees the document and the program's shared state.
void app_state_free_all(ProjectModel* model);
void app_milestone(int number);
// Hands the lower layers the services of the higher ones: the string pool's release, the
// document folder, the folder picker, the message dialogs, the prompt's wait, the theme
// images' reset, the evaluator of typed numbers and the project reader's hook for files
// exported for the viewer (ui2 hands over the frame's when it makes the frame). The second
// step of start-up.
void app_lower_hooks_install();
