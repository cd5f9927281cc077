#include "ui2/toolimages.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/image.h>
#include <wx/imaglist.h>

#include "core/memheap.h"
#include "model/options.h"
#include "ui2/dockbar.h"
#include "ui2/toolicon.h"
#include "ui2/uitheme.h"

namespace {

// What was last built; zero until the first update.
struct ToolbarImageState {
    int icon_set;
    int large_size;
    int small_size;
    double scale;
    wxImageList* large;
    wxImageList* small;
    ToolbarImageTable table;
};
ToolbarImageState state;

int table_build()
{
    ToolbarImageTable counting{};
    ui2_toolbar_image_table_fill(&counting);
    if (counting.count <= 0) return 0;
    auto* pairs = static_cast<ToolbarImagePair*>(mem_heap_calloc(size_t(counting.count), sizeof(ToolbarImagePair)));
    if (!pairs) return -8001;
    ToolbarImageTable filled{0, pairs};
    ui2_toolbar_image_table_fill(&filled);
    std::sort(pairs, pairs + filled.count,
              [](const ToolbarImagePair& a, const ToolbarImagePair& b) { return a.command < b.command; });
    state.table = filled;
    return 0;
}

// A fully transparent picture for an offset without an icon (size in pixels).
wxBitmap blank_icon(int size)
{
    wxImage image(size, size);
    if (!image.IsOk()) return wxBitmap();
    image.SetAlpha();
    std::fill(image.GetAlpha(), image.GetAlpha() + size_t(size) * size_t(size), 0);
    return wxBitmap(image);
}

// The set's icons at size (logical), rendered at scale times that, in table order. An
// existing list is emptied and set to the new size in place, so that the windows that show
// it (the tool bar, the group tree) keep a valid list; the icons are loaded first, so a
// failure leaves the list as it was.
int list_build(wxImageList** list, int size, double scale, int icon_set)
{
    const int pixels = std::max(1, int(std::lround(size * scale)));
    std::vector<wxBitmap> icons(size_t(std::max(state.table.count, 0)));
    for (int i = 0; i < state.table.count; ++i) {
        wxBitmap icon = ui2_tool_icon_load(ui2_tool_icon_id(icon_set, state.table.pairs[i].offset), pixels);
        if (!icon.IsOk()) icon = blank_icon(pixels);
        if (!icon.IsOk()) return -1;
        icon.SetScaleFactor(scale);
        icons[size_t(i)] = icon;
    }
    if (*list) {
        (*list)->RemoveAll();
        (*list)->Create(size, size, true, state.table.count);
    } else {
        *list = new wxImageList(size, size, true, state.table.count);
    }
    for (const wxBitmap& icon : icons)
        if ((*list)->Add(icon) < 0) return -1;
    return 0;
}

}  // namespace

void toolbar_image_pair_add(int command, int offset, ToolbarImageTable* table)
{
    if (table->pairs) table->pairs[table->count] = {command, offset};
    ++table->count;
}

void toolbar_layout_add(int bar, int flags, int command, ToolbarLayout* layout)
{
    if (bar < 0 || bar >= TOOLBAR_BARS_MAX || layout->counts[bar] >= TOOLBAR_ENTRIES_MAX) return;
    layout->entries[bar][layout->counts[bar]++] = {flags, command};
}

void toolbar_image_sizes(int dpi, int compact, int* small_size, int* large_size)
{
    int small = 21, large = 32;
    if (compact && dpi < 108) {
        small = 16, large = 24;
    } else if (compact && dpi >= 132) {
        small = ui2_muldiv(16, dpi, 96), large = ui2_muldiv(24, dpi, 96);
    } else if (!compact && dpi >= 108) {
        small = ui2_muldiv(21, dpi, 96), large = ui2_muldiv(32, dpi, 96);
    }
    *small_size = std::max(small, 16);
    *large_size = large;
}

int toolbar_icon_base(int icon_set)
{
    if (icon_set == 1) return 51968;
    if (icon_set == 2) return 52224;
    return 51712;
}

int toolbar_images_update(ProjectModel* model, int dpi, double scale)
{
    if (!(scale >= 1 && scale <= 8)) scale = 1;
    int small = 0, large = 0;
    toolbar_image_sizes(std::max(1, int(std::lround(dpi / scale))), opt_small_dialogs_get(model), &small, &large);
    const int icon_set = opt_icon_set_get(model);
    int result = 1;
    if (!state.table.pairs) {
        if (int rc = table_build(); rc < 0) return rc;
        result = 0;
    }
    const bool set_changed = icon_set != state.icon_set || scale != state.scale;
    if (!state.large || large != state.large_size || set_changed) {
        if (list_build(&state.large, large, scale, icon_set) < 0) return -1;
        state.large_size = large;
        result = 0;
    }
    if (!state.small || small != state.small_size || set_changed) {
        if (list_build(&state.small, small, scale, icon_set) < 0) return -1;
        state.small_size = small;
        result = 0;
    }
    state.icon_set = icon_set;
    state.scale = scale;
    return result;
}

wxImageList* toolbar_image_list_large_get() { return state.large; }
wxImageList* toolbar_image_list_get() { return state.small; }
int toolbar_icon_size_large_get() { return state.large_size; }
int toolbar_icon_size_get() { return state.small_size; }

int toolbar_image_index_of_command(int command)
{
    const ToolbarImagePair* begin = state.table.pairs;
    if (!begin) return -1;
    const ToolbarImagePair* end = begin + state.table.count;
    const ToolbarImagePair* it =
        std::lower_bound(begin, end, command, [](const ToolbarImagePair& p, int c) { return p.command < c; });
    return it != end && it->command == command ? int(it - begin) : -1;
}

void toolbar_images_stale() { state.icon_set = -1; }

void toolbar_images_free()
{
    mem_heap_free(state.table.pairs);
    delete state.large;
    delete state.small;
    state = ToolbarImageState{};
}
