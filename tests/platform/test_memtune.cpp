#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/memtune.h"

namespace {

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

}  // namespace
