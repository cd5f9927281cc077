/*
 * Supplies the device-independent part of a plot device: a table of generic operations that device
 * tables copy and override, the set-up and release of the base context, the clip stack, and the
 * list of detail links for the sheet being drawn. Beginning a page rebuilds that list and ending
 * it frees it, so the links hold for one sheet at a time. Links are gathered unsorted, then sorted
 * and closed with an all-zero entry. A context goes through plotdev_init_base before its first
 * operation and plotdev_free_base after its last.
 */
#include "plot/plotdev.h"

#include "album/albumsheet.h"
#include "album/sheetent.h"
#include "album/sheetentget.h"
#include "core/memheap.h"
#include "plot/plotdash.h"
#include "plot/plotelem.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

constexpr int kFirstLinks = 16;

// Positions not set here stay null, among them the pen, the raw move and line, the dot, the fills
// and the text runs; a device supplies those it can draw.
const PlotDevice kGeneric = [] {
    PlotDevice d{};
    d.begin_page = plotdev_begin_page;
    d.end_page = plotdev_end_page;
    d.view_element = plotdev_view_element;
    d.text_element = plotdev_text_element;
    d.bitmap_element = plotdev_bitmap_element;
    d.section_element = plotdev_section_element;
    d.partial_view_element = plotdev_partial_view_element;
    d.graphics_element = plotdev_graphics_element;
    d.dimension_element = plotdev_dimension_element;
    d.list_table_element = plot_draw_list_table;
    d.partset_view_element = plotdev_partset_view_element;
    d.clip_push = plotdev_clip_push;
    d.clip_pop = plotdev_clip_pop;
    d.line_type = plotdev_set_linetype;
    d.move_dashed = plotdev_move_dashed;
    d.draw_dashed = plotdev_draw_dashed;
    d.move_clipped = plotdev_move_clipped;
    d.draw_clipped = plotdev_draw_clipped;
    d.image_file = plotdev_image_file;
    return d;
}();

void links_clear(PlotDetailLinks* list)
{
    mem_heap_free(list->items);
    *list = {};
}

// Room for one more entry: doubling from kFirstLinks; false when memory ran out or the
// size would leave 32 bits.
bool links_room(PlotDetailLinks* list)
{
    if (list->count < list->capacity) return true;
    const int64_t n = list->capacity > 0 ? int64_t(list->capacity) * 2 : kFirstLinks;
    if (n > INT32_MAX / int64_t(sizeof(PlotDetailLink))) return false;
    void* p = mem_heap_realloc(list->items, size_t(n) * sizeof(PlotDetailLink));
    if (!p) return false;
    list->items = static_cast<PlotDetailLink*>(p);
    list->capacity = int32_t(n);
    return true;
}

// The sorted persistent ids of the sheet's entities, or null (also for none).
int32_t* sorted_ids(ProjectModel* model, int sheet, int n)
{
    // One slot is requested even for an empty sheet, so that null means a failed allocation and
    // not a sheet without entities.
    auto* ids = static_cast<int32_t*>(mem_heap_malloc(sizeof(int32_t) * size_t(n > 0 ? n : 1)));
    if (!ids) return nullptr;
    for (int j = 1; j <= n; ++j) ids[j - 1] = sheet_entity_id(model, sheet, j);
    std::sort(ids, ids + n);
    return ids;
}

}  // namespace

const PlotDevice* plotdev_generic() { return &kGeneric; }

int plotdev_paper_kind(PlotContext*) { return 1; }

void plotdev_init_base(PlotContext* c, ProjectModel* model)
{
    // Only the PlotContext part is zeroed, without freeing what it held; a device sets its own
    // trailing fields, as plotdev_dxf_init does.
    std::memset(static_cast<void*>(c), 0, sizeof *c);
    c->model = model;
    c->device = &kGeneric;
}

void plotdev_free_base(PlotContext* c)
{
    mem_heap_free(c->dashes);
    mem_heap_free(c->continuation_rows);
    mem_heap_free(c->links.items);
    std::memset(static_cast<void*>(c), 0, sizeof *c);
}

int plot_links_push(PlotDetailLinks* list, int sheet, int entity, int source_id)
{
    assert(list && list->count >= 0 && list->count <= list->capacity);
    if (!links_room(list)) return -1;
    list->items[list->count++] = {source_id, sheet, entity};
    return 0;
}

int plotdev_links_build(PlotContext* c, int sheet)
{
    PlotDetailLinks* list = &c->links;
    links_clear(list);
    ProjectModel* model = c->model;
    const int m = sheet_entity_count(model, sheet);
    int32_t* ids = sorted_ids(model, sheet, m);
    bool ok = ids != nullptr;
    for (int i = 1; ok && i <= sheet_count(model); ++i)
        for (int j = 1; ok && j <= sheet_entity_count(model, i); ++j) {
            const int source = sheet_entity_detail_source(model, i, j);
            // A source of 0 is passed over, so no real link can look like the closing entry.
            if (source != 0 && std::binary_search(ids, ids + m, source)) ok = plot_links_push(list, i, j, source) == 0;
        }
    mem_heap_free(ids);
    if (ok) {
        std::sort(list->items, list->items + list->count,
                  [](const PlotDetailLink& a, const PlotDetailLink& b) { return a.source_id < b.source_id; });
        // The closing entry needs a slot that count does not include: with 16 links in 16 slots
        // the list grows to 32 before items[16] is cleared.
        ok = links_room(list);
    }
    if (!ok) {
        links_clear(list);
        return -1;
    }
    list->items[list->count] = {};
    return 0;
}

int plotdev_begin_page(PlotContext* c, int sheet) { return plotdev_links_build(c, sheet); }

void plotdev_end_page(PlotContext* c, int) { links_clear(&c->links); }

int plotdev_clip_push(PlotContext* c, const PlotClipShape* shape)
{
    if (c->clip_depth >= PLOT_CLIP_SLOTS) return c->clip_depth + 1;
    c->clips[c->clip_depth] = *shape;
    return ++c->clip_depth;
}

void plotdev_clip_pop(PlotContext* c, int depth)
{
    // Popping 3 at depth 5 leaves 2, dropping whatever was pushed above; the 9 answered by a push
    // at full depth 8 gives a = 8 and changes nothing.
    const int a = depth - 1;
    if (a >= 0 && a < c->clip_depth) c->clip_depth = a;
}
