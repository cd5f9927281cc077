/*
 * Stores fixed-size records as raw bytes, a mixed list spread over four arrays, and lists of int
 * lists. Appends reserve first and raise the count only once room exists. A record list does not
 * remember its record size, so one list must be used with functions of a single size throughout.
 */
#include "core/listrec.h"

#include "core/memheap.h"

#include <cstring>

namespace {

constexpr int kNoMemory = -8001;

int rec_append(const void* record, RecordList* list, size_t size)
{
    void* p = list->items;
    int r = list_reserve_bytes(&p, &list->last, int64_t(list->count) + 11, size);
    // The pointer is stored back before the result is checked; after a failure it is still the old
    // block, so this is harmless.
    list->items = static_cast<unsigned char*>(p);
    if (r < 0) return kNoMemory;
    ++list->count;
    // With 48-byte records the third starts at byte 144, since slot 0 stays unused. The source
    // record must lie outside this list, whose block growth may have moved.
    std::memcpy(list->items + size_t(list->count) * size, record, size);
    return list->count;
}

} // namespace

int list_rec48_append(const void* record, RecordList* list) { return rec_append(record, list, 48); }
int list_rec56_append(const void* record, RecordList* list) { return rec_append(record, list, 56); }
int list_rec112_append(const void* record, RecordList* list) { return rec_append(record, list, 112); }

int list_rec104_reserve(RecordList* list, int n)
{
    void* p = list->items;
    // The sum is formed in 64 bits, so a large count plus n cannot wrap before the range check.
    // The count itself stays as it was.
    int r = list_reserve_bytes(&p, &list->last, int64_t(list->count) + 1 + n, 104);
    list->items = static_cast<unsigned char*>(p);
    return r < 0 ? kNoMemory : list->last;
}

void list_int_free(RecordList* list)
{
    // Records are opaque here, so pointers stored inside them are not followed.
    mem_heap_free(list->items);
    *list = RecordList{};
}

int list_mixed5_append(double d1, double d2, int32_t a, double d3, int32_t b, MixedList5* list)
{
    if (list_reserve_parallel(&list->last, int64_t(list->count) + 11, &list->pairs, &list->a, &list->b,
                              &list->values) < 0)
        return kNoMemory;
    int i = ++list->count;
    // Storage does not follow the argument order: d1 and d2 share one element, and d3 goes to
    // values.
    list->pairs[i] = DoublePair{d1, d2};
    list->a[i] = a;
    list->b[i] = b;
    list->values[i] = d3;
    return i;
}

void list_arrays4_free(MixedList5* list)
{
    mem_heap_free(list->pairs);
    mem_heap_free(list->a);
    mem_heap_free(list->b);
    mem_heap_free(list->values);
    *list = MixedList5{};
}

void list_arrays6_free(ListArrays6* list)
{
    for (void* a : list->arrays) mem_heap_free(a);
    *list = ListArrays6{};
}

int list_intlists_append_copy(const IntList* source, IntListList* lists)
{
    // Copied first: the source may be an entry of lists, whose headers growth moves.
    IntList src = *source;
    if (list_reserve(&lists->items, &lists->last, int64_t(lists->count) + 11) < 0) return kNoMemory;
    IntList* slot = &lists->items[++lists->count];
    list_int_free(slot);  // what a cleared list left in this slot
    list_int_copy(slot, &src);
    return lists->count;
}

int64_t list_intlists_total(const IntListList* lists)
{
    int64_t total = 0;
    // Only entries within the count are added, so arrays left behind by a cleared list do not
    // contribute.
    for (int i = 1; i <= lists->count; ++i) total += lists->items[i].count;
    return total;
}

void list_intlists_free(IntListList* lists)
{
    // Every allocated slot: a cleared list keeps the arrays of its former entries.
    if (lists->items)
        for (int i = 1; i <= lists->last; ++i) list_int_free(&lists->items[i]);
    mem_heap_free(lists->items);
    *lists = IntListList{};
}
