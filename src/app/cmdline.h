// The command line: pass 1 (before the defaults) takes the settings folder; pass 2
// (after the window is shown) opens files, imports a project header and ends the run
// on "-quit". Options begin with "-" ("/" begins an absolute path on this system) and
// are compared ignoring case; an option's value beyond the last argument is ignored.
// After "--" every argument is a path. A path is opened exactly as typed: its case and
// backslashes are the user's (the lookups that forgive them are for paths stored in
// projects).
#pragma once
#include <string>

struct ProjectModel;

// What an argument is to the command line.
enum AppOption : int {
    APP_OPTION_PATH = 0,
    APP_OPTION_UNKNOWN,   // begins with "-" but names none of the program's options
    APP_OPTION_END,       // "--": the arguments after it are paths
    APP_OPTION_SETTINGS,  // "-sd", "-SettingsDirectory" FOLDER
    APP_OPTION_HEADER,    // "-ProjectHeader" FILE
    APP_OPTION_OPEN,      // "-o", "-OpenFile" FILE
    APP_OPTION_MONIKER,   // "-RotMoniker" VALUE (no effect)
    APP_OPTION_PT,        // "-pt" (no effect)
    APP_OPTION_QUIT,      // "-quit"
};
// The kind of an argument (names compared ignoring case).
AppOption app_option_of(const char16_t* arg);
// 1 when the option takes the next argument as its value.
int app_option_takes_value(AppOption option);

// Pass 1: "-sd"/"-SettingsDirectory" folder.
void app_command_line_pass1(int argc, const char16_t* const* argv);
// Pass 2: paths, "-o"/"-OpenFile", "-ProjectHeader", "-RotMoniker", "-pt", "-quit".
void app_command_line_pass2(ProjectModel* model, int argc, const char16_t* const* argv);
// The path of the project pass 2 would open first (expanded); empty when none.
std::u16string app_command_line_first_project(int argc, const char16_t* const* argv);
// Project files go to the open routine unless *opened is set (then set on success); one
// that fails to open is also named on stderr, with the message shown for it, in one line.
// A path that does not exist exactly as typed is not found. ".ommat" is queued as command
// 50019 with the path; other extensions are ignored.
void app_open_by_extension(ProjectModel* model, const char16_t* path, int* opened);
// Header fields 0..11 from the lines of a text file; 0 (also when it cannot be opened).
int app_project_header_import(ProjectModel* model, const char16_t* path);

enum : int {
    APP_CMD_MATERIAL_LIBRARY = 50019,
    APP_EVENT_HEADER_IMPORT = 25972,  // "Importing project header from file: {pfad 1}"
    APP_MSG_FILE_NOT_FOUND = 6389,    // "File not found:"
    APP_MSG_FILE_UNREADABLE = 6391,   // "File cannot be read:"
};
