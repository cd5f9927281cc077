// Parts-list columns: growth (which resizes every evaluated row's cells with it) and the
// column fields with their clamps and fallbacks.
#include "album/plistarr.h"
#include "album/plistdef.h"
#include "album/plisteval.h"
#include "attributes/attrreg.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/entityids.h"

#include <cmath>

namespace {

constexpr int kBad = -2;
constexpr int kColumnKind = 20;
constexpr double kTiny = 1.0 / 1048576.0;  // 2^-20

int clamp_decimals(int v) { return v < -9 ? -9 : v > 17 ? 17 : v; }

PartsListColumn* col(const PartsList* l, int c)
{
    return l && c >= 1 && c <= l->column_count ? &l->columns[c] : nullptr;
}

template <class F>
int on_column(ProjectModel* model, int a, int c, F f)
{
    PartsListColumn* k = plist_column_get(model, a, c);
    if (!k) return kBad;
    f(*k);
    return 0;
}

// Null or empty frees; an equal text stays as it is.
int title_store(char16_t** field, const char16_t* text)
{
    if (!text || !text[0]) {
        mem_heap_free(*field);
        *field = nullptr;
        return 0;
    }
    if (*field && str_compare(*field, text, 0) == 0) return 0;
    return str_set_copy(field, text) < 0 ? -1 : 0;
}

const char16_t* title_of(ProjectModel* model, int a, int c, char16_t* PartsListColumn::*field)
{
    const PartsListColumn* k = plist_column_get(model, a, c);
    if (!k) return nullptr;
    return k->*field ? k->*field : u"";
}

int flags_update(ProjectModel* model, int a, int c, int index, int clear, int set)
{
    PartsListColumn* k = plist_column_get(model, a, c);
    if (!k) return kBad;
    const int old = k->text_flags[index];
    k->text_flags[index] = (old & ~clear) | (set & 0x7FFFFFFF);
    return old;
}

int int_field(ProjectModel* model, int a, int c, int32_t PartsListColumn::*field, int bad)
{
    const PartsListColumn* k = plist_column_get(model, a, c);
    return k ? k->*field : bad;
}

}  // namespace

int plist_columns_reserve(PartsList* list, int64_t n)
{
    const int32_t old_cap = list->columns ? list->column_capacity : 0;
    void* items = list->columns;
    const int rc = plist_array_reserve(&items, &list->column_capacity, sizeof(PartsListColumn), n);
    list->columns = static_cast<PartsListColumn*>(items);
    if (rc < 0) return rc;
    const int32_t new_cap = list->columns ? list->column_capacity : 0;
    if (new_cap != old_cap && plist_rows_cells_resize(list, old_cap + 1, new_cap + 1) < 0) {
        list->column_capacity = old_cap < new_cap ? old_cap : new_cap;
        return -1;
    }
    return 0;
}

int plist_column_count(ProjectModel* model, int a)
{
    const PartsList* l = plist_get(model, a);
    return l ? l->column_count : kBad;
}

int plist_column_add(ProjectModel* model, int a)
{
    PartsList* l = plist_get(model, a);
    if (!l) return kBad;
    if (const int rc = plist_columns_reserve(l, int64_t(l->column_count) + 1); rc < 0) return rc;
    l->columns[++l->column_count] = PartsListColumn{};
    return l->column_count;
}

int plist_column_index_by_id(ProjectModel* model, int a, int id)
{
    const PartsList* l = plist_get(model, a);
    for (int c = 1; l && c <= l->column_count; ++c)
        if (l->columns[c].id == id) return c;
    return 0;
}

PartsListColumn* plist_column_get(ProjectModel* model, int a, int c) { return col(plist_get(model, a), c); }

int plist_column_id(ProjectModel* model, int a, int c) { return int_field(model, a, c, &PartsListColumn::id, 0); }

int plist_column_set_id(ProjectModel* model, int a, int c, int id)
{
    const int rc = on_column(model, a, c, [&](PartsListColumn& k) { k.id = id; });
    // The column counter never stays below an id given out: merging numbers from it.
    if (rc == 0 && id > model_entity_last_id(model, kColumnKind)) model_entity_last_id_set(model, kColumnKind, id);
    return rc;
}

int plist_column_flags_test(ProjectModel* model, int a, int c, int mask)
{
    const PartsListColumn* k = plist_column_get(model, a, c);
    return k ? (k->flags & mask) : kBad;
}

int plist_column_set_flags(ProjectModel* model, int a, int c, int flags)
{
    return on_column(model, a, c, [&](PartsListColumn& k) { k.flags = flags; });
}

int plist_column_attr(ProjectModel* model, int a, int c) { return int_field(model, a, c, &PartsListColumn::attr, 0); }

int plist_column_set_attr(ProjectModel* model, int a, int c, int attr, int defaults)
{
    PartsListColumn* k = plist_column_get(model, a, c);
    if (!k) return kBad;
    k->attr = attr;
    if (!defaults) return 0;
    if (!(k->flags & PLIST_COL_TITLE_CONTINUES) && title_store(&k->title1, attr_name_get(model, attr)) < 0) return -1;
    k->decimals = clamp_decimals(attr_registry_decimals(model, attr));
    k->value_type = attr_registry_value_type(model, attr);
    k->aggregation = attr_registry_aggregation(model, attr);
    k->factor = 1.0;
    return 0;
}

int plist_column_value_type(ProjectModel* model, int a, int c)
{
    return int_field(model, a, c, &PartsListColumn::value_type, kBad);
}

int plist_column_set_value_type(ProjectModel* model, int a, int c, int value)
{
    PartsListColumn* k = plist_column_get(model, a, c);
    if (!k) return kBad;
    return k->value_type = value;
}

int plist_column_decimals(ProjectModel* model, int a, int c)
{
    const PartsListColumn* k = plist_column_get(model, a, c);
    return k ? clamp_decimals(k->decimals) : kBad;
}

int plist_column_set_decimals(ProjectModel* model, int a, int c, int value)
{
    return on_column(model, a, c, [&](PartsListColumn& k) { k.decimals = clamp_decimals(value); });
}

int plist_column_aggregation(ProjectModel* model, int a, int c)
{
    return int_field(model, a, c, &PartsListColumn::aggregation, kBad);
}

int plist_column_set_aggregation(ProjectModel* model, int a, int c, int value)
{
    return on_column(model, a, c, [&](PartsListColumn& k) { k.aggregation = value; });
}

int plist_column_set_sort_order(ProjectModel* model, int a, int c, int value)
{
    return on_column(model, a, c, [&](PartsListColumn& k) { k.sort_order = value; });
}

double plist_column_factor(const PartsList* list, int c)
{
    const PartsListColumn* k = col(list, c);
    if (!k) return -2.0;
    return std::fabs(k->factor) <= kTiny ? 1.0 : k->factor;
}

int plist_column_set_factor(ProjectModel* model, int a, int c, double value)
{
    return on_column(model, a, c, [&](PartsListColumn& k) {
        if (std::fabs(value) > kTiny) k.factor = value;
    });
}

int plist_column_set_filter_flag(ProjectModel* model, int a, int c, int value)
{
    return on_column(model, a, c, [&](PartsListColumn& k) { k.filter_flag = value; });
}

int plist_column_set_filter_limit1(ProjectModel* model, int a, int c, double value)
{
    return on_column(model, a, c, [&](PartsListColumn& k) { k.filter_limit1 = value; });
}

int plist_column_set_filter_limit2(ProjectModel* model, int a, int c, double value)
{
    return on_column(model, a, c, [&](PartsListColumn& k) { k.filter_limit2 = value; });
}

int plist_column_set_filter_text(ProjectModel* model, int a, int c, const char16_t* text)
{
    PartsListColumn* k = plist_column_get(model, a, c);
    return k ? title_store(&k->filter_text, text) : kBad;
}

const char16_t* plist_column_title1(ProjectModel* model, int a, int c)
{
    return title_of(model, a, c, &PartsListColumn::title1);
}

const char16_t* plist_column_title2(ProjectModel* model, int a, int c)
{
    return title_of(model, a, c, &PartsListColumn::title2);
}

const char16_t* plist_column_formula(ProjectModel* model, int a, int c)
{
    return title_of(model, a, c, &PartsListColumn::formula);
}

int plist_column_set_title1(ProjectModel* model, int a, int c, const char16_t* text)
{
    PartsListColumn* k = plist_column_get(model, a, c);
    return k ? title_store(&k->title1, text) : kBad;
}

int plist_column_set_title2(ProjectModel* model, int a, int c, const char16_t* text)
{
    PartsListColumn* k = plist_column_get(model, a, c);
    return k ? title_store(&k->title2, text) : kBad;
}

int plist_column_set_formula(ProjectModel* model, int a, int c, const char16_t* text)
{
    PartsListColumn* k = plist_column_get(model, a, c);
    return k ? title_store(&k->formula, text) : kBad;
}

int plist_column_set_title_flags1(ProjectModel* model, int a, int c, int flags)
{
    return on_column(model, a, c, [&](PartsListColumn& k) { k.text_flags[0] = flags; });
}

int plist_column_set_title_flags2(ProjectModel* model, int a, int c, int flags)
{
    return on_column(model, a, c, [&](PartsListColumn& k) { k.text_flags[1] = flags; });
}

int plist_column_set_title_flags3(ProjectModel* model, int a, int c, int flags)
{
    return on_column(model, a, c, [&](PartsListColumn& k) { k.text_flags[2] = flags; });
}

int plist_column_set_title_flags4(ProjectModel* model, int a, int c, int flags)
{
    return on_column(model, a, c, [&](PartsListColumn& k) { k.text_flags[3] = flags; });
}

int plist_column_flags_update2(ProjectModel* model, int a, int c, int clear, int set)
{
    return flags_update(model, a, c, 0, clear, set);
}

int plist_column_flags_update3(ProjectModel* model, int a, int c, int clear, int set)
{
    return flags_update(model, a, c, 1, clear, set);
}

int plist_column_flags_update1(ProjectModel* model, int a, int c, int clear, int set)
{
    return flags_update(model, a, c, 2, clear, set);
}

double plist_column_width(ProjectModel* model, int a, int c)
{
    const PartsListColumn* k = plist_column_get(model, a, c);
    return k ? k->width : -2.0;
}

int plist_column_set_width(ProjectModel* model, int a, int c, double value)
{
    return on_column(model, a, c, [&](PartsListColumn& k) { k.width = value; });
}

int plist_column_is_quantity(const PartsList* list, int c)
{
    const PartsListColumn* k = col(list, c);
    return k ? k->attr == 1 : kBad;
}

int plist_column_not_position(const PartsList* list, int c)
{
    const PartsListColumn* k = col(list, c);
    return k ? k->attr != 50 : kBad;
}

void plist_column_title_span(ProjectModel* model, int a, int c, int* first, int* last)
{
    *first = *last = c;
    const PartsList* l = plist_get(model, a);
    if (!col(l, c)) return;
    int f = c;
    while (f > 1 && (l->columns[f].flags & PLIST_COL_TITLE_CONTINUES)) --f;
    int e = c;
    while (e < l->column_count && (l->columns[e + 1].flags & PLIST_COL_TITLE_CONTINUES)) ++e;
    *first = f;
    *last = e;
}
