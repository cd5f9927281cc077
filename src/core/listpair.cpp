/*
 * Keeps number pairs and triples in parallel arrays that share one index, and builds copies,
 * sorted-set operations and lists of pair lists on them. An append reserves room before it writes,
 * so failed growth leaves the count alone. Copy, union and the list-of-lists functions feed items
 * through list_intpair_append, while list_intpair_from_lists fills whole blocks itself. The sorted
 * functions rely on the caller for input already in the order they compare by. Entry slots past
 * the count of a cleared list of lists may still own arrays, so reuse and freeing must release
 * those too.
 */
#include "core/listpair.h"

#include "core/memheap.h"

#include <cstring>

namespace {

constexpr int kNoMemory = -8001;

} // namespace

namespace {

template <class L, class T>
int pair_append(T first, T second, L* list)
{
    // The index asked for is ten past the one about to be written: an empty list asks for index
    // 11, then fills index 1. A -8002 for too large an index also comes back as -8001.
    if (list_reserve_parallel(&list->last, int64_t(list->count) + 11, &list->first, &list->second) < 0)
        return kNoMemory;
    ++list->count;
    list->first[list->count] = first;
    list->second[list->count] = second;
    return list->count;
}

} // namespace

int list_intpair_append(int32_t first, int32_t second, IntPairList* list) { return pair_append(first, second, list); }

int list_doublepair_append(double first, double second, DoublePairList* list)
{
    return pair_append(first, second, list);
}

int list_inttriple_append(int32_t a, int32_t b, int32_t c, IntTripleList* list)
{
    if (list_reserve_parallel(&list->last, int64_t(list->count) + 11, &list->a, &list->b, &list->c) < 0)
        return kNoMemory;
    // Triples start at index 0, so the old count is the index to write and goes up only
    // afterwards.
    list->a[list->count] = a;
    list->b[list->count] = b;
    list->c[list->count] = c;
    return ++list->count;
}

void list_intpair_free(IntPairList* list)
{
    mem_heap_free(list->first);
    mem_heap_free(list->second);
    *list = IntPairList{};
}

void list_intpair_free(DoublePairList* list)
{
    mem_heap_free(list->first);
    mem_heap_free(list->second);
    *list = DoublePairList{};
}

void list_inttriple_free(IntTripleList* list)
{
    mem_heap_free(list->a);
    mem_heap_free(list->b);
    mem_heap_free(list->c);
    *list = IntTripleList{};
}

int list_intpair_copy(IntPairList* list, const IntPairList* other)
{
    // Without this test a self-copy would set its own source's count to 0 and lose the items.
    if (list == other) return list->count;
    list->count = 0;
    for (int i = 1; i <= other->count; ++i)
        if (list_intpair_append(other->first[i], other->second[i], list) < 0) return kNoMemory;
    return list->count;
}

int list_intpair_append_all(IntPairList* list, const IntPairList* other)
{
    // The count is read once, so appending a list to itself doubles it instead of chasing its own
    // growing end.
    int n = other->count;
    for (int i = 1; i <= n; ++i) list_intpair_append(other->first[i], other->second[i], list);
    return list->count;
}

int list_intpair_from_lists(IntPairList* out, const IntList* firsts, const IntList* seconds)
{
    int n = firsts->count;
    if (n != seconds->count || n <= 0) return -1;
    // Fresh blocks, so that a failure leaves out exactly as it was.
    size_t bytes = (size_t(n) + 2) * sizeof(int32_t);
    int32_t* f = static_cast<int32_t*>(mem_heap_malloc(bytes));
    // The second block is requested only when the first exists, so testing s alone covers both
    // failures.
    int32_t* s = f ? static_cast<int32_t*>(mem_heap_malloc(bytes)) : nullptr;
    if (!s) {
        mem_heap_free(f);
        return kNoMemory;
    }
    // n + 1 elements take in the unused slot 0. For n = 3 the blocks have 5 slots: 0, the items at
    // 1..3 and a zeroed spare at 4, which becomes last.
    std::memcpy(f, firsts->items, (size_t(n) + 1) * sizeof(int32_t));
    std::memcpy(s, seconds->items, (size_t(n) + 1) * sizeof(int32_t));
    f[n + 1] = s[n + 1] = 0;
    mem_heap_free(out->first);
    mem_heap_free(out->second);
    out->first = f;
    out->second = s;
    out->count = n;
    out->last = n + 1;
    return 0;
}

// The key is passed second value first, the reverse of the append order. In (5,1), (-1,1), (2,3),
// looking for second 3 and first 2 tries index 2, sees 1 < 3, and finds the pair at index 3. An
// empty list gives 0.
int list_intpair_contains_sorted(const IntPairList* list, int32_t second, int32_t first)
{
    int lo = 1, hi = list->count;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        int32_t s = list->second[mid];
        if (s < second) {
            lo = mid + 1;
        } else if (s > second) {
            hi = mid - 1;
        } else {
            // First values compare as unsigned, so -1 ranks above 5; a list sorted with signed
            // firsts would be searched wrongly.
            uint32_t f = static_cast<uint32_t>(list->first[mid]), key = static_cast<uint32_t>(first);
            if (f < key) lo = mid + 1;
            else if (f > key) hi = mid - 1;
            else return 1;
        }
    }
    return 0;
}

void list_intpair_subtract_sorted(IntPairList* list, const IntPairList* other, ListPairCompareFn compare)
{
    if (list->count <= 0 || other->count <= 0) return;
    // The write index out never passes the read index p, so compacting in place cannot overwrite
    // an unread pair. With single numbers for pairs, {1,2,2,4} minus {2,3} keeps 1, drops both 2s,
    // steps q past 2 and 3, and keeps 4.
    int p = 1, q = 1, out = 1;
    auto keep = [&](int i) {
        list->first[out] = list->first[i];
        list->second[out] = list->second[i];
        ++out;
    };
    while (p <= list->count) {
        if (q > other->count) {
            while (p <= list->count) keep(p++);
            break;
        }
        int r = compare(list->first[p], list->second[p], other->first[q], other->second[q]);
        // On a match q stays put, so further copies of the same pair in list are dropped as well.
        if (r > 0) ++q;
        else if (r < 0) keep(p++);
        else ++p;
    }
    list->count = out - 1;
}

int list_intpair_union_sorted(IntPairList* out, const IntPairList* a, const IntPairList* b,
                              ListPairCompareFn compare)
{
    auto add = [&](int32_t f, int32_t s) {
        int n = out->count;
        // A pair is added only if it ranks after the last one in out. This removes repeats within
        // and between the inputs, and also skips pairs that do not rank after what out held before
        // the call.
        if (n > 0 && compare(out->first[n], out->second[n], f, s) >= 0) return 0;
        return list_intpair_append(f, s, out) < 0 ? kNoMemory : 0;
    };
    int p = 1, q = 1, r = 0;
    while (r == 0 && p <= a->count) {
        if (q > b->count) {
            while (r == 0 && p <= a->count) r = add(a->first[p], a->second[p]), ++p;
            return r;
        }
        // On a tie the pair from a goes first, and the equal one from b is then skipped by add:
        // {1,3} and {1,2} give 1, 2, 3.
        if (compare(a->first[p], a->second[p], b->first[q], b->second[q]) > 0) {
            r = add(b->first[q], b->second[q]);
            ++q;
        } else {
            r = add(a->first[p], a->second[p]);
            ++p;
        }
    }
    while (r == 0 && q <= b->count) r = add(b->first[q], b->second[q]), ++q;
    return r;
}

namespace {

// A new header at count + 1; what a cleared list left in that slot is released.
IntPairList* pairlists_new_slot(IntPairListList* lists)
{
    if (list_reserve(&lists->items, &lists->last, int64_t(lists->count) + 11) < 0) return nullptr;
    // The pointer holds only until the next growth of lists, so callers fill the slot before
    // asking for another.
    IntPairList* slot = &lists->items[++lists->count];
    list_intpair_free(slot);
    return slot;
}

} // namespace

int list_intpairlists_append_copy(const IntPairList* source, IntPairListList* lists)
{
    // Copied first: the source may be an entry of lists, whose headers growth moves.
    IntPairList src = *source;
    IntPairList* slot = pairlists_new_slot(lists);
    if (!slot) return kNoMemory;
    // The entry is already counted, so a failing append leaves a shortened copy in place and the
    // new count is still returned.
    for (int i = 1; i <= src.count; ++i)
        if (list_intpair_append(src.first[i], src.second[i], slot) < 0) break;
    return lists->count;
}

int list_intpairlists_copy(IntPairListList* lists, const IntPairListList* other)
{
    // A self-copy must stop here, because the next step frees the target's entries.
    if (lists == other) return lists->count;
    list_intpairlists_free(lists);
    for (int k = 1; k <= other->count; ++k) {
        const IntPairList& src = other->items[k];
        IntPairList* slot = pairlists_new_slot(lists);
        if (!slot) return kNoMemory;
        for (int i = 1; i <= src.count; ++i)
            if (list_intpair_append(src.first[i], src.second[i], slot) < 0) break;
    }
    return lists->count;
}

void list_intpairlists_free(IntPairListList* lists)
{
    // Every allocated slot: a cleared list keeps the arrays of its former entries.
    if (lists->items)
        for (int i = 1; i <= lists->last; ++i) list_intpair_free(&lists->items[i]);
    mem_heap_free(lists->items);
    *lists = IntPairListList{};
}
