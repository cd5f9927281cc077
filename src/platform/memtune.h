// Process memory tuning: asks the C library to back its heaps with transparent huge
// pages. Opening a large project touches hundreds of megabytes of fresh memory (the
// model, the triangulations, the driver's vertex buffers); with 4 KiB pages that is
// one page fault per page, and on virtual machines page faults dominate the open.
// The C library reads this setting only when a process starts, so the process starts
// itself again once with it.
#pragma once

// The tuning entry to add to the C library's tunables, e.g. "glibc.malloc.hugetlb=1".
extern const char* const MEM_TUNE_ENTRY;

// The tunables value a process should start with, given the current one (null: unset).
// An existing value keeps its entries and gains ours; one that already names the huge
// page setting, even with another value, is left as it is so the user's choice holds.
// Returns an empty string when nothing needs to change.
const char* mem_tune_value(const char* current, char* out, int out_size);

// Call first thing in main(). When the tunables lack the entry, sets them and
// replaces the process image with itself (same arguments); returns only when no
// restart was needed or the restart failed, and the program then runs untuned.
// Does nothing in sanitizer builds, whose allocator ignores the setting.
void mem_tune_process(int argc, char** argv);
