/*
 * Keeps a growing 1-based array of marks in the model's interaction state, copying marks in and
 * out so that callers hold no pointer into it.
 */
#include "model/millmark.h"

#include <cstring>

#include "core/memheap.h"
#include "model/model.h"

int mark_count_get(ProjectModel* model) { return model->interaction.mill_marks.count; }

int mark_get(ProjectModel* model, int i, MillMark* out)
{
    const MillMarkList& l = model->interaction.mill_marks;
    if (!l.items || i < 1 || i > l.count) return -1;
    *out = l.items[i];
    return 0;
}

int mark_append(ProjectModel* model, const MillMark* mark)
{
    MillMarkList& l = model->interaction.mill_marks;
    // Slot 0 is unused, so 31 marks fill 32 slots and the next one brings 64.
    if (l.count + 1 >= l.capacity) {
        const int64_t want = l.capacity < 32 ? 32 : int64_t(l.capacity) * 2;
        if (want > 0x7ffffffe) return -8001;
        void* grown = mem_heap_realloc(l.items, size_t(want) * sizeof(MillMark));
        if (!grown) return -8001;
        // Stored only after success, so a refused growth leaves the list whole.
        l.items = static_cast<MillMark*>(grown);
        std::memset(l.items + l.capacity, 0, size_t(want - l.capacity) * sizeof(MillMark));
        l.capacity = int32_t(want);
    }
    l.items[++l.count] = *mark;
    return l.count;
}

void mark_list_free(ProjectModel* model)
{
    mem_heap_free(model->interaction.mill_marks.items);
    // Capacity goes to 0 with the pointer, so a later append allocates afresh.
    model->interaction.mill_marks = MillMarkList{};
}
