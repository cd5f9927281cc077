#include "core/memheap.h"
#include "core/membuf.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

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

namespace {

// A block of bytes, zero but for the marked offsets, which hold 1, 2, 3, ...
unsigned char* marked_block(size_t bytes, const std::vector<size_t>& marks)
{
    auto* b = static_cast<unsigned char*>(mem_heap_calloc(1, bytes));
    for (size_t k = 0; b && k < marks.size(); ++k) b[marks[k]] = static_cast<unsigned char>(k + 1);
    return b;
}

// The first offset where b differs from a block of old_bytes with the marks followed by
// zeros up to bytes; bytes when none does.
size_t first_difference(const unsigned char* b, size_t old_bytes, size_t bytes, const std::vector<size_t>& marks)
{
    std::vector<unsigned char> want(bytes, 0);
    for (size_t k = 0; k < marks.size(); ++k)
        if (marks[k] < old_bytes) want[marks[k]] = static_cast<unsigned char>(k + 1);
    for (size_t i = 0; i < bytes; ++i)
        if (b[i] != want[i]) return i;
    return bytes;
}

}  // namespace

// A grown block keeps its old bytes and reads zero past them, whether it is grown in
// place (small) or moved to fresh pages that take only the old pages holding data
// (large): a mark alone at the end of a page, in the last partial page, or in the last
// byte. The heap first takes back a block of the new size full of other data, so a tail
// left as the heap hands it over would show.
TEST(MemHeap, AGrownBlockKeepsItsBytesAndReadsZeroPastThem)
{
    struct Case {
        const char* what;
        size_t old_bytes, new_bytes;
        std::vector<size_t> marks;
    } cases[] = {
        {"small", 1000, 5000, {0, 999}},
        {"small to large", 100000, 600000, {4095, 4096, 99999}},
        {"large, marks in one inner page and the partial last page", 300000, 900000, {8191, 299999}},
        {"large, no data at all", 400000, 800000, {}},
        {"large from nothing", 0, 500000, {}},
    };
    for (const Case& c : cases) {
        void* other = mem_heap_malloc(c.new_bytes);
        ASSERT_NE(other, nullptr);
        std::memset(other, 0xa5, c.new_bytes);
        mem_heap_free(other);
        unsigned char* old = c.old_bytes ? marked_block(c.old_bytes, c.marks) : nullptr;
        auto* grown = static_cast<unsigned char*>(mem_heap_grow_zeroed(old, c.old_bytes, c.new_bytes));
        ASSERT_NE(grown, nullptr) << c.what;
        EXPECT_GE(mem_heap_usable_size(grown), c.new_bytes) << c.what;
        EXPECT_EQ(first_difference(grown, c.old_bytes, c.new_bytes, c.marks), c.new_bytes) << c.what;
        mem_heap_free(grown);
    }
}

// A refused growth answers null and leaves the old block as it was, on both paths.
TEST(MemHeap, ARefusedGrowthKeepsTheOldBlock)
{
    for (size_t new_bytes : {size_t(4000), size_t(700000)}) {
        const std::vector<size_t> marks = {0, 1999};
        unsigned char* old = marked_block(2000, marks);
        ASSERT_NE(old, nullptr);
        {
            FailAlloc f(1);
            EXPECT_EQ(mem_heap_grow_zeroed(old, 2000, new_bytes), nullptr) << new_bytes;
            EXPECT_EQ(f.failures(), 1) << new_bytes;
        }
        EXPECT_EQ(first_difference(old, 2000, 2000, marks), 2000u) << new_bytes;
        mem_heap_free(old);
    }
}
