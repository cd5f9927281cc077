// Process memory tuning through jemalloc's compiled-in settings.
#include "platform/memtune.h"

#include "core/parfor.h"

#include <malloc.h>

#include <pthread.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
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
// Binds the calling thread to `arena`; the arena it was bound to into *previous.
bool thread_arena_swap(unsigned arena, unsigned* previous)
{
    size_t size = sizeof *previous;
    return mallctl("thread.arena", previous, previous ? &size : nullptr, &arena, sizeof arena) == 0;
}

// The keeper's arena and whether it is bound there yet: the loading thread must not
// leave the arena before the keeper is in it, or the allocator empties it at that leave.
struct Keeper {
    std::mutex lock;
    std::condition_variable bound_now;
    unsigned arena = 0;
    bool bound = false;
};

Keeper& keeper_state()
{
    static Keeper* k = new Keeper;  // outlives the exit: its thread never ends
    return *k;
}

void* arena_keeper(void*)
{
    Keeper& k = keeper_state();
    thread_arena_swap(k.arena, nullptr);
    {
        std::lock_guard<std::mutex> guard(k.lock);
        k.bound = true;
    }
    k.bound_now.notify_all();
    for (;;) pause();
    return nullptr;
}

// A detached thread of a small stack that no signal is delivered to.
bool quiet_thread_start(void* (*body)(void*), void* arg)
{
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, 64 * 1024);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attr, body, arg) == 0;
    pthread_attr_destroy(&attr);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return started;
}

// Returns once the keeper is bound to `arena` (a loaded machine may start it late), or
// after two seconds without it.
bool keeper_start(unsigned arena)
{
    Keeper& k = keeper_state();
    k.arena = arena;
    if (!quiet_thread_start(arena_keeper, nullptr)) return false;
    std::unique_lock<std::mutex> guard(k.lock);
    return k.bound_now.wait_for(guard, std::chrono::seconds(2), [&] { return k.bound; });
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
    if (!thread_arena_swap(arena, &previous) || previous > unsigned(INT_MAX)) return -1;
    return int(previous);
}

void mem_tune_load_leave(int token)
{
    if (token < 0 || !mallctl) return;
    thread_arena_swap(unsigned(token), nullptr);
}

int mem_tune_thread_arena()
{
    if (!mallctl) return -1;
    unsigned arena = 0;
    size_t size = sizeof arena;
    if (mallctl("thread.arena", &arena, &size, nullptr, 0) != 0 || arena > unsigned(INT_MAX)) return -1;
    return int(arena);
}

int mem_tune_load_arena()
{
    if (!mallctl) return -1;
    const unsigned arena = load_arena();
    return arena > unsigned(INT_MAX) ? -1 : int(arena);
}

size_t mem_tune_arena_prefault(int arena, size_t bytes)
{
    if (!mallctl || arena < 0 || bytes == 0) return 0;
    constexpr size_t kPage = 4096;
    const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page > 0) bytes = std::min(bytes, size_t(pages) / 4 * size_t(page));
    bytes = std::min(bytes, size_t(INT_MAX) * kPage);  // pages counted in int
    unsigned previous = 0;
    if (!thread_arena_swap(unsigned(arena), &previous)) return 0;
    // One block: the allocator cuts later blocks of any size out of one freed range, but
    // does not join freed neighbours again before they are taken.
    char* block = static_cast<char*>(std::malloc(bytes));
    thread_arena_swap(previous, nullptr);
    if (!block) return 0;
    // A write per page: a read would only map the shared zero page. Slices of a huge page.
    par_for(0, int((bytes + kPage - 1) / kPage) - 1, 512, [block](int begin, int end) {
        volatile char* p = block;
        for (int i = begin; i <= end; ++i) p[size_t(i) * kPage] = 0;
    });
    std::free(block);
    return bytes;
}

namespace {

struct Hold {
    std::mutex lock;
    std::condition_variable wake;  // never signalled: the thread sleeps to the end
    std::chrono::steady_clock::time_point until;
    unsigned arena = 0;
    ssize_t decay = 0;  // the arena's own setting, put back when the hold ends
    bool held = false;
};

Hold& hold_state()
{
    static Hold* h = new Hold;  // outlives the exit: its thread may still be waiting
    return *h;
}

ssize_t dirty_decay(unsigned arena, const ssize_t* set)
{
    char name[64];
    std::snprintf(name, sizeof name, "arena.%u.dirty_decay_ms", arena);
    ssize_t old = 0;
    size_t size = sizeof old;
    if (mallctl(name, &old, &size, const_cast<ssize_t*>(set), set ? sizeof *set : 0) != 0) return -2;
    return old;
}

void* hold_ender(void*)
{
    Hold& h = hold_state();
    std::unique_lock<std::mutex> guard(h.lock);
    while (std::chrono::steady_clock::now() < h.until) h.wake.wait_until(guard, h.until);
    dirty_decay(h.arena, &h.decay);
    h.held = false;
    return nullptr;
}

}  // namespace

int mem_tune_arena_hold(int arena, int ms)
{
    if (!mallctl || arena < 0 || ms <= 0) return -1;
    Hold& h = hold_state();
    std::lock_guard<std::mutex> guard(h.lock);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    if (h.held) {
        if (h.arena != unsigned(arena)) return -1;  // one arena at a time
        h.until = std::max(h.until, until);  // its thread waits on to the later end
        return 0;
    }
    const ssize_t never = -1;
    const ssize_t old = dirty_decay(unsigned(arena), &never);
    if (old < -1) return -1;
    h.arena = unsigned(arena);
    h.decay = old;
    h.until = until;
    h.held = true;
    if (!quiet_thread_start(hold_ender, nullptr)) {
        dirty_decay(h.arena, &h.decay);
        h.held = false;
        return -1;
    }
    return 0;
}
