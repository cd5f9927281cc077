// The grid of the control list: rows in building order, one text baseline per row,
// column widths from the controls that span them, nested groups and scroll areas.
// It reads only the measured sizes and the metrics, so it runs without windows.
#include "ui2/ctllist.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/memblock.h"
#include "core/memheap.h"

namespace {

constexpr int kHiddenRow = 0xffff;
constexpr int kTopRow = 0x10000;

// Spacing classes of the grid.
enum : int { SP_WIDE = 0, SP_LABEL = 1, SP_RELATED = 2, SP_NONE = 3, SP_GROUP_OPEN = 4, SP_GROUP_CLOSE = 5,
             SP_TOP_MARGIN = 6, SP_BOTTOM_MARGIN = 7 };

struct WorkColumn {
    int equal_group, weight;
    int x, width, gap, inset_l, inset_r;
    int hclass, last_row, bottom, vclass;
    int stretch;  // descriptor index of the column's stretching control, 0 none
};

struct Work {
    ControlList* list;
    const ControlMetrics* m;
    int n;
    int cols;
    int* order;  // descriptor indexes in building order, later in grid order
    int* link;   // descriptor index of the linked group control, 0 none
    int* stack;
    WorkColumn* col;  // 1..cols
};

int hgap(const ControlMetrics* m, int cls)
{
    if (cls == SP_LABEL) return m->label_x;
    if (cls == SP_RELATED) return m->related_x;
    if (cls == SP_NONE) return 0;
    return m->wide_x;
}

int vgap(const ControlMetrics* m, int cls)
{
    switch (cls) {
    case SP_LABEL: return m->label_y;
    case SP_RELATED: return m->related_y;
    case SP_NONE: return 0;
    case SP_GROUP_OPEN: return m->inset_t;
    case SP_GROUP_CLOSE: return m->inset_b;
    case SP_TOP_MARGIN: return m->margin_t;
    case SP_BOTTOM_MARGIN: return m->margin_b;
    default: return m->wide_y;
    }
}

bool opens_group(int kind) { return kind == CTL_GROUP_BOX || kind == CTL_COLLAPSIBLE || kind == CTL_SCROLL_AREA; }

ControlDesc* at(Work* w, int k) { return &w->list->controls[w->order[k]]; }

// A group end that closes a collapsed group.
bool ends_collapsed(const Work* w, const ControlDesc* d, int index)
{
    return d->kind == CTL_GROUP_END && w->link[index] && d->collapsed;
}

void prepare_columns(Work* w)
{
    for (int k = 1; k <= w->n; ++k) {
        ControlDesc* d = at(w, k);
        d->first_col = std::clamp(d->first_col, 1, 255);
        d->last_col = std::clamp(d->last_col, d->first_col, 255);
        w->cols = std::max(w->cols, d->last_col);
        if (opens_group(d->kind)) d->vclass = SP_GROUP_OPEN;
        if (d->kind == CTL_GROUP_END) d->vclass = SP_GROUP_CLOSE;
    }
}

// Clamps group contents into the group's columns and links openings with their ends.
// A group without an end stays open to the end of the list.
void nest(Work* w)
{
    int depth = 0;
    int running_scroll = 0;
    for (int k = 1; k <= w->n; ++k) {
        const int i = w->order[k];
        ControlDesc* d = &w->list->controls[i];
        if (depth > 0) {
            const ControlDesc* g = &w->list->controls[w->stack[depth]];
            d->first_col = std::clamp(d->first_col, g->first_col, g->last_col);
            d->last_col = std::clamp(d->last_col, d->first_col, g->last_col);
        }
        d->parent_scroll = running_scroll;
        w->link[i] = 0;
        if (opens_group(d->kind)) {
            w->stack[++depth] = i;
            if (d->kind == CTL_SCROLL_AREA) running_scroll = d->id;
        } else if (d->kind == CTL_GROUP_END) {
            d->collapsed = 0;
            if (depth > 0) {
                const int open = w->stack[depth--];
                ControlDesc* g = &w->list->controls[open];
                d->first_col = g->first_col;
                d->last_col = g->last_col;
                d->collapsed = g->kind == CTL_COLLAPSIBLE && g->collapsed;
                w->link[i] = open;
                w->link[open] = i;
                d->parent_scroll = g->parent_scroll;
                running_scroll = g->parent_scroll;
            }
        }
    }
}

bool next_top_row(int row, int next_row) { return (next_row >> 16) == (row >> 16) + 1; }

// Spacing classes that follow from neighbours, using the rows of the last layout.
void auto_classes(Work* w)
{
    for (int k = 1; k <= w->n; ++k) {
        ControlDesc* d = at(w, k);
        if (d->kind == CTL_SPACER) {
            d->hclass = d->vclass = SP_NONE;
            continue;
        }
        if (k == w->n) break;
        const ControlDesc* e = at(w, k + 1);
        const bool beside = e->row == d->row && e->first_col == d->last_col + 1;
        const bool below = next_top_row(d->row, e->row) && e->first_col == d->first_col;
        if (d->kind == CTL_LABEL && beside) d->hclass = SP_LABEL;
        if (d->kind == CTL_LABEL && below) d->vclass = SP_LABEL;
        if (d->kind == CTL_OK && e->kind == CTL_CANCEL && beside) d->hclass = SP_RELATED;
        if ((d->kind == CTL_RADIO_FIRST || d->kind == CTL_RADIO) && e->kind == CTL_RADIO && below)
            d->vclass = SP_RELATED;
    }
}

void assign_rows(Work* w)
{
    for (int c = 1; c <= w->cols; ++c) w->col[c].last_row = 0;
    int depth = 0;
    for (int k = 1; k <= w->n; ++k) {
        const int i = w->order[k];
        ControlDesc* d = &w->list->controls[i];
        if (d->hidden) {
            d->row = kHiddenRow;
            continue;
        }
        int r = 0;
        for (int c = d->first_col; c <= d->last_col; ++c) r = std::max(r, w->col[c].last_row);
        const bool collapsed_end = ends_collapsed(w, d, i);
        if (!collapsed_end) r = depth == 0 ? (r & ~0xffff) + kTopRow : r + 1;
        d->row = r;
        d->collapsed_depth = depth;
        for (int c = d->first_col; c <= d->last_col; ++c) w->col[c].last_row = d->kind == CTL_ROW_BREAK ? r - 1 : r;
        if (d->kind == CTL_COLLAPSIBLE && d->collapsed) ++depth;
        if (collapsed_end && depth > 0) --depth;
    }
}

void sort_grid(Work* w)
{
    const ControlDesc* c = w->list->controls;
    std::stable_sort(w->order + 1, w->order + w->n + 1, [c](int a, int b) {
        if (c[a].row != c[b].row) return c[a].row < c[b].row;
        const bool ab = c[a].kind == CTL_ROW_BREAK, bb = c[b].kind == CTL_ROW_BREAK;
        if (ab != bb) return ab;
        return c[a].first_col < c[b].first_col;
    });
}

// Stretching controls of columns without a control in this row reach down to the
// bottom of the previous row; the column's bottom follows them.
void stretch_columns(Work* w, int row, int previous_bottom)
{
    for (int c = 1; c <= w->cols; ++c) {
        WorkColumn* col = &w->col[c];
        if (!col->stretch || col->last_row >= row) continue;
        ControlDesc* s = &w->list->controls[col->stretch];
        if (previous_bottom - s->y > s->h) s->h = previous_bottom - s->y;
        const int bottom = s->y + s->h;
        for (int k = s->first_col; k <= s->last_col; ++k)
            if (w->col[k].stretch == col->stretch) w->col[k].bottom = std::max(w->col[k].bottom, bottom);
    }
}

int place_row(Work* w, int from, int to)
{
    const ControlMetrics* m = w->m;
    int g = 0;
    for (int k = from; k < to; ++k) g = std::max(g, at(w, k)->baseline);
    int line = INT32_MIN;
    for (int k = from; k < to; ++k) {
        const ControlDesc* d = at(w, k);
        int top = 0;
        for (int c = d->first_col; c <= d->last_col; ++c)
            top = std::max(top, w->col[c].bottom + vgap(m, w->col[c].vclass));
        line = std::max(line, top + (d->baseline > 0 ? d->baseline : g));
    }
    int bottom = 0;
    for (int k = from; k < to; ++k) {
        const int i = w->order[k];
        ControlDesc* d = &w->list->controls[i];
        d->y = line - (d->baseline > 0 ? d->baseline : g);
        d->h = d->measured_h;
        if (d->kind == CTL_SCROLL_AREA) d->h = 0;
        const ControlDesc* open = w->link[i] ? &w->list->controls[w->link[i]] : nullptr;
        if (d->kind == CTL_GROUP_END && open && open->kind == CTL_SCROLL_AREA) {
            ControlDesc* area = &w->list->controls[w->link[i]];
            area->content_h = d->y - area->y;
            d->y = std::min(d->y, area->y + m->scroll_limit);
            d->h = 0;
        }
        bottom = std::max(bottom, d->y + d->h);
        for (int c = d->first_col; c <= d->last_col; ++c) {
            WorkColumn* col = &w->col[c];
            col->last_row = d->row;
            col->bottom = d->y + d->h;
            col->vclass = d->vclass;
            col->stretch = d->vstretch ? i : 0;
        }
    }
    return bottom;
}

void vertical_pass(Work* w)
{
    for (int c = 1; c <= w->cols; ++c) {
        w->col[c].bottom = 0;
        w->col[c].last_row = 0;
        w->col[c].vclass = SP_TOP_MARGIN;
        w->col[c].stretch = 0;
    }
    int previous_bottom = 0;
    for (int k = 1; k <= w->n;) {
        const int row = at(w, k)->row;
        int end = k;
        while (end <= w->n && at(w, end)->row == row) ++end;
        if ((row & 0xffff) == 0) {
            stretch_columns(w, row, previous_bottom);
            previous_bottom = place_row(w, k, end);
        }
        k = end;
    }
    int height = 0;
    for (int c = 1; c <= w->cols; ++c) height = std::max(height, w->col[c].bottom);
    w->list->computed_h = height + w->m->margin_b;
}

bool takes_width(const ControlDesc* d) { return !d->hidden && d->kind != CTL_SPACER && d->kind != CTL_ROW_BREAK; }

void find_gaps(Work* w)
{
    for (int c = 1; c <= w->cols; ++c) {
        WorkColumn* col = &w->col[c];
        col->gap = col->inset_l = col->inset_r = col->hclass = col->last_row = 0;
    }
    for (int k = 1; k <= w->n; ++k) {
        const ControlDesc* d = at(w, k);
        if (!takes_width(d)) continue;
        WorkColumn* col = w->col;
        const int f = d->first_col, l = d->last_col;
        if (f > 1 && col[f - 1].last_row && col[f - 1].last_row >= d->row)
            col[f - 1].gap = std::max(col[f - 1].gap, hgap(w->m, col[f - 1].hclass));
        if (l < w->cols && col[l + 1].last_row && col[l + 1].last_row >= d->row)
            col[l].gap = std::max(col[l].gap, hgap(w->m, col[l + 1].hclass));
        col[f].last_row = d->row;
        col[l].last_row = d->row;
        col[l].hclass = d->hclass;
    }
}

int64_t nearest(double v) { return std::llround(v); }

void spread(Work* w, int first, int last, int64_t amount)
{
    const int n = last - first + 1;
    for (int i = 1; i <= n; ++i)
        w->col[first + i - 1].width +=
            int(nearest(double(i) * double(amount) / n) - nearest(double(i - 1) * double(amount) / n));
}

// Group openings narrow their columns for the contents; their ends widen them again.
void apply_insets(Work* w, int index, int sign)
{
    const ControlDesc* d = &w->list->controls[index];
    const ControlDesc* open = d;
    if (d->vclass == SP_GROUP_CLOSE) {
        if (!w->link[index]) return;
        open = &w->list->controls[w->link[index]];
    } else if (d->vclass != SP_GROUP_OPEN || !opens_group(d->kind)) {
        return;
    }
    const int right = w->m->inset_r + (open->kind == CTL_SCROLL_AREA ? w->m->vscroll_w : 0);
    WorkColumn* first = &w->col[d->first_col];
    WorkColumn* last = &w->col[d->last_col];
    first->inset_l += sign * w->m->inset_l;
    last->inset_r += sign * right;
    if (sign > 0) {
        first->width = std::max(first->width, first->inset_l + first->inset_r);
        last->width = std::max(last->width, last->inset_l + last->inset_r);
    }
}

void group_insets(Work* w, int k)
{
    const int i = w->order[k];
    const ControlDesc* d = &w->list->controls[i];
    apply_insets(w, i, d->vclass == SP_GROUP_CLOSE ? -1 : 1);
}

void clear_insets(Work* w)
{
    for (int c = 1; c <= w->cols; ++c) w->col[c].inset_l = w->col[c].inset_r = 0;
}

void equal_widths(Work* w)
{
    for (int c = 1; c <= w->cols; ++c) {
        const int g = w->col[c].equal_group;
        if (g <= 0) continue;
        int widest = 0;
        for (int k = 1; k <= w->cols; ++k)
            if (w->col[k].equal_group == g) widest = std::max(widest, w->col[k].width);
        for (int k = 1; k <= w->cols; ++k)
            if (w->col[k].equal_group == g) w->col[k].width = widest;
    }
}

void satisfy_span(Work* w, const ControlDesc* d)
{
    int64_t have = -int64_t(w->col[d->first_col].inset_l) - w->col[d->last_col].inset_r;
    for (int c = d->first_col; c <= d->last_col; ++c) {
        have += w->col[c].width;
        if (c < d->last_col) have += w->col[c].gap;
    }
    if (have < d->measured_w) spread(w, d->first_col, d->last_col, d->measured_w - have);
}

void span_passes(Work* w)
{
    int widest_span = 0;
    for (int k = 1; k <= w->n; ++k)
        if (takes_width(at(w, k))) widest_span = std::max(widest_span, at(w, k)->last_col - at(w, k)->first_col + 1);
    for (int s = 1; s <= widest_span; ++s) {
        bool occurs = false;
        for (int k = 1; k <= w->n && !occurs; ++k)
            occurs = takes_width(at(w, k)) && at(w, k)->last_col - at(w, k)->first_col + 1 == s;
        if (!occurs) continue;
        clear_insets(w);
        for (int k = 1; k <= w->n; ++k) {
            const ControlDesc* d = at(w, k);
            if (d->hidden) continue;
            if (takes_width(d) && d->last_col - d->first_col + 1 == s) satisfy_span(w, d);
            group_insets(w, k);
        }
        equal_widths(w);
    }
}

// Weighted columns first get their shares of what the requested width leaves beyond
// the margins, the gaps and the natural widths of the unweighted columns, as minimum
// widths; the spans then widen them where a control needs more. The unweighted widths
// come from a trial span pass: left out, a weight-0 column would push the list past
// the width it was given.
void weight_shares(Work* w)
{
    int64_t total = 0;
    for (int c = 1; c <= w->cols; ++c) total += w->col[c].weight;
    if (total == 0) return;
    std::vector<WorkColumn> before_spans(w->col, w->col + w->cols + 1);
    span_passes(w);
    int64_t fixed = int64_t(w->m->margin_l) + w->m->margin_r;
    for (int c = 1; c <= w->cols; ++c) {
        if (w->col[c].weight == 0) fixed += w->col[c].width;
        if (c < w->cols) fixed += w->col[c].gap;
    }
    std::copy(before_spans.begin(), before_spans.end(), w->col);
    const int64_t rest = int64_t(w->list->requested_w) - fixed;
    if (rest <= 0) return;
    int64_t running = 0;
    for (int c = 1; c <= w->cols; ++c) {
        const int64_t before = running;
        running += w->col[c].weight;
        const int64_t share = running * rest / total - before * rest / total;
        w->col[c].width = int(std::max<int64_t>(w->col[c].width, share));
    }
}

void place_columns(Work* w)
{
    const ControlMetrics* m = w->m;
    int64_t total = 0;
    for (int c = 1; c <= w->cols; ++c) total += w->col[c].width + (c < w->cols ? w->col[c].gap : 0);
    const int64_t inner = int64_t(w->list->requested_w) - m->margin_l - m->margin_r;
    if (w->cols > 0 && total < inner) spread(w, 1, w->cols, inner - total);
    int x = m->margin_l;
    int end = x;
    for (int c = 1; c <= w->cols; ++c) {
        w->col[c].x = x;
        end = x + w->col[c].width;
        x = end + w->col[c].gap;
    }
    w->list->computed_w = end + m->margin_r;
    clear_insets(w);
    for (int k = 1; k <= w->n; ++k) {
        ControlDesc* d = at(w, k);
        if (d->hidden) continue;
        const WorkColumn* first = &w->col[d->first_col];
        const WorkColumn* last = &w->col[d->last_col];
        d->x = first->x + first->inset_l;
        d->w = last->x + last->width - last->inset_r - d->x;
        group_insets(w, k);
    }
}

void horizontal_pass(Work* w)
{
    find_gaps(w);
    weight_shares(w);
    span_passes(w);
    place_columns(w);
}

void link_ids(Work* w)
{
    for (int i = 1; i <= w->n; ++i)
        w->list->controls[i].group_link = w->link[i] ? w->list->controls[w->link[i]].id : 0;
}

int work_alloc(Work* w)
{
    const int n = w->n;
    if (mem_calloc(reinterpret_cast<void**>(&w->order), uint64_t(n) + 1, sizeof(int)) < 0) return -8001;
    if (mem_calloc(reinterpret_cast<void**>(&w->link), uint64_t(n) + 1, sizeof(int)) < 0) return -8001;
    if (mem_calloc(reinterpret_cast<void**>(&w->stack), uint64_t(n) + 1, sizeof(int)) < 0) return -8001;
    return 0;
}

void work_free(Work* w)
{
    mem_heap_free(w->order);
    mem_heap_free(w->link);
    mem_heap_free(w->stack);
    mem_heap_free(w->col);
}

int columns_alloc(Work* w)
{
    if (mem_calloc(reinterpret_cast<void**>(&w->col), uint64_t(w->cols) + 1, sizeof(WorkColumn)) < 0) return -8001;
    const ControlList* list = w->list;
    for (int c = 1; c <= w->cols && c <= list->col_count; ++c) {
        w->col[c].equal_group = list->columns[c].equal_group;
        w->col[c].weight = list->columns[c].weight;
        w->col[c].width = list->columns[c].min_width_px;
    }
    return 0;
}

}  // namespace

int ui2_controls_layout(ControlList* list)
{
    if (!list) return -8003;
    Work w{};
    w.list = list;
    w.m = &list->metrics;
    w.n = list->count;
    int r = work_alloc(&w);
    if (r == 0) {
        for (int i = 1; i <= w.n; ++i) w.order[i] = i;
        std::stable_sort(w.order + 1, w.order + w.n + 1,
                         [list](int a, int b) { return list->controls[a].order < list->controls[b].order; });
        prepare_columns(&w);
        r = columns_alloc(&w);
    }
    if (r == 0) {
        nest(&w);
        auto_classes(&w);
        assign_rows(&w);
        sort_grid(&w);
        vertical_pass(&w);
        horizontal_pass(&w);
        link_ids(&w);
    }
    work_free(&w);
    return r;
}
