// The optional log files: with the user's "Loggen_aktiviert" (a 32-bit value 1 or
// 0x5a7c2e91) a message, a detailed and an error log are opened at start in "Log_Pfad"
// (else the documents folder, else "."), with TEMP as the fallback, and get a header;
// at exit each gets a footer, and the error log is deleted when it holds no error.
#pragma once
#include <cstdio>

struct LogFiles {
    int error_count;
    FILE* message;
    FILE* detailed;
    FILE* error;
    int enabled;
    char error_path[1024];  // the error log this run opened, "" when none
};

// Opens the logs when the switch asks for it; 1 when enabled, 0 otherwise.
int log_files_open(LogFiles* logs);
// Footers, closing, and the error log removed when no error was written.
void log_files_close(LogFiles* logs);
// The program's logs (opened at start-up, closed at exit).
LogFiles* log_files_program();
