// Process memory tuning: the heap allocator's settings compiled into the program.
// Opening a large project touches hundreds of megabytes of fresh memory (the model, the
// triangulations, the GL driver's vertex buffers); with 4 KiB pages that is one page
// fault per page, and on virtual machines page faults dominate the open. The program
// links jemalloc, which replaces malloc for every library in the process, the GL
// driver's included, and reads its settings from the variable `malloc_conf` defined
// here: back the heap with transparent huge pages. No restart, no environment change:
// programs started from here run with their own defaults. MALLOC_CONF in the
// environment overrides the setting ("thp:default" turns it off); a build with
// ORMIX_JEMALLOC=OFF keeps the C library's malloc and ignores it.
#pragma once
#include <cstddef>

// The allocator settings the program asks for.
extern const char* const MEM_TUNE_SETTINGS;

// 1 when the heap in use backs its memory with huge pages, 0 when it does not or when
// the program runs on another allocator (the C library's, a sanitizer's).
int mem_tune_huge_pages();
// Hands the heap's freed pages back to the system (all of jemalloc's arenas, or the
// C library's trim), so that a measure of resident memory taken next starts clean.
void mem_tune_heap_release();

// Loading a project frees the model it replaces and then takes about as much memory
// again. Between these two calls the calling thread allocates from an arena that keeps
// its freed pages, so the next load reuses them instead of paying a page fault and a
// zeroed page each. enter returns the token for leave (-1 when the heap has no arenas:
// then both do nothing). Memory freed later from any thread returns to that arena.
int mem_tune_load_enter();
void mem_tune_load_leave(int token);
// The heap arena of the calling thread (-1 on another allocator).
int mem_tune_thread_arena();
// The arena mem_tune_load_enter binds (made on first use); -1 on another allocator.
int mem_tune_load_arena();
// Fresh heap costs a page fault and a zeroed page per page on the thread that first
// writes it, one after another (on a virtual machine several times what a write costs).
// This takes one block of `bytes` for `arena` (at most a quarter of the machine's
// memory), writes every page of it on the process's cores at once and frees it: the
// arena's next allocations, from any thread bound to it, are cut from these pages (the
// allocator hands large freed blocks back at once unless the arena keeps its freed
// pages: the load arena, or one under mem_tune_arena_hold). Returns the bytes prepared
// (0 on another allocator or for an arena < 0).
size_t mem_tune_arena_prefault(int arena, size_t bytes);
// What `arena` frees is kept for the next `ms` milliseconds instead of handed back (the
// allocator hands large freed blocks back at once, whatever its decay time), then the
// arena's own decay time returns and hands back what is still unused. A second hold of
// the same arena lengthens the first. 0, or -1 on another allocator, for another arena
// while one is held, or when the hold cannot start.
int mem_tune_arena_hold(int arena, int ms);
