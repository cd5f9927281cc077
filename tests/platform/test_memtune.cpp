#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

}  // namespace
