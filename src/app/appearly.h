// The project named on the command line, read on a thread of its own while the toolkit,
// the GL context and the frame start. The read fills a record of its own, which no other
// thread sees; the open routine later takes it into the document and applies it there
// (messages, notices, views) as a load on the spot would.
#pragma once

struct ProjectModel;
struct ProjSavedViews;

// Starts the read of the first project the command line's pass 2 opens, with model's
// settings; nothing when the command line names none or the thread cannot start.
void app_early_open_start(ProjectModel* model, int argc, const char16_t* const* argv);
// For the open routine, after model was reset for the open: when the early read is of
// path, waits for it, moves its record into model and returns its result (the load's
// code, the saved views); else -1 and nothing changes. A read made under other settings
// than model has now is dropped (-1): the open then reads on the spot.
int app_early_open_take(ProjectModel* model, const char16_t* path, int* rc, ProjSavedViews* views);
// Waits for and frees an early read nobody took.
void app_early_open_drop();
// The heap the early read faults in ahead for the project at path: the bytes of the read's
// arena and of the main thread's, from what the file's blocks hold (0 and 0 when its
// header does not read).
void app_early_heap_sizes(const char16_t* path, double* read_arena, double* main_arena);
