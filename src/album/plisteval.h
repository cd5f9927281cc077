// Evaluation of a parts list into rows: one row per listable part, attribute-only object
// and group plus the totals row, placed in a hierarchy, filtered, merged when equal in
// every key column and ordered by the sort columns. Evaluation is lazy: the first call
// builds every row; change notifications queue the rows they touch, and the next call
// settles exactly the queue. Positions come from weighted display trees.
#pragma once
#include <cstdint>

#include "core/rbtree.h"

struct ProjectModel;
struct PartsList;
struct Variant;

enum : int32_t { PLIST_ROW_OPEN = 0x1, PLIST_ROW_MARK = 0x100000 };
enum : int { PLIST_KIND_PART = 4, PLIST_KIND_GROUP = 6, PLIST_KIND_NGO = 17, PLIST_KIND_TOTALS = 23 };

struct PartsListRow {
    RbNode index_node;
    RbNode merge_node;
    RbNode display_node;
    int32_t weight;    // display lines of the row in its parent's display tree
    int32_t left_sum;  // kept by the display tree
    int32_t kind;
    int32_t id;
    const char16_t* name;  // pooled; kind 23 rows only
    int32_t flags;
    int32_t merge_id;
    int32_t merged_count;
    double summed_quantity;
    double own_quantity;
    PartsListRow* parent;
    RbNode* merge_tree;
    RbNode* display_tree;
    int32_t display_count;
    PartsListRow* queue_next;  // ring; null when not queued
    PartsListRow* queue_prev;
    Variant* cells;  // 1-based, column capacity + 1
};

// 0, -8002 for a bad list, or a row-creation error (the list is left unbuilt).
int plist_evaluate(ProjectModel* model, int a);
// 1 when the object gets no row, 0 when made, negative on failure.
int plist_object_row_add(ProjectModel* model, PartsList* list, PartsListRow** out, int kind, int index,
                         const char16_t* name, int queue);
int plist_part_listable(ProjectModel* model, int part, int option, int keep_excluded);
int plist_row_parent_assign(ProjectModel* model, PartsList* list, PartsListRow* row);
int plist_row_passes_filter(ProjectModel* model, int a, int kind, int id);
void plist_rows_free(PartsList* list);
// Gives every row cells+1 cell slots (new ones zeroed); -1 when one fails.
int plist_rows_cells_resize(PartsList* list, int old_slots, int new_slots);
// Every row leaves its parent's trees, loses its merge state and is queued.
void plist_refilter(ProjectModel* model, int a);

PartsListRow* plist_totals_row(ProjectModel* model, int a);
PartsListRow* plist_row_by_position(ProjectModel* model, int a, int p);
int plist_row_position(const PartsListRow* row);
// The row after row in display order; *footer 1 on return: the group's closing line.
PartsListRow* plist_row_next(ProjectModel* model, int a, PartsListRow* row, int* footer);
int plist_row_is_expanded_group(const PartsListRow* row);
int plist_row_is_top_group(const PartsListRow* row);
int plist_row_depth(const PartsListRow* row);
const PartsListRow* plist_row_representative(const PartsListRow* row);
double plist_row_quantity(const PartsListRow* row);
double plist_row_quantity_product(const PartsListRow* row);
PartsListRow* plist_row_find(ProjectModel* model, int a, int kind, int id);
PartsListRow* plist_row_find_named(ProjectModel* model, int a, int kind, const char16_t* name);
