// Process memory tuning: asks the C library to back its heaps with transparent huge
// pages. Opening a large project touches hundreds of megabytes of fresh memory (the
// model, the triangulations, the driver's vertex buffers); with 4 KiB pages that is
// one page fault per page, and on virtual machines page faults dominate the open.
// The C library reads this setting only when a process starts, so the process starts
// itself again once with it.
#pragma once

// The tuning entry added to the C library's tunables.
extern const char* const MEM_TUNE_ENTRY;

// The tunables value a process should start with, given the current one (null: unset):
// the current entries and ours at the end. A value that already names the huge page
// setting, even with another value, is left as it is so that the user's choice holds.
// Returns an empty string when nothing needs to change (or the value is too long).
const char* mem_tune_value(const char* current, char* out, int out_size);
// The value with our entry taken off its end again (empty: unset the variable); the
// current value unchanged when it does not end with our entry.
const char* mem_tune_value_restored(const char* current, char* out, int out_size);

// Call first thing in main(). When the tunables lack the entry, sets them and replaces
// the process image with itself (same arguments). In the restarted process it puts the
// variable back as the user had it, so that programs started from here run with the
// C library's defaults. Returns when no restart was needed or the restart failed (the
// program then runs untuned). Does nothing in sanitizer builds, whose allocator ignores
// the setting.
void mem_tune_process(int argc, char** argv);
