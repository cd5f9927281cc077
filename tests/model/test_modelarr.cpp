#include "model/modelarr.h"

#include "core/memheap.h"
#include "model/model.h"
#include "model/modelframe.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

namespace {

struct Arr {
    int32_t last = 0;
    int32_t* items = nullptr;
    ~Arr() { mem_heap_free(items); }
    int resize(int n) { return model_array_resize(items, last, n, model_array_resize_i32); }
    int slots() const { return items ? last + 1 : 0; }
};

} // namespace

TEST(ModelArray, GrowsFromEmptyByDoublingAndFreesAtZero)
{
    struct Case {
        int n;
        int32_t last;
    } cases[] = {{1, 31}, {31, 31}, {32, 63}, {40, 63}, {64, 127}};
    for (const Case& c : cases) {
        Arr a;
        ASSERT_EQ(a.resize(c.n), 0);
        EXPECT_EQ(a.last, c.last) << "n=" << c.n;
        for (int i = 0; i <= a.last; ++i) ASSERT_EQ(a.items[i], 0);
    }
    Arr a;
    ASSERT_EQ(a.resize(40), 0);
    EXPECT_EQ(a.resize(0), 0);
    EXPECT_EQ(a.items, nullptr);
    EXPECT_EQ(a.last, 0);
}

TEST(ModelArray, ShrinksOnlyLargeMostlyEmptyArraysAndKeepsContents)
{
    struct Case {
        int from_n;  // grows to this many entries first
        int to_n;
        int slots;
    } cases[] = {{255, 10, 32}, {255, 20, 64}, {255, 63, 128}, {255, 64, 256}, {62, 1, 32}};
    for (const Case& c : cases) {
        Arr a;
        ASSERT_EQ(a.resize(c.from_n), 0);
        for (int i = 1; i <= c.to_n; ++i) a.items[i] = i;
        ASSERT_EQ(a.resize(c.to_n), 0);
        EXPECT_EQ(a.slots(), c.slots) << c.from_n << " -> " << c.to_n;
        for (int i = 1; i <= c.to_n; ++i) ASSERT_EQ(a.items[i], i);
    }
}

TEST(ModelArray, An63SlotArrayNeverShrinks)
{
    Arr a;
    a.items = static_cast<int32_t*>(mem_heap_calloc(63, 4));
    a.last = 62;
    ASSERT_EQ(a.resize(1), 0);
    EXPECT_EQ(a.last, 62);
}

TEST(ModelArray, NewSlotsAreZeroAfterGrowth)
{
    Arr a;
    ASSERT_EQ(a.resize(10), 0);
    for (int i = 0; i <= a.last; ++i) a.items[i] = -1;
    ASSERT_EQ(a.resize(100), 0);
    EXPECT_EQ(a.last, 127);
    EXPECT_EQ(a.items[31], -1);
    for (int i = 32; i <= a.last; ++i) ASSERT_EQ(a.items[i], 0) << i;
}

TEST(ModelArray, LimitsDifferBetweenOneAndZeroBasedMembers)
{
    FailAlloc f;
    f.set_max_request(1 << 20);
    Arr a;
    ASSERT_EQ(a.resize(5), 0);
    EXPECT_EQ(a.resize(0x7fffffff), -8002);
    EXPECT_EQ(a.last, 31);
    EXPECT_EQ(a.resize(-1), -8002);

    // A 0-based member takes the full count: the request reaches the heap, which refuses it.
    void* items = nullptr;
    int32_t slots = 0;
    long before = f.allocations();
    EXPECT_EQ(model_array_resize_rec24(&items, &slots, 0x7fffffff), -8001);
    EXPECT_GT(f.allocations(), before);
    EXPECT_EQ(items, nullptr);
    EXPECT_EQ(slots, 0);
}

TEST(ModelArray, ZeroBasedMembersStoreTheSlotCount)
{
    void* items = nullptr;
    int32_t slots = 0;
    ASSERT_EQ(model_array_resize_rec24(&items, &slots, 33), 0);
    EXPECT_EQ(slots, 64);
    ASSERT_EQ(model_array_resize_rec24(&items, &slots, 0), 0);
    EXPECT_EQ(items, nullptr);
}

TEST(ModelArray, FallsBackToTheExactSizeWhenTheDoubledBlockIsRefused)
{
    Arr a;
    ASSERT_EQ(a.resize(40), 0);  // 64 slots
    {
        FailAlloc f(1);
        ASSERT_EQ(a.resize(70), 0);
        EXPECT_EQ(f.failures(), 1);
    }
    EXPECT_EQ(a.slots(), 71);
    {
        FailAlloc f(1, true);
        EXPECT_EQ(a.resize(500), -8001);
    }
    EXPECT_EQ(a.slots(), 71);
}

TEST(ModelArray, AFailedShrinkKeepsTheOldBlock)
{
    Arr a;
    ASSERT_EQ(a.resize(255), 0);
    a.items[5] = 7;
    FailAlloc f(1);
    EXPECT_EQ(a.resize(5), 0);
    EXPECT_EQ(a.slots(), 256);
    EXPECT_EQ(a.items[5], 7);
}

TEST(ModelArray, SizeTableOnlyGrows)
{
    void* items = nullptr;
    int32_t last = 0;
    ASSERT_EQ(model_part_size_table_reserve(&items, &last, 40), 0);
    EXPECT_EQ(last, 63);
    ASSERT_EQ(model_part_size_table_reserve(&items, &last, 2), 0);
    EXPECT_EQ(last, 63);
    ASSERT_EQ(model_part_size_table_reserve(&items, &last, 0), 0);
    EXPECT_NE(items, nullptr);
    model_array_resize_rec104(&items, &last, 0);
}

// The stored local systems follow the same rule: grown zero-filled, kept when shrunk,
// freed at 0.
TEST(ModelArray, LocalSystemsFollowTheRule)
{
    ProjectModel m{};
    LocalFrameRegion& r = m.local;
    ASSERT_EQ(model_loccoo_table_reserve(&m, 1), 0);
    EXPECT_EQ(r.last, 31);
    r.systems[31].value = 7;
    r.systems[3].frame[20] = 2.5;
    ASSERT_EQ(model_loccoo_table_reserve(&m, 40), 0);
    EXPECT_EQ(r.last, 63);
    EXPECT_EQ(r.systems[31].value, 7);
    EXPECT_EQ(r.systems[3].frame[20], 2.5);
    EXPECT_EQ(r.systems[32].value, 0);
    EXPECT_EQ(r.systems[63].frame[20], 0.0);
    ASSERT_EQ(model_loccoo_table_reserve(&m, 200), 0);
    ASSERT_EQ(model_loccoo_table_reserve(&m, 10), 0);
    EXPECT_EQ(r.last, 31);
    EXPECT_EQ(r.systems[3].frame[20], 2.5);
    ASSERT_EQ(model_loccoo_table_reserve(&m, 0), 0);
    EXPECT_EQ(r.systems, nullptr);
    EXPECT_EQ(r.last, 0);
    EXPECT_EQ(model_loccoo_table_reserve(&m, 0x7fffffff), -8001);
    model_free_all(&m);
}
