// The dock bars' row layout and where a dragged bar docks: rows by thickness, wrapping
// into further lines and back, the push-back at the end of the length, the frozen bar.
#include "ui2/docklay.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ui2/dockbar.h"

namespace {

using Rect = std::array<int, 4>;

DockLayoutBar bar_at(int x, int y, int w, int h)
{
    DockLayoutBar bar{};
    bar.visible = 1;
    bar.mru[0] = x, bar.mru[1] = y, bar.mru[2] = x + 100, bar.mru[3] = y + 100;
    bar.size[0] = w, bar.size[1] = h;
    return bar;
}

Rect rect_of(const int r[4]) { return {r[0], r[1], r[2], r[3]}; }

int layout(std::vector<DockLayoutBar*> bars, int avail, int horizontal = 1, DockLayoutList* out = nullptr)
{
    DockLayoutList list{};
    for (DockLayoutBar* bar : bars) list.entries[list.count++] = bar;
    const DockLayoutParams params{horizontal, avail, 0, 0};
    const int thickness = ui2_dock_layout(&list, &params);
    if (out) *out = list;
    return thickness;
}

int separators(const DockLayoutList& list)
{
    int n = 0;
    for (int i = 0; i < list.count; ++i) n += list.entries[i] == nullptr;
    return n;
}

}  // namespace

TEST(DockLayout, BarsOfAnotherThicknessTakeARowOfTheirOwn)
{
    // The second bar was docked beside the first but is thicker: it opens a row below.
    DockLayoutBar a = bar_at(0, 0, 100, 30), b = bar_at(120, 0, 80, 40);
    DockLayoutList list{};
    EXPECT_EQ(layout({&a, &b}, 1000, 1, &list), 70);
    EXPECT_EQ(rect_of(a.rect), (Rect{0, 0, 100, 30}));
    EXPECT_EQ(rect_of(b.rect), (Rect{120, 30, 200, 70}));
    // Each row head advances the remembered rows.
    EXPECT_EQ(rect_of(a.mru), (Rect{0, 0, 100, 30}));
    EXPECT_EQ(rect_of(b.mru), (Rect{120, 30, 200, 70}));
    EXPECT_EQ(separators(list), 1);
}

TEST(DockLayout, ARowTooLongWrapsIntoALineBelowAndComesBack)
{
    DockLayoutBar a = bar_at(0, 0, 300, 30), b = bar_at(300, 0, 300, 30);
    DockLayoutList list{};
    EXPECT_EQ(layout({&a, &b}, 500, 1, &list), 60);
    EXPECT_EQ(rect_of(a.rect), (Rect{0, 0, 300, 30}));
    EXPECT_EQ(rect_of(b.rect), (Rect{0, 30, 300, 60}));
    // A separator before the second bar, which still remembers its place in the first row.
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.entries[1], nullptr);
    EXPECT_EQ(rect_of(b.mru), (Rect{300, 0, 600, 30}));
    // With room again the next layout puts it back beside the first.
    EXPECT_EQ(layout({list.entries[0], list.entries[1], list.entries[2]}, 700, 1, &list), 30);
    EXPECT_EQ(rect_of(b.rect), (Rect{300, 0, 600, 30}));
    EXPECT_EQ(separators(list), 0);
}

TEST(DockLayout, ABarBeyondTheLengthIsPushedBackToEndThere)
{
    struct Case {
        const char* what;
        int at, avail;
        Rect rect;
    };
    const Case cases[] = {
        {"at the start", 0, 500, {0, 0, 200, 30}},
        {"inside", 120, 500, {120, 0, 320, 30}},
        {"beyond the length", 900, 500, {300, 0, 500, 30}},
        {"longer than the length", 0, 150, {0, 0, 150, 30}},
        {"remembered before the start", -40, 500, {0, 0, 200, 30}},
    };
    for (const Case& c : cases) {
        DockLayoutBar a = bar_at(c.at, 0, 200, 30);
        EXPECT_EQ(layout({&a}, c.avail), 30) << c.what;
        EXPECT_EQ(rect_of(a.rect), c.rect) << c.what;
    }
}

TEST(DockLayout, AVerticalBarRunsDownAndItsRowsGoRight)
{
    // Along is y: a 40-pixel wide column and a wider bar, each in its own column.
    DockLayoutBar a = bar_at(0, 10, 40, 300), b = bar_at(0, 0, 120, 400);
    DockLayoutBar hidden = bar_at(0, 0, 500, 500);
    hidden.visible = 0;
    EXPECT_EQ(layout({&a, &hidden, &b}, 600, 0), 160);
    EXPECT_EQ(rect_of(a.rect), (Rect{0, 10, 40, 310}));
    EXPECT_EQ(rect_of(b.rect), (Rect{40, 0, 160, 400}));
}

TEST(DockLayout, FrozenBarsStayAndAQueryMovesNothing)
{
    DockLayoutBar a = bar_at(0, 0, 300, 30), b = bar_at(300, 0, 300, 30);
    a.rect[0] = 5, a.rect[1] = 0, a.rect[2] = 305, a.rect[3] = 30;
    b.rect[0] = 0, b.rect[1] = 30, b.rect[2] = 300, b.rect[3] = 60;
    DockLayoutList list{};
    list.entries[0] = &a, list.entries[1] = &b, list.count = 2;
    // Frozen: the thickness reaches the far edge of the bars, and the rows stay as they are.
    DockLayoutParams frozen{1, 1000, 1, 0};
    EXPECT_EQ(ui2_dock_layout(&list, &frozen), 60);
    EXPECT_EQ(rect_of(a.rect), (Rect{5, 0, 305, 30}));
    EXPECT_EQ(rect_of(b.rect), (Rect{0, 30, 300, 60}));
    // A query gives the thickness of the layout without moving the bars.
    DockLayoutParams query{1, 1000, 0, 1};
    EXPECT_EQ(ui2_dock_layout(&list, &query), 30);
    EXPECT_EQ(rect_of(b.rect), (Rect{0, 30, 300, 60}));
    DockLayoutParams plain{1, 1000, 0, 0};
    EXPECT_EQ(ui2_dock_layout(&list, &plain), 30);
    EXPECT_EQ(rect_of(b.rect), (Rect{300, 0, 600, 30}));
    // A list longer than the bar bound is refused untouched.
    DockLayoutList full{};
    std::vector<DockLayoutBar> many(DOCK_LAYOUT_BARS_MAX + 1, bar_at(0, 0, 10, 10));
    for (DockLayoutBar& bar : many) full.entries[full.count++] = &bar;
    EXPECT_EQ(ui2_dock_layout(&full, &plain), -8003);
}

TEST(DockLayout, ADraggedBarDocksWhereItMeetsADockBar)
{
    // A frame of 800 x 600 at (100, 50): the top dock bar holds a bar, the side ones none.
    const int docks[UI2_DOCK_SIDES][4] = {
        {100, 50, 900, 94}, {100, 650, 900, 650}, {100, 94, 100, 650}, {900, 94, 900, 650}};
    const int all = 15, no_bottom = 15 & ~(1 << UI2_DOCK_BOTTOM);
    struct Case {
        const char* what;
        int allowed;
        Rect horizontal, vertical;
        int side;
    };
    const Case cases[] = {
        {"within the top bar", all, {300, 60, 700, 104}, {300, 60, 344, 460}, UI2_DOCK_TOP},
        {"over the left edge", all, {90, 200, 490, 244}, {90, 200, 134, 600}, UI2_DOCK_LEFT},
        {"touching the left line", all, {100, 200, 500, 244}, {100, 200, 144, 600}, UI2_DOCK_LEFT},
        {"one pixel inside", all, {101, 200, 501, 244}, {101, 200, 145, 600}, -1},
        {"over the right edge", all, {600, 200, 1000, 244}, {880, 200, 924, 600}, UI2_DOCK_RIGHT},
        {"over the bottom edge, which has no bar", no_bottom, {300, 640, 700, 684}, {300, 640, 344, 1040}, -1},
        {"over the bottom edge", all, {300, 640, 700, 684}, {300, 640, 344, 1040}, UI2_DOCK_BOTTOM},
        {"left, not allowed", 1 << UI2_DOCK_TOP, {90, 200, 490, 244}, {90, 200, 134, 600}, -1},
        {"in the middle", all, {300, 300, 700, 344}, {300, 300, 344, 600}, -1},
    };
    for (const Case& c : cases) {
        const int exists = c.allowed == no_bottom ? no_bottom : all;
        EXPECT_EQ(ui2_dock_drop_side(docks, exists, c.allowed, c.horizontal.data(), c.vertical.data()), c.side)
            << c.what;
    }
}
