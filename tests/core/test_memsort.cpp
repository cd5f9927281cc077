/*
 * Checks helpers that sort, rotate, reverse, partition, search and resize raw memory, using small
 * hand-worked arrays and, for the merge sort, std::stable_sort as the reference. Callbacks get
 * elements as void pointers, and the context pointer carries the swap counter into the sort. The
 * allocation tests make the heap refuse requests, then check both the return code and what the
 * caller's pointer and data look like afterwards.
 */
#include "core/memblock.h"
#include "core/memcompare.h"
#include "core/memheap.h"
#include "core/memsort.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// The tag holds the element's starting index, so two items with equal keys can still be told apart
// after a sort.
struct Item {
    int key;
    int tag;
};

// Leaves the tag out of the comparison, so items with equal keys compare as 0 and only a stable
// sort keeps their tags in rising order.
int by_key(void*, const void* x, const void* y)
{
    return math_compare_int(&static_cast<const Item*>(x)->key, &static_cast<const Item*>(y)->key);
}

// The context must point to an int: the sort passes on its last argument, here the address of the
// swap counter. by_key receives the same pointer and ignores it.
void swap_counted(void* ctx, void* x, void* y, uint64_t size)
{
    ++*static_cast<int*>(ctx);
    mem_swap(x, y, size);
}

// Gives -1, 0 or 1 as the group of the element; -2 gives 0 - 1 = -1.
int sign_of(void*, const void* e)
{
    const int v = *static_cast<const int*>(e);
    return (v > 0) - (v < 0);
}

std::vector<int> ints(const int* p, int n) { return std::vector<int>(p, p + n); }

} // namespace

TEST(MemSort, MergeSortIsStableForEveryLengthAndShape)
{
    // Keys 1 and 2 both occur twice. The 1s must come out with tags 1 then 3, and the 2s with tags
    // 0 then 2.
    Item fixed[] = {{2, 0}, {1, 1}, {2, 2}, {1, 3}};
    mem_merge_sort(fixed, 4, sizeof(Item), by_key, nullptr, nullptr);
    const Item want[] = {{1, 1}, {1, 3}, {2, 0}, {2, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fixed[i].key, want[i].key);
        EXPECT_EQ(fixed[i].tag, want[i].tag);
    }
    std::mt19937 rng(7);
    // Covers the empty array, a single element, and both odd and even lengths. Only five different
    // keys are drawn, so longer arrays are full of ties.
    for (int n = 0; n <= 70; ++n) {
        std::vector<Item> v(n);
        for (int i = 0; i < n; ++i) v[i] = {static_cast<int>(rng() % 5), i};
        std::vector<Item> want = v;
        std::stable_sort(want.begin(), want.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
        int swaps = 0;
        mem_merge_sort(v.data(), n, sizeof(Item), by_key, swap_counted, &swaps);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(v[i].key, want[i].key) << "n=" << n;
            ASSERT_EQ(v[i].tag, want[i].tag) << "n=" << n;
        }
        if (n == 70) {
            EXPECT_GT(swaps, 0);  // the caller's swap does the moving
        }
    }
}

TEST(MemSort, BlockMoves)
{
    char s[] = "abcde";
    // A shift larger than the length wraps: 7 mod 5 = 2 places to the left, so "ab" moves to the
    // end.
    mem_rotate(s, 5, 1, 7);
    EXPECT_STREQ(s, "cdeab");
    // A negative shift goes right and undoes the step before.
    mem_rotate(s, 5, 1, -2);
    EXPECT_STREQ(s, "abcde");
    mem_rotate(s, 5, 1, 5);
    EXPECT_STREQ(s, "abcde");
    mem_reverse(s, 5, 1);
    EXPECT_STREQ(s, "edcba");

    // Unaligned odd sizes go byte by byte; aligned ones in wide steps: same result.
    char buf[16] = "0123456789abcde";
    // Exchanges "12345" at offset 1 with "89abc" at offset 8. The ranges do not overlap, and "67"
    // between them must stay.
    mem_swap(buf + 1, buf + 8, 5);
    EXPECT_STREQ(buf, "089abc6712345de");

    int a1[] = {0, 1, 2, 3, 4};
    // The suffix 1 marks arrays whose first used entry is index 1: the count 4 covers a1[1] to
    // a1[4], and a1[0] keeps its 0.
    mem_reverse_ints1(4, a1);
    EXPECT_EQ(ints(a1, 5), (std::vector<int>{0, 4, 3, 2, 1}));

    int a2[] = {0, 5, 6, -1, 7};
    int par[] = {0, 50, 60, 70, 80};
    // The negative entry at index 3 ends the part that turns, so only 5, 6 become 6, 5. The
    // parallel array makes the same move, 50, 60 to 60, 50, and its later entries stay.
    mem_rotate_ints1(4, 2, a2, par);
    EXPECT_EQ(ints(a2, 5), (std::vector<int>{0, 6, 5, -1, 7}));
    EXPECT_EQ(ints(par, 5), (std::vector<int>{0, 60, 50, 70, 80}));
    mem_rotate_ints1(4, 9, a2, par);  // past the cut length + 1: nothing
    EXPECT_EQ(ints(a2, 5), (std::vector<int>{0, 6, 5, -1, 7}));
    int a3[] = {0, 1, 2, 3};
    // The second argument is the index that becomes the first entry: starting at 3 turns 1, 2, 3
    // into 3, 1, 2.
    mem_rotate_ints1_plain(3, 3, a3);
    EXPECT_EQ(ints(a3, 4), (std::vector<int>{0, 3, 1, 2}));

    // Point i starts at index 3 * i + 1, so the three points lie at 4, 7 and 10, and the first
    // four doubles are not part of any point.
    double pts[4 + 9] = {-1, -1, -1, -1, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    mem_rotate_points1(3, 3, pts);
    EXPECT_EQ(pts[4], 3);
    EXPECT_EQ(pts[7], 1);
    EXPECT_EQ(pts[10], 2);
    EXPECT_EQ(pts[3], -1);
    // Starting at point 1 is already the present order, so nothing moves.
    mem_rotate_points1(3, 1, pts);
    EXPECT_EQ(pts[4], 3);
    mem_reverse_points1(3, pts);
    EXPECT_EQ(pts[4], 2);
    EXPECT_EQ(pts[12], 3);
}

TEST(MemSort, PartitionSearchUniqueTable)
{
    int v[] = {3, -1, 0, 2, -2, 0};
    int scratch[6];
    // Negatives come first, then zeros, then positives, and each group keeps its input order: -1
    // before -2, 3 before 2.
    EXPECT_EQ(mem_partition3(v, scratch, 6, sizeof(int), sign_of, nullptr), 2);
    EXPECT_EQ(ints(v, 6), (std::vector<int>{-1, -2, 0, 0, 3, 2}));

    const int sorted[] = {1, 3, 5, 5, 7};
    const int k5 = 5, k4 = 4, k0 = 0, k9 = 9;
    // With duplicates the lower bound is the first of them, index 2. A key above all elements
    // gives the one-past-the-end position, which must not be read.
    EXPECT_EQ(mem_lower_bound(&k5, sorted, 5, sizeof(int), math_compare_int), &sorted[2]);
    EXPECT_EQ(mem_lower_bound(&k0, sorted, 5, sizeof(int), math_compare_int), &sorted[0]);
    EXPECT_EQ(mem_lower_bound(&k9, sorted, 5, sizeof(int), math_compare_int), &sorted[5]);
    EXPECT_EQ(mem_bsearch_exact(&k5, sorted, 5, sizeof(int), math_compare_int), &sorted[2]);
    // The exact search returns null for a missing key, whether it falls between two elements or
    // past the end.
    EXPECT_EQ(mem_bsearch_exact(&k4, sorted, 5, sizeof(int), math_compare_int), nullptr);
    EXPECT_EQ(mem_bsearch_exact(&k9, sorted, 5, sizeof(int), math_compare_int), nullptr);
    EXPECT_EQ(mem_bsearch_exact_ctx(&k5, sorted, 0, sizeof(int), list_row_cmp_int_asc, nullptr), nullptr);

    int dup[] = {1, 1, 2, 2, 2, 3};
    // Only neighbours are compared, so equal values have to be adjacent. Entries past the returned
    // count are not checked.
    EXPECT_EQ(mem_unique(dup, 6, sizeof(int), math_compare_int), 3);
    EXPECT_EQ(ints(dup, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(mem_unique(dup, 0, sizeof(int), math_compare_int), 0);

    int un[] = {4, 1, 4, 2, 1};
    // The input is unsorted here; the first occurrence of each value stays, in its original order.
    EXPECT_EQ(mem_unique_stable(un, 5, sizeof(int), list_row_cmp_int_asc, nullptr), 3);
    EXPECT_EQ(ints(un, 3), (std::vector<int>{4, 1, 2}));

    // Strict order forbids equal neighbours, so 5, 5 fails, while the first three elements pass.
    EXPECT_EQ(mem_is_sorted_strict(sorted, 5, sizeof(int), math_compare_int), 0);
    EXPECT_EQ(mem_is_sorted_strict(sorted, 3, sizeof(int), math_compare_int), 1);
}

TEST(MemSort, UniqueStableKeepsTheListWithoutScratchMemory)
{
    int un[] = {4, 1, 4, 2, 1, 2, 9};
    // Each run works on a fresh copy because the call rewrites its array. The result must be the
    // same whichever allocation is refused.
    long runs = fail_each_allocation([&](long) {
        int v[7];
        std::memcpy(v, un, sizeof v);
        ASSERT_EQ(mem_unique_stable(v, 7, sizeof(int), list_row_cmp_int_asc, nullptr), 4);
        EXPECT_EQ(ints(v, 4), (std::vector<int>{4, 1, 2, 9}));
    });
    EXPECT_GE(runs, 2);
}

TEST(MemSort, CompareFunctionsAndRowSorts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double ninf = -std::numeric_limits<double>::infinity();
    // NaN sorts below even minus infinity and equals itself, which gives sorting a consistent
    // order that the built-in < does not.
    EXPECT_EQ(math_compare_double(&nan, &ninf), -1);
    EXPECT_EQ(math_compare_double(&ninf, &nan), 1);
    EXPECT_EQ(math_compare_double(&nan, &nan), 0);
    const int m = std::numeric_limits<int>::min(), p = std::numeric_limits<int>::max(), one = -1;
    // The magnitude of the smallest int is 2147483648, one more than the largest int, so it cannot
    // be formed by negating within int.
    EXPECT_EQ(math_compare_abs_int(&m, &p), 1);
    EXPECT_EQ(math_compare_abs_int(&one, &one), 0);
    const unsigned big = 0x80000000u, small = 1;
    // The same bits are 2147483648 as unsigned but the smallest value as int, so the two
    // comparators must disagree.
    EXPECT_EQ(math_compare_uint(&big, &small), 1);
    EXPECT_EQ(math_compare_int(&big, &small), -1);

    double rows[] = {1, 5, 2, nan, 3, -1, 4, 7};
    // Columns count from 1, so column 3 of 2 is refused and the rows stay as they were.
    EXPECT_EQ(list_sort_double_rows(rows, 4, 2, 3, 0), -1);
    EXPECT_EQ(rows[1], 5);
    ASSERT_EQ(list_sort_double_rows(rows, 4, 2, 2, 1), 0);
    EXPECT_EQ(rows[0], 2);  // NaN first also when descending
    EXPECT_EQ(rows[2], 4);
    EXPECT_EQ(rows[4], 1);
    EXPECT_EQ(rows[6], 3);
    ASSERT_EQ(list_sort_double_rows(rows, 4, 2, 2, 0), 0);
    EXPECT_EQ(rows[0], 2);
    EXPECT_EQ(rows[2], 3);
    EXPECT_EQ(rows[6], 4);

    int irows[] = {3, 30, 1, 10, 2, 20};
    ASSERT_EQ(list_sort_int_rows(irows, 3, 2, 1, 0), 0);
    EXPECT_EQ(ints(irows, 6), (std::vector<int>{1, 10, 2, 20, 3, 30}));
    ASSERT_EQ(list_sort_int_rows(irows, 3, 2, 2, 1), 0);
    EXPECT_EQ(ints(irows, 6), (std::vector<int>{3, 30, 2, 20, 1, 10}));
    // With zero columns even column 1 is out of range.
    EXPECT_EQ(list_sort_int_rows(irows, 3, 0, 1, 0), -1);
    unsigned urows[] = {0x80000000u, 1u, 5u};
    ASSERT_EQ(list_sort_uint_rows(urows, 3, 1, 1, 0), 0);
    EXPECT_EQ(urows[0], 1u);
    EXPECT_EQ(urows[2], 0x80000000u);
}

TEST(MemSort, ResizeZeroed)
{
    EXPECT_EQ(mem_resize_zeroed(nullptr, 1, 1), -8003);
    void* b = nullptr;
    ASSERT_EQ(mem_resize_zeroed(&b, 4, 1), 0);
    std::memset(b, 0xab, 4);
    ASSERT_EQ(mem_resize_zeroed(&b, 12, 1), 0);
    for (int i = 4; i < 12; ++i) EXPECT_EQ(static_cast<unsigned char*>(b)[i], 0) << i;
    EXPECT_EQ(static_cast<unsigned char*>(b)[3], 0xab);
    // The byte count, count times element size, does not fit in 64 bits, so the request is refused
    // before any size is used.
    EXPECT_EQ(mem_resize_zeroed(&b, UINT64_MAX / 2, 4), -8002);
    {
        FailAlloc f(1);
        // A failed growth leaves the old block and its contents with the caller.
        EXPECT_EQ(mem_resize_zeroed(&b, 4096, 1), -8001);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(static_cast<unsigned char*>(b)[0], 0xab);
    }
    {
        // A shrink that the heap refuses still succeeds, and the tail reads 0.
        FailAlloc f(1);
        EXPECT_EQ(mem_resize_zeroed(&b, 2, 1), 0);
        EXPECT_EQ(static_cast<unsigned char*>(b)[1], 0xab);
        EXPECT_EQ(static_cast<unsigned char*>(b)[2], 0);
        EXPECT_EQ(static_cast<unsigned char*>(b)[3], 0);
    }
    // Resizing to zero elements releases the block and sets the caller's pointer to null.
    EXPECT_EQ(mem_resize_zeroed(&b, 0, 4), 0);
    EXPECT_EQ(b, nullptr);

    void* z = nullptr;
    ASSERT_EQ(mem_calloc(&z, 3, 8), 0);
    EXPECT_EQ(static_cast<uint64_t*>(z)[2], 0u);
    mem_heap_free(z);
    FailAlloc f(1);
    // z still holds the address freed above, so finding null afterwards shows that the failing
    // call itself wrote it.
    EXPECT_EQ(mem_calloc(&z, 3, 8), -8001);
    EXPECT_EQ(z, nullptr);
}
