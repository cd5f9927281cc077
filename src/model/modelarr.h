// Growable arrays of the project model: an items pointer with its last allocated
// index. 1-based members hold slots 0..last (n entries need n+1 slots); 0-based
// members hold exactly n slots and store the slot count in place of the index.
// All of them grow, shrink and fail by one rule (model_array_resize_elem).
#pragma once
#include <cstddef>
#include <cstdint>

// The shared rule: n = 0 frees; n above the limit (0x7ffffffe for 1-based,
// 0x7fffffff for 0-based arrays) gives -8002; growth doubles from 32 slots and falls
// back to the exact size when the doubled block cannot be had (-8001 when that fails
// too, nothing changed); a mostly unused array of at least 64 slots is halved.
// New slots are zero. Returns 0 or a negative code.
int model_array_resize_elem(void** items, int32_t* last_index, int n, size_t elem_size, bool zero_based);

int model_array_resize_i32(void** items, int32_t* last_index, int n);
int model_array_resize_ptr(void** items, int32_t* last_index, int n);
int model_array_resize_rec12(void** items, int32_t* last_index, int n);
int model_array_resize_rec16b(void** items, int32_t* last_index, int n);
int model_array_resize_rec24b(void** items, int32_t* last_index, int n);
int model_array_resize_rec32(void** items, int32_t* last_index, int n);
int model_array_resize_rec40(void** items, int32_t* last_index, int n);
int model_array_resize_rec48(void** items, int32_t* last_index, int n);
int model_array_resize_rec56(void** items, int32_t* last_index, int n);
int model_array_resize_rec104(void** items, int32_t* last_index, int n);
int model_array_resize_rec128(void** items, int32_t* last_index, int n);
int model_array_resize_rec136(void** items, int32_t* last_index, int n);
int model_array_resize_rec184(void** items, int32_t* last_index, int n);
int model_array_resize_rec192(void** items, int32_t* last_index, int n);
int model_array_resize_rec208(void** items, int32_t* last_index, int n);
int model_array_resize_rec232(void** items, int32_t* last_index, int n);
int model_array_resize_rec288(void** items, int32_t* last_index, int n);
int model_array_resize_rec848(void** items, int32_t* last_index, int n);
int model_array_resize_rec1336(void** items, int32_t* last_index, int n);
int model_array_resize_rec1760(void** items, int32_t* last_index, int n);
int model_array_resize_rec4416(void** items, int32_t* last_index, int n);
// Elements of 64 wide characters (text columns of the attribute sets).
int model_array_resize_text64(void** items, int32_t* last_index, int n);
// 0-based members.
int model_array_resize_rec24(void** items, int32_t* last_index, int n);
int model_array_resize_rec16(void** items, int32_t* last_index, int n);
int model_array_resize_ptr0(void** items, int32_t* last_index, int n);
int model_array_resize_rec32_0(void** items, int32_t* last_index, int n);
// 104-byte 1-based records that only ever grow: n = 0 and any n that fits change nothing.
int model_part_size_table_reserve(void** items, int32_t* last_index, int n);

// The shared rule on a 1-based array of records T: model_array_resize_of(items, last, n).
template <class T>
int model_array_resize_of(T*& items, int32_t& last_index, int n)
{
    void* p = items;
    const int rc = model_array_resize_elem(&p, &last_index, n, sizeof(T), false);
    items = static_cast<T*>(p);
    return rc;
}

// Typed front end: model_array_resize(arr.items, arr.last, n, model_array_resize_rec56).
template <class T>
int model_array_resize(T*& items, int32_t& last_index, int n, int (*fn)(void**, int32_t*, int))
{
    void* p = items;
    int rc = fn(&p, &last_index, n);
    items = static_cast<T*>(p);
    return rc;
}

// Four-letter owner tag of a tree sequence, the first letter in the top byte.
constexpr uint64_t model_tag(const char (&s)[5])
{
    return (uint64_t(uint8_t(s[0])) << 24) | (uint64_t(uint8_t(s[1])) << 16) | (uint64_t(uint8_t(s[2])) << 8) |
           uint64_t(uint8_t(s[3]));
}

// {last allocated index; items} of a growable array of records T.
template <class T>
struct GrowArr {
    int32_t last;
    T* items;
};

template <class T>
int model_array_resize(GrowArr<T>& arr, int n, int (*fn)(void**, int32_t*, int))
{
    return model_array_resize(arr.items, arr.last, n, fn);
}

// Slot i of an array (0 .. last), or null when the array does not reach it.
template <class T>
T* model_array_slot(GrowArr<T>& arr, int i)
{
    return arr.items && i >= 0 && i <= arr.last ? &arr.items[i] : nullptr;
}

// Record i of a 1-based array whose first count records are in use; null outside
// 1 .. count or past the allocation.
template <class T>
T* model_array_live_record(GrowArr<T>& arr, int count, int i)
{
    if (!arr.items || i < 1 || i > count || i > arr.last) return nullptr;
    return &arr.items[i];
}
