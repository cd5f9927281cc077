/*
 * Manages lists whose slots own separately allocated strings, along with one list that stores
 * short texts inside its slots. Appends reserve a slot and then replace its text through set_text,
 * which also disposes of a string left there by a cleared list. For the same reason the free
 * functions of the owning lists walk up to last, not count. Each owned pointer must sit in exactly
 * one slot, which is why insert and remove null the slot they vacate.
 */
#include "core/liststr.h"

#include "core/memheap.h"
#include "core/str.h"

#include <cstring>

namespace {

constexpr int kNoMemory = -8001;

// An owned copy in *slot (a null text stores the empty string); the old string is freed.
void set_text(char16_t** slot, const char16_t* text)
{
    if (str_set_copy(slot, text ? text : u"") < 0) *slot = nullptr;
}

} // namespace

int list_strings_append(const char16_t* text, StringList* list)
{
    if (list_reserve(&list->items, &list->last, int64_t(list->count) + 11) < 0) return kNoMemory;
    set_text(&list->items[++list->count], text);
    return list->count;
}

int list_strings_insert_at(const char16_t* text, int position, StringList* list)
{
    if (position < 1 || position > list->count + 1) return 0;
    if (list_reserve(&list->items, &list->last, int64_t(list->count) + 11) < 0) return kNoMemory;
    char16_t** a = list->items;
    int n = list->count;
    // The slot past the end may still hold a string of a cleared list.
    mem_heap_free(a[n + 1]);
    // For count 3 and position 2, two pointers move from 2..3 to 3..4. Slot 4 was freed above
    // because the move overwrites it.
    std::memmove(a + position + 1, a + position, sizeof(char16_t*) * size_t(n + 1 - position));
    // The old pointer now belongs to the next slot; left here, set_text would free that
    // neighbour's string.
    a[position] = nullptr;
    set_text(&a[position], text);
    list->count = n + 1;
    return list->count;
}

void list_strings_remove_at(int position, StringList* list)
{
    if (position < 1 || position > list->count) return;
    char16_t** a = list->items;
    mem_heap_free(a[position]);
    std::memmove(a + position, a + position + 1, sizeof(char16_t*) * size_t(list->count - position));
    // After the shift the last pointer also sits one slot lower, so the old slot is nulled to
    // prevent a second free.
    a[list->count--] = nullptr;
}

void list_strings_free(StringList* list)
{
    if (list->items)
        for (int i = 1; i <= list->last; ++i) mem_heap_free(list->items[i]);
    mem_heap_free(list->items);
    *list = StringList{};
}

int list_strings_append_fixed(const char16_t* text, FixedStringList* list)
{
    if (list_reserve(&list->items, &list->last, int64_t(list->count) + 11) < 0) return kNoMemory;
    char16_t* slot = list->items[++list->count];
    // Copying stops at 255 units to leave room for the terminator: a text of 300 ends with its
    // zero at index 255. A null text gives an empty string.
    size_t n = 0;
    while (text && n < 255 && text[n]) ++n;
    if (n) std::memcpy(slot, text, n * sizeof(char16_t));
    slot[n] = 0;
    return list->count;
}

void list_int_free(FixedStringList* list)
{
    // The texts lie inside the slots, so one block holds everything.
    mem_heap_free(list->items);
    *list = FixedStringList{};
}

int list_point_label_append(double x, double y, double z, int32_t value, const char16_t* label,
                            PointLabelList* list)
{
    if (list_reserve_parallel(&list->last, int64_t(list->count) + 11, &list->points, &list->values,
                              &list->labels) < 0)
        return kNoMemory;
    int i = ++list->count;
    list->points[i] = Point3{x, y, z};
    list->values[i] = value;
    set_text(&list->labels[i], label);
    return i;
}

void list_strings3_free(PointLabelList* list)
{
    // Parallel growth may leave labels longer than last after a failure, but slots beyond last
    // have never been written.
    if (list->labels)
        for (int i = 1; i <= list->last; ++i) mem_heap_free(list->labels[i]);
    mem_heap_free(list->points);
    mem_heap_free(list->values);
    mem_heap_free(list->labels);
    *list = PointLabelList{};
}

int list_rec40_append(double value, const char16_t* text1, const char16_t* text2, const char16_t* text3,
                      const char16_t* text4, TextRecordList* list)
{
    // The value takes 8 bytes and the four pointers 32, so this holds only where pointers are
    // 64-bit.
    static_assert(sizeof(TextRecord) == 40);
    if (list_reserve(&list->items, &list->last, int64_t(list->count) + 11) < 0) return kNoMemory;
    TextRecord& r = list->items[++list->count];
    r.value = value;
    const char16_t* texts[4] = {text1, text2, text3, text4};
    for (int k = 0; k < 4; ++k) set_text(&r.texts[k], texts[k]);
    return list->count;
}

int list_rec40_copy(TextRecordList* list, const TextRecordList* other)
{
    if (list == other) return list->count;
    // Old texts stay in their slots until an append replaces them or the list is freed. A null
    // text in the source becomes an empty string in the copy.
    list->count = 0;
    for (int i = 1; i <= other->count; ++i) {
        const TextRecord& r = other->items[i];
        if (list_rec40_append(r.value, r.texts[0], r.texts[1], r.texts[2], r.texts[3], list) < 0)
            return kNoMemory;
    }
    return list->count;
}

void list_rec40_free(TextRecordList* list)
{
    if (list->items)
        for (int i = 1; i <= list->last; ++i)
            for (char16_t* t : list->items[i].texts) mem_heap_free(t);
    mem_heap_free(list->items);
    *list = TextRecordList{};
}
