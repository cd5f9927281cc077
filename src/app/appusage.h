// The command line read before the toolkit starts: --help and --version answer without a
// display, and an option the program does not know ends the run before a window opens.
#pragma once
#include <cstdio>

// Looks at main's arguments: prints the help (--help, -h) or the version (--version) to
// out, or names an unknown option on err. The exit code then (APP_EXIT_OK,
// APP_EXIT_USAGE); -1 when the program goes on to start. GTK's own options (--display,
// --class, --name, --gtk-module, --g-fatal-warnings and the debug ones) pass.
int app_command_line_usage(int argc, const char* const* argv, FILE* out, FILE* err);
