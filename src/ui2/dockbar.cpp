/*
 * Computes the data behind the dock bars and the tool bar without touching a window. The gradient
 * strip is a cache in two stages: a new height makes the get call allocate rows again, while a
 * changed theme colour only makes it fill them again. The other functions fill tables the caller
 * passes in or work out rectangles and sizes from plain numbers.
 */
#include "ui2/dockbar.h"
#include "ui2/toolimages.h"

#include <algorithm>

#include "appearance/oglcolor.h"
#include "model/options.h"
#include "core/mathdeg.h"
#include "core/memheap.h"

void ui2_gradient_strip_height_set(GradientStrip* strip, int height)
{
    if (height == strip->height) return;
    strip->height = std::max(height, 0);
    // The old rows stay allocated until the get call has their replacement.
    strip->built = 0;
}

void ui2_gradient_strip_free(GradientStrip* strip)
{
    mem_heap_free(strip->rows);
    strip->rows = nullptr;
    strip->built = 0;
    strip->filled = 0;
}

void ui2_gradient_strip_fill(GradientStrip* strip, int start, int count, Ui2Color a, Ui2Color b)
{
    if (!strip->rows || start < 0 || count <= 0 || start + count > strip->height) return;
    double ca[3] = {ui2_red(a) / 255.0, ui2_green(a) / 255.0, ui2_blue(a) / 255.0};
    double cb[3] = {ui2_red(b) / 255.0, ui2_green(b) / 255.0, ui2_blue(b) / 255.0};
    ogl2_srgb_decode(&ca[0], &ca[1], &ca[2]);
    ogl2_srgb_decode(&cb[0], &cb[1], &cb[2]);
    for (int i = 0; i < count; ++i) {
        // Both ends are hit exactly: 5 rows give t = 0, 0.25, 0.5, 0.75 and 1. A single row takes
        // colour a and avoids a division by zero.
        const double t = count > 1 ? double(i) / (count - 1) : 0;
        double c[3];
        for (int k = 0; k < 3; ++k) c[k] = math_lerp(ca[k], cb[k], t);
        ogl2_srgb_encode(&c[0], &c[1], &c[2]);
        uint8_t* p = strip->rows + size_t(start + i) * 4;
        // Index 2 - k stores red, green, blue in the order B, G, R; adding 0.5 rounds, so 0.5
        // becomes 128.
        for (int k = 0; k < 3; ++k) p[2 - k] = uint8_t(std::clamp(int(c[k] * 255 + 0.5), 0, 255));
        p[3] = 0;
    }
}

int ui2_gradient_strip_get(GradientStrip* strip)
{
    if (strip->height <= 0) return 0;
    if (!strip->built) {
        auto* rows = static_cast<uint8_t*>(mem_heap_calloc(size_t(strip->height), 4));
        // On failure built stays 0 and the strip keeps its old rows, so the next call tries again.
        if (!rows) return 0;
        mem_heap_free(strip->rows);
        strip->rows = rows;
        strip->built = 1;
        strip->filled = 0;
    }
    const Ui2Color first = ui2_theme_color(22), middle = ui2_theme_color(23), last = ui2_theme_panel_bg();
    // Comparing with the colours of the last fill catches a theme change without any notification.
    if (first != strip->first || middle != strip->middle || last != strip->last) {
        strip->first = first;
        strip->middle = middle;
        strip->last = last;
        strip->filled = 0;
    }
    if (!strip->filled) {
        // Height 5 splits into rows 0-1 and 2-4. At height 1 the first half is empty, its fill
        // does nothing, and the row gets the middle colour.
        const int half = strip->height / 2;
        ui2_gradient_strip_fill(strip, 0, half, first, middle);
        ui2_gradient_strip_fill(strip, half, strip->height - half, middle, last);
        strip->filled = 1;
    }
    return 1;
}

// Image size 16 gives height 24 and width 24 * 510 / 144 = 85. A half pixel of height is cut
// first: 15 gives 22.
void ui2_logo_size(int toolbar_image_size, int* width, int* height)
{
    *height = int(toolbar_image_size * 1.5);
    *width = ui2_muldiv(*height, 510, 144);
}

void ui2_toolbar_buttons_fill(ToolbarLayout* layout)
{
    static const int commands[] = {242, 47266, 47265, 43468, 40728, 40329, 40342, 40327, 43117, 40000};
    for (int command : commands) toolbar_layout_add(0, TOOLBAR_ENTRY_BUTTON, command, layout);
}

void ui2_toolbar_image_table_fill(ToolbarImageTable* table)
{
    // Each button command of ui2_toolbar_buttons_fill has a pair here; 40051, 40088, 40513 and
    // 40733 have an image but no button there.
    static const ToolbarImagePair pairs[] = {
        {242, 74},   {40000, 69}, {40051, 0},  {40088, 12}, {40327, 67}, {40329, 65}, {40342, 66},
        {40513, 33}, {40728, 34}, {40733, 64}, {43117, 68}, {43468, 35}, {47265, 21}, {47266, 70},
    };
    for (const ToolbarImagePair& p : pairs) toolbar_image_pair_add(p.command, p.offset, table);
}

void ui2_toolbar_gripper_rect(int button_w, int button_h, int pad_w, int pad_h, int bar_w, int bar_h, int horizontal,
                              int floating, int rect[4])
{
    rect[0] = rect[1] = rect[2] = rect[3] = 0;
    if (floating) return;
    // Our separator has no sizing margin of its own.
    if (horizontal) {
        // With buttons 32 wide, pad_h 6 and bar_h 40 this is {6, 3, 8, 37}; a vertical bar swaps
        // the axes.
        rect[0] = button_w / 8 + 2;
        rect[1] = pad_h / 2;
        rect[2] = button_w / 4;
        rect[3] = bar_h - pad_h / 2;
    } else {
        rect[0] = pad_w / 2;
        rect[1] = button_h / 8 + 2;
        rect[2] = bar_w - pad_w / 2;
        rect[3] = button_h / 4;
    }
}

namespace {

// Right and bottom edges are exclusive, so rectangles that merely touch do not meet.
bool rects_meet(const int a[4], const int b[4]) { return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3]; }

}  // namespace

int ui2_dock_drop_side(const int docks[UI2_DOCK_SIDES][4], int exists, int allowed, const int horizontal[4],
                       const int vertical[4])
{
    // The first match wins: a bar over both the top and the left dock goes to the top.
    for (int side = 0; side < UI2_DOCK_SIDES; ++side) {
        if (!(exists & allowed & (1 << side))) continue;
        int dock[4] = {docks[side][0], docks[side][1], docks[side][2], docks[side][3]};
        // An empty dock at 0..0 would miss a bar that starts at 0; widened to 0..1 it meets it.
        if (dock[2] == dock[0]) ++dock[2];
        if (dock[3] == dock[1]) ++dock[3];
        if (rects_meet(dock, side <= UI2_DOCK_BOTTOM ? horizontal : vertical)) return side;
    }
    return -1;
}

int ui2_object_type_items(const ObjectTypeItem** items)
{
    static const ObjectTypeItem list[] = {{4173, 4}, {4172, 3}, {4171, 2}, {4170, 1}, {13971, 5}};
    *items = list;
    return int(sizeof list / sizeof list[0]);
}
