// What the parts lists do when the model changes: notifications queue the touched rows
// (and drop their ancestors' cells); attribute invalidation and refiltering undo the
// display hierarchy and merges so the next evaluation rebuilds them.
#include "album/plistnotify.h"

#include "album/plistrow.h"
#include "album/tablecell.h"
#include "attributes/variant.h"
#include "model/entityids.h"
#include "model/model.h"

#include <vector>

namespace {

constexpr int32_t kGone = 0x2, kIgnored = 0x4, kRegrouped = 0x8;

template <class F>
void for_each_row(PartsList* list, F f)
{
    std::vector<PartsListRow*> rows;
    for (RbNode* n = rbtree_first(list->row_index); n; n = rbtree_next(n)) rows.push_back(plist_row_of_index(n));
    for (PartsListRow* r : rows) f(r);
}

void release_children(PartsList* list, PartsListRow* row)
{
    std::vector<PartsListRow*> kids;
    for (RbNode* n = rbtree_first(row->merge_tree); n; n = rbtree_next(n)) kids.push_back(plist_row_of_merge(n));
    for (RbNode* n = rbtree_first(row->display_tree); n; n = rbtree_next(n)) {
        PartsListRow* k = plist_row_of_display(n);
        if (!rbtree_node_linked(&k->merge_node)) kids.push_back(k);
    }
    row->merge_tree = row->display_tree = nullptr;
    row->display_count = 0;
    for (PartsListRow* k : kids) {
        k->merge_node = RbNode{};
        k->display_node = RbNode{};
        k->parent = nullptr;
        k->merge_id = k->merged_count = 0;
        k->summed_quantity = 0;
        plist_row_cells_drop_quantity(list, k);
        plist_queue_push(list, k);
    }
}

void row_changed(PartsList* list, PartsListRow* row, int32_t flags)
{
    for (PartsListRow* p = row->parent; p; p = p->parent) {
        plist_row_cells_drop(list, p);
        plist_queue_push(list, p);
    }
    if (flags & kGone) {
        release_children(list, row);
        plist_row_unmerge(list, row, row);
        PartsListRow* parent = row->parent;
        plist_row_unlink(row);
        if (parent) {
            plist_row_cells_drop(list, parent);
            plist_row_unmerge(list, parent, parent);
            plist_queue_push(list, parent);
        }
        plist_row_destroy(list, row);
        return;
    }
    plist_row_cells_drop(list, row);
    if (flags & kRegrouped) {
        plist_row_unmerge(list, row, row);
        plist_row_unlink(row);
        row->parent = nullptr;
    }
    plist_queue_push(list, row);
}

bool has_column(const PartsList* list, int attr, bool* quantity)
{
    bool found = false;
    for (int c = 1; c <= list->column_count; ++c)
        if (list->columns[c].attr == attr) {
            found = true;
            *quantity = *quantity && attr == PLIST_ATTR_QTY;
        }
    return found;
}

// Every row leaves the display hierarchy; with unmerge also the merge trees.
void dissolve(PartsList* list, bool unmerge, bool reparent)
{
    for_each_row(list, [&](PartsListRow* r) {
        r->display_tree = nullptr;
        r->display_node = RbNode{};
        r->display_count = 0;
        r->weight = 0;
        r->left_sum = 0;
        if (unmerge) {
            r->merge_tree = nullptr;
            r->merge_node = RbNode{};
            r->merge_id = r->merged_count = 0;
            r->summed_quantity = 0;
            plist_row_cells_drop_aggregated(list, r);
        }
        if (reparent && r != list->totals) r->parent = nullptr;
        plist_queue_push(list, r);
    });
}

}  // namespace

void plist_object_changed(ProjectModel* model, int kind, int index, int32_t flags)
{
    if ((flags & ~kIgnored) == 0 || plist_count(model) == 0) return;
    const int id = model_entity_id_from_index(model, kind, index);
    if (id == 0) return;
    for (int a = 1; a <= plist_count(model); ++a) {
        PartsList* list = plist_get(model, a);
        if (!list->built) continue;
        if (PartsListRow* row = plist_row_find(model, a, kind, id)) {
            row_changed(list, row, flags);
        } else if (!(flags & kGone) && plist_object_row_add(model, list, nullptr, kind, index, nullptr, 1) < 0) {
            plist_rows_free(list);
        }
    }
}

void plist_invalidate_attr(ProjectModel* model, int attr)
{
    for (int a = 1; a <= plist_count(model); ++a) {
        PartsList* list = plist_get(model, a);
        bool quantity = true;
        if (!list->built || !has_column(list, attr, &quantity)) continue;
        for_each_row(list, [&](PartsListRow* r) {
            for (int c = 1; c <= list->column_count; ++c)
                if (list->columns[c].attr == attr) mem_variant_free(&r->cells[c], &list->pool);
        });
        dissolve(list, !quantity, false);
    }
}

void plist_refilter(ProjectModel* model, int a)
{
    PartsList* list = plist_get(model, a);
    if (!list || !list->built) return;
    dissolve(list, true, false);
    if (list->totals) list->totals->display_count = 0;
}
