// Data-parallel loops: every index runs exactly once, small ranges stay on the caller.
#include "core/parfor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <sched.h>

TEST(ParFor, EveryIndexRunsOnce)
{
    // Both ends of a range are inclusive, so 0 to 9 is ten indices and -3 to 40 is 44.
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
        // One counter per index, atomic because slices may run on different threads. Subtracting
        // the first index maps a negative start to slot 0.
        std::vector<std::atomic<int>> hits(size_t(r.last - r.first + 1));
        par_for(r.first, r.last, r.min_slice, [&](int b, int e) {
            for (int i = b; i <= e; ++i) hits[size_t(i - r.first)]++;
        });
        int wrong = 0;
        // Counts missed and repeated indices alike.
        for (auto& h : hits) wrong += h.load() != 1;
        EXPECT_EQ(wrong, 0) << r.what;
    }
}

TEST(ParFor, SmallAndEmptyRangesStayOnTheCaller)
{
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    // Ten indices cannot fill two slices of at least 8, so one thread does the work and the call
    // returns 1.
    EXPECT_EQ(par_for(1, 10, 8, [&](int, int) { elsewhere |= std::this_thread::get_id() != caller; }), 1);
    EXPECT_FALSE(elsewhere);
    int calls = 0;
    // A last index below the first means an empty range: no thread is used and the body is not
    // called.
    EXPECT_EQ(par_for(1, 0, 1, [&](int, int) { ++calls; }), 0);
    EXPECT_EQ(calls, 0);
}

// The pool serves one loop at a time: a loop inside a loop's body, and loops started from
// several threads at once, still run every index exactly once and all return.
TEST(ParFor, LoopsInsideAndBesideEachOtherRunEveryIndexOnce)
{
    constexpr int kOuter = 64, kInner = 4096;
    std::vector<std::atomic<int>> hits(size_t(kOuter) * kInner);
    par_for(0, kOuter - 1, 1, [&](int b, int e) {
        for (int o = b; o <= e; ++o)
            par_for(0, kInner - 1, 256, [&](int ib, int ie) {
                for (int i = ib; i <= ie; ++i) hits[size_t(o) * kInner + size_t(i)]++;
            });
    });
    int wrong = 0;
    for (auto& h : hits) wrong += h.load() != 1;
    EXPECT_EQ(wrong, 0) << "nested";

    constexpr int kCallers = 4, kCount = 200000;
    std::vector<std::vector<std::atomic<int>>> each(kCallers);
    // Atomics cannot be copied, so each vector is built at full size and moved in whole.
    for (auto& v : each) v = std::vector<std::atomic<int>>(kCount);
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c)
        callers.emplace_back([&, c] {
            // Eight rounds over the same counters mean each must end at exactly 8.
            for (int round = 0; round < 8; ++round)
                par_for(0, kCount - 1, 64, [&](int b, int e) {
                    for (int i = b; i <= e; ++i) each[size_t(c)][size_t(i)]++;
                });
        });
    for (std::thread& t : callers) t.join();
    for (int c = 0; c < kCallers; ++c) {
        int off = 0;
        for (auto& h : each[size_t(c)]) off += h.load() != 8;
        EXPECT_EQ(off, 0) << "caller " << c;
    }
}

// A process started on fewer cores (taskset) splits its loops over those, not over the
// machine's count.
TEST(ParFor, ThreadsFollowTheCoresTheProcessMayUse)
{
    cpu_set_t all, two;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 3) GTEST_SKIP() << "fewer than three cores to choose from";
    EXPECT_EQ(par_for_cores(), CPU_COUNT(&all));
    CPU_ZERO(&two);
    // Picks the first two cores from the allowed set, as core numbers need not start at 0 or be
    // adjacent.
    for (int c = 0, taken = 0; c < CPU_SETSIZE && taken < 2; ++c)
        if (CPU_ISSET(c, &all)) CPU_SET(c, &two), ++taken;
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    // Results are kept in locals until the full core set is restored, so a failed check cannot
    // leave later tests on two cores.
    const int cores = par_for_cores();
    std::atomic<int> sum{0};
    // Both slice ends are inclusive, hence the + 1; the slice lengths must add up to all 100000
    // indices.
    const int threads = par_for(0, 99999, 16, [&](int b, int e) { sum += e - b + 1; });
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(cores, 2);
    EXPECT_EQ(threads, 2);
    EXPECT_EQ(sum.load(), 100000);
}
