/*
 * Grows, fills and frees a PlotLine list; appending reserves more room by itself, and freeing
 * resets the list to empty.
 */
#include "appearance/plotlines.h"

#include <cstring>

#include "core/memblock.h"
#include "core/memheap.h"

int list_plot_lines_reserve(PlotLineList* list, int extra)
{
    if (extra <= 0) return 0;
    const int64_t want = int64_t(list->capacity) + extra;
    if (want > INT32_MAX - 1) return -8001;
    void* block = list->items;
    // One record more than the capacity, because slot 0 stays unused.
    if (mem_resize_zeroed(&block, uint64_t(want) + 1, sizeof(PlotLine)) != 0) return -8001;
    list->items = static_cast<PlotLine*>(block);
    list->capacity = int32_t(want);
    return 0;
}

// Growth may move the block, so a returned pointer holds only until the next append or reserve.
PlotLine* plot_lines_append(PlotLineList* list)
{
    if (list->capacity - list->count < 4 && list_plot_lines_reserve(list, PLOT_LINES_GROW) != 0) return nullptr;
    PlotLine* line = &list->items[++list->count];
    std::memset(static_cast<void*>(line), 0, sizeof *line);
    return line;
}

void plot_lines_free(PlotLineList* list)
{
    mem_heap_free(list->items);
    *list = PlotLineList{};
}
