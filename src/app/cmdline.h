// The command line: pass 1 (before the defaults) takes the settings folder; pass 2
// (after the window is shown) opens files, imports a project header and ends the run
// on "-quit". Options begin with "-" ("/" begins an absolute path on this system) and
// are compared ignoring case; an option's value beyond the last argument is ignored.
#pragma once
#include <string>

struct ProjectModel;

// Pass 1: "-sd"/"-SettingsDirectory" folder.
void app_command_line_pass1(int argc, const char16_t* const* argv);
// Pass 2: paths, "-o"/"-OpenFile", "-ProjectHeader", "-RotMoniker", "-pt", "-quit".
void app_command_line_pass2(ProjectModel* model, int argc, const char16_t* const* argv);
// The path of the project pass 2 would open first (expanded); empty when none.
std::u16string app_command_line_first_project(int argc, const char16_t* const* argv);
// Project files go to the open routine unless *opened is set (then set on success);
// ".ommat" is queued as command 50019 with the path; other extensions are ignored.
void app_open_by_extension(ProjectModel* model, const char16_t* path, int* opened);
// Header fields 0..11 from the lines of a text file; 0 (also when it cannot be opened).
int app_project_header_import(ProjectModel* model, const char16_t* path);

enum : int {
    APP_CMD_MATERIAL_LIBRARY = 50019,
    APP_EVENT_HEADER_IMPORT = 25972,  // "Importing project header from file: {pfad 1}"
};
