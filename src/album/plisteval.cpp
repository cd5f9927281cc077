// Parts-list evaluation: building the rows, settling the work queue (parents, merge runs,
// display order and weights) and the breakdown rows of the banding aggregate.
#include "album/plistrow.h"

#include "album/tablecell.h"
#include "album/tablevalue.h"
#include "attributes/attraccess.h"
#include "core/memheap.h"
#include "attributes/variant.h"
#include "model/entityids.h"
#include "model/model.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

constexpr double kTiny = 1.0 / 1048576.0;

bool is_group(const PartsListRow* r) { return r->kind == PLIST_KIND_GROUP; }
bool is_open_group(const PartsListRow* r) { return is_group(r) && (r->flags & PLIST_ROW_OPEN); }

// Rules 1-3 shared by both orders; 0 when they do not decide.
int kind_rules(const PartsList* list, const PartsListRow* a, const PartsListRow* b)
{
    if ((list->flags & PLIST_GROUPS_FIRST) && is_group(a) != is_group(b)) return is_group(a) ? -1 : 1;
    if ((a->kind == PLIST_KIND_TOTALS) != (b->kind == PLIST_KIND_TOTALS)) return a->kind == PLIST_KIND_TOTALS ? 1 : -1;
    if ((list->flags & PLIST_OBJECTS_LAST) && (a->kind == PLIST_KIND_NGO) != (b->kind == PLIST_KIND_NGO))
        return a->kind == PLIST_KIND_NGO ? 1 : -1;
    return 0;
}

// Compares one column's cells of two rows; *ok false when one cannot be computed.
int cells_compare(PlistCompareCtx* ctx, int c, PartsListRow* a, PartsListRow* b, bool quantity, int decimals,
                  bool sorted, bool* ok)
{
    Variant x{}, y{};
    const int ra = table_cell_compute(ctx->model, &x, ctx->list, c, a, quantity, 1, 0);
    const int rb = table_cell_compute(ctx->model, &y, ctx->list, c, b, quantity, 1, 0);
    *ok = ra >= 0 && rb >= 0;
    const int r = *ok ? (sorted ? table_value_compare_sorted(&x, &y, decimals) : table_value_compare(&x, &y)) : 0;
    mem_variant_free(&x, nullptr);
    mem_variant_free(&y, nullptr);
    return r;
}

using SortKey = PlistSortKey;

std::vector<SortKey> sort_keys(ProjectModel* model, PartsList* list, int a)
{
    std::vector<SortKey> keys;
    for (int c = 1; c <= list->column_count; ++c) {
        const PartsListColumn& k = list->columns[c];
        if (k.attr == PLIST_ATTR_LINE_NO) continue;
        keys.push_back({c, k.sort_order < 0 ? -1 : 1, plist_column_decimals(model, a, c)});
    }
    auto priority = [list](const SortKey& k) {
        const int s = list->columns[k.column].sort_order;
        return s == 0 ? 0x7FFFFFFF : (s < 0 ? (s == INT32_MIN ? 0x7FFFFFFF : -s) : s);
    };
    std::stable_sort(keys.begin(), keys.end(), [&](const SortKey& x, const SortKey& y) { return priority(x) < priority(y); });
    return keys;
}

double own_quantity_of(ProjectModel* model, const PartsListRow* r)
{
    if (r->kind == PLIST_KIND_TOTALS) return 1.0;
    Variant v{};
    double q = 1.0;
    if (model_entity_attr_get_by_id(model, r->kind, r->id, PLIST_ATTR_MULTIPLIER, &v, 0) >= 0 &&
        table_value_to_number(model, &v, 1) >= 0 && (v.flags & VARIANT_NUMBER) && v.number > kTiny)
        q = v.number;
    mem_variant_free(&v, nullptr);
    return q;
}

int weight_of(const PartsListRow* r)
{
    if (!(r->flags & PLIST_ROW_OPEN)) return 1;
    const bool top_group = is_group(r) && r->parent && r->parent->kind == PLIST_KIND_TOTALS && !r->parent->parent;
    return r->display_count + 1 + (top_group ? 1 : 0);
}

// Every queued row and its ancestors once, each row before its ancestors.
void plist_queue_order(PartsList* list)
{
    std::vector<PartsListRow*> old;
    for (PartsListRow* r = plist_queue_head(list); r;) {
        PartsListRow* next = r->queue_next == plist_queue_head(list) ? nullptr : r->queue_next;
        old.push_back(r);
        r = next;
    }
    for (PartsListRow* r : old) plist_queue_remove(list, r);
    // Placing a row at the front of the queue: topmost ancestors first, then the row.
    std::vector<PartsListRow*> placed;
    auto place_front = [&](PartsListRow* r) {
        r->flags |= PLIST_ROW_MARK;
        placed.push_back(r);
        plist_queue_push(list, r);
        list->queue_tail = r->queue_prev;  // the pushed row becomes the head
    };
    std::vector<PartsListRow*> chain;
    for (PartsListRow* r : old) {
        chain.clear();
        for (PartsListRow* p = r->parent; p && !(p->flags & PLIST_ROW_MARK) && chain.size() <= old.size() + 1024; p = p->parent)
            chain.push_back(p);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if (!((*it)->flags & PLIST_ROW_MARK)) place_front(*it);
        if (!(r->flags & PLIST_ROW_MARK)) place_front(r);
    }
    for (PartsListRow* r : placed) r->flags &= ~PLIST_ROW_MARK;
}

template <class F>
void for_each_queued(PartsList* list, F f)
{
    std::vector<PartsListRow*> rows;
    for (PartsListRow *h = plist_queue_head(list), *r = h; r; r = r->queue_next == h ? nullptr : r->queue_next)
        rows.push_back(r);
    for (PartsListRow* r : rows) f(r);
}

void plist_merge_rows(ProjectModel* model, PartsList* list, int a)
{
    PlistCompareCtx ctx{model, list, a, nullptr, 0};
    for_each_queued(list, [&](PartsListRow* r) {
        r->own_quantity = own_quantity_of(model, r);
        if (!r->parent || rbtree_node_linked(&r->merge_node)) return;
        const bool shape_ok = (list->flags & PLIST_HIERARCHICAL) || !is_group(r) || !(r->flags & PLIST_ROW_OPEN);
        const bool content_ok = (is_group(r) && r->merge_tree) || plist_row_passes_filter(model, a, r->kind, r->id);
        if (!shape_ok || !content_ok) {
            plist_queue_remove(list, r);
            return;
        }
        rbtree_insert_multi(&r->parent->merge_tree, &r->merge_node, plist_row_compare_merge, &ctx, nullptr);
        if (is_open_group(r)) return;
        PartsListRow* b = plist_row_of_merge(rbtree_prev(&r->merge_node));
        if (!b || is_open_group(b) || plist_row_compare_merge(&ctx, &b->merge_node, &r->merge_node) != 0) return;
        PartsListRow* rep = const_cast<PartsListRow*>(plist_row_representative(b));
        if (b->merge_id != 0) {
            r->merge_id = b->merge_id;
            rep->merged_count += 1;
            rep->summed_quantity += r->own_quantity;
        } else {
            r->merge_id = b->merge_id = ++list->merge_counter;
            b->merged_count = 2;
            b->summed_quantity = b->own_quantity + r->own_quantity;
        }
        plist_row_cells_drop_quantity(list, rep);
        plist_display_remove(rep);
        plist_queue_after(list, rep, r);
    });
}

void plist_sort_rows(ProjectModel* model, PartsList* list, int a)
{
    const std::vector<SortKey> keys = sort_keys(model, list, a);
    PlistCompareCtx ctx{model, list, a, keys.data(), int(keys.size())};
    while (PartsListRow* r = plist_queue_head(list)) {
        plist_queue_remove(list, r);
        if (plist_row_representative(r) != r) continue;
        plist_row_set_weight(r, weight_of(r));
        if (r->parent && !rbtree_node_linked(&r->display_node)) plist_display_insert(&ctx, r);
    }
}

// Columns bound to the name (3 or 49) and to the banding aggregate (76), lowest first.
void breakdown_columns(const PartsList* list, int* name_col, int* band_col)
{
    *name_col = *band_col = 0;
    for (int c = 1; c <= list->column_count; ++c) {
        const int attr = list->columns[c].attr;
        if (!*name_col && (attr == PLIST_ATTR_NAME || attr == PLIST_ATTR_NAME_TREE)) *name_col = c;
        if (!*band_col && attr == PLIST_ATTR_BANDING) *band_col = c;
    }
}

int plist_breakdown_rows_add(ProjectModel* model, PartsList* list, int a)
{
    int name_col = 0, band_col = 0;
    breakdown_columns(list, &name_col, &band_col);
    if (!name_col || !band_col || !list->totals) return 0;
    Variant total{};
    table_cell_compute(model, &total, list, band_col, list->totals, 1, 0, 0);
    if (!(total.flags & VARIANT_TREE)) {
        mem_variant_free(&total, nullptr);
        return 0;
    }
    int rc = 0;
    for (RbNode* n = rbtree_first(total.tree); n && rc >= 0; n = rbtree_next(n)) {
        const auto* e = reinterpret_cast<const VariantNode*>(n);
        if (!(e->key.flags & VARIANT_TEXT) || !e->key.text || !(e->value.flags & VARIANT_NUMBER)) continue;
        PartsListRow* r = plist_row_find_named(model, a, PLIST_KIND_TOTALS, e->key.text);
        if (!r && (rc = plist_object_row_add(model, list, &r, PLIST_KIND_TOTALS, 0, e->key.text, 1)) < 0) break;
        r->parent = list->totals;
        r->own_quantity = 1.0;
        Variant key{VARIANT_TEXT, 0, e->key.text, nullptr}, value{VARIANT_NUMBER, e->value.number, nullptr, nullptr};
        table_value_copy(&r->cells[name_col], &key, &list->pool);
        table_value_copy(&r->cells[band_col], &value, &list->pool);
        r->cells[name_col].flags |= TABLE_CELL_CACHED;
        r->cells[band_col].flags |= TABLE_CELL_CACHED | TABLE_CELL_SCALED;
        plist_queue_push(list, r);
    }
    mem_variant_free(&total, nullptr);
    if (rc < 0 || !list->queue_tail) return rc;
    plist_queue_push(list, list->totals);
    plist_merge_rows(model, list, a);
    plist_sort_rows(model, list, a);
    return 0;
}

int build(ProjectModel* model, PartsList* list)
{
    plist_rows_free(list);
    PartsListRow* totals = nullptr;
    int rc = plist_object_row_add(model, list, &totals, PLIST_KIND_TOTALS, 0, u"result", 1);
    if (rc < 0) return rc;
    list->totals = totals;
    totals->flags |= PLIST_ROW_OPEN;
    const int counts[3] = {model->parts.count, model_entity_count(model, PLIST_KIND_NGO), model->groups.count};
    const int kinds[3] = {PLIST_KIND_PART, PLIST_KIND_NGO, PLIST_KIND_GROUP};
    for (int k = 0; k < 3; ++k)
        for (int i = 1; i <= counts[k]; ++i)
            if ((rc = plist_object_row_add(model, list, nullptr, kinds[k], i, nullptr, 1)) < 0) return rc;
    list->built = 1;
    return 0;
}

int settle(ProjectModel* model, PartsList* list, int a)
{
    for_each_queued(list, [&](PartsListRow* r) {
        plist_row_unmerge(list, r, r);
        plist_row_unlink(r);
    });
    int rc = 0;
    for_each_queued(list, [&](PartsListRow* r) {
        if (!r->parent && r != list->totals && plist_row_parent_assign(model, list, r) < 0) rc = -8001;
    });
    if (rc < 0) return rc;
    plist_queue_order(list);
    if (plist_list_aggregates(list))
        for_each_queued(list, [&](PartsListRow* r) {
            if (!r->parent) return;
            plist_row_cells_drop_aggregated(list, r);
            plist_row_unmerge(list, r, r);
            plist_row_unlink(r);
        });
    plist_merge_rows(model, list, a);
    plist_sort_rows(model, list, a);
    return plist_breakdown_rows_add(model, list, a);
}

}  // namespace

int plist_row_compare_merge(void* vctx, const RbNode* key, const RbNode* node)
{
    auto* ctx = static_cast<PlistCompareCtx*>(vctx);
    PartsListRow* a = plist_row_of_merge(key);
    PartsListRow* b = plist_row_of_merge(node);
    if (const int r = kind_rules(ctx->list, a, b)) return r;
    for (int c = 1; c <= ctx->list->column_count; ++c) {
        const int attr = ctx->list->columns[c].attr;
        if (attr == PLIST_ATTR_QTY || attr == PLIST_ATTR_LINE_NO) continue;
        bool ok = true;
        const int r = cells_compare(ctx, c, a, b, false, 0, false, &ok);
        if (!ok) break;
        if (r) return r;
    }
    if (is_group(a) != is_group(b)) return is_group(a) ? -1 : 1;
    const bool oa = is_open_group(a), ob = is_open_group(b);
    if (!(oa && ob)) return oa == ob ? 0 : (oa ? -1 : 1);
    if (a->kind != b->kind) return a->kind < b->kind ? -1 : 1;
    return a->id < b->id ? -1 : 1;
}

int plist_row_compare_sort(void* vctx, const RbNode* key, const RbNode* node)
{
    auto* ctx = static_cast<PlistCompareCtx*>(vctx);
    PartsListRow* a = plist_row_of_display(key);
    PartsListRow* b = plist_row_of_display(node);
    if (const int r = kind_rules(ctx->list, a, b)) return r;
    for (int i = 0; i < ctx->key_count; ++i) {
        const SortKey& k = ctx->keys[i];
        bool ok = true;
        const int r = cells_compare(ctx, k.column, a, b, true, k.decimals, true, &ok);
        if (!ok) break;
        if (r) return r * k.direction;
    }
    if (is_group(a) != is_group(b)) return is_group(a) ? -1 : 1;
    if (a->kind != b->kind) return a->kind < b->kind ? -1 : 1;
    return a->id < b->id ? -1 : 1;
}

int plist_evaluate(ProjectModel* model, int a)
{
    PartsList* list = plist_get(model, a);
    if (!list) return -8002;
    if (!list->built) {
        if (const int rc = build(model, list); rc < 0) {
            plist_rows_free(list);
            return rc;
        }
    }
    if (!list->queue_tail) return 0;
    const int rc = settle(model, list, a);
    if (rc < 0) plist_rows_free(list);
    return rc;
}
