/*
 * Sorts, merges, partitions, searches and thins out arrays whose elements are known only by size
 * and compare function. Row tables and the index array of mem_unique_stable go to qsort_r through
 * thunks that unpack a context struct. The merge sorts instead reach elements by position through
 * IndexOps, with ArrayOps turning positions into addresses for plain arrays, and sym_merge does
 * the merging by swaps alone. Both searches rest on mem_lower_bound_ctx and need data already
 * ordered by the same comparison. The context structs live on the caller's stack, valid just for
 * the duration of the call.
 */
#include "core/memsort.h"

#include "core/memcompare.h"
#include "core/memheap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// i counts elements, not bytes; i equal to the element count gives the end address, which may be
// compared but not read.
char* elem(void* p, int64_t i, uint64_t size) { return static_cast<char*>(p) + i * size; }
const char* elem(const void* p, int64_t i, uint64_t size) { return static_cast<const char*>(p) + i * size; }

struct RowSort {
    MemCompareCtxFn compare;
    void* ctx;
};

// glibc's qsort_r passes its context last.
int row_thunk(const void* x, const void* y, void* arg)
{
    const auto* s = static_cast<const RowSort*>(arg);
    return s->compare(s->ctx, x, y);
}

template <class T>
int sort_rows(T* rows, int row_count, int row_length, int column, MemCompareCtxFn compare, bool skip_single)
{
    if (row_length <= 0 || column <= 0 || column > row_length) return -1;
    if (skip_single && static_cast<int64_t>(row_count) * row_length == 1) return 0;
    if (row_count <= 1) return 0;
    // The 1-based column becomes a byte offset for the row compares: column 3 of int32_t rows
    // gives (3 - 1) * 4 = 8.
    RowSort s = {compare, reinterpret_cast<void*>(static_cast<uintptr_t>(column - 1) * sizeof(T))};
    // A whole row is one element to qsort_r, so the other columns travel with their key.
    qsort_r(rows, static_cast<size_t>(row_count), static_cast<size_t>(row_length) * sizeof(T), row_thunk, &s);
    return 0;
}

struct IndexSort {
    const char* base;
    uint64_t size;
    MemCompareCtxFn compare;
    void* ctx;
};

// Sorts indices by the elements they refer to. Equal elements fall back on the index itself, so
// each group of equals starts with its earliest occurrence, which mem_unique_stable relies on.
int index_thunk(const void* x, const void* y, void* arg)
{
    const auto* s = static_cast<const IndexSort*>(arg);
    const uint64_t i = *static_cast<const uint64_t*>(x), j = *static_cast<const uint64_t*>(y);
    const int c = s->compare(s->ctx, s->base + i * s->size, s->base + j * s->size);
    if (c != 0) return c;
    return i < j ? -1 : (i > j ? 1 : 0);
}

int u64_thunk(const void* x, const void* y, void*) { return math_compare_u64(x, y); }

// Without scratch memory: compare each element with the kept ones (quadratic, but sound).
int64_t unique_stable_in_place(char* p, int64_t n, uint64_t size, MemCompareCtxFn compare, void* ctx)
{
    int64_t kept = 0;
    for (int64_t i = 0; i < n; ++i) {
        bool seen = false;
        // The compare functions see only kept elements and the current one; kept never exceeds i,
        // so element i is still unchanged when it is read.
        for (int64_t j = 0; j < kept && !seen; ++j) seen = compare(ctx, p + j * size, p + i * size) == 0;
        if (seen) continue;
        if (kept != i) std::memcpy(p + kept * size, p + i * size, size);
        ++kept;
    }
    return kept;
}

} // namespace

namespace {

struct IndexOps {
    MemIndexCompareFn compare;
    MemIndexSwapFn swap;
    void* ctx;
};

void reverse_range(const IndexOps& o, int64_t lo, int64_t hi)
{
    // hi comes in exclusive and is lowered first, so an empty or one-element range swaps nothing.
    for (--hi; lo < hi; ++lo, --hi) o.swap(o.ctx, lo, hi);
}

// Symmetric merge by rotations (Kim and Kutzner) of the runs [q, q + a) and [q + a, q + a + b).
void sym_merge(const IndexOps& o, int64_t q, int64_t a, int64_t b)
{
    // Each round settles which elements belong in the first mid places, then splits the task in
    // two there. For 3 4 | 1 2, a = b = 2 and mid = 2; the search ends with s = 0 and end = 4, and
    // rotating gives 1 2 3 4.
    while (a > 0 && b > 0) {
        const int64_t mid = (a + b) / 2;
        int64_t lo, hi;
        // The limits keep s within 0 .. a and the share of the second run, mid - s, within 0 .. b.
        if (b < a) {
            lo = mid - b;
            hi = mid;
        } else {
            lo = 0;
            hi = a;
        }
        const int64_t last = a + mid - 1;
        while (lo < hi) {
            const int64_t c = (lo + hi) / 2;
            // Position c of the first run is tested against its mirror image last - c in the
            // second. Equality counts as staying left, which keeps the merge stable.
            if (o.compare(o.ctx, q + c, q + last - c) <= 0) lo = c + 1;
            else hi = c;
        }
        const int64_t s = lo, end = a + mid - s;
        if (s < a && a < end) {
            // Rotate [s, end) left by a - s places.
            reverse_range(o, q + s, q + a);
            // Reversing both parts and then the whole swaps the parts while keeping the order
            // inside each: 3 4 | 1 2 turns into 4 3 | 2 1 and then 1 2 3 4.
            reverse_range(o, q + a, q + end);
            reverse_range(o, q + s, q + end);
        }
        // The left half recurses and the right half goes on in the loop; as mid is half the total,
        // the recursion depth stays logarithmic.
        sym_merge(o, q, s, mid - s);
        const int64_t total = a + b;
        q += mid;
        a = end - mid;
        b = total - end;
    }
}

void merge_sort(const IndexOps& o, int64_t first, int64_t n)
{
    for (int64_t d = 1; d < n; d *= 2) {
        // A tail without a partner run waits for a later pass. With n = 5, element 4 is left alone
        // at d = 1 and d = 2 and is merged as a run of one at d = 4.
        for (int64_t f = 0; f + d < n; f += 2 * d) sym_merge(o, first + f, d, std::min(d, n - f - d));
    }
}

struct ArrayOps {
    char* p;
    uint64_t size;
    MemCompareCtxFn compare;
    MemSwapFn swap;
    void* ctx;
};

int array_compare(void* c, int64_t i, int64_t j)
{
    auto* a = static_cast<ArrayOps*>(c);
    return a->compare(a->ctx, a->p + i * a->size, a->p + j * a->size);
}

void array_swap(void* c, int64_t i, int64_t j)
{
    auto* a = static_cast<ArrayOps*>(c);
    if (a->swap) a->swap(a->ctx, a->p + i * a->size, a->p + j * a->size, a->size);
    else mem_swap(a->p + i * a->size, a->p + j * a->size, a->size);
}

} // namespace

void mem_merge_sort_index(int64_t first, int64_t n, MemIndexCompareFn compare, MemIndexSwapFn swap, void* ctx)
{
    if (n <= 1) return;
    merge_sort(IndexOps{compare, swap, ctx}, first, n);
}

void mem_sym_merge(void* p, int64_t a, int64_t b, uint64_t size, MemCompareCtxFn compare, MemSwapFn swap, void* ctx)
{
    ArrayOps arr = {static_cast<char*>(p), size, compare, swap, ctx};
    sym_merge(IndexOps{array_compare, array_swap, &arr}, 0, a, b);
}

void mem_merge_sort(void* p, int64_t n, uint64_t size, MemCompareCtxFn compare, MemSwapFn swap, void* ctx)
{
    if (n <= 1 || size == 0) return;
    ArrayOps arr = {static_cast<char*>(p), size, compare, swap, ctx};
    merge_sort(IndexOps{array_compare, array_swap, &arr}, 0, n);
}

// Negatives fill scratch from the front and positives from the back, so both fit in n elements,
// while zeros close up inside p. For classes + 0 - 0, scratch gets the negative at 0 and the
// positive at 3, and the zeros move to 0 and 1 of p, then to 1 and 2. The two arrays must not
// overlap.
int64_t mem_partition3(void* p, void* scratch, int64_t n, uint64_t size, MemClassifyFn classify, void* ctx)
{
    int64_t neg = 0, zero = 0, pos = 0;
    for (int64_t i = 0; i < n; ++i) {
        char* e = elem(p, i, size);
        const int c = classify(ctx, e);
        if (c < 0) std::memcpy(elem(scratch, neg++, size), e, size);
        else if (c > 0) std::memcpy(elem(scratch, n - 1 - pos++, size), e, size);
        else {
            if (zero != i) std::memcpy(elem(p, zero, size), e, size);
            ++zero;
        }
    }
    // The zeros must move before the negatives are copied back, since they occupy the same front
    // places.
    if (neg > 0 && zero > 0) std::memmove(elem(p, neg, size), p, zero * size);
    if (neg > 0) std::memcpy(p, scratch, neg * size);
    // Positives were stored last to first, so reading scratch backwards restores their order.
    for (int64_t k = 0; k < pos; ++k) std::memcpy(elem(p, neg + zero + k, size), elem(scratch, n - 1 - k, size), size);
    return neg;
}

int list_sort_int_rows(int32_t* rows, int row_count, int row_length, int column, int descending)
{
    return sort_rows(rows, row_count, row_length, column, descending ? list_row_cmp_int_desc : list_row_cmp_int_asc, true);
}

int list_sort_uint_rows(uint32_t* rows, int row_count, int row_length, int column, int descending)
{
    return sort_rows(rows, row_count, row_length, column, descending ? list_row_cmp_uint_desc : list_row_cmp_uint_asc, true);
}

int list_sort_double_rows(double* rows, int row_count, int row_length, int column, int descending)
{
    return sort_rows(rows, row_count, row_length, column,
                     descending ? list_row_cmp_double_desc : list_row_cmp_double_asc, false);
}

void* mem_lower_bound_ctx(const void* key, const void* p, int64_t n, uint64_t size, MemCompareCtxFn compare, void* ctx)
{
    int64_t lo = 0, hi = n < 0 ? 0 : n;
    // Elements before lo order before the key, and those from hi on do not; the loop ends when the
    // two meet. A negative n counts as empty and yields p.
    while (lo != hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (compare(ctx, key, elem(p, mid, size)) > 0) lo = mid + 1;
        else hi = mid;
    }
    return const_cast<char*>(elem(p, lo, size));
}

namespace {
// Carries a compare function without context through the ctx parameter, so both kinds of search
// share one loop.
struct TwoArg {
    MemCompareFn fn;
};
int two_arg(void* ctx, const void* x, const void* y) { return static_cast<TwoArg*>(ctx)->fn(x, y); }
} // namespace

void* mem_lower_bound(const void* key, const void* p, int64_t n, uint64_t size, MemCompareFn compare)
{
    TwoArg c = {compare};
    return mem_lower_bound_ctx(key, p, n, size, two_arg, &c);
}

void* mem_bsearch_exact_ctx(const void* key, const void* p, int64_t n, uint64_t size, MemCompareCtxFn compare, void* ctx)
{
    char* found = static_cast<char*>(mem_lower_bound_ctx(key, p, n, size, compare, ctx));
    // The end address is a valid result of the lower bound but holds no element, so it must be
    // ruled out before the compare below reads it.
    if (n <= 0 || found == elem(p, n, size)) return nullptr;
    return compare(ctx, key, found) == 0 ? found : nullptr;
}

void* mem_bsearch_exact(const void* key, const void* p, int64_t n, uint64_t size, MemCompareFn compare)
{
    TwoArg c = {compare};
    return mem_bsearch_exact_ctx(key, p, n, size, two_arg, &c);
}

int64_t mem_unique(void* p, int64_t n, uint64_t size, MemCompareFn compare)
{
    if (n <= 0) return 0;
    char* base = static_cast<char*>(p);
    int64_t kept = 1;
    // Writes only reach positions below i - 1 (or i - 1 itself, unchanged), so element i - 1
    // still holds its value from before the pass.
    for (int64_t i = 1; i < n; ++i) {
        if (compare(base + i * size, base + (i - 1) * size) == 0) continue;
        // Skipped while nothing has been dropped, as source and target would then be the same
        // memory.
        if (kept != i) std::memcpy(base + kept * size, base + i * size, size);
        ++kept;
    }
    return kept;
}

// Sorts indices instead of elements, keeps the first of each group of equals, then sorts the
// survivors back into array order. For 5 3 5 3 7 the indices sort to 1 3 0 2 4, the survivors are
// 1 0 4, and in order 0 1 4, so the front becomes 5 3 7.
int64_t mem_unique_stable(void* p, int64_t n, uint64_t size, MemCompareCtxFn compare, void* ctx)
{
    if (n <= 0) return 0;
    char* base = static_cast<char*>(p);
    auto* idx = static_cast<uint64_t*>(mem_heap_malloc(static_cast<size_t>(n) * sizeof(uint64_t)));
    if (!idx) return unique_stable_in_place(base, n, size, compare, ctx);
    for (int64_t i = 0; i < n; ++i) idx[i] = static_cast<uint64_t>(i);
    IndexSort s = {base, size, compare, ctx};
    qsort_r(idx, static_cast<size_t>(n), sizeof(uint64_t), index_thunk, &s);
    int64_t kept = 1;
    for (int64_t i = 1; i < n; ++i) {
        // Testing neighbours of the full sorted list is sound because kept never passes i: idx[i -
        // 1] is either untouched or was rewritten with its own value.
        if (compare(ctx, base + idx[i] * size, base + idx[i - 1] * size) != 0) idx[kept++] = idx[i];
    }
    qsort_r(idx, static_cast<size_t>(kept), sizeof(uint64_t), u64_thunk, nullptr);
    for (int64_t k = 0; k < kept; ++k) {
        // The indices ascend without repeats, so idx[k] >= k and a copy never overwrites an
        // element still to be read.
        if (idx[k] != static_cast<uint64_t>(k)) std::memcpy(base + k * size, base + idx[k] * size, size);
    }
    mem_heap_free(idx);
    return kept;
}

int mem_is_sorted_strict(const void* p, int64_t n, uint64_t size, MemCompareFn compare)
{
    for (int64_t i = 1; i < n; ++i) {
        // Equal neighbours fail as well, so success also means no duplicates; zero or one element
        // passes.
        if (compare(elem(p, i - 1, size), elem(p, i, size)) >= 0) return 0;
    }
    return 1;
}
