#include "core/memheap.h"
#include "core/membuf.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

TEST(MemHeap, FailAllocFailsTheChosenAllocationOnly)
{
    FailAlloc f(2);
    void* a = mem_heap_malloc(16);
    void* b = mem_heap_calloc(4, 4);
    void* c = mem_heap_realloc(nullptr, 8);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_NE(c, nullptr);
    EXPECT_EQ(f.allocations(), 3);
    EXPECT_EQ(f.failures(), 1);
    EXPECT_GE(mem_heap_usable_size(a), 16u);
    mem_heap_free(a);
    mem_heap_free(c);
}

TEST(MemHeap, StickyFailureAndRequestCap)
{
    FailAlloc f(1, true);
    EXPECT_EQ(mem_heap_malloc(1), nullptr);
    EXPECT_EQ(mem_heap_malloc(1), nullptr);
    FailAlloc g;
    g.set_max_request(1024);
    EXPECT_EQ(mem_heap_calloc(SIZE_MAX / 2, 4), nullptr);
    void* p = mem_heap_malloc(1024);
    EXPECT_NE(p, nullptr);
    mem_heap_free(p);
}

// Unset scratch is refused, not wrapped, when its byte size overflows.
TEST(MemHeap, UnsetBufferOfNoOrTooManyValuesIsNull)
{
    // 2^61 + 1 doubles would wrap to one double's eight bytes.
    for (int64_t n : {int64_t(0), int64_t(-1), (int64_t(1) << 61) + 1})
        EXPECT_EQ(MemBuffer<double>(n, mem_unset).p, nullptr) << n;
    MemBuffer<double> b(3, mem_unset);
    ASSERT_NE(b.p, nullptr);
    EXPECT_GE(mem_heap_usable_size(b.p), 3 * sizeof(double));
}
