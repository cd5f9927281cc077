/*
 * Replaces, grows and frees the arrays of a graphics record, leaving the old array in place when
 * an allocation fails. Replacing arrays does not touch the counts, so the caller sets them
 * afterwards; only growing the text items raises its count.
 */
#include "album/sheetgfx.h"

#include "core/memheap.h"

#include <cstring>

namespace {

// n + 2 zeroed elements replacing *slot; counts beyond int32 are refused before allocating.
template <class T>
int fresh(T** slot, int64_t n, int64_t per = 1)
{
    // Dividing the limit avoids overflow in the product: with per 8, n may reach 268435455.
    if (n < 0 || n > (INT32_MAX - 2) / per) return -1;
    T* p = static_cast<T*>(mem_heap_calloc(size_t(n + 2) * size_t(per), sizeof(T)));
    if (!p) return -1;
    mem_heap_free(*slot);
    *slot = p;
    return 0;
}

void free_item_texts(HatchPattern* g)
{
    for (int i = 1; g->texts && i <= g->text_count; ++i) {
        mem_heap_free(g->texts[i].text);
        g->texts[i].text = nullptr;
    }
}

}  // namespace

SheetTextFields sheet_text_fields(const HatchPatternText* t)
{
    SheetTextFields f;
    std::memcpy(&f, t->values, sizeof f);
    return f;
}

void sheet_text_fields_set(HatchPatternText* t, const SheetTextFields& f) { std::memcpy(t->values, &f, sizeof f); }

void sheet_graphics_release(HatchPattern* g) { hatch_pattern_free(g); }

int sheet_graphics_ints(int32_t** slot, int64_t n) { return fresh(slot, n); }

int sheet_graphics_vertices(HatchPattern* g, int64_t n)
{
    double* x = nullptr;
    double* y = nullptr;
    // Both arrays must exist before the old pair goes, so x and y never differ in size.
    if (fresh(&x, n) < 0 || fresh(&y, n) < 0) {
        mem_heap_free(x);
        return -1;
    }
    mem_heap_free(g->vx);
    mem_heap_free(g->vy);
    g->vx = x, g->vy = y;
    return 0;
}

int sheet_graphics_items(HatchPattern* g, int64_t n)
{
    HatchPatternText* p = nullptr;
    if (fresh(&p, n) < 0) return -1;
    // Walks the old items by text_count, so set the new count only after this call.
    free_item_texts(g);
    mem_heap_free(g->texts);
    g->texts = p;
    return 0;
}

int sheet_graphics_items_grow(HatchPattern* g, int n)
{
    const int have = g->texts ? g->text_count : 0;
    if (n <= have) return 0;
    HatchPatternText* p = nullptr;
    if (fresh(&p, n) < 0) return -1;
    // Slot 0 is copied too, hence have + 1. The text pointers move along, so only the old array is
    // freed.
    if (g->texts) std::memcpy(static_cast<void*>(p), g->texts, sizeof(HatchPatternText) * size_t(have + 1));
    mem_heap_free(g->texts);
    g->texts = p;
    g->text_count = n;
    return 0;
}

int sheet_graphics_corners(HatchPattern* g, int64_t n) { return fresh(&g->file_frames, n, 8); }

// Pictures count from 1, corners from 0: picture 2, corner 1 starts at double 10.
double* sheet_graphics_corner(HatchPattern* g, int i, int c) { return &g->file_frames[8 * (i - 1) + 2 * c]; }
