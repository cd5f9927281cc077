// One-based growable lists: an all-zero record is an empty list, items live at
// 1..count (slot 0 is allocated but unused), `last` is the last allocated index.
// Growth doubles from 32 slots, zero-fills new slots and keeps 11 spare slots.
#pragma once

#include <cstddef>
#include <cstdint>

struct IntList {
    int32_t count;
    int32_t last;
    int32_t* items;
};

// Stored at 0..count-1; the second word is the number of allocated slots.
struct ZeroBasedIntList {
    int32_t count;
    int32_t capacity;
    int32_t* items;
};

// The slot count that growth picks: from the larger of 32 and `have`, doubling until
// `need` is reached; 0x7fffffff once 0x3fffffff is reached first.
int64_t list_growth_slots(int64_t have, int64_t need);

// Growth of one array to make index n exist (n = 0: nothing): 0, -8002 when n
// exceeds 0x7ffffffe, -8001 when out of memory (array and *last unchanged).
int list_reserve_bytes(void** items, int32_t* last, int64_t n, size_t size);
int list_reserve_int(int32_t** items, int32_t* last, int64_t n);
int list_reserve_double(double** items, int32_t* last, int64_t n);
int list_reserve_rec16(void** items, int32_t* last, int64_t n);
int list_reserve_rec24(void** items, int32_t* last, int64_t n);
int list_reserve_rec48(void** items, int32_t* last, int64_t n);

// The same for any element type.
template <class T>
int list_reserve(T** items, int32_t* last, int64_t n)
{
    void* p = *items;
    int r = list_reserve_bytes(&p, last, n, sizeof(T));
    *items = static_cast<T*>(p);
    return r;
}

// Grows every array of a parallel list to make index n exist; the shared last becomes
// the smallest last reached. When one array fails the result is its code and *last
// stays unchanged (arrays that already grew stay grown).
template <class... T>
int list_reserve_parallel(int32_t* last, int64_t n, T**... arrays)
{
    int32_t reached = INT32_MAX;
    int r = 0;
    auto one = [&](auto** a) {
        if (r < 0) return;
        int32_t copy = *last;
        r = list_reserve(a, &copy, n);
        if (copy < reached) reached = copy;
    };
    (one(arrays), ...);
    if (r < 0) return r;
    *last = reached;
    return 0;
}

// Every list kind: count 0, storage kept.
template <class L>
void list_clear(L* list)
{
    list->count = 0;
}

// Appends return the new count or a negative code with the list unchanged.
int list_int_append(int32_t value, IntList* list);  // -8002 / -8001
int list_int_push(int32_t value, IntList* list);    // every failure -8001
void list_int_free(IntList* list);
void list_int_free(ZeroBasedIntList* list);
int list_int0_append(int32_t value, ZeroBasedIntList* list);

void list_int_remove_at(int position, IntList* list);
int list_int_find(int32_t value, const IntList* list);  // 1-based position or 0
// Positions 1..count + 1; the new count, 0 when nothing was done, or a negative
// code when the list could not grow (the list is then unchanged).
int list_int_insert_at(int32_t value, int position, IntList* list);
void list_int_reverse(IntList* list);
void list_int_append_all(IntList* list, const IntList* other);
int list_int_copy(IntList* list, const IntList* other);
int list_int_copy_checked(IntList* list, const IntList* other);
int list_int_fill_range(int32_t from, int32_t to, IntList* list);

// Integer sets: lists kept ascending without repeats.
int list_int_sort_unique(IntList* list);
int list_int_sorted_contains(int32_t value, const IntList* list);
void list_int_subtract(IntList* list, IntList* other);  // sorts other
typedef int (*ListIntCompareFn)(int32_t x, int32_t y);
void list_int_subtract_sorted(IntList* list, const IntList* other, ListIntCompareFn compare);
// Appends the merge of a and b without repeats; 0 or the first failing append's code.
int list_int_union_sorted(IntList* out, const IntList* a, const IntList* b, ListIntCompareFn compare);
