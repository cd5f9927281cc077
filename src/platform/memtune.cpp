// Process memory tuning through jemalloc's compiled-in settings.
#include "platform/memtune.h"

#include <malloc.h>

#include <pthread.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Huge pages for the heap and for the allocator's own records. No separate arena for
// blocks of 8 MiB and more: it hands them back to the system as soon as they are freed,
// and the GL driver takes and frees vertex buffers of that size on every draw, so each
// frame paid for them again in page faults and zeroed huge pages.
// Freed neighbours merge into one large free range (a whole model is one); by default a
// block is not cut from a free range more than 64 times its size and comes from fresh,
// faulting pages instead, so a model loaded after another one took little of the
// memory its predecessor left.
const char* const MEM_TUNE_SETTINGS =
    "thp:always,metadata_thp:always,oversize_threshold:0,lg_extent_max_active_fit:20";

// Read by jemalloc before the first allocation. Executables that link jemalloc take
// this file in by this name (cmake: ormix_use_heap); elsewhere it is an unused string.
extern "C" {
extern const char* const malloc_conf;
const char* const malloc_conf = MEM_TUNE_SETTINGS;
}

// jemalloc's control entry, weak so that programs on another allocator still link.
extern "C" int mallctl(const char* name, void* oldp, size_t* oldlenp, void* newp, size_t newlen)
    __attribute__((weak));

int mem_tune_huge_pages()
{
    if (!mallctl) return 0;
    const char* mode = nullptr;
    size_t size = sizeof mode;
    if (mallctl("opt.thp", &mode, &size, nullptr, 0) != 0 || !mode) return 0;
    return std::strcmp(mode, "always") == 0 ? 1 : 0;
}

void mem_tune_heap_release()
{
    if (!mallctl) {
        malloc_trim(0);
        return;
    }
    // Arena 4096 is MALLCTL_ARENAS_ALL: every arena at once.
    mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0);
}

namespace {

// The allocator empties an arena whenever the last thread bound to it moves to another
// one, which would throw the kept pages away at the end of every load: this thread
// stays in the arena, asleep, with every signal blocked so that none is delivered here.
void* arena_keeper(void* arena)
{
    unsigned index = unsigned(reinterpret_cast<uintptr_t>(arena));
    mallctl("thread.arena", nullptr, nullptr, &index, sizeof index);
    for (;;) pause();
    return nullptr;
}

bool keeper_start(unsigned arena)
{
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, 64 * 1024);
    pthread_t thread;
    const bool started =
        pthread_create(&thread, &attr, arena_keeper, reinterpret_cast<void*>(uintptr_t(arena))) == 0;
    pthread_attr_destroy(&attr);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return started;
}

// Created on first use. Its freed pages are never handed back on their own: a project
// opened after another one reuses the pages of the one it replaced instead of faulting
// in freshly zeroed ones. What it keeps is bounded by the largest load; the heap's
// release hands it back like every other arena.
unsigned load_arena()
{
    static const unsigned index = [] {
        unsigned made = 0;
        size_t size = sizeof made;
        if (mallctl("arenas.create", &made, &size, nullptr, 0) != 0) return UINT_MAX;
        char name[64];
        std::snprintf(name, sizeof name, "arena.%u.dirty_decay_ms", made);
        ssize_t never = -1;
        mallctl(name, nullptr, nullptr, &never, sizeof never);
        keeper_start(made);
        return made;
    }();
    return index;
}

}  // namespace

int mem_tune_load_enter()
{
    if (!mallctl) return -1;
    unsigned arena = load_arena();
    if (arena == UINT_MAX) return -1;
    unsigned previous = 0;
    size_t size = sizeof previous;
    if (mallctl("thread.arena", &previous, &size, &arena, sizeof arena) != 0 || previous > unsigned(INT_MAX)) return -1;
    return int(previous);
}

void mem_tune_load_leave(int token)
{
    if (token < 0 || !mallctl) return;
    unsigned previous = unsigned(token);
    mallctl("thread.arena", nullptr, nullptr, &previous, sizeof previous);
}

int mem_tune_thread_arena()
{
    if (!mallctl) return -1;
    unsigned arena = 0;
    size_t size = sizeof arena;
    if (mallctl("thread.arena", &arena, &size, nullptr, 0) != 0 || arena > unsigned(INT_MAX)) return -1;
    return int(arena);
}
