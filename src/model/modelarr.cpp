/*
 * Resizes the growable tables of the document by one shared policy, so callers state how many
 * entries they need and leave the spare room to it. The sized entry points only supply an element
 * size and an index base to model_array_resize_elem, which frees, rejects, grows or shrinks and
 * records the result through store. The caller's pointer and index change together, and a failed
 * resize leaves both as they were. A successful one may move the block, so pointers into the array
 * must be taken again afterwards.
 */
#include "model/modelarr.h"

#include "core/memheap.h"

namespace {

// A 1-based array needs n + 1 slots, so its limit is one lower: 0x7ffffffe entries take 0x7fffffff
// slots, the most an int32 can count.
constexpr int64_t limit_one_based = 0x7ffffffe;
constexpr int64_t limit_zero_based = 0x7fffffff;

int64_t current_slots(void* items, int32_t last_index, bool zero_based)
{
    if (!items || last_index <= 0) return 0;
    return zero_based ? int64_t(last_index) : int64_t(last_index) + 1;
}

void store(void** items, int32_t* last_index, void* block, int64_t slots, bool zero_based)
{
    *items = block;
    *last_index = int32_t(zero_based ? slots : slots - 1);
}

} // namespace

int model_array_resize_elem(void** items, int32_t* last_index, int n, size_t elem_size, bool zero_based)
{
    if (n == 0) {
        if (*items) mem_heap_free(*items);
        *items = nullptr;
        *last_index = 0;
        return 0;
    }
    if (n < 0 || int64_t(n) > (zero_based ? limit_zero_based : limit_one_based)) return -8002;

    const int64_t need = zero_based ? int64_t(n) : int64_t(n) + 1;
    const int64_t slots = current_slots(*items, *last_index, zero_based);

    if (need > slots) {
        // For a 1-based n = 100 the need is 101, and an empty array goes through 32 and 64 to 128
        // slots, stored as last index 127.
        int64_t grown = slots > 32 ? slots : 32;
        while (grown < need) {
            grown *= 2;
            // Further doubling could pass what the int32 index holds, so the size jumps to the
            // ceiling, which covers every n let through above.
            if (grown >= 0x3fffffff) {
                grown = 0x7fffffff;
                break;
            }
        }
        // A fresh array is zeroed from slot 0; so is a block whose stored index was not positive.
        const size_t kept = size_t(slots) * elem_size;
        void* block = mem_heap_grow_zeroed(*items, kept, size_t(grown) * elem_size);
        if (!block) {
            grown = need;
            block = mem_heap_grow_zeroed(*items, kept, size_t(grown) * elem_size);
            if (!block) return -8001;
        }
        store(items, last_index, block, grown, zero_based);
        return 0;
    }

    if (slots >= 64 && slots / 4 >= need) {
        // With 256 slots and a need of 21 the target drops to 128 and then 64, where 64 / 4 = 16
        // no longer covers the need. At least twice the need remains, so the next few appends do
        // not grow the block again.
        int64_t target = slots / 2;
        while (target >= 64 && target / 4 >= need) target /= 2;
        // Shrinking is an optimisation: when the heap refuses, the larger block stays.
        if (void* block = mem_heap_realloc(*items, size_t(target) * elem_size))
            store(items, last_index, block, target, zero_based);
    }
    return 0;
}

#define MODEL_ARRAY_MEMBER(name, size, zero_based)                                   \
    int name(void** items, int32_t* last_index, int n)                               \
    {                                                                                 \
        return model_array_resize_elem(items, last_index, n, size, zero_based);      \
    }

MODEL_ARRAY_MEMBER(model_array_resize_i32, 4, false)
MODEL_ARRAY_MEMBER(model_array_resize_ptr, 8, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec12, 12, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec16b, 16, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec24b, 24, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec32, 32, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec40, 40, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec48, 48, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec56, 56, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec104, 104, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec128, 128, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec136, 136, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec184, 184, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec192, 192, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec208, 208, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec232, 232, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec288, 288, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec848, 848, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec1336, 1336, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec1760, 1760, false)
MODEL_ARRAY_MEMBER(model_array_resize_rec4416, 4416, false)
MODEL_ARRAY_MEMBER(model_array_resize_text64, 64 * sizeof(char16_t), false)
MODEL_ARRAY_MEMBER(model_array_resize_rec24, 24, true)
MODEL_ARRAY_MEMBER(model_array_resize_rec16, 16, true)
MODEL_ARRAY_MEMBER(model_array_resize_ptr0, 8, true)
MODEL_ARRAY_MEMBER(model_array_resize_rec32_0, 32, true)

int model_part_size_table_reserve(void** items, int32_t* last_index, int n)
{
    if (n == 0) return 0;
    // A request that fits returns here, which keeps the shrinking branch of the shared routine out
    // of reach.
    if (int64_t(n) + 1 <= current_slots(*items, *last_index, false)) return 0;
    return model_array_resize_elem(items, last_index, n, 104, false);
}
