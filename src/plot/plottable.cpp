#include "plot/plottable.h"

#include "album/albumsheet.h"
#include "album/plistdef.h"
#include "album/plisteval.h"
#include "album/sheetent.h"
#include "album/sheetentget.h"
#include "album/sheetkind.h"
#include "album/sheetlist.h"
#include "album/tablecell.h"
#include "annotation/textextent.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "attributes/variant.h"
#include "geometry/plottext.h"
#include "geometry/sheetgeom.h"
#include "plot/plotdev.h"
#include "plot/plotelem.h"
#include "plot/plottabledraw.h"

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

namespace {

constexpr double kUnits = 40.0;  // plot units per millimetre
constexpr double kTiny = 1.0 / 1048576.0;

struct Table {
    ProjectModel* model;
    int list;
    int sheet;
    int entity;
    ListTableLayout* layout;
};

// One cell of a line: the columns it spans, its text and how it is drawn.
struct Cell {
    int first, last;
    std::u16string text;
    int flags;
    int pen;
    int fill;
    bool bold;
};

TextDrawParams text_params(const Table& t, const char16_t* text, int flags, int pen, bool bold)
{
    TextDrawParams p{};
    p.text = text;
    p.face = sheet_list_table_font(t.model, t.list, t.sheet, t.entity);
    p.height = t.layout->font_height + plist_text_flags_height(flags);
    p.bold = bold ? 1 : 0;
    p.pen = pen;
    return p;
}

double column_x(const ListTableLayout* l, int c)
{
    double x = l->left;
    for (int k = 1; k < c; ++k) x += l->widths[k];
    return x;
}

// The extents of a text above and below its baseline, in plot units. Measured at the
// baseline anchor the cells are drawn with; the vertical extents do not depend on the
// alignment.
void measure(TextDrawParams p, double* above, double* below)
{
    p.anchor_kind = 12;
    TextExtent e{};
    text_extent_get(&p, &e);
    *above = e.y1 > 0 ? e.y1 * kUnits : 0;
    *below = e.y0 < 0 ? -e.y0 * kUnits : 0;
}

void take_height(ListTableLayout* l, double h)
{
    l->current_y -= h;
    l->remaining -= h;
    l->used_height += h;
}

// Lays out one line of cells; drawn with a context. 1 when it does not fit.
int cells_line(PlotContext* c, const Table& t, std::vector<Cell>& cells, bool draw, bool empty_as_mg)
{
    ListTableLayout* l = t.layout;
    double above = 0, below = 0;
    for (const Cell& k : cells) {
        if (k.text.empty() && !empty_as_mg) continue;
        double a = 0, b = 0;
        measure(text_params(t, k.text.empty() ? u"Mg" : k.text.c_str(), k.flags, k.pen, k.bold), &a, &b);
        above = a > above ? a : above;
        below = b > below ? b : below;
    }
    const double h = above + below;
    if (h > l->remaining) return 1;
    if (c && draw) {
        const double baseline = l->current_y - above;
        const double pad = plist_cell_pad(t.model, t.list) * kUnits;
        double inner[4] = {0, 0, 0, 0};
        sheet_inner_rect(t.model, t.sheet, inner);
        for (const Cell& k : cells) {
            const double x0 = column_x(l, k.first), x1 = column_x(l, k.last + 1);
            plot_fill_rect(c, k.fill, x0, x1, baseline - below, baseline + above);
            const int align = k.flags & 3;
            TextDrawParams p = text_params(t, k.text.c_str(), k.flags, k.pen, k.bold);
            p.anchor_kind = align == 1 ? 15 : align == 2 ? 18 : 12;
            const double x = align == 1 ? (x0 + x1) / 2 : align == 2 ? x1 - pad : x0 + pad;
            const PlotClipShape clip{0, (x0 + x1) / 2, (inner[1] + inner[3]) / 2, x1 - x0, inner[3] - inner[1], 0};
            const int depth = plot_table_clip_push(c, &clip);
            if (!k.text.empty()) plot_table_text_run(c, x, baseline, &p);
            plot_table_clip_pop(c, depth);
        }
    }
    take_height(l, h);
    return 0;
}

int text_part(PlotContext* c, const Table& t, int which)
{
    ListTableLayout* l = t.layout;
    const char16_t* raw = which == 1 ? plist_text1(t.model, t.list) : plist_text2(t.model, t.list);
    char16_t* expanded = raw[0] ? plot_text_expand_basic(t.model, raw) : nullptr;
    const std::u16string text = expanded ? expanded : raw;
    mem_heap_free(expanded);
    if (text.empty()) return 0;
    const PartsList* list = plist_get(t.model, t.list);
    const int flags = which == 1 ? list->text1_flags : list->text2_flags;
    const int align = flags & 3;
    TextDrawParams p = text_params(t, text.c_str(), flags, sheet_list_table_pen0(t.model, t.list, t.sheet, t.entity),
                                   which == 1 || (flags & 0x10));
    p.anchor_kind = align == 1 ? 6 : align == 2 ? 9 : 3;
    p.box_width = l->total_width / kUnits;
    // Measured as the block it is drawn as: a text wider than the table takes its lines.
    const TextBlockParams block = plot_table_block_params(&p, l->total_width / kUnits);
    TextExtent e{};
    text_block_extent_get(&block, &e);
    const double h = (e.y1 - e.y0) * kUnits;
    if (h > l->remaining) return 1;
    const double x = l->left + (align == 1 ? l->total_width / 2 : align == 2 ? l->total_width : 0);
    plot_table_text_block(c, x, l->current_y, &p, l->total_width / kUnits);
    take_height(l, h);
    if (which == 1) l->table_top = l->current_y;
    return 0;
}

int titles_part(PlotContext* c, const Table& t, int line)
{
    const PartsList* list = plist_get(t.model, t.list);
    const int pen6 = sheet_list_table_setting(t.model, t.sheet, t.entity, 6);
    const int fill7 = sheet_list_table_setting(t.model, t.sheet, t.entity, 7);
    std::vector<Cell> cells;
    for (int k = 1; k <= list->column_count;) {
        int first = k, last = k;
        if (line == 1) plist_column_title_span(t.model, t.list, k, &first, &last);
        const PartsListColumn& col = list->columns[k];
        const char16_t* title = line == 1 ? col.title1 : col.title2;
        // A read through the update with nothing to clear or set.
        const int flags = line == 1 ? plist_column_flags_update2(t.model, t.list, k, 0, 0)
                                    : plist_column_flags_update3(t.model, t.list, k, 0, 0);
        cells.push_back({k, last, title ? title : u"", flags, pen6, fill7, (flags & 0x10) != 0});
        k = last + 1;
    }
    const int rc = cells_line(c, t, cells, true, false);
    if (rc == 0 && line == 1) t.layout->below_title1 = t.layout->current_y;
    return rc;
}

std::u16string cell_text(const Table& t, int col, PartsListRow* row)
{
    Variant v{};
    char16_t buf[128];
    table_cell_compute_at(t.model, &v, t.list, col, row, 1, 0, 0);
    table_cell_format(t.model, &v, t.list, col, buf, 128);
    std::u16string s = (v.flags & VARIANT_TEXT) && v.text ? v.text : u"";
    mem_variant_free(&v, nullptr);
    return s;
}

// Lays out a body row without drawing; with force it is taken even when it does not fit.
bool place_row(const Table& t, PartsListRow* row, bool footer, int counter, bool totals, bool force)
{
    ListTableLayout* l = t.layout;
    const double saved = l->remaining, used = l->used_height;
    if (force) l->remaining = DBL_MAX;
    const int rc = plot_table_row(nullptr, t.model, t.list, l, t.sheet, t.entity, footer ? nullptr : row, counter,
                                  totals);
    if (force) {
        const double left = saved - (l->used_height - used);
        l->remaining = left > 0 ? left : 0;
    }
    return rc == 0;
}

// The position a page after row (or after the closing line of a group) starts at; 0 when
// nothing follows.
int next_start(ProjectModel* model, int list, PartsListRow* row, bool footer)
{
    if (!footer) return plist_row_position(row);
    int f = 1;
    PartsListRow* next = plist_row_next(model, list, row, &f);
    while (next && f) next = plist_row_next(model, list, next, &f);
    return next ? plist_row_position(next) : 0;
}

struct Page {
    PartsListRow* start;
    PartsListRow* stop;  // first row that did not fit, null when all did
    bool stop_footer;
    int rows;
    bool text2_skipped;  // the second text did not fit
};

// Measuring pass: the rows of a page from start. Every page holds at least one body row,
// so a table too low for a single row still makes progress page after page.
Page measure_page(const Table& t, PartsListRow* start)
{
    Page page{start, nullptr, false, 0, false};
    PartsListRow* totals = plist_totals_row(t.model, t.list);
    plot_table_text1(nullptr, t.model, t.list, t.layout, t.sheet, t.entity);
    plot_table_titles1(nullptr, t.model, t.list, t.layout, t.sheet, t.entity);
    plot_table_titles2(nullptr, t.model, t.list, t.layout, t.sheet, t.entity);
    int footer = 0;
    for (PartsListRow* r = start; r; r = plist_row_next(t.model, t.list, r, &footer)) {
        if (!place_row(t, r, footer != 0, page.rows, r == totals, page.rows == 0)) {
            page.stop = r;
            page.stop_footer = footer != 0;
            break;
        }
        ++page.rows;
    }
    page.text2_skipped = plot_table_text2(nullptr, t.model, t.list, t.layout, t.sheet, t.entity) != 0;
    return page;
}

int store_continuation(PlotContext* c, int list, int position)
{
    if (!c->continuation_rows) {
        c->continuation_rows = static_cast<int32_t*>(mem_heap_calloc(size_t(plist_count(c->model)) + 1, sizeof(int32_t)));
        if (!c->continuation_rows) return -1;
    }
    if (list <= plist_count(c->model)) c->continuation_rows[list] = position;
    return 0;
}

void draw_lines(PlotContext* c, const Table& t, double bottom)
{
    const ListTableLayout* l = t.layout;
    const int pen1 = sheet_list_table_pen1(t.model, t.list, t.sheet, t.entity);
    const int pen4 = sheet_list_table_setting(t.model, t.sheet, t.entity, 4);
    const double right = l->left + l->total_width;
    plot_table_line(c, pen1, l->left, bottom, right, bottom);
    for (int k = 2; k <= l->column_count && pen4; ++k) {
        const bool continues = plist_column_flags_test(t.model, t.list, k, PLIST_COL_TITLE_CONTINUES) > 0;
        const double x = column_x(l, k);
        plot_table_line(c, pen4, x, continues ? l->below_title1 : l->table_top, x, bottom);
    }
    plot_table_line(c, pen1, l->left, l->table_top, l->left, bottom);
    plot_table_line(c, pen1, right, l->table_top, right, bottom);
}

void draw_page(PlotContext* c, const Table& t, const Page& page)
{
    ListTableLayout* l = t.layout;
    const double right = l->left + l->total_width;
    l->table_top = l->current_y;
    plot_table_text1(c, t.model, t.list, l, t.sheet, t.entity);
    plot_table_titles1(c, t.model, t.list, l, t.sheet, t.entity);
    plot_table_line(c, sheet_list_table_pen1(t.model, t.list, t.sheet, t.entity), l->left, l->table_top, right,
                    l->table_top);
    const double before2 = l->current_y;
    plot_table_titles2(c, t.model, t.list, l, t.sheet, t.entity);
    const int pen3 = sheet_list_table_pen3(t.model, t.list, t.sheet, t.entity);
    if (l->current_y < before2 && pen3) plot_table_line(c, pen3, l->left, l->below_title1, right, l->below_title1);
    PartsListRow* totals = plist_totals_row(t.model, t.list);
    int footer = 0, counter = 0;
    for (PartsListRow* r = page.start; r && counter < page.rows; r = plist_row_next(t.model, t.list, r, &footer), ++counter) {
        const double top = l->current_y;
        plot_table_row(c, t.model, t.list, l, t.sheet, t.entity, footer ? nullptr : r, counter, r == totals);
        const int pen = counter == 0 ? sheet_list_table_setting(t.model, t.sheet, t.entity, 5)
                        : r == totals ? sheet_list_table_pen2(t.model, t.list, t.sheet, t.entity)
                                      : pen3;
        plot_table_line(c, pen, l->left, top, right, top);
    }
    l->table_bottom = l->current_y;
    draw_lines(c, t, l->table_bottom);
    plot_table_text2(c, t.model, t.list, l, t.sheet, t.entity);
}

int entity_list(ProjectModel* model, int sheet, int entity)
{
    const int a = plist_index_by_id(model, sheet_list_table_plist_id(model, sheet, entity));
    return a && plist_evaluate(model, a) >= 0 ? a : 0;
}

}  // namespace

int plot_table_layout_init(ProjectModel* model, ListTableLayout* layout, int sheet, int entity, int list)
{
    *layout = ListTableLayout{};
    const int n = plist_column_count(model, list);
    if (n <= 0) return -2;
    layout->widths = static_cast<double*>(mem_heap_calloc(size_t(n) + 1, sizeof(double)));
    if (!layout->widths) return -1;
    layout->column_count = n;
    for (int c = 1; c <= n; ++c) {
        const double w = sheet_list_table_column_width(model, sheet, entity, list, c);
        layout->widths[c] = w > 0 ? w * kUnits : 0;
        layout->total_width += layout->widths[c];
    }
    layout->font_height = sheet_list_table_font_height(model, list, sheet, entity);
    const double max_height = sheet_list_table_max_height(model, sheet, entity);
    layout->remaining = max_height > kTiny ? max_height : DBL_MAX;
    return 0;
}

void plot_table_layout_free(ListTableLayout* layout)
{
    mem_heap_free(layout->widths);
    layout->widths = nullptr;
}

int plot_table_text1(PlotContext* c, ProjectModel* model, int list, ListTableLayout* layout, int sheet, int entity)
{
    return text_part(c, Table{model, list, sheet, entity, layout}, 1);
}

int plot_table_text2(PlotContext* c, ProjectModel* model, int list, ListTableLayout* layout, int sheet, int entity)
{
    return text_part(c, Table{model, list, sheet, entity, layout}, 2);
}

int plot_table_titles1(PlotContext* c, ProjectModel* model, int list, ListTableLayout* layout, int sheet, int entity)
{
    return titles_part(c, Table{model, list, sheet, entity, layout}, 1);
}

int plot_table_titles2(PlotContext* c, ProjectModel* model, int list, ListTableLayout* layout, int sheet, int entity)
{
    return titles_part(c, Table{model, list, sheet, entity, layout}, 2);
}

int plot_table_cell_fill(const int32_t* s, int column, int column_count, int counter, int is_totals, int* emphasised)
{
    const int flags = s[10];
    *emphasised = ((flags & 0x10) && column == 1) || ((flags & 0x20) && column == column_count) ||
                  ((flags & 0x1) && is_totals);
    if (*emphasised) return s[7];
    if ((flags & 0x2) && counter % 2 == 0) return s[9];
    if ((flags & 0x4) && ((column + ((flags & 0x10) ? 1 : 0)) % 2) == 1) return s[9];
    return s[8];
}

int plot_table_row(PlotContext* c, ProjectModel* model, int list, ListTableLayout* layout, int sheet, int entity,
                   PartsListRow* row, int counter, int is_totals)
{
    const Table t{model, list, sheet, entity, layout};
    const PartsList* l = plist_get(model, list);
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    int32_t settings[11] = {};
    for (int k = 0; k < 11; ++k) settings[k] = sheet_list_table_setting(model, sheet, entity, k);
    const int pen0 = sheet_list_table_pen0(model, list, sheet, entity);
    std::vector<Cell> cells;
    for (int k = 1; l && e && k <= l->column_count; ++k) {
        int emphasised = 0;
        const int fill = plot_table_cell_fill(settings, k, l->column_count, counter, is_totals, &emphasised);
        const int flags = plist_column_flags_update1(model, list, k, 0, 0);
        const bool bold = (flags & 0x10) || plist_row_is_expanded_group(row);
        cells.push_back({k, k, row ? cell_text(t, k, row) : u"", flags, emphasised ? settings[6] : pen0, fill, bold});
    }
    return cells_line(c, t, cells, row != nullptr, true);
}

int plot_table_layout_page(ProjectModel* model, ListTableLayout* layout, PartsListRow** first, PartsListRow** last,
                           int sheet, int entity, int list, int start, int* last_position)
{
    const Table t{model, list, sheet, entity, layout};
    *first = plist_row_by_position(model, list, start);
    const Page page = measure_page(t, *first);
    *last = page.stop;
    *last_position = page.stop ? next_start(model, list, page.stop, page.stop_footer) : -1;
    return page.text2_skipped ? 1 : 0;
}

void plot_table_anchor_place(int anchor, double x, double y, double width, double height, double* left, double* top)
{
    // 0-3 left, 4-6 centre, 7-9 right; 0, 3, 6, 9 top, 2, 5, 8 middle, 1, 4, 7 bottom
    // edge on the position, in drawing and frame alike.
    const int a = anchor < 0 || anchor > 9 ? 0 : anchor;
    *left = a >= 7 ? x - width : a >= 4 ? x - width / 2 : x;
    const bool bottom = a == 1 || a == 4 || a == 7;
    const bool middle = a == 2 || a == 5 || a == 8;
    *top = bottom ? y + height : middle ? y + height / 2 : y;
}

void plot_draw_list_table(PlotContext* c, int sheet, int entity)
{
    ProjectModel* model = c->model;
    const int list = entity_list(model, sheet, entity);
    if (!list) return;
    int start = 1;
    if (c->continuation_rows) {
        const int stored = c->continuation_rows[list];
        start = stored == -1 ? 1 : stored;
    }
    ListTableLayout layout{};
    if (plot_table_layout_init(model, &layout, sheet, entity, list) < 0) return plot_table_layout_free(&layout);
    const Table t{model, list, sheet, entity, &layout};
    const Page page = measure_page(t, start > 0 ? plist_row_by_position(model, list, start) : nullptr);
    const int stop_at = page.stop ? next_start(model, list, page.stop, page.stop_footer) : 0;
    if (stop_at > 0) {
        if (store_continuation(c, list, stop_at) == 0) c->overflow = 1;
    } else if (c->continuation_rows) {
        // Done: a further page of the sheet repeats only the texts and titles.
        store_continuation(c, list, 0);
    }
    double x = 0, y = 0;
    sheet_entity_position(model, sheet, entity, &x, &y);
    const double width = layout.total_width, height = layout.used_height;
    plot_table_layout_free(&layout);
    if (plot_table_layout_init(model, &layout, sheet, entity, list) < 0) return plot_table_layout_free(&layout);
    plot_table_anchor_place(sheet_list_table_anchor(model, sheet, entity), x, y, width, height, &layout.left,
                            &layout.current_y);
    layout.remaining = DBL_MAX;
    draw_page(c, t, page);
    plot_table_layout_free(&layout);
}

double plist_table_height(ProjectModel* model, int sheet, int entity)
{
    const int list = entity_list(model, sheet, entity);
    if (!list) return -1.0;
    ListTableLayout layout{};
    if (plot_table_layout_init(model, &layout, sheet, entity, list) < 0) {
        plot_table_layout_free(&layout);
        return -1.0;
    }
    measure_page(Table{model, list, sheet, entity, &layout}, plist_row_by_position(model, list, 1));
    const double h = layout.used_height;
    plot_table_layout_free(&layout);
    return h;
}

double plist_table_total_width(ProjectModel* model, int sheet, int entity)
{
    const int list = plist_index_by_id(model, sheet_list_table_plist_id(model, sheet, entity));
    double w = 0;
    for (int c = 1; list && c <= plist_column_count(model, list); ++c) {
        const double cw = sheet_list_table_column_width(model, sheet, entity, list, c);
        if (cw > 0) w += cw * kUnits;
    }
    return w;
}

void plist_table_update_frame(ProjectModel* model, int sheet, int entity)
{
    SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e) return;
    // The extents are entity-local millimetres, as the album maps them back onto the
    // sheet whenever the corners go stale.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    plot_list_table_corners(model, sheet, entity, &x0, &y0, &x1, &y1);
    e->extents[0] = x0, e->extents[1] = y0, e->extents[2] = x1, e->extents[3] = y1;
    e->extents_valid = 1;
}

void plot_entity_frame_get(ProjectModel* model, int sheet, int entity, double* corners)
{
    const SheetEntity* e = entity >= 1 ? sheet_entity(model, sheet, entity) : nullptr;
    if (e && !e->corners_valid && sheet_kind_normalize(e->kind) == -25) plist_table_update_frame(model, sheet, entity);
    geom_sheet_element_frame_get(model, sheet, entity, corners);
}

void plist_tables_apply_defaults(ProjectModel* model, int sheet)
{
    for (int i = sheet_entity_count(model, sheet); i >= 1; --i) {
        const SheetEntity* e = sheet_entity(model, sheet, i);
        if (!e || sheet_kind_normalize(e->kind) != -25) continue;
        const int list = plist_index_by_id(model, sheet_list_table_plist_id(model, sheet, i));
        if (!list) continue;
        int changed = 0;
        if (sheet_list_table_font_height_raw(model, sheet, i) < kTiny) {
            const double ascent = plist_font_ascent(model, list);
            sheet_list_table_set_font_height(model, sheet, i, ascent < kTiny ? 3.0 : ascent);
            changed = 1;
        }
        if (!sheet_list_table_font_face(model, sheet, i)[0]) {
            sheet_list_table_set_font_face(model, sheet, i, plist_font(model, list));
            changed = 1;
        }
        sheet_list_table_sync_columns(model, sheet, i, 1, &changed);
        if (changed) plist_table_update_frame(model, sheet, i);
    }
}

void plot_list_table_corners(ProjectModel* model, int sheet, int entity, double* x0, double* y0, double* x1,
                             double* y1)
{
    const double w = plist_table_total_width(model, sheet, entity);
    // A maximum height of 0 leaves the table unbounded, as its layout does.
    const double most = sheet_list_table_max_height(model, sheet, entity);
    double h = std::max(0.0, plist_table_height(model, sheet, entity));
    if (most > math_tolerance) h = std::min(h, most);
    double x = 0, y = 0, left = 0, top = 0;
    sheet_entity_position(model, sheet, entity, &x, &y);
    // Every anchor code as the table drawing places it, the middle ones included.
    plot_table_anchor_place(sheet_list_table_anchor(model, sheet, entity), x, y, w, h, &left, &top);
    const double corners[4][2] = {{left, top - h}, {left + w, top - h}, {left + w, top}, {left, top}};
    sheet_entity_set_corners(model, sheet, entity, corners);
    double local[8];
    geom_sheet_corners_to_local_mm(model, sheet, entity, corners[0], local);
    *x0 = *y0 = DBL_MAX, *x1 = *y1 = -DBL_MAX;
    for (int k = 0; k < 4; ++k) {
        *x0 = std::min(*x0, local[2 * k]), *x1 = std::max(*x1, local[2 * k]);
        *y0 = std::min(*y0, local[2 * k + 1]), *y1 = std::max(*y1, local[2 * k + 1]);
    }
}
