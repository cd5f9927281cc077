#include "album/sheetlist.h"

#include "album/albumsheet.h"
#include "album/plistdef.h"
#include "core/memheap.h"
#include "model/options.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMissing = -8003;
constexpr int kNoMemory = -8001;

ListTableSettings* table(ProjectModel* model, int sheet, int entity)
{
    SheetEntity* e = sheet_entity(model, sheet, entity);
    return e ? &e->list_table : nullptr;
}

bool text_pen(int index) { return index == 0 || index == 6; }

constexpr double kTiny = 1.0 / 1048576.0;

// A pen setting, or the list's pen when the setting is negative.
int pen_or_list(ProjectModel* model, int list, int sheet, int entity, int index, int (*list_pen)(ProjectModel*, int))
{
    if (!plist_get(model, list)) return -2;
    const ListTableSettings* t = table(model, sheet, entity);
    if (!t) return 0;
    return t->settings[index] < 0 ? list_pen(model, list) : t->settings[index];
}

ListTableColumn* entry_at(ListTableSettings* t, int entry)
{
    return t && t->columns && entry >= 1 && entry <= t->column_count ? &t->columns[entry - 1] : nullptr;
}

}  // namespace

int sheet_list_table_plist_id(ProjectModel* model, int sheet, int entity)
{
    const ListTableSettings* t = table(model, sheet, entity);
    return t ? t->plist_id : 0;
}

double sheet_list_table_max_height(ProjectModel* model, int sheet, int entity)
{
    const ListTableSettings* t = table(model, sheet, entity);
    return t ? t->max_height : 0;
}

int sheet_list_table_setting10(ProjectModel* model, int sheet, int entity)
{
    const ListTableSettings* t = table(model, sheet, entity);
    return t ? t->settings[10] : 0;
}

double sheet_list_table_font_height_raw(ProjectModel* model, int sheet, int entity)
{
    const ListTableSettings* t = table(model, sheet, entity);
    return t ? t->font_height : 0;
}

const char16_t* sheet_list_table_font_face(ProjectModel* model, int sheet, int entity)
{
    const ListTableSettings* t = table(model, sheet, entity);
    return t ? t->font : u"";
}

int sheet_list_table_pen0(ProjectModel* model, int list, int sheet, int entity)
{
    if (!plist_get(model, list)) return -2;
    const ListTableSettings* t = table(model, sheet, entity);
    return t ? (t->settings[0] <= 0 ? 1 : t->settings[0]) : 0;
}

int sheet_list_table_pen1(ProjectModel* model, int list, int sheet, int entity)
{
    return pen_or_list(model, list, sheet, entity, 1, plist_pen2);
}

int sheet_list_table_pen2(ProjectModel* model, int list, int sheet, int entity)
{
    return pen_or_list(model, list, sheet, entity, 2, plist_pen4);
}

int sheet_list_table_pen3(ProjectModel* model, int list, int sheet, int entity)
{
    return pen_or_list(model, list, sheet, entity, 3, plist_pen3);
}

double sheet_list_table_font_height(ProjectModel* model, int list, int sheet, int entity)
{
    if (!plist_get(model, list)) return -2.0;
    const ListTableSettings* t = table(model, sheet, entity);
    return t && t->font_height > kTiny ? t->font_height : plist_font_ascent(model, list);
}

const char16_t* sheet_list_table_font(ProjectModel* model, int list, int sheet, int entity)
{
    const PartsList* l = plist_get(model, list);
    const ListTableSettings* t = l && sheet > 0 && entity > 0 ? table(model, sheet, entity) : nullptr;
    if (t && t->font[0]) return t->font;
    if (l && l->font[0]) return l->font;
    return opt_screen_font_name_get(model);
}

double sheet_list_table_column_width(ProjectModel* model, int sheet, int entity, int list, int c)
{
    ListTableSettings* t = table(model, sheet, entity);
    if (!t) return 0;
    if (t->plist_id != plist_id(model, list)) return -2.0;
    const int id = plist_column_id(model, list, c);
    const ListTableColumn* begin = t->columns;
    const ListTableColumn* end = begin ? begin + t->column_count : nullptr;
    const ListTableColumn* at = std::lower_bound(begin, end, id,
                                                 [](const ListTableColumn& e, int v) { return e.column_id < v; });
    return at != end && at->column_id == id && at->width > kTiny ? at->width : 0;
}

void sheet_list_table_set_plist_id(ProjectModel* model, int sheet, int entity, int id)
{
    if (ListTableSettings* t = table(model, sheet, entity)) t->plist_id = id;
}

void sheet_list_table_set_max_height(ProjectModel* model, int sheet, int entity, double value)
{
    if (ListTableSettings* t = table(model, sheet, entity)) t->max_height = value;
}

void sheet_list_table_set_anchor(ProjectModel* model, int sheet, int entity, int value)
{
    if (ListTableSettings* t = table(model, sheet, entity)) t->anchor = value;
}

void sheet_list_table_set_setting10(ProjectModel* model, int sheet, int entity, int value)
{
    if (ListTableSettings* t = table(model, sheet, entity)) t->settings[10] = value;
}

void sheet_list_table_set_pen0(ProjectModel* model, int sheet, int entity, int value)
{
    sheet_list_table_set_setting(model, sheet, entity, 0, value);
}

void sheet_list_table_set_font_height(ProjectModel* model, int sheet, int entity, double value)
{
    if (ListTableSettings* t = table(model, sheet, entity)) t->font_height = value;
}

void sheet_list_table_set_font_face(ProjectModel* model, int sheet, int entity, const char16_t* face)
{
    ListTableSettings* t = table(model, sheet, entity);
    if (!t) return;
    size_t n = 0;
    for (; face && face[n] && n < SHEET_FONT_UNITS - 1; ++n) t->font[n] = face[n];
    t->font[n] = 0;
}

void sheet_list_table_set_column_id(ProjectModel* model, int sheet, int entity, int entry, int id)
{
    if (ListTableColumn* e = entry_at(table(model, sheet, entity), entry)) e->column_id = id;
}

void sheet_list_table_set_column_width(ProjectModel* model, int sheet, int entity, int entry, double width)
{
    if (ListTableColumn* e = entry_at(table(model, sheet, entity), entry)) e->width = width;
}

int sheet_list_table_anchor(ProjectModel* model, int sheet, int entity)
{
    const ListTableSettings* t = table(model, sheet, entity);
    return t ? t->anchor : 1;
}

int sheet_list_table_setting(ProjectModel* model, int sheet, int entity, int index)
{
    const ListTableSettings* t = table(model, sheet, entity);
    if (!t || index < 0 || index >= LIST_TABLE_SETTINGS) return 0;
    return text_pen(index) && t->settings[index] <= 0 ? 1 : t->settings[index];
}

int sheet_list_table_column_count(ProjectModel* model, int sheet, int entity)
{
    const ListTableSettings* t = table(model, sheet, entity);
    return t ? t->column_count : 0;
}

int sheet_list_table_column_id(ProjectModel* model, int sheet, int entity, int entry)
{
    const ListTableSettings* t = table(model, sheet, entity);
    return t && entry >= 1 && entry <= t->column_count ? t->columns[entry - 1].column_id : 0;
}

void sheet_list_table_set_setting(ProjectModel* model, int sheet, int entity, int index, int value)
{
    ListTableSettings* t = table(model, sheet, entity);
    if (t && index >= 0 && index < LIST_TABLE_SETTINGS) t->settings[index] = text_pen(index) && value <= 0 ? 1 : value;
}

int sheet_list_table_columns_resize(ProjectModel* model, int sheet, int entity, int n)
{
    ListTableSettings* t = table(model, sheet, entity);
    if (!t) return kMissing;
    if (n < 0) return kNoMemory;
    auto* p = static_cast<ListTableColumn*>(mem_heap_calloc(size_t(n) + 1, sizeof(ListTableColumn)));
    if (!p) return kNoMemory;
    const int keep = t->columns ? std::min(n, t->column_count) : 0;
    if (keep > 0) std::memcpy(static_cast<void*>(p), t->columns, sizeof(ListTableColumn) * size_t(keep));
    mem_heap_free(t->columns);
    t->columns = p;
    t->column_count = n;
    return 0;
}

int sheet_list_table_sync_columns(ProjectModel* model, int sheet, int entity, int check_list, int* changed)
{
    ListTableSettings* t = table(model, sheet, entity);
    if (!t) return kMissing;
    const int list = check_list ? plist_index_by_id(model, t->plist_id) : 0;
    const double h = t->font_height;
    auto by_id = [](const ListTableColumn& a, const ListTableColumn& b) { return a.column_id < b.column_id; };
    const int n = t->columns ? t->column_count : 0;
    std::stable_sort(t->columns, t->columns + n, by_id);
    for (int i = 0; i < n; ++i) t->columns[i].mark = list ? 0 : 1;

    // With a list, entries are marked by the list's columns and missing columns appended;
    // entries of columns the list no longer has keep mark 0 and go below.
    int total = n;
    for (int i = 1; list && i <= plist_column_count(model, list); ++i) {
        const int id = plist_column_id(model, list, i);
        ListTableColumn key{id, 0, 0};
        ListTableColumn* end = t->columns + n;
        ListTableColumn* at = std::lower_bound(t->columns, end, key, by_id);
        if (at != end && at->column_id == id) {
            ++at->mark;
            continue;
        }
        const int rc = sheet_list_table_columns_resize(model, sheet, entity, total + 1);
        if (rc != 0) return rc;
        t->columns[total++] = ListTableColumn{id, h * plist_column_width(model, list, i), 1};
    }
    if (total != n) {
        std::stable_sort(t->columns, t->columns + total, by_id);
        if (changed) *changed = 1;
    }

    int kept = 0;
    for (int i = 0; i < total; ++i)
        if (t->columns[i].column_id != 0 && t->columns[i].mark != 0) t->columns[kept++] = t->columns[i];
    if (kept != total) {
        if (changed) *changed = 1;
        const int rc = sheet_list_table_columns_resize(model, sheet, entity, kept);
        if (rc != 0) {
            t->column_count = kept;  // the longer array still holds the kept entries first
            return rc;
        }
    }
    return 0;
}
