#include "core/memheap.h"
#include "core/membuf.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

namespace {

// A table that counts what reaches it and hands each request to the C heap, or refuses
// every allocation.
struct Calls {
    int malloc_n, calloc_n, realloc_n, free_n;
    size_t last_bytes;
    bool refuse;
} calls;
void* count_malloc(size_t n)
{
    ++calls.malloc_n, calls.last_bytes = n;
    return calls.refuse ? nullptr : std::malloc(n);
}
void* count_calloc(size_t n, size_t size)
{
    ++calls.calloc_n, calls.last_bytes = n * size;
    return calls.refuse ? nullptr : std::calloc(n, size);
}
void* count_realloc(void* p, size_t n)
{
    ++calls.realloc_n, calls.last_bytes = n;
    return calls.refuse ? nullptr : std::realloc(p, n);
}
void count_free(void* p)
{
    ++calls.free_n;
    std::free(p);
}
const MemHeapHooks counting = {count_malloc, count_calloc, count_realloc, count_free};

}  // namespace

// The heap family calls the installed table for every operation with the caller's sizes
// and returns what it returns; installing answers the table it replaced, and null puts
// the C heap back, which the table then no longer sees.
TEST(MemHeap, EveryCallReachesTheInstalledHooksUntilTheyAreReplaced)
{
    calls = Calls{};
    const MemHeapHooks* before = mem_heap_set_hooks(&counting);
    void* a = mem_heap_malloc(24);
    EXPECT_EQ(calls.last_bytes, 24u);
    void* b = mem_heap_calloc(3, 8);
    EXPECT_EQ(calls.last_bytes, 24u);
    a = mem_heap_realloc(a, 40);
    EXPECT_EQ(calls.last_bytes, 40u);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_GE(mem_heap_usable_size(a), 40u);
    EXPECT_EQ(mem_heap_usable_size(nullptr), 0u);
    mem_heap_free(a);
    mem_heap_free(b);
    EXPECT_EQ(calls.malloc_n, 1);
    EXPECT_EQ(calls.calloc_n, 1);
    EXPECT_EQ(calls.realloc_n, 1);
    EXPECT_EQ(calls.free_n, 2);

    calls.refuse = true;
    EXPECT_EQ(mem_heap_malloc(8), nullptr);
    EXPECT_EQ(mem_heap_calloc(1, 8), nullptr);
    EXPECT_EQ(mem_heap_realloc(nullptr, 8), nullptr);

    EXPECT_EQ(mem_heap_set_hooks(nullptr), &counting);
    void* c = mem_heap_malloc(8);
    EXPECT_NE(c, nullptr) << "the C heap again";
    mem_heap_free(c);
    EXPECT_EQ(calls.malloc_n, 2);
    EXPECT_EQ(calls.free_n, 2);
    mem_heap_set_hooks(before);
}

// The test helper's own policy: a sticky failure fails every later allocation, and a
// request cap refuses what is larger.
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
