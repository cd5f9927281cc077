// The print server asked whether it knows a printer, with bounded waits: the toolkit's own
// printer lookup waits without end for a server that does not answer.
#pragma once

enum : int {
    PRINT_DEST_FOUND = 0,
    PRINT_DEST_UNKNOWN = 1,    // the server answered without the printer (or a default one)
    PRINT_DEST_NO_SERVER = 2,  // no server answered within the wait
};
// How long one step of the question (connecting, each answer) may take.
enum : int { PRINT_SERVER_WAIT_MS = 5000 };

// printer: the queue's name, empty or null for the server's default queue.
int print_dest_check(const char* printer, int wait_ms);
