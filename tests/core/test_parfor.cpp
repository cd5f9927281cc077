// Data-parallel loops: every index runs exactly once, small ranges stay on the caller.
#include "core/parfor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(ParFor, EveryIndexRunsOnce)
{
    struct Row {
        const char* what;
        int first, last, min_slice;
    } rows[] = {
        {"one slice", 0, 9, 100},
        {"many slices", 0, 99999, 16},
        {"offset range", 5000, 15000, 64},
        {"slice of one", -3, 40, 1},
    };
    for (const Row& r : rows) {
        std::vector<std::atomic<int>> hits(size_t(r.last - r.first + 1));
        par_for(r.first, r.last, r.min_slice, [&](int b, int e) {
            for (int i = b; i <= e; ++i) hits[size_t(i - r.first)]++;
        });
        int wrong = 0;
        for (auto& h : hits) wrong += h.load() != 1;
        EXPECT_EQ(wrong, 0) << r.what;
    }
}

TEST(ParFor, SmallAndEmptyRangesStayOnTheCaller)
{
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    EXPECT_EQ(par_for(1, 10, 8, [&](int, int) { elsewhere |= std::this_thread::get_id() != caller; }), 1);
    EXPECT_FALSE(elsewhere);
    int calls = 0;
    EXPECT_EQ(par_for(1, 0, 1, [&](int, int) { ++calls; }), 0);
    EXPECT_EQ(calls, 0);
}
