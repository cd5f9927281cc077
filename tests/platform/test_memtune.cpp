#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "platform/memtune.h"

extern "C" int mallctl(const char* name, void* oldp, size_t* oldlenp, void* newp, size_t newlen)
    __attribute__((weak));

namespace {

// Freed but still mapped pages of a heap arena, as the allocator's statistics count them.
size_t dirty_pages(int arena)
{
    uint64_t epoch = 1;
    size_t size = sizeof epoch;
    mallctl("epoch", &epoch, &size, &epoch, size);
    char name[64];
    std::snprintf(name, sizeof name, "stats.arenas.%d.pdirty", arena);
    size_t pages = 0;
    size = sizeof pages;
    return mallctl(name, &pages, &size, nullptr, 0) == 0 ? pages : 0;
}

// Only where the program runs on jemalloc: the sanitizer builds keep their own heap,
// and there entering and leaving must do nothing at all.
TEST(MemTune, LoadArenaIsEnteredAndLeftPerThread)
{
    const int home = mem_tune_thread_arena();
    const int token = mem_tune_load_enter();
    if (home < 0) {
        EXPECT_EQ(token, -1);
        mem_tune_load_leave(token);
        EXPECT_EQ(mem_tune_thread_arena(), -1);
        GTEST_SKIP() << "the heap has no arenas";
    }
    ASSERT_EQ(token, home);
    const int load = mem_tune_thread_arena();
    EXPECT_NE(load, home);

    // Another thread keeps its own arena, and a nested load returns to the outer one.
    int other = -2;
    std::thread([&] { other = mem_tune_thread_arena(); }).join();
    EXPECT_NE(other, load);
    const int inner = mem_tune_load_enter();
    EXPECT_EQ(inner, load);
    EXPECT_EQ(mem_tune_thread_arena(), load);
    mem_tune_load_leave(inner);
    EXPECT_EQ(mem_tune_thread_arena(), load);

    // Memory taken inside is freed after leaving; the next load gets the same arena.
    void* block = std::malloc(1 << 20);
    ASSERT_NE(block, nullptr);
    mem_tune_load_leave(token);
    EXPECT_EQ(mem_tune_thread_arena(), home);
    std::free(block);
    const int again = mem_tune_load_enter();
    EXPECT_EQ(mem_tune_thread_arena(), load);
    mem_tune_load_leave(again);
    EXPECT_EQ(mem_tune_thread_arena(), home);
    mem_tune_load_leave(-1);
    EXPECT_EQ(mem_tune_thread_arena(), home);
}

// What a load frees stays with the arena for the next load, also once the loading
// thread has left it (the allocator empties an arena that no thread is bound to).
TEST(MemTune, LoadArenaKeepsFreedPagesAfterLeaving)
{
    if (mem_tune_thread_arena() < 0) GTEST_SKIP() << "the heap has no arenas";
    const int token = mem_tune_load_enter();
    const int load = mem_tune_thread_arena();
    constexpr size_t bytes = 8 << 20;
    char* block = static_cast<char*>(std::malloc(bytes));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, bytes);
    std::free(block);
    mem_tune_load_leave(token);
    EXPECT_GE(dirty_pages(load) * 4096, bytes);
}

// An arena of the test's own, with the allocator's default decay time.
int arena_create()
{
    unsigned made = 0;
    size_t size = sizeof made;
    return mallctl("arenas.create", &made, &size, nullptr, 0) == 0 ? int(made) : -1;
}

ssize_t arena_decay(int arena)
{
    char name[64];
    std::snprintf(name, sizeof name, "arena.%d.dirty_decay_ms", arena);
    ssize_t ms = 0;
    size_t size = sizeof ms;
    return mallctl(name, &ms, &size, nullptr, 0) == 0 ? ms : -2;
}

// Page faults of this thread while it takes `bytes` from `arena` and writes every page.
long faults_taking(int arena, size_t bytes)
{
    unsigned wanted = unsigned(arena), previous = 0;
    size_t size = sizeof previous;
    if (mallctl("thread.arena", &previous, &size, &wanted, sizeof wanted) != 0) return -1;
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    char* block = static_cast<char*>(std::malloc(bytes));
    if (block)
        for (size_t at = 0; at < bytes; at += 4096) block[at] = 1;
    getrusage(RUSAGE_THREAD, &after);
    std::free(block);
    mallctl("thread.arena", nullptr, nullptr, &previous, sizeof previous);
    return block ? after.ru_minflt - before.ru_minflt : -1;
}

// Memory prepared for an arena is faulted in already when a thread of the arena takes
// it. A held arena purges nothing, and its own decay time returns when the hold ends.
TEST(MemTune, PrefaultedPagesServeTheArenasNextAllocations)
{
    EXPECT_EQ(mem_tune_arena_prefault(-1, 1 << 20), 0u);
    if (mem_tune_thread_arena() < 0) {
        EXPECT_EQ(mem_tune_arena_prefault(0, 1 << 20), 0u);
        EXPECT_EQ(mem_tune_arena_hold(0, 100), -1);
        GTEST_SKIP() << "the heap has no arenas";
    }
    constexpr size_t bytes = 32 << 20;
    const int fresh = arena_create(), held = arena_create(), other = arena_create();
    ASSERT_GE(fresh, 0);
    ASSERT_GE(held, 0);
    ASSERT_GE(other, 0);
    const ssize_t decay = arena_decay(held);
    ASSERT_GE(decay, 0);

    const long cold = faults_taking(fresh, bytes);
    ASSERT_GE(cold, 8);  // 2 MiB huge pages at the most

    ASSERT_EQ(mem_tune_arena_hold(held, 2000), 0);
    EXPECT_EQ(arena_decay(held), -1);
    EXPECT_EQ(mem_tune_arena_hold(other, 2000), -1);  // one arena at a time
    EXPECT_EQ(mem_tune_arena_prefault(held, bytes + (4 << 20)), bytes + (4 << 20));
    const long warm = faults_taking(held, bytes);
    EXPECT_LE(warm * 4, cold) << "cold " << cold << ", warm " << warm;

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (arena_decay(held) == -1 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(arena_decay(held), decay);
}

}  // namespace
