#include "album/sheetgfx.h"

#include "album/sheetgfxrec.h"
#include "core/memheap.h"

#include <cstring>

namespace {

// n + 2 zeroed elements replacing *slot; counts beyond int32 are refused before allocating.
template <class T>
int fresh(T** slot, int64_t n)
{
    if (n < 0 || n > INT32_MAX - 2) return -1;
    T* p = static_cast<T*>(mem_heap_calloc(size_t(n) + 2, sizeof(T)));
    if (!p) return -1;
    mem_heap_free(*slot);
    *slot = p;
    return 0;
}

}  // namespace

void sheet_graphics_release(SheetGraphics* g)
{
    for (int i = 0; g->texts && i <= g->texts_last; ++i) mem_heap_free(g->texts[i].text);
    void* owned[] = {g->texts, g->source_path, g->vertices, g->line_starts, g->line_ends, g->line_types,
                     g->line_pens, g->polygon_sizes, g->polygon_pens, g->polygon_vertices, g->picture_refs,
                     g->picture_corners, g->cache[0], g->cache[1]};
    for (void* p : owned) mem_heap_free(p);
    std::memset(static_cast<void*>(g), 0, sizeof *g);
}

int sheet_graphics_ints(int32_t** slot, int64_t n) { return fresh(slot, n); }

int sheet_graphics_vertices(SheetGraphics* g, int64_t n)
{
    if (fresh(&g->vertices, n) < 0) return -1;
    g->vertices_last = int32_t(n + 1);
    return 0;
}

int sheet_graphics_items(SheetGraphics* g, int64_t n)
{
    for (int i = 0; g->texts && i <= g->texts_last; ++i) mem_heap_free(g->texts[i].text);
    if (fresh(&g->texts, n) < 0) {
        if (g->texts) std::memset(static_cast<void*>(g->texts), 0, sizeof(SheetTextItem) * size_t(g->texts_last + 1));
        return -1;
    }
    g->texts_last = int32_t(n + 1);
    return 0;
}

int sheet_graphics_corners(SheetGraphics* g, int64_t n) { return fresh(&g->picture_corners, n); }
