#include "ui2/docklay.h"

#include <algorithm>
#include <cassert>

namespace {

constexpr int kNone = -1;
constexpr int kEntriesMax = 2 * DOCK_LAYOUT_BARS_MAX + 2;

// A bar's extent from its remembered place and its size on this side.
struct Extent {
    int a0, a1, c0, c1;
    int w() const { return a1 - a0; }
    int k() const { return c1 - c0; }
    int mid() const { return (c0 + c1) / 2; }
};

Extent extent_of(const DockLayoutBar* bar, int horizontal)
{
    Extent e;
    e.a0 = horizontal ? bar->mru[0] : bar->mru[1];
    e.c0 = horizontal ? bar->mru[1] : bar->mru[0];
    e.a1 = e.a0 + (horizontal ? bar->size[0] : bar->size[1]);
    e.c1 = e.c0 + (horizontal ? bar->size[1] : bar->size[0]);
    return e;
}

void rect_set(int rect[4], int horizontal, int a0, int a1, int c0, int c1)
{
    rect[0] = horizontal ? a0 : c0;
    rect[1] = horizontal ? c0 : a0;
    rect[2] = horizontal ? a1 : c1;
    rect[3] = horizontal ? c1 : a1;
}

bool shown(const DockLayoutBar* bar) { return bar && bar->visible; }

// What the whole layout keeps from one placement to the next.
struct Layout {
    DockLayoutList* list;
    const DockLayoutParams* params;
    int H = 0;  // physical across offset of the next line
    int S = 0;  // remembered along cursor
    int Q = 0;  // remembered across cursor: only a row head advances it
    Extent P{0, 0, 0, 0};  // the bar placed last
};

void separator_insert(DockLayoutList* list, int at)
{
    std::copy_backward(list->entries + at, list->entries + list->count, list->entries + list->count + 1);
    list->entries[at] = nullptr;
    ++list->count;
}

// Places the bars from start (or first, without a start) up to end with the collected
// length n: one line of the dock bar.
void place(Layout* lay, int start, int first, int end, int n)
{
    const int A = lay->params->avail;
    const int horizontal = lay->params->horizontal;
    int c = 0, kl = 0;
    for (int i = start != kNone ? start : first; i < end; ++i) {
        DockLayoutBar* bar = lay->list->entries[i];
        if (!shown(bar)) continue;
        const Extent e = extent_of(bar, horizontal);
        int gap = 0;
        if (i == first) {
            lay->S = std::max(e.a0, 0);
            lay->Q += e.k();
            gap = std::max(e.a0 - c, 0);
        } else if (!(e.mid() < lay->P.c0 || e.a0 <= lay->S)) {
            gap = i == start ? 0 : e.a0 - lay->S;
            lay->S = e.a0;
        }
        // Pushed back so that the rest of the line still ends inside the length.
        if (c + gap + n <= A)
            c += gap;
        else
            c = std::max(c, A - n);
        if (!lay->params->query)
            rect_set(bar->rect, horizontal, c, std::min(c + e.w(), A), lay->H, lay->H + e.k());
        rect_set(bar->mru, horizontal, lay->S, lay->S + e.w(), lay->Q - e.k(), lay->Q);
        c += e.w();
        lay->S += e.w();
        n -= e.w();
        lay->P = e;
        kl = e.k();
    }
    lay->H += kl;
}

int frozen_thickness(const DockLayoutList* list, int horizontal)
{
    int far = 0;
    for (int i = 0; i < list->count; ++i)
        if (shown(list->entries[i])) far = std::max(far, list->entries[i]->rect[horizontal ? 3 : 2]);
    return far;
}

// Row separators go, except one at the very start and one at the very end.
void separators_drop(DockLayoutList* list)
{
    int kept = 0;
    for (int i = 0; i < list->count; ++i)
        if (list->entries[i] || i == 0 || i == list->count - 1) list->entries[kept++] = list->entries[i];
    list->count = kept;
}

}  // namespace

int ui2_dock_layout(DockLayoutList* list, const DockLayoutParams* params)
{
    assert(list && params);
    int bars = 0;
    for (int i = 0; i < list->count && i < kEntriesMax; ++i) bars += list->entries[i] != nullptr;
    if (list->count < 0 || list->count > kEntriesMax || bars > DOCK_LAYOUT_BARS_MAX) return -8003;
    if (params->frozen) return frozen_thickness(list, params->horizontal);
    separators_drop(list);
    if (list->count + bars > kEntriesMax) return -8003;

    const int A = params->avail;
    Layout lay{list, params};
    int head = kNone, wrap = kNone, r0 = 0, r1 = 0, n = 0;
    for (int i = 0; i < list->count; ++i) {
        DockLayoutBar* bar = list->entries[i];
        if (!shown(bar)) continue;
        const Extent e = extent_of(bar, params->horizontal);
        const int w = e.w();
        if (head != kNone && e.k() == r1 - r0 && e.mid() <= r1) {
            // The same row: the bar joins it, or wraps into a further line.
            if (n + w <= A) {
                n += w;
                continue;
            }
            const int first = wrap == kNone ? head : head > wrap ? head : kNone;
            place(&lay, wrap, first, i, n);
            separator_insert(list, i++);
            wrap = i;
            n = w;
            continue;
        }
        if (head != kNone && wrap == kNone) {
            place(&lay, kNone, head, i, n);
            separator_insert(list, i++);
            n = 0;
        } else if (n + w > A && wrap != kNone) {
            place(&lay, wrap, kNone, i, n);
            separator_insert(list, i++);
            wrap = kNone;
            n = 0;
        }
        head = i;
        r0 = e.c0;
        r1 = e.c1;
        n += w;
    }
    if (head != kNone) {
        const int first = wrap == kNone ? head : head > wrap ? head : kNone;
        place(&lay, wrap, first, list->count, n);
    }
    return lay.H;
}
