/*
 * Grows arrays and runs the int lists built on them. An IntList keeps its values in slots 1 to
 * count, slot 0 is unused, and last is the highest index allocated, not the number of slots; a
 * ZeroBasedIntList starts at 0 and stores a capacity. Reserving may move the array, so item
 * pointers are fetched again after an append. Error codes are negative and share the return value
 * with counts and positions. The merging functions at the end expect both inputs sorted by the
 * compare function they are given.
 */
#include "core/list.h"

#include "core/geomarray.h"
#include "core/memcompare.h"
#include "core/memheap.h"
#include "core/memsort.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kNoMemory = -8001;
constexpr int kBadCount = -8002;
// Index n needs n + 1 slots, and that count must still fit in 32 bits.
constexpr int64_t kMaxIndex = 0x7ffffffe;

} // namespace

int64_t list_growth_slots(int64_t have, int64_t need)
{
    // Doubles from at least 32: have = 0 and need = 100 goes 32, 64, 128.
    int64_t c = have > 32 ? have : 32;
    while (c < need) {
        // Further doubling would come to the 32-bit limit, so the largest count is returned
        // instead.
        if (c >= 0x3fffffff) return 0x7fffffff;
        c *= 2;
    }
    return c;
}

int list_reserve_bytes(void** items, int32_t* last, int64_t n, size_t size)
{
    if (n <= 0) return 0;
    if (n > kMaxIndex) return kBadCount;
    int64_t s = (*items && *last > 0) ? int64_t(*last) + 1 : 0;
    // With last = 31 and n = 32 there are 32 slots and 33 are needed, so the array grows to 64 and
    // last becomes 63.
    int64_t m = n + 1;
    if (s >= m) return 0;
    int64_t c = list_growth_slots(s, m);
    void* p = mem_heap_realloc(*items, size_t(c) * size);
    // When the doubled size is refused, the exact size may still fit. The caller's pointer and
    // last change only after success.
    if (!p) {
        c = m;
        p = mem_heap_realloc(*items, size_t(c) * size);
        if (!p) return kNoMemory;
    }
    std::memset(static_cast<char*>(p) + size_t(s) * size, 0, size_t(c - s) * size);
    *items = p;
    *last = static_cast<int32_t>(c - 1);
    return 0;
}

int list_reserve_int(int32_t** items, int32_t* last, int64_t n) { return list_reserve(items, last, n); }
int list_reserve_double(double** items, int32_t* last, int64_t n) { return list_reserve(items, last, n); }
int list_reserve_rec16(void** items, int32_t* last, int64_t n) { return list_reserve_bytes(items, last, n, 16); }
int list_reserve_rec24(void** items, int32_t* last, int64_t n) { return list_reserve_bytes(items, last, n, 24); }
int list_reserve_rec48(void** items, int32_t* last, int64_t n) { return list_reserve_bytes(items, last, n, 48); }

int list_int_append(int32_t value, IntList* list)
{
    // Asks for ten slots more than this value needs. The increment comes before the store, so the
    // first value lands in slot 1.
    int r = list_reserve(&list->items, &list->last, int64_t(list->count) + 11);
    if (r < 0) return r;
    list->items[++list->count] = value;
    return list->count;
}

int list_int_push(int32_t value, IntList* list)
{
    // Any failure is reported as kNoMemory, while list_int_append passes the code on.
    if (list_reserve_int(&list->items, &list->last, int64_t(list->count) + 11) < 0) return kNoMemory;
    list->items[++list->count] = value;
    return list->count;
}

void list_int_free(IntList* list)
{
    mem_heap_free(list->items);
    *list = IntList{};
}

void list_int_free(ZeroBasedIntList* list)
{
    mem_heap_free(list->items);
    *list = ZeroBasedIntList{};
}

int list_int0_append(int32_t value, ZeroBasedIntList* list)
{
    // The resize can also shrink an array whose capacity far exceeds the count.
    if (geom_int_array_resize(&list->items, &list->capacity, int64_t(list->count) + 11) < 0) return kNoMemory;
    list->items[list->count] = value;
    return ++list->count;
}

void list_int_remove_at(int position, IntList* list)
{
    if (position < 1 || position > list->count) return;
    int32_t* a = list->items;
    // Moves the values behind the gap: with 5 values, removing position 2 moves 3. Removing the
    // last one moves none.
    std::memmove(a + position, a + position + 1, sizeof(int32_t) * size_t(list->count - position));
    a[list->count--] = 0;
}

int list_int_find(int32_t value, const IntList* list)
{
    for (int i = 1; i <= list->count; ++i)
        if (list->items[i] == value) return i;
    return 0;
}

int list_int_insert_at(int32_t value, int position, IntList* list)
{
    // Position count + 1 appends. A bad position gives 0, which is not an error code.
    if (position < 1 || position > list->count + 1) return 0;
    // Make room first: when the list cannot grow it stays as it was.
    int r = list_int_append(0, list);
    if (r < 0) return r;
    int32_t* a = list->items;
    // count already includes the new slot: inserting at 2 into 3 values makes count 4 and moves 2
    // values.
    std::memmove(a + position + 1, a + position, sizeof(int32_t) * size_t(list->count - position));
    a[position] = value;
    return list->count;
}

void list_int_reverse(IntList* list) { mem_reverse_ints1(list->count, list->items); }

void list_int_append_all(IntList* list, const IntList* other)
{
    int n = other->count;  // fixed first: other may be list itself
    for (int i = 1; i <= n; ++i) list_int_append(other->items[i], list);
}

int list_int_copy(IntList* list, const IntList* other)
{
    // Without this test, setting count to 0 would empty the source as well.
    if (list == other) return 0;
    list->count = 0;
    for (int i = 1; i <= other->count; ++i) {
        int r = list_int_append(other->items[i], list);
        if (r < 0) return r;
    }
    return 0;
}

int list_int_copy_checked(IntList* list, const IntList* other)
{
    // A source without an array counts as failure here, even when a list is copied to itself;
    // list_int_copy returns 0 for it.
    if (list == other) return other->items ? 0 : -1;
    list->count = 0;
    if (!other->items) return -1;
    for (int i = 1; i <= other->count; ++i)
        if (list_int_push(other->items[i], list) < 0) return -1;
    return 0;
}

int list_int_fill_range(int32_t from, int32_t to, IntList* list)
{
    list->count = 0;
    // The 64-bit counter can pass to = 0x7fffffff, where a 32-bit one would overflow. With from
    // above to, the list ends up empty.
    for (int64_t v = from; v <= to; ++v) {
        int r = list_int_append(static_cast<int32_t>(v), list);
        if (r < 0) return r;
    }
    return 0;
}

int list_int_sort_unique(IntList* list)
{
    if (list->count <= 0) return 0;
    int32_t* a = list->items + 1;
    std::sort(a, a + list->count);
    list->count = static_cast<int32_t>(mem_unique(a, list->count, sizeof(int32_t), math_compare_int));
    return list->count;
}

int list_int_sorted_contains(int32_t value, const IntList* list)
{
    if (list->count <= 0) return 0;
    // The binary search needs the values in ascending order.
    return mem_bsearch_exact(&value, list->items + 1, list->count, sizeof(int32_t), math_compare_int) != nullptr;
}

void list_int_subtract(IntList* list, IntList* other)
{
    if (other->count <= 0 || list->count <= 0) return;
    // Sorts the caller's other list in place for the search below; the order of list itself is
    // kept.
    std::sort(other->items + 1, other->items + 1 + other->count);
    int out = 1;
    for (int i = 1; i <= list->count; ++i) {
        int32_t v = list->items[i];
        if (!list_int_sorted_contains(v, other)) list->items[out++] = v;
    }
    list->count = out - 1;
}

void list_int_subtract_sorted(IntList* list, const IntList* other, ListIntCompareFn compare)
{
    if (list->count <= 0 || other->count <= 0) return;
    int p = 1, q = 1, out = 1;
    while (p <= list->count) {
        if (q > other->count) {
            while (p <= list->count) list->items[out++] = list->items[p++];
            break;
        }
        // Only p moves on a match, so repeated values all go: 1 3 3 5 minus 3 4 leaves 1 5. out
        // never passes p, so no unread value is overwritten.
        int r = compare(list->items[p], other->items[q]);
        if (r > 0) ++q;
        else if (r < 0) list->items[out++] = list->items[p++];
        else ++p;
    }
    list->count = out - 1;
}

namespace {

int union_add(IntList* out, int32_t v, ListIntCompareFn compare)
{
    // Only values above the last one in out are added, which drops duplicates within one input and
    // between both. Values already in out before the union take part in this test.
    if (out->count > 0 && compare(out->items[out->count], v) >= 0) return 0;
    int r = list_int_append(v, out);
    return r < 0 ? r : 0;
}

} // namespace

int list_int_union_sorted(IntList* out, const IntList* a, const IntList* b, ListIntCompareFn compare)
{
    int p = 1, q = 1, r = 0;
    while (r == 0 && p <= a->count) {
        if (q > b->count) {
            while (r == 0 && p <= a->count) r = union_add(out, a->items[p++], compare);
            return r;
        }
        // On a tie the value of a goes first and union_add later skips the one of b: 1 3 and 2 3
        // give 1 2 3. A nonzero r ends the loops and leaves in out what was added so far.
        if (compare(a->items[p], b->items[q]) > 0) r = union_add(out, b->items[q++], compare);
        else r = union_add(out, a->items[p++], compare);
    }
    while (r == 0 && q <= b->count) r = union_add(out, b->items[q++], compare);
    return r;
}
