/*
 * Handles the values of one store entity as a whole, in three ways. The record view turns the flat
 * value list of a key into a tree, then lays that tree out level by level in a single array, which
 * the find and typed getters read and the caller frees. The comparison walks two entities value by
 * value and, given a context, resolves reference triples to entities of both models; the chain of
 * enclosing comparisons is handed on so that reference cycles end. The visits rewrite referenced
 * ids in place, after which the values are put back into key order.
 */
#include "attributes/attrrec.h"

#include "appearance/hatchdef.h"
#include "appearance/hatchpat.h"
#include "appearance/mat.h"
#include "attributes/attrdefs.h"
#include "attributes/attrpart.h"
#include "attributes/attrstore.h"
#include "core/memheap.h"
#include "core/seqcount.h"
#include "core/seqtree.h"
#include "core/str.h"
#include "model/bandstrip.h"
#include "model/entityids.h"
#include "model/fileref.h"
#include "attributes/strpool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The row sits in bits 16 to 30; bit 31 is masked off, so 0x80050103 gives row 5.
int row_of(uint32_t word) { return int((word >> 16) & 0x7FFF); }

bool item_before(const AttrRecordItem& x, const AttrRecordItem& y)
{
    const int rx = row_of(x.type_word), ry = row_of(y.type_word);
    return rx != ry ? rx < ry : x.position < y.position;
}

// The values of one key as a tree: node 0 is the top level.
struct Node {
    AttrRecordItem item;
    std::vector<int> kids;
};

void sort_kids(std::vector<Node>& nodes, std::vector<int>& kids)
{
    std::stable_sort(kids.begin(), kids.end(), [&](int x, int y) { return item_before(nodes[size_t(x)].item, nodes[size_t(y)].item); });
}

// Places the kids of container node c (at array index at) in the next free block.
void place_children(std::vector<Node>& nodes, AttrRecordItem* items, int* fill, int c, int at,
                    std::vector<std::pair<int, int>>& queue)
{
    // The kids are sorted here, just before they are copied, so each block in the array is ordered
    // by row and then position.
    std::vector<int>& kids = nodes[size_t(c)].kids;
    sort_kids(nodes, kids);
    const int first = *fill;
    for (size_t k = 0; k < kids.size(); ++k) {
        items[first + int(k)] = nodes[size_t(kids[k])].item;
        // A nested container is queued with its array index, because its own children get a block
        // only after the current one is complete and the offset must then be written back into
        // this item.
        if (attr_value_type(nodes[size_t(kids[k])].item.type_word) == ATTR_CONTAINER)
            queue.emplace_back(kids[k], first + int(k));
    }
    *fill += int(kids.size());
    // The top level passes -1 since it has no item of its own. Offsets are relative to the
    // container: one at index 1 whose children start at index 4 stores offset 3.
    if (at >= 0) {
        items[at].payload.children.offset = first - at;
        items[at].payload.children.count = int32_t(kids.size());
    }
}

int locate(const AttrStore* s, int i, int32_t* start, int32_t* count)
{
    *start = *count = 0;
    // Entities count from 1 while the index tree counts from 0. Outside that range start and count
    // stay 0.
    if (i < 1 || i > s->index.count) return -8002;
    return seqtree_cnt_get(&s->index, i - 1, start, count);
}

const AttrValue* value_at(const AttrStore* s, int32_t pos)
{
    return static_cast<const AttrValue*>(seqtree_at(&s->values, pos, sizeof(AttrValue)));
}

template <class T>
int three_way(T x, T y) { return x < y ? -1 : (y < x ? 1 : 0); }

// Picks the payload by the type of x alone, so the caller must have found both type words equal
// first. Types without a case here, containers among them, compare as equal.
int compare_payload(const AttrValue* x, const AttrValue* y)
{
    switch (attr_value_type(x->type_word)) {
    case ATTR_STRING: {
        const char16_t* p = x->payload.text;
        const char16_t* q = y->payload.text;
        // A missing text sorts before a present one, and two missing texts are equal.
        if (!p || !q) return p ? 1 : (q ? -1 : 0);
        // The hash decides first and the text only settles equal hashes, so the resulting order is
        // consistent but not alphabetical.
        if (int c = three_way(strpool_hash_of(p), strpool_hash_of(q)); c) return c;
        return str_compare(p, q, 0);
    }
    case ATTR_DOUBLE: {
        const double a = x->payload.number, b = y->payload.number;
        // NaN counts as equal to any number, so it never decides the order by itself.
        if (std::isnan(a) || std::isnan(b)) return 0;
        return three_way(a, b);
    }
    case ATTR_INT64: return three_way(x->payload.integer, y->payload.integer);
    default: return 0;
    }
}

// The low 16 bits must match exactly; the row bits above them are ignored.
bool is_ref_triple_start(const AttrValue* v) { return (v->type_word & 0xFFFFu) == 0x103u; }

// Compares the triples at x and y; *consumed is set when they were taken as a triple.
int compare_triples(const AttrValue* x, const AttrValue* y, const EntityCompare* context, bool* consumed)
{
    *consumed = false;
    // The first value is the referenced kind, the second the id and the third the owner id.
    // Different kinds settle the order without resolving anything.
    if (int c = three_way(x[0].payload.integer, y[0].payload.integer); c) return c;
    // All three values must share key and type word on both sides. Otherwise the result is 0 with
    // consumed still false, and the caller goes on to compare the first value as a plain number.
    for (int k = 1; k <= 2; ++k)
        if (x[k].key != x[0].key || x[k].type_word != x[0].type_word || y[k].key != y[0].key ||
            y[k].type_word != y[0].type_word)
            return 0;
    *consumed = true;
    EntityCompare e{context->a, context->b, int(x[0].payload.integer), 0, 0, 0, 0, context};
    // The owner is resolved first because the index lookup of the id takes the owner's index.
    const int owner_kind = model_kind_parent(e.kind);
    if (owner_kind) {
        e.owner_a = model_entity_index_from_id(context->a, owner_kind, int(x[2].payload.integer));
        e.owner_b = model_entity_index_from_id(context->b, owner_kind, int(y[2].payload.integer));
    }
    e.index_a = model_entity_index_of_id_in(context->a, e.kind, e.owner_a, int(x[1].payload.integer));
    e.index_b = model_entity_index_of_id_in(context->b, e.kind, e.owner_b, int(y[1].payload.integer));
    // An id that cannot be found becomes index 0, which the entity comparison treats as a missing
    // entity.
    if (e.index_a < 0) e.index_a = 0;
    if (e.index_b < 0) e.index_b = 0;
    return model_entity_compare(&e);
}

// The swapped form matches as well, so a cycle that comes back with the two models exchanged is
// also recognised.
bool same_pair(const EntityCompare* x, const EntityCompare* y)
{
    if (x->kind != y->kind) return false;
    const bool direct = x->a == y->a && x->b == y->b && x->index_a == y->index_a && x->index_b == y->index_b &&
                        x->owner_a == y->owner_a && x->owner_b == y->owner_b;
    const bool swapped = x->a == y->b && x->b == y->a && x->index_a == y->index_b && x->index_b == y->index_a &&
                         x->owner_a == y->owner_b && x->owner_b == y->owner_a;
    return direct || swapped;
}

int key_order(void*, const void* x, const void* y)
{
    const int32_t a = static_cast<const AttrValue*>(x)->key, b = static_cast<const AttrValue*>(y)->key;
    return three_way(a, b);
}

}  // namespace

// Reads the values in store order while a stack tracks the open containers, then places the
// finished tree. The view is filled in only after the last step that can fail, so an error leaves
// it empty. Texts are not copied: the items hold the same pointers as the store's values.
int attrstore_record_view(AttrStore* store, int entity, int32_t key, AttrRecordView* view)
{
    *view = AttrRecordView{};
    const int m = attrstore_key_count(store, entity, key);
    // No values, or the code -8010, counts as success with an empty view; other negative codes are
    // passed on.
    if (m <= 0) return m < 0 && m != -8010 ? m : 0;
    std::vector<Node> nodes(1);
    std::vector<int> open = {0};
    for (int p = 1; p <= m; ++p) {
        AttrValue* v = nullptr;
        if (int rc = attrstore_value_find(store, entity, key, p, &v); rc < 0) return rc;
        const uint32_t type = attr_value_type(v->type_word);
        if (type == ATTR_CONTAINER_END) {
            // Node 0 stays on the stack, so a surplus container end is ignored.
            if (open.size() > 1) open.pop_back();
            continue;
        }
        Node n{};
        n.item.type_word = v->type_word;
        // Container ends use up a position without yielding an item: for container, integer, end,
        // string the positions are 1, 2 and 4.
        n.item.position = p;
        if (type == ATTR_STRING) n.item.payload.text = v->payload.text;
        else if (type == ATTR_DOUBLE) n.item.payload.number = v->payload.number;
        else if (type == ATTR_INT64) n.item.payload.integer = v->payload.integer;
        // Adding a node may move the whole vector, which is why kids are linked by index and not
        // by pointer.
        nodes.push_back(n);
        const int index = int(nodes.size()) - 1;
        nodes[size_t(open.back())].kids.push_back(index);
        if (type == ATTR_CONTAINER) open.push_back(index);
    }
    const int total = int(nodes.size()) - 1;
    auto* items = static_cast<AttrRecordItem*>(mem_heap_calloc(size_t(total > 0 ? total : 1), sizeof(AttrRecordItem)));
    if (!items) return -8001;
    int fill = 0;
    std::vector<std::pair<int, int>> queue;
    // If the container, integer, end, string example lies in one row, the top level fills indices
    // 0 and 1 with the container and the string. The integer follows at index 2, and the container
    // gets offset 2 and count 1; the view then has count 2 and total 3.
    place_children(nodes, items, &fill, 0, -1, queue);
    view->count = int32_t(nodes[0].kids.size());
    // The loop goes by index because placing children can append to the queue while it runs.
    for (size_t q = 0; q < queue.size(); ++q) place_children(nodes, items, &fill, queue[q].first, queue[q].second, queue);
    view->items = items;
    view->total = total;
    return 0;
}

int attr_record_view_find(const AttrRecordView* view, int row, int position, const AttrRecordItem** out)
{
    if (out) *out = nullptr;
    int first = -1, n = 0;
    // Only top-level items are searched. They are sorted by row, so the matches are adjacent and
    // the first index plus a count is enough to address one.
    for (int k = 0; view && k < view->count; ++k)
        if (row_of(view->items[k].type_word) == row) {
            if (first < 0) first = k;
            ++n;
        }
    if (first < 0) return -8010;
    // The position here is the rank within the row, not the position field of the item. With rows
    // 1, 2, 2, asking for row 2 and position 2 gives index 2.
    const int p = position <= 0 ? 1 : position;
    if (p > n) return -8002;
    if (out) *out = &view->items[first + p - 1];
    return 0;
}

double attr_record_view_double(const AttrRecordView* view, int row, int position, double fallback, double min, double max)
{
    const AttrRecordItem* item = nullptr;
    if (attr_record_view_find(view, row, position, &item) != 0 || attr_value_type(item->type_word) != ATTR_DOUBLE)
        return fallback;
    const double x = item->payload.number;
    // NaN fails both range tests and therefore also yields the fallback.
    return x >= min && x <= max ? x : fallback;
}

int64_t attr_record_view_int64(const AttrRecordView* view, int row, int position, int64_t fallback, int64_t min,
                               int64_t max)
{
    const AttrRecordItem* item = nullptr;
    if (attr_record_view_find(view, row, position, &item) != 0 || attr_value_type(item->type_word) != ATTR_INT64)
        return fallback;
    const int64_t x = item->payload.integer;
    return x >= min && x <= max ? x : fallback;
}

void attr_record_view_free(AttrRecordView* view)
{
    if (!view) return;
    // Frees the item array but not the texts its items point to.
    mem_heap_free(view->items);
    *view = AttrRecordView{};
}

int attrstore_entity_compare(AttrStore* sa, int a, AttrStore* sb, int b, const EntityCompare* context)
{
    int32_t start_a = 0, na = 0, start_b = 0, nb = 0;
    const bool good_a = locate(sa, a, &start_a, &na) >= 0;
    const bool good_b = locate(sb, b, &start_b, &nb) >= 0;
    // An entity outside its store sorts before one inside, and two outside are equal.
    if (good_a != good_b) return good_a ? 1 : -1;
    if (!good_a) return 0;
    // The number of values decides before any content, so the pairwise loop below can use one
    // length for both sides.
    if (int c = three_way(na, nb); c) return c;
    for (int32_t k = 0; k < na; ++k) {
        const AttrValue* x = value_at(sa, start_a + k);
        const AttrValue* y = value_at(sb, start_b + k);
        if (int c = three_way(x->key, y->key); c) return c;
        if (int c = three_way(int32_t(x->type_word), int32_t(y->type_word)); c) return c;
        // The two following values must still belong to this entity, hence the bound on k.
        if (context && is_ref_triple_start(x) && k + 2 < na) {
            const AttrValue xs[3] = {*x, *value_at(sa, start_a + k + 1), *value_at(sa, start_a + k + 2)};
            const AttrValue ys[3] = {*y, *value_at(sb, start_b + k + 1), *value_at(sb, start_b + k + 2)};
            bool consumed = false;
            if (int c = compare_triples(xs, ys, context, &consumed); c) return c;
            if (consumed) {
                // Together with the loop's own step this moves past all three values of the
                // triple.
                k += 2;
                continue;
            }
        }
        if (int c = compare_payload(x, y); c) return c;
    }
    return 0;
}

int model_entity_compare(const EntityCompare* e)
{
    // Meeting a pair that is already being compared further out returns equal, which ends the
    // cycle and leaves the decision to the remaining values.
    for (const EntityCompare* c = e->enclosing; c; c = c->enclosing)
        if (same_pair(c, e)) return 0;
    if (!e->index_a || !e->index_b) return e->index_a ? 1 : (e->index_b ? -1 : 0);
    switch (e->kind) {
    case 21: return attr_def_compare(e->a, e->index_a, e->b, e->index_b);
    case 28: return mat_compare(e->a, e->index_a, e->b, e->index_b, e->enclosing);
    case 33: return fileref_compare(e->a, e->index_a, e->b, e->index_b, e->enclosing);
    case 41: return banding_strip_compare(e->a, e->index_a, e->b, e->index_b, e->enclosing);
    case 42: return hatch_def_compare(e->a, e->index_a, e->b, e->index_b, e->enclosing);
    case 43: return hatch_pattern_compare(e->a, e->index_a, e->b, e->index_b, e->enclosing);
    default: break;
    }
    const int owner_kind = model_kind_parent(e->kind);
    if (owner_kind) {
        const unsigned oa = unsigned(model_entity_id_from_index(e->a, owner_kind, e->owner_a));
        const unsigned ob = unsigned(model_entity_id_from_index(e->b, owner_kind, e->owner_b));
        if (int c = three_way(oa, ob); c) return c;
    }
    // Kinds without a comparison of their own are ordered by owner id and then by id. As the ids
    // are taken as unsigned, negative ones sort after positive ones.
    const unsigned ia = unsigned(model_entity_id_from_owner_index(e->a, e->kind, e->owner_a, e->index_a));
    const unsigned ib = unsigned(model_entity_id_from_owner_index(e->b, e->kind, e->owner_b, e->index_b));
    return three_way(ia, ib);
}

void attrstore_ref_triples_visit(ProjectModel* model, int kind, int entity, RefVisitFn visit, void* user)
{
    AttrStore* store = attrstore_of_kind(model, kind);
    int32_t start = 0, n = 0;
    if (!store || !visit || locate(store, entity, &start, &n) < 0 || n < 3) return;
    for (int32_t k = 0; k < n - 2; ++k) {
        auto* v = static_cast<AttrValue*>(seqtree_at(&store->values, start + k, sizeof(AttrValue)));
        auto* id = static_cast<AttrValue*>(seqtree_at(&store->values, start + k + 1, sizeof(AttrValue)));
        auto* owner = static_cast<AttrValue*>(seqtree_at(&store->values, start + k + 2, sizeof(AttrValue)));
        // On a mismatch the scan moves on by one value, so a triple may start at the very next
        // one.
        if (!is_ref_triple_start(v) || id->key != v->key || owner->key != v->key || id->type_word != v->type_word ||
            owner->type_word != v->type_word)
            continue;
        const int ref_kind = int(v->payload.integer);
        // The id is replaced before the owner, so the visitor still sees the old owner id. The
        // owner then gets a call of its own, in which the visitor must accept kind 0 if the
        // referenced kind has no parent.
        id->payload.integer = visit(model, ref_kind, int(id->payload.integer), int(owner->payload.integer), user);
        owner->payload.integer = visit(model, model_kind_parent(ref_kind), int(owner->payload.integer), 0, user);
        k += 2;
    }
}

void attrstore_refs_visit(ProjectModel* model, int kind, int entity, RefVisitFn visit, void* user)
{
    attrstore_ref_triples_visit(model, kind, entity, visit, user);
    AttrStore* store = attrstore_of_kind(model, kind);
    int32_t start = 0, n = 0;
    if (!store || !visit || locate(store, entity, &start, &n) < 0 || n < 1) return;
    for (int32_t k = 0; k < n; ++k) {
        auto* v = static_cast<AttrValue*>(seqtree_at(&store->values, start + k, sizeof(AttrValue)));
        // Key -5 is visited as id 5, and a result of 12 is stored as -12. The call is made once
        // per value, so the visitor must give the same answer for a repeated id. INT32_MIN is left
        // out because its negation overflows.
        if (v->key < 0 && v->key != INT32_MIN) v->key = -visit(model, 21, -v->key, 0, user);
    }
    // New ids can break the key order: -9, -5 may have become -9, -12, which is sorted to -12, -9.
    seqtree_merge_sort(&store->values, start, n, sizeof(AttrValue), key_order, nullptr);
}
