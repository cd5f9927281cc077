// Parts-list rows: creation, the row index, the work queue, the merge and display trees,
// parent assignment and the row filter.
#include "album/plistrow.h"

#include "album/tablecell.h"
#include "annotation/secttab.h"
#include "attributes/attraccess.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "core/memheap.h"
#include "attributes/variant.h"
#include "model/entityids.h"
#include "model/grouptab.h"
#include "model/grouptree.h"
#include "model/model.h"
#include "model/partdata.h"
#include "model/partrange.h"
#include "model/partvis.h"

#include <cstring>

namespace {

int* display_payload(RbNode* node, int op, int* vector)
{
    return rbtree_payload_weights(node, op, vector, 1,
                                  int(offsetof(PartsListRow, weight)) - int(offsetof(PartsListRow, display_node)),
                                  int(offsetof(PartsListRow, left_sum)) - int(offsetof(PartsListRow, display_node)));
}

int index_compare(void*, const RbNode* key, const RbNode* node)
{
    const PartsListRow* a = plist_row_of_index(key);
    const PartsListRow* b = plist_row_of_index(node);
    if (a->kind != b->kind) return a->kind < b->kind ? -1 : 1;
    if (a->id != b->id) return a->id < b->id ? -1 : 1;
    if (a->name != b->name) return a->name < b->name ? -1 : 1;
    return 0;
}

void cells_drop_if(PartsList* list, PartsListRow* row, bool (*keep)(const PartsListColumn&))
{
    for (int c = 1; c <= list->column_count; ++c)
        if (!keep || !keep(list->columns[c])) mem_variant_free(&row->cells[c], &list->pool);
}

// Ids of the object's group and its ancestors, at most `bound` of them.
bool owner_chain_listed(ProjectModel* model, int a, int kind, int index)
{
    int g = model_owner_group_get(model, kind, index);
    for (int steps = 0; g != 0 && steps <= model->groups.count; ++steps) {
        if (plist_object_set_contains(model, a, PLIST_KIND_GROUP, g)) return true;
        const int gi = model_entity_index_from_id(model, PLIST_KIND_GROUP, g);
        if (gi < 1) break;
        g = model_owner_group_get(model, PLIST_KIND_GROUP, gi);
    }
    return false;
}

bool text_attr_empty(ProjectModel* model, int kind, int id, int attr)
{
    Variant v{};
    model_entity_attr_get_by_id(model, kind, id, attr, &v, 0);
    const bool empty = !(v.flags & VARIANT_TEXT) || !v.text || !v.text[0];
    mem_variant_free(&v, nullptr);
    return empty;
}

bool part_has_faces(ProjectModel* model, int part)
{
    int first = 0, last = 0;
    model_part_face_range(model, part, &first, &last);
    return first >= 1 && last >= first;
}

bool is_section_part(ProjectModel* model, int part) { return sect_part_kind_get(model, part) != 0; }

bool group_listable(ProjectModel* model, int g)
{
    IntList parts{};
    bool any = false;
    if (group_collect_parts(model, g, &parts) >= 0)
        for (int i = 1; i <= parts.count && !any; ++i) any = plist_part_listable(model, parts.items[i], 0, 0) == 1;
    list_int_free(&parts);
    return any;
}

// True when `row` is `target` or an ancestor of it (walk bounded by the row count).
bool is_ancestor_or_self(const PartsListRow* row, const PartsListRow* target, int bound)
{
    for (const PartsListRow* r = target; r && bound-- >= 0; r = r->parent)
        if (r == row) return true;
    return false;
}

int assign(ProjectModel* model, PartsList* list, PartsListRow* row, int budget);

// The row of group id g for a parent walk: found or made (queued); null when the group's
// row cannot exist or the walk would close a loop.
PartsListRow* group_row_for(ProjectModel* model, PartsList* list, int g, PartsListRow* row, int budget, int* rc)
{
    PartsListRow* grow = plist_row_find(model, plist_list_index(model, list), PLIST_KIND_GROUP, g);
    if (!grow) {
        const int gi = model_entity_index_from_id(model, PLIST_KIND_GROUP, g);
        const int made = plist_object_row_add(model, list, &grow, PLIST_KIND_GROUP, gi, nullptr, 1);
        if (made < 0) *rc = -1;
        if (made != 0) return nullptr;
    }
    if (grow == row || (grow->flags & PLIST_ROW_MARK)) return nullptr;
    if (!grow->parent && grow != list->totals && assign(model, list, grow, budget - 1) < 0) *rc = -1;
    return grow;
}

int assign(ProjectModel* model, PartsList* list, PartsListRow* row, int budget)
{
    if (row == list->totals) return 0;
    PartsListRow* found = nullptr;
    int rc = 0;
    const int index = row->kind == PLIST_KIND_TOTALS ? 0 : model_entity_index_from_id(model, row->kind, row->id);
    int g = index >= 1 ? model_owner_group_get(model, row->kind, index) : 0;
    // A damaged file can close a loop of group parents: the walk is bounded by the group
    // count, and a row already on the walk ends it at the totals row.
    row->flags |= PLIST_ROW_MARK;
    for (int steps = 0; g != 0 && budget > 0; ++steps) {
        const int gi = model_entity_index_from_id(model, PLIST_KIND_GROUP, g);
        if (gi < 1 || steps > model->groups.count) break;
        PartsListRow* grow = group_row_for(model, list, g, row, budget, &rc);
        if (!grow) {
            found = nullptr;
            break;
        }
        // A flat list dissolves open groups: their objects go to the nearest closed group
        // above them, or to the totals row when there is none.
        if ((list->flags & PLIST_HIERARCHICAL) || !(grow->flags & PLIST_ROW_OPEN)) {
            found = grow;
            break;
        }
        g = model_owner_group_get(model, PLIST_KIND_GROUP, gi);
    }
    row->flags &= ~PLIST_ROW_MARK;
    if (found && is_ancestor_or_self(row, found, model->groups.count + 2)) found = nullptr;
    row->parent = found ? found : list->totals;
    return rc;
}

}  // namespace

RbPayloadFn plist_display_payload() { return display_payload; }

int plist_list_index(ProjectModel* model, const PartsList* list)
{
    return model->album.plists ? int(list - model->album.plists) : 0;
}

void plist_queue_push(PartsList* list, PartsListRow* row)
{
    if (plist_row_queued(row)) return;
    PartsListRow* tail = list->queue_tail;
    if (!tail) {
        row->queue_next = row->queue_prev = row;
    } else {
        row->queue_prev = tail;
        row->queue_next = tail->queue_next;
        tail->queue_next->queue_prev = row;
        tail->queue_next = row;
    }
    list->queue_tail = row;
}

void plist_queue_after(PartsList* list, PartsListRow* row, PartsListRow* after)
{
    if (plist_row_queued(row)) return;
    if (!after || !plist_row_queued(after)) return plist_queue_push(list, row);
    row->queue_prev = after;
    row->queue_next = after->queue_next;
    after->queue_next->queue_prev = row;
    after->queue_next = row;
    if (list->queue_tail == after) list->queue_tail = row;
}

void plist_queue_remove(PartsList* list, PartsListRow* row)
{
    if (!plist_row_queued(row)) return;
    if (row->queue_next == row) {
        list->queue_tail = nullptr;
    } else {
        row->queue_prev->queue_next = row->queue_next;
        row->queue_next->queue_prev = row->queue_prev;
        if (list->queue_tail == row) list->queue_tail = row->queue_prev;
    }
    row->queue_next = row->queue_prev = nullptr;
}

PartsListRow* plist_queue_head(const PartsList* list) { return list->queue_tail ? list->queue_tail->queue_next : nullptr; }

void plist_display_insert(PlistCompareCtx* ctx, PartsListRow* row)
{
    PartsListRow* p = row->parent;
    rbtree_insert_multi(&p->display_tree, &row->display_node, plist_row_compare_sort, ctx, display_payload);
    p->display_count += row->weight;
}

void plist_display_remove(PartsListRow* row)
{
    if (!rbtree_node_linked(&row->display_node) || !row->parent) return;
    rbtree_remove_node(&row->parent->display_tree, &row->display_node, display_payload);
    row->parent->display_count -= row->weight;
}

void plist_row_set_weight(PartsListRow* row, int weight)
{
    const int delta = weight - row->weight;
    if (delta == 0) return;
    if (rbtree_node_linked(&row->display_node)) {
        PartsListRow d{};
        d.weight = delta;
        rbtree_node_add_weight(&row->display_node, display_payload, &d.display_node);
        if (row->parent) row->parent->display_count += delta;
    } else {
        row->weight = weight;
    }
}

void plist_row_unlink(PartsListRow* row)
{
    if (!row->parent) return;
    if (rbtree_node_linked(&row->merge_node)) rbtree_remove_node(&row->parent->merge_tree, &row->merge_node, nullptr);
    plist_display_remove(row);
}

void plist_row_cells_drop(PartsList* list, PartsListRow* row) { cells_drop_if(list, row, nullptr); }

void plist_row_cells_drop_aggregated(PartsList* list, PartsListRow* row)
{
    cells_drop_if(list, row, [](const PartsListColumn& k) { return k.aggregation <= 0 && k.attr != PLIST_ATTR_QTY; });
}

void plist_row_cells_drop_quantity(PartsList* list, PartsListRow* row)
{
    cells_drop_if(list, row, [](const PartsListColumn& k) { return k.attr != PLIST_ATTR_QTY; });
}

bool plist_list_aggregates(const PartsList* list)
{
    for (int c = 1; c <= list->column_count; ++c)
        if (list->columns[c].aggregation > 0) return true;
    return false;
}

void plist_row_unmerge(PartsList* list, PartsListRow* row, PartsListRow* after)
{
    if (row->merge_id == 0) return;
    PartsListRow* rep = nullptr;
    const PartsListRow* old_rep = plist_row_representative(row);
    if (old_rep == row) {
        PartsListRow* next = plist_row_of_merge(rbtree_next(&row->merge_node));
        if (next && next->merge_id == row->merge_id) {
            rep = next;
            rep->merged_count = row->merged_count - 1;
            rep->summed_quantity = row->summed_quantity - row->own_quantity;
            if (rep->merged_count < 2) rep->merge_id = rep->merged_count = 0, rep->summed_quantity = 0;
        }
        plist_display_remove(row);
    } else {
        rep = const_cast<PartsListRow*>(old_rep);
        if (--rep->merged_count < 2) rep->merge_id = rep->merged_count = 0, rep->summed_quantity = 0;
        else rep->summed_quantity -= row->own_quantity;
        plist_display_remove(rep);
    }
    if (rep) {
        plist_row_cells_drop_quantity(list, rep);
        plist_queue_after(list, rep, after);
    }
    row->merge_id = row->merged_count = 0;
    row->summed_quantity = 0;
}

void plist_row_destroy(PartsList* list, PartsListRow* row)
{
    plist_queue_remove(list, row);
    if (rbtree_node_linked(&row->index_node)) rbtree_remove_node(&list->row_index, &row->index_node, nullptr);
    for (int c = 0; c <= list->column_capacity && row->cells; ++c) mem_variant_free(&row->cells[c], &list->pool);
    mem_heap_free(row->cells);
    if (row->name) strpool_release(&list->pool, row->name);
    if (list->totals == row) list->totals = nullptr;
    mem_heap_free(row);
}

void plist_rows_free(PartsList* list)
{
    while (RbNode* n = rbtree_first(list->row_index)) {
        PartsListRow* row = plist_row_of_index(n);
        row->merge_tree = row->display_tree = nullptr;  // every row goes: no tree is walked again
        row->merge_node = row->display_node = RbNode{};
        plist_row_destroy(list, row);
    }
    list->totals = nullptr;
    list->queue_tail = nullptr;
    list->built = 0;
}

int plist_rows_cells_resize(PartsList* list, int old_slots, int new_slots)
{
    for (RbNode* n = rbtree_first(list->row_index); n; n = rbtree_next(n)) {
        PartsListRow* row = plist_row_of_index(n);
        for (int c = new_slots; c < old_slots; ++c) mem_variant_free(&row->cells[c], &list->pool);
        auto* p = static_cast<Variant*>(mem_heap_realloc(row->cells, sizeof(Variant) * size_t(new_slots)));
        if (!p) return -1;
        if (new_slots > old_slots) std::memset(static_cast<void*>(p + old_slots), 0, sizeof(Variant) * size_t(new_slots - old_slots));
        row->cells = p;
    }
    return 0;
}

int plist_part_listable(ProjectModel* model, int part, int option, int keep_excluded)
{
    if (part < 1 || part > model->parts.count) return 0;
    if (partvis_part_is_visible(model, part, 0, 0, 0, 1, nullptr) != 1) return 0;
    if (is_section_part(model, part)) return 0;
    if (!keep_excluded && partdata_is_list_excluded(model, part, 0, option)) return 0;
    return 1;
}

int plist_object_row_add(ProjectModel* model, PartsList* list, PartsListRow** out, int kind, int index,
                         const char16_t* name, int queue)
{
    if (out) *out = nullptr;
    if (index == 0 && !name) return -1;
    if (kind == PLIST_KIND_PART && !plist_part_listable(model, index, 0, 0)) return 1;
    if (kind == PLIST_KIND_GROUP && (index < 1 || index > model->groups.count || !group_listable(model, index)))
        return 1;
    auto* row = static_cast<PartsListRow*>(mem_heap_calloc(1, sizeof(PartsListRow)));
    if (!row) return -8001;
    row->cells = static_cast<Variant*>(mem_heap_calloc(size_t(list->column_capacity) + 1, sizeof(Variant)));
    if (!row->cells || (name && strpool_intern(&list->pool, &row->name, name, -1) < 0)) {
        mem_heap_free(row->cells);
        mem_heap_free(row);
        return -8001;
    }
    row->kind = kind;
    row->id = index ? model_entity_id_from_index(model, kind, index) : 0;
    row->own_quantity = 1.0;
    if (kind == PLIST_KIND_GROUP && !group_flag1(model, index)) row->flags |= PLIST_ROW_OPEN;
    if (RbNode* same = rbtree_find(list->row_index, &row->index_node, index_compare, nullptr, nullptr)) {
        // The object has its row already.
        if (row->name) strpool_release(&list->pool, row->name);
        mem_heap_free(row->cells);
        mem_heap_free(row);
        row = plist_row_of_index(same);
    } else {
        rbtree_insert(&list->row_index, &row->index_node, index_compare, nullptr, nullptr);
    }
    if (queue) plist_queue_push(list, row);
    if (out) *out = row;
    return 0;
}

int plist_row_parent_assign(ProjectModel* model, PartsList* list, PartsListRow* row)
{
    return assign(model, list, row, model->groups.count + 1);
}

int plist_row_passes_filter(ProjectModel* model, int a, int kind, int id)
{
    const int index = kind == PLIST_KIND_TOTALS ? 0 : model_entity_index_from_id(model, kind, id);
    if (index < 1) return 1;
    const PartsList* l = plist_get(model, a);
    if (!l) return 1;
    if (l->objects.count > 0 && !plist_object_set_contains(model, a, kind, id) &&
        !owner_chain_listed(model, a, kind, index))
        return 0;
    const bool part = kind == PLIST_KIND_PART;
    if (part && plist_layer_shown(model, a, attr_part_layer_get(model, index)) == 0) return 0;
    const bool listed_kind = part || kind == PLIST_KIND_NGO;
    if (listed_kind && (l->flags & PLIST_SKIP_NO_NAME) && text_attr_empty(model, kind, id, PLIST_ATTR_NAME)) return 0;
    if (listed_kind && (l->flags & PLIST_SKIP_NO_ARTICLE) && text_attr_empty(model, kind, id, 2)) return 0;
    if (!part) return 1;
    if ((l->flags & PLIST_SKIP_HANDLES) && model_part_is_handle(model, index)) return 0;
    if ((l->flags & PLIST_SKIP_NO_FACES) && !part_has_faces(model, index)) return 0;
    if ((l->flags & PLIST_SKIP_CAM_DONE) && attr_part_cam_status_get(model, index) == 1) return 0;
    if (partdata_is_flagged_special_b(model, index, 0) || is_section_part(model, index)) return 0;
    return 1;
}

PartsListRow* plist_row_find(ProjectModel* model, int a, int kind, int id)
{
    PartsList* l = plist_get(model, a);
    if (!l) return nullptr;
    PartsListRow key{};
    key.kind = kind;
    key.id = id;
    return plist_row_of_index(rbtree_find(l->row_index, &key.index_node, index_compare, nullptr, nullptr));
}

PartsListRow* plist_row_find_named(ProjectModel* model, int a, int kind, const char16_t* name)
{
    PartsList* l = plist_get(model, a);
    if (!l || !name) return nullptr;
    // Names are pooled: the pooled pointer is the key. A text not in the pool has no row.
    const char16_t* pooled = nullptr;
    if (strpool_intern(&l->pool, &pooled, name, -1) < 0) return nullptr;
    PartsListRow key{};
    key.kind = kind;
    key.name = pooled;
    PartsListRow* r = plist_row_of_index(rbtree_find(l->row_index, &key.index_node, index_compare, nullptr, nullptr));
    strpool_release(&l->pool, pooled);
    return r;
}
