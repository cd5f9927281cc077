// Cells of parts-list rows: special columns, aggregation over a row's children, the
// row cache of computed attributes, and the quantity, factor and rounding steps.
#include "album/tablecell.h"

#include "album/plistrow.h"
#include "album/tablevalue.h"
#include "attributes/attraccess.h"
#include "attributes/attrreg.h"
#include "attributes/variant.h"
#include "model/model.h"

namespace {

constexpr uint32_t kOwnership = VARIANT_TEXT_OWNED | VARIANT_TEXT_POOLED | VARIANT_TREE_OWNED;

bool is_empty(const Variant* v) { return !(v->flags & (VARIANT_NUMBER | VARIANT_TEXT | VARIANT_TREE)); }

bool cacheable(ProjectModel* model, int attr)
{
    if (attr == PLIST_ATTR_QTY || attr == PLIST_ATTR_NUMBER || attr == PLIST_ATTR_NAME_TREE ||
        attr == PLIST_ATTR_LINE_NO)
        return false;
    return attr <= 0 || attr_registry_computed(model, attr) > 0;
}

void quantity_cell(Variant* out, const PartsListColumn& k, const PartsListRow* row, int quantity)
{
    out->flags = VARIANT_NUMBER;
    if (quantity && k.aggregation == 1) {
        out->number = plist_row_quantity_product(row);
        out->flags |= TABLE_CELL_SCALED;
    } else {
        out->number = quantity ? plist_row_quantity(row) : row->own_quantity;
    }
    if (plist_row_is_expanded_group(row) && row->kind == PLIST_KIND_GROUP && out->number == 1.0) *out = Variant{};
}

// The aggregate of the children's cells (one per merge run); empty when it cannot be made.
void aggregate_children(ProjectModel* model, Variant* out, PartsList* list, int c, PartsListRow* row)
{
    const int mode = list->columns[c].aggregation;
    Variant acc{};
    double quantities = 0;
    int32_t last_run = 0;
    for (RbNode* n = rbtree_first(row->merge_tree); n; n = rbtree_next(n)) {
        PartsListRow* child = plist_row_of_merge(n);
        if (child->merge_id != 0 && child->merge_id == last_run) continue;
        if (child->merge_id != 0) last_run = child->merge_id;
        Variant v{};
        if (table_cell_compute(model, &v, list, c, child, 1, 1, 0) < 0) {
            mem_variant_free(&acc, nullptr);
            return;
        }
        table_value_aggregate(&acc, &v, mode);
        mem_variant_free(&v, nullptr);
        if (mode == 2) quantities += plist_row_quantity_product(child);
    }
    if (mode == 2) {
        if (quantities == 0) {
            mem_variant_free(&acc, nullptr);
            return;
        }
        table_value_scale(&acc, 1.0 / quantities);
    }
    if (!is_empty(&acc)) acc.flags |= TABLE_CELL_SCALED;
    *out = acc;
}

// Getters may answer texts in shared static buffers: the cell keeps a copy.
int attr_value_get(ProjectModel* model, Variant* out, const PartsListRow* row, int attr)
{
    if (row->kind == PLIST_KIND_TOTALS) return -8004;
    const int rc = model_entity_attr_get_by_id(model, row->kind, row->id, attr, out, 0);
    if (rc >= 0 && table_value_detach(out, nullptr, 0) < 0) mem_variant_free(out, nullptr);
    return rc;
}

}  // namespace

int table_cell_special(ProjectModel* model, Variant* out, int a, PartsListRow* row, int c, int quantity, int no_indent)
{
    PartsList* list = plist_get(model, a);
    const PartsListColumn* k = plist_column_get(model, a, c);
    if (!list || !k || !row) return -2;
    ++list->cell_computations;
    switch (k->attr) {
    case 0: return -5;
    case PLIST_ATTR_QTY: quantity_cell(out, *k, row, quantity); return 0;
    case PLIST_ATTR_NAME_TREE: {
        const int rc = attr_value_get(model, out, row, PLIST_ATTR_NAME);
        if (rc >= 0 && !no_indent) table_value_indent(out, plist_row_depth(row));
        return rc;
    }
    case PLIST_ATTR_LINE_NO:
        out->flags = VARIANT_NUMBER;
        out->number = plist_row_position(plist_row_representative(row));
        return 0;
    case PLIST_ATTR_FIXED:
        if (k->formula) out->flags = VARIANT_TEXT, out->text = k->formula;
        return 0;
    default:
        return attr_value_get(model, out, row, k->attr);
    }
}

int table_cell_compute(ProjectModel* model, Variant* out, PartsList* list, int c, PartsListRow* row, int quantity,
                       int no_indent, int cached_only)
{
    mem_variant_free(out, nullptr);
    if (!list || c < 1 || c > list->column_count || !row) return -2;
    const PartsListColumn& k = list->columns[c];
    const int a = plist_list_index(model, list);
    Variant& cell = row->cells[c];
    if (cell.flags & TABLE_CELL_CACHED) {
        *out = cell;
        out->flags &= ~kOwnership;
    } else {
        if (!cached_only && table_cell_special(model, out, a, row, c, quantity, no_indent) < 0) mem_variant_free(out, nullptr);
        if (is_empty(out) && k.attr != PLIST_ATTR_QTY && row->merge_tree && k.aggregation != 0 && k.aggregation != -1)
            aggregate_children(model, out, list, c, row);
        if (k.value_type != 0 && !(out->flags & VARIANT_NUMBER)) table_value_to_number(model, out, k.value_type);
        if (cacheable(model, k.attr) && table_value_copy(&cell, out, &list->pool) >= 0) cell.flags |= TABLE_CELL_CACHED;
    }
    if (k.value_type == 0) return 0;
    const bool amount = out->flags & (VARIANT_NUMBER | VARIANT_TREE);
    if (amount && (out->flags & VARIANT_TREE) && table_value_detach(out, nullptr, 0) < 0) return 0;
    if (amount && !(out->flags & TABLE_CELL_SCALED) && quantity) {
        if (k.aggregation == 1 || k.aggregation == 2) table_value_scale(out, plist_row_quantity_product(row));
        table_value_scale(out, plist_column_factor(list, c));
    }
    if (amount) table_value_round(out, plist_column_decimals(model, a, c));
    return 0;
}

int table_cell_compute_at(ProjectModel* model, Variant* out, int a, int c, PartsListRow* row, int quantity,
                          int no_indent, int cached_only)
{
    PartsList* list = plist_get(model, a);
    if (!list) return -2;
    return table_cell_compute(model, out, list, c, row, quantity, no_indent, cached_only);
}

int table_cell_format(ProjectModel* model, Variant* cell, int a, int c, char16_t* buf, int size)
{
    const PartsListColumn* k = plist_column_get(model, a, c);
    if (!k) return -2;
    return table_value_format(model, cell, k->value_type, plist_column_decimals(model, a, c),
                              (k->flags & PLIST_COL_STRIP_ZEROS) != 0, (k->flags & PLIST_COL_UNIT_FORM) != 0, buf, size);
}

int table_cell_format_attr_value(ProjectModel* model, Variant* cell, int attr, char16_t* buf, int size)
{
    int decimals = attr_registry_decimals(model, attr);
    decimals = decimals < -9 ? -9 : decimals > 17 ? 17 : decimals;
    return table_value_format(model, cell, attr_registry_value_type(model, attr), decimals, 1, 1, buf, size);
}
