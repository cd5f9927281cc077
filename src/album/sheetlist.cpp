#include "album/sheetlist.h"

#include "album/albumsheet.h"
#include "core/memheap.h"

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

}  // namespace

int sheet_list_table_plist_id(ProjectModel* model, int sheet, int entity)
{
    const ListTableSettings* t = table(model, sheet, entity);
    return t ? t->plist_id : 0;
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
    const int keep = std::min(n, t->column_count);
    if (keep > 0) std::memcpy(static_cast<void*>(p), t->columns, sizeof(ListTableColumn) * size_t(keep));
    mem_heap_free(t->columns);
    t->columns = p;
    t->column_count = n;
    return 0;
}

int sheet_list_table_sync_columns(ProjectModel* model, int sheet, int entity, int check_list, int* changed)
{
    (void)check_list;
    ListTableSettings* t = table(model, sheet, entity);
    if (!t) return kMissing;
    ListTableColumn* c = t->columns;
    const int n = c ? t->column_count : 0;
    std::stable_sort(c, c + n, [](const ListTableColumn& a, const ListTableColumn& b) { return a.column_id < b.column_id; });
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        c[i].mark = 1;
        if (c[i].column_id != 0) c[kept++] = c[i];
    }
    if (kept != n) {
        t->column_count = kept;
        if (changed) *changed = 1;
    }
    return 0;
}
