// Row bookkeeping shared by the evaluation files: the work queue, the trees a row sits
// in, merge runs and cells.
#pragma once
#include "album/plistdef.h"
#include "album/plisteval.h"

#include <cstddef>

struct ProjectModel;
struct PlistCompareCtx;

// Queue: append unless queued; after `after` (append when after is not queued).
void plist_queue_push(PartsList* list, PartsListRow* row);
void plist_queue_after(PartsList* list, PartsListRow* row, PartsListRow* after);
void plist_queue_remove(PartsList* list, PartsListRow* row);
PartsListRow* plist_queue_head(const PartsList* list);
inline bool plist_row_queued(const PartsListRow* row) { return row->queue_next != nullptr; }

// Leaves the parent's merge and display trees.
void plist_row_unlink(PartsListRow* row);
// Takes the row out of its merge run; the run's representative is queued after `after`.
void plist_row_unmerge(PartsList* list, PartsListRow* row, PartsListRow* after);
// Inserts into / removes from the parent's display tree, keeping its display count.
void plist_display_insert(PlistCompareCtx* ctx, PartsListRow* row);
void plist_display_remove(PartsListRow* row);
// Changes a row's weight, keeping left sums and the parent's display count.
void plist_row_set_weight(PartsListRow* row, int weight);
RbPayloadFn plist_display_payload();

// Cells: every cell, or those of aggregating and quantity columns.
void plist_row_cells_drop(PartsList* list, PartsListRow* row);
void plist_row_cells_drop_aggregated(PartsList* list, PartsListRow* row);
void plist_row_cells_drop_quantity(PartsList* list, PartsListRow* row);
bool plist_list_aggregates(const PartsList* list);

// Removes the row from the index and frees it (its trees must be empty or released).
void plist_row_destroy(PartsList* list, PartsListRow* row);
int plist_list_index(ProjectModel* model, const PartsList* list);
// Orders by merge order / display order (the compare functions of the trees).
struct PlistSortKey {
    int column;
    int direction;
    int decimals;
};
struct PlistCompareCtx {
    ProjectModel* model;
    PartsList* list;
    int a;
    const PlistSortKey* keys;  // display order: the sort keys, best first
    int key_count;
};
int plist_row_compare_merge(void* ctx, const RbNode* key, const RbNode* node);
int plist_row_compare_sort(void* ctx, const RbNode* key, const RbNode* node);

inline PartsListRow* plist_row_at(const RbNode* node, size_t offset)
{
    return node ? reinterpret_cast<PartsListRow*>(reinterpret_cast<char*>(const_cast<RbNode*>(node)) - offset) : nullptr;
}
inline PartsListRow* plist_row_of_merge(const RbNode* n) { return plist_row_at(n, offsetof(PartsListRow, merge_node)); }
inline PartsListRow* plist_row_of_display(const RbNode* n) { return plist_row_at(n, offsetof(PartsListRow, display_node)); }
inline PartsListRow* plist_row_of_index(const RbNode* n) { return plist_row_at(n, offsetof(PartsListRow, index_node)); }
