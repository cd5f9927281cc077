// Reading an evaluated parts list: display positions through the weighted display
// trees, the walk in display order with the closing lines of top-level groups, depths
// and quantities.
#include "album/plistrow.h"

namespace {

PartsListRow* parent_node_row(const RbNode* n)
{
    const uintptr_t p = n->parent & ~uintptr_t(1);
    return p ? plist_row_of_display(reinterpret_cast<const RbNode*>(p)) : nullptr;
}

// The weight of the rows before r within its parent's display tree.
int weight_before(const PartsListRow* r)
{
    int sum = r->left_sum;
    const RbNode* cur = &r->display_node;
    for (PartsListRow* a = parent_node_row(cur); a; cur = &a->display_node, a = parent_node_row(cur))
        if (a->display_node.right == cur) sum += a->left_sum + a->weight;
    return sum;
}

// The row whose weight interval holds offset (0-based) in a display tree; offset
// becomes the offset within that row.
PartsListRow* row_at(RbNode* root, int* offset)
{
    for (RbNode* h = root; h;) {
        const PartsListRow* r = plist_row_of_display(h);
        if (*offset < r->left_sum) {
            h = h->left;
        } else if (*offset < r->left_sum + r->weight) {
            *offset -= r->left_sum;
            return plist_row_of_display(h);
        } else {
            *offset -= r->left_sum + r->weight;
            h = h->right;
        }
    }
    return nullptr;
}

bool is_top_group(const PartsListRow* r)
{
    return r && r->kind == PLIST_KIND_GROUP && r->parent && r->parent->kind == PLIST_KIND_TOTALS && !r->parent->parent;
}

}  // namespace

PartsListRow* plist_totals_row(ProjectModel* model, int a)
{
    const PartsList* l = plist_get(model, a);
    return l && l->built ? l->totals : nullptr;
}

PartsListRow* plist_row_by_position(ProjectModel* model, int a, int p)
{
    PartsListRow* totals = plist_totals_row(model, a);
    if (!totals || p < 1) return nullptr;
    if (p == totals->display_count + 1) return totals;
    int offset = p - 1;
    for (PartsListRow* cur = totals; cur;) {
        PartsListRow* r = row_at(cur->display_tree, &offset);
        if (!r || offset == 0) return r;
        offset -= 1;
        // Offsets past the children are the closing line of a top-level group.
        if (offset >= r->display_count) return nullptr;
        cur = r;
    }
    return nullptr;
}

int plist_row_position(const PartsListRow* row)
{
    if (!row) return -1;
    row = plist_row_representative(row);
    if (!row->parent) return row->display_count + 1;
    int pos = 0;
    for (const PartsListRow* r = row; r->parent; r = r->parent) pos += weight_before(r) + 1;
    return pos;
}

PartsListRow* plist_row_next(ProjectModel* model, int a, PartsListRow* row, int* footer)
{
    PartsListRow* totals = plist_totals_row(model, a);
    if (!row || !totals || row == totals) {
        *footer = 0;
        return nullptr;
    }
    if (*footer == 0 && (row->flags & PLIST_ROW_OPEN) && row->display_count != 0) {
        return plist_row_of_display(rbtree_first(row->display_tree));
    }
    *footer = 0;
    for (PartsListRow* r = row; r && r != totals;) {
        if (PartsListRow* next = plist_row_of_display(rbtree_next(&r->display_node))) return next;
        PartsListRow* p = r->parent;
        if (is_top_group(p)) {
            *footer = 1;
            return p;
        }
        r = p;
    }
    return plist_shows_totals(model, a) == 1 ? totals : nullptr;
}

int plist_row_is_expanded_group(const PartsListRow* row)
{
    return row && (row->kind == PLIST_KIND_GROUP || row->kind == 0) && (row->flags & PLIST_ROW_OPEN) ? 1 : 0;
}

int plist_row_is_top_group(const PartsListRow* row) { return is_top_group(row) ? 1 : 0; }

int plist_row_depth(const PartsListRow* row)
{
    int depth = 0;
    for (const PartsListRow* r = row ? row->parent : nullptr; r; r = r->parent) ++depth;
    return depth;
}

const PartsListRow* plist_row_representative(const PartsListRow* row)
{
    if (!row || row->merge_id == 0) return row;
    const PartsListRow* rep = row;
    for (const PartsListRow* p = plist_row_of_merge(rbtree_prev(const_cast<RbNode*>(&row->merge_node)));
         p && p->merge_id == row->merge_id; p = plist_row_of_merge(rbtree_prev(const_cast<RbNode*>(&p->merge_node))))
        rep = p;
    return rep;
}

double plist_row_quantity(const PartsListRow* row)
{
    const PartsListRow* rep = plist_row_representative(row);
    return rep->merge_id != 0 ? rep->summed_quantity : row->own_quantity;
}

double plist_row_quantity_product(const PartsListRow* row)
{
    double q = 1.0;
    for (const PartsListRow* r = row; r; r = r->parent) q *= plist_row_quantity(r);
    return q;
}
