// The program's version, one number for the About box, the window title, --version and the
// files installed beside the program; set by the build from the project's version.
#pragma once

// "major.minor.patch", for example "2.0.0".
const char* str_program_version();
