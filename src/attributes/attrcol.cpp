/*
 * Keeps attributes of model objects in columns, one value per 1-based object index, and creates a
 * missing column when a value is first stored in it. A pid leads to its object in two steps: the
 * map sorted by pid yields a stamp, and the stamp sequence yields the index, so pid, stamps and
 * id_map have to change together. Names and overlong action texts are interned in string pools,
 * while the remaining texts sit in fixed-width slots. The per-kind functions in the second half
 * pick a column set and its capacity from the model and pass the work on to the column functions.
 */
#include "attributes/attrcol.h"
#include "attributes/attrpids.h"

#include "core/memheap.h"
#include "core/str.h"
#include "model/change.h"
#include "model/model.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Allocation tags, one per sequence. A sequence is resized and freed under the same tag, so a new
// sequence needs its own tag used in both places.
constexpr uint64_t tag_pid = model_tag("gapi");
constexpr uint64_t tag_stamps = model_tag("gami");
constexpr uint64_t tag_map = model_tag("gapm");
constexpr uint64_t tag_group = model_tag("gapg");
constexpr uint64_t tag_world = model_tag("gamw");
constexpr uint64_t tag_name = model_tag("gaon");
constexpr uint64_t tag_long_action = model_tag("gaol");
// Leaf sizes count elements, not bytes: 0x4000 ints of 4 bytes fill 65536 bytes, and so do 8192
// pointers of 8 bytes.
constexpr int per_leaf_int = 0x4000;
constexpr int per_leaf_pair = 8192;
constexpr int per_leaf_ptr = 8192;

// Slot widths in char16_t units, indexed by AttrTextField. text_slot multiplies by these numbers,
// so an entry must match the element size used by the resizer at the same position in
// text_resizers; otherwise neighbouring slots would overlap.
constexpr int text_widths[ATTR_TEXT_FIELD_COUNT] = {100, 100, 40, 60, 64, 64, 64, 64, 64, 64, 256, 100, 256, 256};

// Getters return this instead of null when there is no text, so their callers can read the result
// without a null check.
const char16_t empty_text[1] = {0};

// Object indices start at 1, and a capacity of 0 means no upper limit. With capacity 10, indices 1
// to 10 pass; with capacity 0, index 500 passes too.
bool index_ok(int capacity, int index) { return index >= 1 && (capacity == 0 || index <= capacity); }

int resize_int(SeqTree* tree, int n, uint64_t tag)
{
    return seqtree_resize(tree, n, 4, per_leaf_int, &mem_alloc_ops_default, tag);
}

// Reads a 1-based element; a null from the tree, or an index below 1, reads as 0. Callers rely on
// this to treat a missing column like one full of zeros.
int32_t int_at(const SeqTree* tree, int i)
{
    const auto* v = i >= 1 ? static_cast<const int32_t*>(seqtree_at(tree, i - 1, 4)) : nullptr;
    return v ? *v : 0;
}

// Makes element index of an int sequence exist: an empty one is sized to capacity +
// extra, a short one (unchecked capacity) to the index.
int int_seq_store(SeqTree* tree, int capacity, int index, int32_t value, uint64_t tag, int extra)
{
    // Nothing is allocated for a refused index.
    if (!index_ok(capacity, index)) return -8002;
    // With capacity 10 and extra 2 the first store makes 12 elements, so later stores up to the
    // capacity need no further resize.
    if (tree->count == 0) {
        if (int rc = resize_int(tree, capacity + extra, tag); rc < 0) return rc;
    }
    // Needed for capacity 0: the step above then makes just extra elements, say 2, and storing at
    // index 5 has to extend the sequence to 5.
    if (tree->count < index) {
        if (int rc = resize_int(tree, index, tag); rc < 0) return rc;
    }
    *static_cast<int32_t*>(seqtree_at(tree, index - 1, 4)) = value;
    return 0;
}

// The const view of a name slot; the writers in this document cast the constness away to store
// through it.
const char16_t* const* name_slot(const AttrColumns* c, int i)
{
    return i >= 1 ? static_cast<const char16_t* const*>(seqtree_at(&c->name, i - 1, sizeof(char16_t*))) : nullptr;
}

// Puts text (interned) in a pooled slot and gives the old one back to the pool: 1 when
// the slot already held it, 0, or the pool's negative code (the slot then unchanged).
int pooled_store(StringPool* pool, const char16_t** slot, const char16_t* text)
{
    // An equal text returns early, which leaves the pool's references untouched and lets the
    // caller see that nothing changed.
    if (str_compare(*slot, text, 0) == 0) return 1;
    const char16_t* pooled = nullptr;
    // Null and empty text are stored as a null pointer and never enter the pool;
    // attr_columns_name_at turns that null back into an empty string.
    if (text && text[0]) {
        if (int rc = strpool_intern(pool, &pooled, text, -1); rc < 0) return rc;
    }
    // The old text is released after the new one is interned. The other way round, a failing
    // intern would leave the slot pointing at a text already given back.
    strpool_release(pool, *slot);
    *slot = pooled;
    return 0;
}

int name_store(AttrColumns* c, const char16_t** slot, const char16_t* text)
{
    return pooled_store(&c->name_pool, slot, text);
}

// Checks the index against the count because this sequence grows with the highest index that
// needed a long text, and so is usually absent or shorter than the columns beside it.
const char16_t** long_action_slot(const AttrColumns* c, int i)
{
    return i >= 1 && i <= c->long_action.count
               ? static_cast<const char16_t**>(seqtree_at(&c->long_action, i - 1, sizeof(char16_t*)))
               : nullptr;
}

// Drops the long action texts of objects past n.
void long_action_trim(AttrColumns* c, int n)
{
    if (c->long_action.count <= n) return;
    // The pool references have to be returned while the slots still exist; after the resize the
    // pointers to release would be gone.
    for (int i = n + 1; i <= c->long_action.count; ++i) {
        const char16_t** slot = long_action_slot(c, i);
        strpool_release(&c->long_action_pool, *slot);
        *slot = nullptr;
    }
    seqtree_resize(&c->long_action, n < 0 ? 0 : n, sizeof(char16_t*), per_leaf_ptr, &mem_alloc_ops_default,
                   tag_long_action);
}

// Keeps the whole of an action text that its slot cuts; a shorter one drops the pooled
// copy. 0 or a negative code (no long text is then left for the object).
int long_action_store(AttrColumns* c, int index, const char16_t* text, bool cut)
{
    const char16_t** slot = long_action_slot(c, index);
    // Dropping the pooled copy matters because attr_columns_text_at prefers it: a leftover would
    // hide the shorter text just written to the slot. A missing slot means there is nothing to
    // drop.
    if (!cut) {
        if (slot) pooled_store(&c->long_action_pool, slot, nullptr);
        return 0;
    }
    // Grows to exactly this index, so a long text at object 7 makes 7 entries, without regard to
    // the capacity.
    if (!slot) {
        if (int rc = seqtree_resize(&c->long_action, index, sizeof(char16_t*), per_leaf_ptr, &mem_alloc_ops_default,
                                    tag_long_action);
            rc < 0)
            return rc;
        slot = long_action_slot(c, index);
    }
    const int rc = pooled_store(&c->long_action_pool, slot, text);
    // On failure the previous long text is removed as well, so that reads fall back to the cut
    // text in the slot and not to the whole of an older text.
    if (rc < 0) pooled_store(&c->long_action_pool, slot, nullptr);
    // pooled_store's 1 for an unchanged text is folded into 0 here.
    return rc < 0 ? rc : 0;
}

int resize_name(AttrColumns* c, int n)
{
    // Names of dropped objects go back to the pool first.
    for (int i = n + 1; i <= c->name.count; ++i) {
        auto* slot = static_cast<const char16_t**>(seqtree_at(&c->name, i - 1, sizeof(char16_t*)));
        strpool_release(&c->name_pool, *slot);
        *slot = nullptr;
    }
    return seqtree_resize(&c->name, n, sizeof(char16_t*), per_leaf_ptr, &mem_alloc_ops_default, tag_name);
}

// The price column's 40-character slots.
int resize_text40(void** items, int32_t* last_index, int n)
{
    return model_array_resize_elem(items, last_index, n, 40 * sizeof(char16_t), false);
}

// Each text column's resizer, for the widths above.
using TextResize = int (*)(void**, int32_t*, int);
// Must stay in step with text_widths, entry by entry: for instance the third has width 40 and
// resize_text40. resize_text picks the resizer by field number alone.
constexpr TextResize text_resizers[ATTR_TEXT_FIELD_COUNT] = {
    attr_column_resize_text100, attr_column_resize_text100, resize_text40,              attr_column_resize_text60,
    model_array_resize_text64,  model_array_resize_text64,  model_array_resize_text64,  model_array_resize_text64,
    model_array_resize_text64,  model_array_resize_text64,  attr_column_resize_text256, attr_column_resize_text100,
    attr_column_resize_text256, attr_column_resize_text256};

int resize_text(AttrColumns* c, int f, int n)
{
    return model_array_resize(c->text[f].items, c->text[f].last, n, text_resizers[f]);
}

// Address of a slot, or null if the column or the slot doesn't exist. Slots are counted from the
// start of the array and slot 0 goes unused: with width 100, object 3 starts at character 300.
char16_t* text_slot(const AttrColumns* c, AttrTextField f, int i)
{
    const AttrTextColumn& col = c->text[f];
    if (!col.items || i < 1 || i > col.last) return nullptr;
    return col.items + size_t(i) * size_t(text_widths[f]);
}

// Makes slot index of a lazily created array exist.
template <class Resize>
int ensure_slot(bool exists, int32_t last, int capacity, int index, int create_extra, Resize resize)
{
    // On creation the array gets capacity + create_extra entries, or index if that is larger.
    // Capacity 10 with extra 2 gives 12; capacity 0 with extra 2 and index 7 gives 7.
    if (!exists) {
        int n = capacity + create_extra;
        if (n < index) n = index;
        return resize(n);
    }
    // An existing array is extended just far enough for the index; the spare entries are added at
    // creation and not again.
    if (last < index) return resize(index);
    return 0;
}

int double_resize(GrowArr<double>& arr, int n) { return model_array_resize(arr, n, model_array_resize_ptr); }

// Gives null for a missing array or an index outside 1 to last, so a caller can update a value
// without creating the column.
double* double_slot(GrowArr<double>& arr, int i) { return arr.items && i >= 1 && i <= arr.last ? &arr.items[i] : nullptr; }

// Compares pids alone and ignores stamps, so a key with stamp 0 finds the pair of its pid. The
// order is that of attr_stamp_compare, with pid 0 last.
int map_pid_compare(const void* key, const void* element)
{
    return attr_stamp_compare(&static_cast<const AttrIdPair*>(key)->pid, &static_cast<const AttrIdPair*>(element)->pid);
}

int32_t stamp_of(const AttrColumns* c, int index) { return int_at(&c->stamps, index); }

// Position of the map pair of pid, or -1.
int32_t map_find(const AttrColumns* c, int32_t pid)
{
    AttrIdPair key{pid, 0};
    // Pid 0 is refused up front because unused map entries carry it: a search would land on one of
    // those padding pairs.
    return pid == 0 ? -1 : seqtree_key_find_index(&c->id_map, sizeof(AttrIdPair), &key, map_pid_compare);
}

// Opens or closes a gap of one pair at pos. After an insert the pair at pos still has to be
// written by the caller; both directions keep the sort order of the other pairs.
void map_resize_shift(AttrColumns* c, int32_t pos, bool insert)
{
    if (insert)
        seqtree_key_shift_insert(&c->id_map, pos, 1, sizeof(AttrIdPair), per_leaf_pair, &mem_alloc_ops_default, tag_map);
    else
        seqtree_key_shift_remove(&c->id_map, pos, 1, sizeof(AttrIdPair), per_leaf_pair, &mem_alloc_ops_default, tag_map);
}

// Extends the three id sequences to at least n elements and never shortens them. Stamps and map
// are the searched sequences, and they are resized and written through the seqtree_key_ calls,
// unlike the plain pid sequence.
int ensure_id_sequences(AttrColumns* c, int n)
{
    if (c->pid.count < n)
        if (int rc = resize_int(&c->pid, n, tag_pid); rc < 0) return rc;
    if (c->stamps.count < n)
        if (int rc = seqtree_key_resize(&c->stamps, n, 4, per_leaf_int, &mem_alloc_ops_default, tag_stamps); rc < 0)
            return rc;
    if (c->id_map.count < n)
        if (int rc = seqtree_key_resize(&c->id_map, n, sizeof(AttrIdPair), per_leaf_pair, &mem_alloc_ops_default, tag_map);
            rc < 0)
            return rc;
    return 0;
}

} // namespace

// Width in characters of a field's slot, or 0 for a number that isn't a field.
int attr_text_field_width(AttrTextField field)
{
    return field >= 0 && field < ATTR_TEXT_FIELD_COUNT ? text_widths[field] : 0;
}

int attr_column_resize_text256(void** items, int32_t* last_index, int n)
{
    return model_array_resize_elem(items, last_index, n, 256 * sizeof(char16_t), false);
}

int attr_column_resize_text100(void** items, int32_t* last_index, int n)
{
    return model_array_resize_elem(items, last_index, n, 100 * sizeof(char16_t), false);
}

int attr_column_resize_text60(void** items, int32_t* last_index, int n)
{
    return model_array_resize_elem(items, last_index, n, 60 * sizeof(char16_t), false);
}

// Orders stamps, and pids as well, as unsigned numbers. Both the stamp search and the map search
// depend on this one order, so changing it would invalidate sequences already sorted by it.
int attr_stamp_compare(const void* key, const void* element)
{
    uint32_t a = uint32_t(*static_cast<const int32_t*>(key));
    uint32_t b = uint32_t(*static_cast<const int32_t*>(element));
    // 0 marks "none" and orders after everything.
    a -= 1;
    // Subtracting 1 from an unsigned 0 wraps to 4294967295, the largest value, while 1 becomes 0
    // and 5 becomes 4. Unused entries therefore gather at the end of a sorted sequence.
    b -= 1;
    return a < b ? -1 : a > b ? 1 : 0;
}

// Brings the columns to n objects. Ids, stamps, map and groups are resized in any case; the others
// are resized if they exist, or created too when create_all is set. The first negative code stops
// the chain and is returned, leaving the columns before it at the new size.
int attr_columns_grow(AttrColumns* c, int n, int create_all)
{
    int rc = resize_int(&c->pid, n, tag_pid);
    if (rc >= 0) rc = seqtree_key_resize(&c->stamps, n, 4, per_leaf_int, &mem_alloc_ops_default, tag_stamps);
    if (rc >= 0)
        rc = seqtree_key_resize(&c->id_map, n, sizeof(AttrIdPair), per_leaf_pair, &mem_alloc_ops_default, tag_map);
    if (rc >= 0) rc = resize_int(&c->group, n, tag_group);
    // An absent column stays absent unless create_all asks for it, which keeps the getters'
    // defaults in force and saves the memory.
    if (rc >= 0 && (create_all || c->world.count)) rc = resize_int(&c->world, n, tag_world);
    if (rc >= 0 && (create_all || c->name.count)) rc = resize_name(c, n);
    if (rc >= 0 && (create_all || c->multiplier.items)) rc = double_resize(c->multiplier, n);
    if (rc >= 0 && (create_all || c->weight.items)) rc = double_resize(c->weight, n);
    for (int f = 0; rc >= 0 && f < ATTR_TEXT_FIELD_COUNT; ++f)
        if (create_all || c->text[f].items) rc = resize_text(c, f, n);
    // Long action texts aren't grown here, since their slots are made on demand; they need
    // attention just when n cuts objects off.
    if (rc >= 0) long_action_trim(c, n);
    return rc < 0 ? rc : 0;
}

// Frees the sequences, pools and arrays and leaves the structure zeroed, ready to be filled again.
void attr_columns_free(AttrColumns* c)
{
    seqtree_free(&c->pid, &mem_alloc_ops_default, tag_pid);
    seqtree_free(&c->stamps, &mem_alloc_ops_default, tag_stamps);
    seqtree_free(&c->id_map, &mem_alloc_ops_default, tag_map);
    seqtree_free(&c->group, &mem_alloc_ops_default, tag_group);
    seqtree_free(&c->world, &mem_alloc_ops_default, tag_world);
    seqtree_free(&c->name, &mem_alloc_ops_default, tag_name);
    // Freeing the pool as a whole replaces a release per name. The slots that pointed into it were
    // freed just before, so no pointer to a pooled name remains in the columns.
    strpool_free(&c->name_pool);
    double_resize(c->multiplier, 0);
    double_resize(c->weight, 0);
    for (int f = 0; f < ATTR_TEXT_FIELD_COUNT; ++f) resize_text(c, f, 0);
    seqtree_free(&c->long_action, &mem_alloc_ops_default, tag_long_action);
    strpool_free(&c->long_action_pool);
    // Clears the stamp counter along with the pointers and counts, so the next pid stored starts
    // again with stamp 1.
    std::memset(static_cast<void*>(c), 0, sizeof *c);
}

// Returns an object's entry to its defaults: pid 0, group 0, multiplier 1.0, weight 0.0, no name
// and empty texts. The pid, group and multiplier setters may create their columns, whereas weight,
// name and texts are touched only where a slot exists.
void attr_columns_entry_reset(int index, int capacity, AttrColumns* c)
{
    // Going through the setter also takes the object's pair out of the map, so its former pid no
    // longer leads here. The stamp stays with the index and serves the next pid.
    attr_columns_pid_set(c, capacity, index, 0);
    if (!index_ok(capacity, index)) return;
    attr_columns_group_set(c, capacity, index, 0);
    attr_columns_multiplier_set(c, capacity, index, 1.0, 0);
    if (double* w = double_slot(c->weight, index)) *w = 0.0;
    if (auto* slot = const_cast<const char16_t**>(name_slot(c, index))) {
        strpool_release(&c->name_pool, *slot);
        *slot = nullptr;
    }
    for (int f = 0; f < ATTR_TEXT_FIELD_COUNT; ++f)
        if (char16_t* t = text_slot(c, AttrTextField(f), index)) t[0] = 0;
    // Passing cut as false drops a pooled long action text, which would otherwise outlive the
    // emptied slot.
    long_action_store(c, index, nullptr, false);
}

// Copies multiplier, weight, name and texts; pid, group and world are left to
// attr_columns_copy_entity. Where the source lacks the weight, name or a text column, the target
// keeps its own value.
void attr_columns_copy_entry(AttrColumns* c, int index, AttrColumns* src, int source_index, int capacity, int flags)
{
    // Written first so that a source without a multiplier column yields 1.0 in the target and not
    // the target's former value.
    attr_columns_multiplier_set(c, capacity, index, 1.0, 0);
    if (src->multiplier.items) attr_columns_multiplier_set(c, capacity, index, attr_columns_multiplier_at(src, source_index), 0);
    if (src->weight.items) attr_columns_weight_set(c, capacity, index, attr_columns_weight_at(src, source_index), 0);
    if (src->name.count) attr_columns_name_set(c, capacity, index, attr_columns_name_at(src, source_index), 0);
    for (int f = 0; f < ATTR_TEXT_FIELD_COUNT; ++f) {
        // Flag 8 keeps the target's own position number.
        if (!src->text[f].items || (f == ATTR_POSITION_NO && (flags & 8))) continue;
        attr_columns_text_set(c, AttrTextField(f), capacity, index, attr_columns_text_at(src, AttrTextField(f), source_index), 0);
    }
}

// The kind selects the matching column set in both models, while the capacity is taken from the
// target model, where the writing happens. The result is 0 whatever the single setters return.
int attr_copy_columns(ProjectModel* model, int index, int kind, ProjectModel* other, int other_index, int flags)
{
    attr_columns_copy_entry(attr_columns_of_kind(model, kind), index, attr_columns_of_kind(other, kind), other_index,
                            attr_columns_capacity_of_kind(model, kind), flags);
    return 0;
}

namespace {

// The last branch serves kind 17: attr_columns_copy_entity lets no kind but 4, 6 and 17 through.
void entity_changed_notify(ProjectModel* model, int kind, int index)
{
    if (kind == 4) change_part_notify(model, index, 0, 0, 0);
    else if (kind == 6) change_group_notify(model, index, 0);
    else change_ngo_notify(model, index, 0);
}

}  // namespace

// Copies pid, group and world from one object to another. Flags 1, 2 and 4 hold back pid, group
// and world in that order, so flags 5 copies the group alone. With mode 1 a change is announced to
// the model. Returns 0 or the first negative code.
int attr_columns_copy_entity(ProjectModel* model, int index, int kind, int mode, ProjectModel* other, int other_index,
                             int flags)
{
    if (kind != 4 && kind != 6 && kind != 17) return 0;
    AttrColumns* to = attr_columns_of_kind(model, kind);
    const AttrColumns* from = attr_columns_of_kind(other, kind);
    const int capacity = attr_columns_capacity_of_kind(model, kind);
    bool changed = false;
    int rc = 0;
    // The count test separates a missing source column, which leaves the target alone, from a
    // stored 0, which is copied. Without it the getter's default 0 would erase the target's pid.
    if (!(flags & 1) && from->pid.count > 0 && attr_columns_pid_at(to, index) != attr_columns_pid_at(from, other_index)) {
        rc = attr_columns_pid_set(to, capacity, index, attr_columns_pid_at(from, other_index));
        changed = true;
    }
    const int group = attr_columns_group_at(from, other_index);
    if (rc >= 0 && !(flags & 2) && from->group.count > 0 && attr_columns_group_at(to, index) != group) {
        rc = attr_columns_group_set(to, capacity, index, group);
        changed = true;
    }
    const int world = attr_columns_world_at(from, other_index);
    if (rc >= 0 && !(flags & 4) && from->world.count > 0 && attr_columns_world_at(to, index) != world) {
        rc = attr_columns_world_set(to, capacity, index, world);
        changed = true;
    }
    // Sent once after the three values, and not at all if the target already matched the source.
    if (mode == 1 && changed) entity_changed_notify(model, kind, index);
    return rc < 0 ? rc : 0;
}

int attr_columns_pid_at(const AttrColumns* c, int i) { return int_at(&c->pid, i); }
int attr_columns_group_at(const AttrColumns* c, int i) { return int_at(&c->group, i); }
int attr_columns_world_at(const AttrColumns* c, int i) { return int_at(&c->world, i); }

// Looks up the object of a pid, returning its 1-based index or 0 if none is found. The map holds
// stamps and not indices, so the index has to be recovered from the stamp sequence.
int attr_columns_index_of_pid(const AttrColumns* c, int pid)
{
    int32_t pos = map_find(c, pid);
    if (pos < 0) return 0;
    int32_t stamp = static_cast<const AttrIdPair*>(seqtree_at(&c->id_map, pos, sizeof(AttrIdPair)))->stamp;
    if (stamp == 0) return 0;
    // A binary search that presumes ascending stamps. A hit is a true match, but a miss proves
    // nothing: giving object 3 its pid before object 1 leaves the stamps 2, 0, 1, which are out of
    // order.
    int32_t at = seqtree_key_find_index(&c->stamps, 4, &stamp, attr_stamp_compare);
    if (at >= 0) return at + 1;
    // Stamps ascend with the index only while objects get their ids in index order;
    // otherwise the stamp is looked for one by one.
    for (int32_t i = 0; i < c->stamps.count; ++i)
        if (*static_cast<const int32_t*>(seqtree_at(&c->stamps, i, 4)) == stamp) return i + 1;
    return 0;
}

// Stores a pid and keeps the map in step. Returns 1 if the object already has this pid, 0 once
// stored, or a negative code. Pid 0 takes the id away without adding a map pair.
int attr_columns_pid_set(AttrColumns* c, int capacity, int index, int pid)
{
    if (!index_ok(capacity, index)) return -8002;
    // The first store sizes the sequences to the whole capacity, or to the index when the capacity
    // is 0 and sets no limit.
    if (c->pid.count == 0 || c->pid.count < index) {
        int n = capacity > index ? capacity : index;
        if (int rc = ensure_id_sequences(c, n); rc < 0) return rc;
    }
    const int32_t old = int_at(&c->pid, index);
    // Comes after the sizing, so storing 0 in a fresh entry still creates the sequences but
    // reports 1, as the entry already reads 0.
    if (old == pid) return 1;
    // The stamp and map sequences follow the pid sequence's length.
    if (int rc = ensure_id_sequences(c, c->pid.count); rc < 0) return rc;
    *static_cast<int32_t*>(seqtree_at(&c->pid, index - 1, 4)) = pid;
    int32_t stamp = stamp_of(c, index);

    // The old pair goes only if it carries this object's stamp. Say objects 1 and 2 were both
    // given pid 50: the pair is then {50, 2}, and moving object 1 to pid 60 must not remove object
    // 2's pair.
    if (old != 0 && stamp != 0) {
        int32_t pos = map_find(c, old);
        if (pos >= 0 && static_cast<const AttrIdPair*>(seqtree_at(&c->id_map, pos, sizeof(AttrIdPair)))->stamp == stamp)
            map_resize_shift(c, pos, false);
    }
    if (pid == 0) return 0;
    // A stamp is drawn with an object's first pid and kept through later changes. The counter is
    // raised before use, so stamps start at 1 and 0 stays free to mean "none".
    if (stamp == 0) {
        stamp = ++c->stamp_counter;
        seqtree_key_set(&c->stamps, index - 1, 4, &stamp);
    }
    AttrIdPair pair{pid, stamp};
    // Searched again because the removal above may have shifted the pairs.
    int32_t pos = map_find(c, pid);
    // A pid already in the map is taken over by this object: the pair is overwritten, so the map
    // keeps one pair per pid and the latest store wins.
    if (pos >= 0) {
        seqtree_key_set(&c->id_map, pos, sizeof pair, &pair);
        return 0;
    }
    // The position of the first pair not ordered before the new one; inserting there keeps the map
    // sorted for the binary searches.
    pos = seqtree_key_lower_bound(&c->id_map, sizeof pair, &pair, map_pid_compare);
    map_resize_shift(c, pos, true);
    seqtree_key_set(&c->id_map, pos, sizeof pair, &pair);
    return 0;
}

// An absent group column is created with capacity + 2 elements; storing into an existing one
// changes the single element and extends the sequence if it is too short.
int attr_columns_group_set(AttrColumns* c, int capacity, int index, int group_id)
{
    return int_seq_store(&c->group, capacity, index, group_id, tag_group, 2);
}

// Writes the groups of objects 1 to n in one pass. ids is 0-based, so ids[0] belongs to object 1,
// unlike the array taken by attr_columns_pids_set_all.
int attr_columns_groups_set_all(AttrColumns* c, int capacity, int n, const int32_t* ids)
{
    // Surplus objects are cut off, not refused: with capacity 10 and n 12, the first 10 groups are
    // stored.
    if (capacity != 0 && n > capacity) n = capacity;
    if (n <= 0) return 0;
    // Sized as storing the last one alone sizes it.
    if (c->group.count == 0) {
        if (int rc = resize_int(&c->group, capacity + 2, tag_group); rc < 0) return rc;
    }
    if (c->group.count < n) {
        if (int rc = resize_int(&c->group, n, tag_group); rc < 0) return rc;
    }
    return seqtree_write_range(&c->group, 0, n, 4, ids);
}

int attr_columns_world_set(AttrColumns* c, int capacity, int index, int world_id)
{
    return int_seq_store(&c->world, capacity, index, world_id, tag_world, 2);
}

// Returns 1 if the name was the same, 0 once stored, or a negative code. With present_only set, a
// missing column is left missing and the call counts as done.
int attr_columns_name_set(AttrColumns* c, int capacity, int index, const char16_t* text, int present_only)
{
    if (!index_ok(capacity, index)) return -8002;
    if (c->name.count == 0) {
        if (present_only) return 0;
        if (int rc = resize_name(c, capacity + 2); rc < 0) return rc;
    }
    auto* slot = const_cast<const char16_t**>(name_slot(c, index));
    // A column that exists but ends before the index isn't extended here, in contrast to the text
    // and number setters; the caller gets -8005 and must grow the column first.
    if (!slot) return -8005;
    return name_store(c, slot, text);
}

// Stores the names of objects 1 to n, asking the callback for each text by its 1-based index.
// Codes from single names aren't collected: the result reports the sizing and the walk.
int attr_columns_names_set_all(AttrColumns* c, int capacity, int n, AttrTextAt text, void* user)
{
    if (capacity != 0 && n > capacity) n = capacity;  // the objects past it are refused one by one
    if (n <= 0) return 0;
    if (c->name.count == 0) {
        if (int rc = resize_name(c, capacity + 2); rc < 0) return rc;
    }
    struct Walk {
        AttrColumns* c;
        AttrTextAt text;
        void* user;
        // Runs from 1 across the whole walk. The visitor is called once per run of slots and
        // doesn't restart it, so it has to match the walk's start at element 0.
        int index;
    } w{c, text, user, 1};
    // A run of slots at a time instead of a tree walk per object; a name the pool cannot
    // take leaves its slot as it was, as the single setter does.
    auto run = [](void* slots, int32_t count, uint64_t, void* u) {
        auto* w = static_cast<Walk*>(u);
        auto* slot = static_cast<const char16_t**>(slots);
        for (int32_t k = 0; k < count; ++k, ++w->index) name_store(w->c, slot + k, w->text(w->index, w->user));
        return 0;
    };
    // Limited to the existing slots, because an already present column isn't extended for a larger
    // n.
    return seqtree_visit_range(&c->name, 0, std::min(n, c->name.count), sizeof(char16_t*), run, &w);
}

// Returns the pooled text itself and not a copy. Storing another name for the object releases it,
// so a caller that needs it longer should copy it.
const char16_t* attr_columns_name_at(const AttrColumns* c, int i)
{
    const char16_t* const* slot = name_slot(c, i);
    return slot && *slot ? *slot : empty_text;
}

// The has functions report whether a column exists, not whether an object holds a value in it: a
// column full of zeros still gives 1.
int attr_columns_has_pid(const AttrColumns* c) { return c->pid.count ? 1 : 0; }
int attr_columns_has_group(const AttrColumns* c) { return c->group.count ? 1 : 0; }
int attr_columns_has_world(const AttrColumns* c) { return c->world.count ? 1 : 0; }
int attr_columns_has_name(const AttrColumns* c) { return c->name.count ? 1 : 0; }
int attr_columns_grow_group(AttrColumns* c, int n) { return resize_int(&c->group, n, tag_group); }
int attr_columns_grow_world(AttrColumns* c, int n) { return resize_int(&c->world, n, tag_world); }
// Unlike the group and world versions this goes through resize_name, so that shrinking hands the
// dropped names back to the pool.
int attr_columns_grow_name(AttrColumns* c, int n) { return resize_name(c, n); }

// The result points into the columns, so a later store for the same object can change or release
// the text behind it. A missing column or slot reads as an empty string.
const char16_t* attr_columns_text_at(const AttrColumns* c, AttrTextField f, int i)
{
    // An action text too long for its slot is returned whole from the pool; the slot holds a cut
    // copy that serves when there is no pooled one.
    if (f == ATTR_ACTION_STRING)
        if (const char16_t** whole = long_action_slot(c, i); whole && *whole) return *whole;
    const char16_t* t = text_slot(c, f, i);
    return t ? t : empty_text;
}

// Stores a text, creating or extending the column as needed. Text beyond the field's width is cut,
// except that an action text is also kept whole in the pool. Returns 0 or a negative code.
int attr_columns_text_set(AttrColumns* c, AttrTextField f, int capacity, int index, const char16_t* text,
                          int present_only)
{
    AttrTextColumn& col = c->text[f];
    // Tested ahead of the index, so present_only on a missing column gives 0 even for an index
    // that would be refused.
    if (!col.items && present_only) return 0;
    if (!index_ok(capacity, index)) return -8002;
    // Position numbers get no spare entries at creation: for a capacity of 1 that column starts
    // with 1 entry where the other text columns start with 3.
    int rc = ensure_slot(col.items != nullptr, col.last, capacity, index, f == ATTR_POSITION_NO ? 0 : 2,
                         [&](int n) { return resize_text(c, f, n); });
    if (rc < 0) return rc;
    str_copy_bounded(text_slot(c, f, index), text, size_t(text_widths[f]));
    // The width counts the terminator, so in a slot of 256 a text of 255 characters fits and one
    // of 256 counts as cut. Called for short texts too, since they must drop an earlier pooled
    // copy.
    if (f == ATTR_ACTION_STRING) return long_action_store(c, index, text, str_len(text) >= size_t(text_widths[f]));
    return 0;
}

int attr_columns_grow_text(AttrColumns* c, AttrTextField f, int n)
{
    const int rc = resize_text(c, f, n);
    // Shrinking the action column must drop the long texts past n as well; attr_columns_text_at
    // looks in the pool first and would still return them.
    if (rc >= 0 && f == ATTR_ACTION_STRING) long_action_trim(c, n);
    return rc;
}
int attr_columns_has_text(const AttrColumns* c, AttrTextField f) { return c->text[f].items ? 1 : 0; }

// Three cases: an index below 1 gives 0.0, a missing column gives 1.0 as if each object counted
// once, and an index past an existing column gives 0.0.
double attr_columns_multiplier_at(const AttrColumns* c, int i)
{
    if (i < 1) return 0.0;
    if (!c->multiplier.items) return 1.0;
    return i <= c->multiplier.last ? c->multiplier.items[i] : 0.0;
}

// Here a missing column and a missing entry both read as 0.0, unlike the multiplier's default of
// 1.0.
double attr_columns_weight_at(const AttrColumns* c, int i)
{
    return c->weight.items && i >= 1 && i <= c->weight.last ? c->weight.items[i] : 0.0;
}

// Returns nothing, so a refused index or a failed resize leaves the column as it was without
// telling the caller.
void attr_columns_multiplier_set(AttrColumns* c, int capacity, int index, double value, int present_only)
{
    if ((!c->multiplier.items && present_only) || !index_ok(capacity, index)) return;
    if (ensure_slot(c->multiplier.items != nullptr, c->multiplier.last, capacity, index, 2,
                    [&](int n) { return double_resize(c->multiplier, n); }) < 0)
        return;
    c->multiplier.items[index] = value;
}

// Sets the multipliers of objects 1 to n, cutting n to the capacity. Making slot n exist is enough
// for the whole block, because the array is contiguous.
void attr_columns_multipliers_set_all(AttrColumns* c, int capacity, int n, const double* values)
{
    if (capacity != 0 && n > capacity) n = capacity;
    if (n <= 0 || ensure_slot(c->multiplier.items != nullptr, c->multiplier.last, capacity, n, 2,
                              [&](int m) { return double_resize(c->multiplier, m); }) < 0)
        return;
    // values is 0-based while the column starts at entry 1, hence the + 1: values[0] is object 1's
    // multiplier. A null values stands for 1.0 throughout.
    if (values) std::memcpy(c->multiplier.items + 1, values, size_t(n) * sizeof(double));
    else std::fill(c->multiplier.items + 1, c->multiplier.items + 1 + n, 1.0);
}

// With present_only set, a missing column stays missing and the call returns 0; otherwise it is
// created or extended to hold the index.
int attr_columns_weight_set(AttrColumns* c, int capacity, int index, double value, int present_only)
{
    if (!c->weight.items && present_only) return 0;
    if (!index_ok(capacity, index)) return -8002;
    int rc = ensure_slot(c->weight.items != nullptr, c->weight.last, capacity, index, 2,
                         [&](int n) { return double_resize(c->weight, n); });
    if (rc < 0) return rc;
    c->weight.items[index] = value;
    return 0;
}

int attr_columns_grow_multiplier(AttrColumns* c, int n) { return double_resize(c->multiplier, n); }
int attr_columns_grow_weight(AttrColumns* c, int n) { return double_resize(c->weight, n); }
int attr_columns_has_multiplier(const AttrColumns* c) { return c->multiplier.items ? 1 : 0; }
int attr_columns_has_weight(const AttrColumns* c) { return c->weight.items ? 1 : 0; }

// Generates the four accessors of one text field as thin calls to the generic functions, so width,
// cutting and creation rules stay in one place. A new field needs one more use of the macro, plus
// its entries in text_widths and text_resizers.
#define ATTR_COLUMNS_TEXT_DEF(at, set, grow, has, field)                                           \
    const char16_t* at(const AttrColumns* c, int i) { return attr_columns_text_at(c, field, i); } \
    int set(AttrColumns* c, int capacity, int index, const char16_t* text, int present_only)        \
    {                                                                                                \
        return attr_columns_text_set(c, field, capacity, index, text, present_only);                 \
    }                                                                                                \
    int grow(AttrColumns* c, int n) { return attr_columns_grow_text(c, field, n); }                 \
    int has(const AttrColumns* c) { return attr_columns_has_text(c, field); }
ATTR_COLUMNS_TEXT_DEF(attr_columns_article_no_at, attr_columns_article_no_set, attr_columns_grow_article_no,
                      attr_columns_has_article_no, ATTR_ARTICLE_NO)
ATTR_COLUMNS_TEXT_DEF(attr_columns_description_at, attr_columns_description_set, attr_columns_grow_description,
                      attr_columns_has_description, ATTR_DESCRIPTION)
ATTR_COLUMNS_TEXT_DEF(attr_columns_price_at, attr_columns_price_set, attr_columns_grow_price,
                      attr_columns_has_price, ATTR_PRICE)
ATTR_COLUMNS_TEXT_DEF(attr_columns_dimension_text_at, attr_columns_dimension_text_set, attr_columns_grow_dimension_text,
                      attr_columns_has_dimension_text, ATTR_DIMENSION_TEXT)
ATTR_COLUMNS_TEXT_DEF(attr_columns_user_attri1_at, attr_columns_user_attri1_set, attr_columns_grow_user_attri1,
                      attr_columns_has_user_attri1, ATTR_USER_ATTRI1)
ATTR_COLUMNS_TEXT_DEF(attr_columns_user_attri2_at, attr_columns_user_attri2_set, attr_columns_grow_user_attri2,
                      attr_columns_has_user_attri2, ATTR_USER_ATTRI2)
ATTR_COLUMNS_TEXT_DEF(attr_columns_user_attri3_at, attr_columns_user_attri3_set, attr_columns_grow_user_attri3,
                      attr_columns_has_user_attri3, ATTR_USER_ATTRI3)
ATTR_COLUMNS_TEXT_DEF(attr_columns_user_attri4_at, attr_columns_user_attri4_set, attr_columns_grow_user_attri4,
                      attr_columns_has_user_attri4, ATTR_USER_ATTRI4)
ATTR_COLUMNS_TEXT_DEF(attr_columns_user_attri5_at, attr_columns_user_attri5_set, attr_columns_grow_user_attri5,
                      attr_columns_has_user_attri5, ATTR_USER_ATTRI5)
ATTR_COLUMNS_TEXT_DEF(attr_columns_user_attri6_at, attr_columns_user_attri6_set, attr_columns_grow_user_attri6,
                      attr_columns_has_user_attri6, ATTR_USER_ATTRI6)
ATTR_COLUMNS_TEXT_DEF(attr_columns_position_no_at, attr_columns_position_no_set, attr_columns_grow_position_no,
                      attr_columns_has_position_no, ATTR_POSITION_NO)
ATTR_COLUMNS_TEXT_DEF(attr_columns_construction_type_at, attr_columns_construction_type_set, attr_columns_grow_construction_type,
                      attr_columns_has_construction_type, ATTR_CONSTRUCTION_TYPE)
ATTR_COLUMNS_TEXT_DEF(attr_columns_action_string_at, attr_columns_action_string_set, attr_columns_grow_action_string,
                      attr_columns_has_action_string, ATTR_ACTION_STRING)
#undef ATTR_COLUMNS_TEXT_DEF

const char16_t* attr_columns_tags_at(const AttrColumns* c, int i) { return attr_columns_text_at(c, ATTR_TAGS, i); }
// Written by hand because this setter takes no present_only argument: it passes 0, so storing tags
// creates the column if needed.
int attr_columns_tags_set(AttrColumns* c, int capacity, int index, const char16_t* text)
{
    return attr_columns_text_set(c, ATTR_TAGS, capacity, index, text, 0);
}
int attr_columns_grow_tags(AttrColumns* c, int n) { return attr_columns_grow_text(c, ATTR_TAGS, n); }
int attr_columns_has_tags(const AttrColumns* c) { return attr_columns_has_text(c, ATTR_TAGS); }

// Kinds not listed fall through to the part columns, so an unknown kind gives a valid pointer to
// the wrong objects. Entry points that take a kind from outside test kind_has_columns first for
// that reason.
AttrColumns* attr_columns_of_kind(ProjectModel* model, int kind)
{
    switch (kind) {
    case 6: return &model->groups.attrs;
    case 17: return &model->ngos.attrs;
    case 18: return &model->header.attrs;
    default: return &model->part_attrs;
    }
}

// Capacities are slot counts, not the number of objects in use. An unknown kind gives 0, which
// index_ok reads as "no upper limit".
int attr_columns_capacity_of_kind(ProjectModel* model, int kind)
{
    switch (kind) {
    case 4: return model->parts.slots;
    case 6: return model->groups.slots;
    case 17: return model->ngos.slots;
    case 18: return 1;
    default: return 0;
    }
}

namespace {

// The names matter to ATTR_KIND_DEF below, which builds them by pasting kind_ and its argument
// together.
constexpr int kind_part = 4, kind_group = 6, kind_ngo = 17, kind_proj = 18;

bool kind_has_columns(int kind) { return kind == kind_part || kind == kind_group || kind == kind_ngo || kind == kind_proj; }

// The checks of the per-kind setters: the project is object 1 only, and its absent
// columns are made for three entries.
bool kind_index_ok(ProjectModel* model, int kind, int i)
{
    if (kind == kind_proj) return i == 1;
    int capacity = attr_columns_capacity_of_kind(model, kind);
    return i >= 1 && (capacity == 0 || i <= capacity);
}

// The project's capacity of 1 plus the 2 spare entries gives the three mentioned above.
int kind_create_capacity(ProjectModel* model, int kind) { return kind == kind_proj ? 1 : attr_columns_capacity_of_kind(model, kind); }

// Returns 0 in all cases: an index out of range is ignored, and a code from the column setter
// isn't passed on. Callers that must know whether the text was stored should call
// attr_columns_text_set directly.
int kind_text_set(ProjectModel* model, int kind, AttrTextField f, int i, const char16_t* text)
{
    if (!kind_index_ok(model, kind, i)) return 0;
    attr_columns_text_set(attr_columns_of_kind(model, kind), f, kind_create_capacity(model, kind), i, text, 0);
    return 0;
}

const char16_t* kind_text_get(ProjectModel* model, int kind, AttrTextField f, int i)
{
    return attr_columns_text_at(attr_columns_of_kind(model, kind), f, i);
}

// Hands the name back by value, so unlike the pointer from attr_columns_name_at it stays valid
// when the object is renamed. The copy is bounded to 256 characters and trimmed; the stored name
// keeps its blanks.
AttrName kind_name_get(ProjectModel* model, int kind, int i)
{
    AttrName name;
    str_copy_bounded(name.text, attr_columns_name_at(attr_columns_of_kind(model, kind), i), 256);
    str_trim_in_place(name.text);
    return name;
}

// Same contract as kind_text_set: 0 whether the name was stored, unchanged or refused.
int kind_name_set(ProjectModel* model, int kind, int i, const char16_t* text)
{
    if (!kind_index_ok(model, kind, i)) return 0;
    attr_columns_name_set(attr_columns_of_kind(model, kind), kind_create_capacity(model, kind), i, text, 0);
    return 0;
}

int kind_weight_set(ProjectModel* model, int kind, int i, double value)
{
    if (!kind_index_ok(model, kind, i)) return 0;
    attr_columns_weight_set(attr_columns_of_kind(model, kind), kind_create_capacity(model, kind), i, value, 0);
    return 0;
}

// Passes 0 for present_only, so storing even a 1.0 creates the multiplier column.
int kind_multiplier_set(ProjectModel* model, int kind, int i, double value)
{
    if (!kind_index_ok(model, kind, i)) return 0;
    attr_columns_multiplier_set(attr_columns_of_kind(model, kind), kind_create_capacity(model, kind), i, value, 0);
    return 0;
}

} // namespace

// Defines one getter and setter pair. With part, tags and ATTR_TAGS it yields attr_part_tags_get
// and attr_part_tags_set, both working on kind_part.
#define ATTR_KIND_TEXT_DEF(kind, name, field)                                                            \
    const char16_t* attr_##kind##_##name##_get(ProjectModel* model, int i)                              \
    {                                                                                                    \
        return kind_text_get(model, kind_##kind, field, i);                                              \
    }                                                                                                    \
    int attr_##kind##_##name##_set(ProjectModel* model, int i, const char16_t* text)                    \
    {                                                                                                    \
        return kind_text_set(model, kind_##kind, field, i, text);                                        \
    }
// Article number, description and position number get just a getter here. Their setters follow by
// hand, because they don't exist for each kind and the part description has a rule of its own.
#define ATTR_KIND_DEF(kind)                                                                                        \
    ATTR_KIND_TEXT_DEF(kind, dimension_text, ATTR_DIMENSION_TEXT)                                                  \
    ATTR_KIND_TEXT_DEF(kind, construction_type, ATTR_CONSTRUCTION_TYPE)                                            \
    ATTR_KIND_TEXT_DEF(kind, tags, ATTR_TAGS)                                                                      \
    ATTR_KIND_TEXT_DEF(kind, user_attri1, ATTR_USER_ATTRI1)                                                        \
    ATTR_KIND_TEXT_DEF(kind, user_attri2, ATTR_USER_ATTRI2)                                                        \
    ATTR_KIND_TEXT_DEF(kind, user_attri3, ATTR_USER_ATTRI3)                                                        \
    ATTR_KIND_TEXT_DEF(kind, user_attri4, ATTR_USER_ATTRI4)                                                        \
    ATTR_KIND_TEXT_DEF(kind, user_attri5, ATTR_USER_ATTRI5)                                                        \
    ATTR_KIND_TEXT_DEF(kind, user_attri6, ATTR_USER_ATTRI6)                                                        \
    const char16_t* attr_##kind##_article_no_get(ProjectModel* model, int i)                                       \
    {                                                                                                              \
        return kind_text_get(model, kind_##kind, ATTR_ARTICLE_NO, i);                                              \
    }                                                                                                              \
    const char16_t* attr_##kind##_description_get(ProjectModel* model, int i)                                      \
    {                                                                                                              \
        return kind_text_get(model, kind_##kind, ATTR_DESCRIPTION, i);                                             \
    }                                                                                                              \
    const char16_t* attr_##kind##_price_text_get(ProjectModel* model, int i)                                       \
    {                                                                                                              \
        return kind_text_get(model, kind_##kind, ATTR_PRICE, i);                                                   \
    }                                                                                                              \
    const char16_t* attr_##kind##_position_no_get(ProjectModel* model, int i)                                      \
    {                                                                                                              \
        return kind_text_get(model, kind_##kind, ATTR_POSITION_NO, i);                                             \
    }                                                                                                              \
    int attr_##kind##_price_set(ProjectModel* model, int i, const char16_t* text)                                  \
    {                                                                                                              \
        return kind_text_set(model, kind_##kind, ATTR_PRICE, i, text);                                             \
    }                                                                                                              \
    double attr_##kind##_weight_get(ProjectModel* model, int i)                                                    \
    {                                                                                                              \
        return attr_columns_weight_at(attr_columns_of_kind(model, kind_##kind), i);                                \
    }                                                                                                              \
    int attr_##kind##_weight_set(ProjectModel* model, int i, double value)                                         \
    {                                                                                                              \
        return kind_weight_set(model, kind_##kind, i, value);                                                      \
    }
ATTR_KIND_DEF(part)
ATTR_KIND_DEF(group)
ATTR_KIND_DEF(ngo)
ATTR_KIND_DEF(proj)
#undef ATTR_KIND_DEF
#undef ATTR_KIND_TEXT_DEF

int attr_group_description_set(ProjectModel* model, int i, const char16_t* text)
{
    return kind_text_set(model, kind_group, ATTR_DESCRIPTION, i, text);
}
int attr_ngo_description_set(ProjectModel* model, int i, const char16_t* text)
{
    return kind_text_set(model, kind_ngo, ATTR_DESCRIPTION, i, text);
}
int attr_proj_description_set(ProjectModel* model, int i, const char16_t* text)
{
    return kind_text_set(model, kind_proj, ATTR_DESCRIPTION, i, text);
}

// Stores a part's description unless the part's own kind is 54 or 97, which ignore the call and
// still return 0. That kind comes from model_part_kind and is unrelated to the object kinds 4, 6,
// 17 and 18.
int attr_part_description_set(ProjectModel* model, int i, const char16_t* text)
{
    const int kind = model_part_kind(model, i);
    if (kind == 54 || kind == 97) return 0;
    return attr_part_description_load(model, i, text);
}

// Stores without the check on the part's kind, so it can also fill the descriptions that
// attr_part_description_set leaves alone.
int attr_part_description_load(ProjectModel* model, int i, const char16_t* text)
{
    return kind_text_set(model, kind_part, ATTR_DESCRIPTION, i, text);
}

int attr_part_article_no_set(ProjectModel* model, int i, const char16_t* text)
{
    return kind_text_set(model, kind_part, ATTR_ARTICLE_NO, i, text);
}
int attr_group_article_no_set(ProjectModel* model, int i, const char16_t* text)
{
    return kind_text_set(model, kind_group, ATTR_ARTICLE_NO, i, text);
}
int attr_part_position_no_set(ProjectModel* model, int i, const char16_t* text)
{
    return kind_text_set(model, kind_part, ATTR_POSITION_NO, i, text);
}
int attr_group_position_no_set(ProjectModel* model, int i, const char16_t* text)
{
    return kind_text_set(model, kind_group, ATTR_POSITION_NO, i, text);
}
const char16_t* attr_part_action_string_get(ProjectModel* model, int i)
{
    return kind_text_get(model, kind_part, ATTR_ACTION_STRING, i);
}
const char16_t* attr_group_action_string_get(ProjectModel* model, int i)
{
    return kind_text_get(model, kind_group, ATTR_ACTION_STRING, i);
}
const char16_t* attr_proj_action_string_get(ProjectModel* model, int i)
{
    return kind_text_get(model, kind_proj, ATTR_ACTION_STRING, i);
}
int attr_part_action_string_set(ProjectModel* model, int i, const char16_t* text)
{
    return kind_text_set(model, kind_part, ATTR_ACTION_STRING, i, text);
}
int attr_group_action_string_set(ProjectModel* model, int i, const char16_t* text)
{
    return kind_text_set(model, kind_group, ATTR_ACTION_STRING, i, text);
}

// An index out of range isn't caught separately: it gives what attr_columns_multiplier_at returns,
// which is 1.0 for a missing column if the index is at least 1.
double attr_part_multiplier_get(ProjectModel* model, int i) { return attr_columns_multiplier_at(&model->part_attrs, i); }
double attr_group_multiplier_get(ProjectModel* model, int i) { return attr_columns_multiplier_at(&model->groups.attrs, i); }
double attr_ngo_multiplier_get(ProjectModel* model, int i) { return attr_columns_multiplier_at(&model->ngos.attrs, i); }
int attr_part_multiplier_set(ProjectModel* model, int i, double v) { return kind_multiplier_set(model, kind_part, i, v); }
int attr_part_names_set_all(ProjectModel* model, int n, AttrTextAt text, void* user)
{
    return attr_columns_names_set_all(attr_columns_of_kind(model, kind_part), kind_create_capacity(model, kind_part), n,
                                      text, user);
}
// Passing null for values resets the first n parts to 1.0.
void attr_part_multipliers_set_all(ProjectModel* model, int n, const double* values)
{
    attr_columns_multipliers_set_all(attr_columns_of_kind(model, kind_part), kind_create_capacity(model, kind_part), n,
                                     values);
}
int attr_group_multiplier_set(ProjectModel* model, int i, double v) { return kind_multiplier_set(model, kind_group, i, v); }
int attr_ngo_multiplier_set(ProjectModel* model, int i, double v) { return kind_multiplier_set(model, kind_ngo, i, v); }
int attr_proj_multiplier_set(ProjectModel* model, int i, double v) { return kind_multiplier_set(model, kind_proj, i, v); }

AttrName attr_part_name_get(ProjectModel* model, int i) { return kind_name_get(model, kind_part, i); }
AttrName attr_group_name_get(ProjectModel* model, int i) { return kind_name_get(model, kind_group, i); }
AttrName attr_ngo_name_get(ProjectModel* model, int i) { return kind_name_get(model, kind_ngo, i); }
int attr_part_name_set(ProjectModel* model, int i, const char16_t* text) { return kind_name_set(model, kind_part, i, text); }
int attr_group_name_set(ProjectModel* model, int i, const char16_t* text) { return kind_name_set(model, kind_group, i, text); }

// The setters that take a kind return -8004 for one without columns, but 0 for a bad index, so the
// code tells about the kind and not about the store.
int attr_article_no_set(ProjectModel* model, int kind, int i, const char16_t* text)
{
    return kind_has_columns(kind) ? kind_text_set(model, kind, ATTR_ARTICLE_NO, i, text) : -8004;
}

int attr_action_string_set(ProjectModel* model, int kind, int i, const char16_t* text)
{
    return kind_has_columns(kind) ? kind_text_set(model, kind, ATTR_ACTION_STRING, i, text) : -8004;
}

int attr_name_set(ProjectModel* model, int kind, int i, const char16_t* text)
{
    return kind_has_columns(kind) ? kind_name_set(model, kind, i, text) : -8004;
}

int attr_position_no_set(ProjectModel* model, int kind, int i, const char16_t* text)
{
    return kind_has_columns(kind) ? kind_text_set(model, kind, ATTR_POSITION_NO, i, text) : -8004;
}

const char16_t* attr_position_no_get(ProjectModel* model, int kind, int i)
{
    return kind_has_columns(kind) ? kind_text_get(model, kind, ATTR_POSITION_NO, i) : empty_text;
}

// Bounded by the number of parts in use, whereas attr_part_pid_set accepts an index up to the slot
// count. A pid stored past the count reads as 0 until the count reaches it.
int attr_part_pid_get(ProjectModel* model, int i)
{
    return i >= 1 && i <= model->parts.count ? attr_columns_pid_at(&model->part_attrs, i) : 0;
}

int attr_part_pid_set(ProjectModel* model, int i, int id)
{
    return attr_columns_pid_set(&model->part_attrs, model->parts.slots, i, id);
}

// Finds the part with a pid, or 0. The map answer is treated as a hint and confirmed against the
// pid column, because it may name a part past the current count.
int attr_part_index_of_pid(ProjectModel* model, int id)
{
    if (id == 0) return 0;
    int hint = attr_columns_index_of_pid(&model->part_attrs, id);
    if (hint >= 1 && hint <= model->parts.count && attr_columns_pid_at(&model->part_attrs, hint) == id) return hint;
    // If the hint fails, the parts in use are searched in order. Should two of them share the pid,
    // the lower index is returned here, while the map leads to the one stored last.
    for (int i = 1; i <= model->parts.count; ++i)
        if (attr_columns_pid_at(&model->part_attrs, i) == id) return i;
    return 0;
}

const char16_t* attr_kind_text_get(ProjectModel* model, int kind, AttrTextField field, int i)
{
    return kind_has_columns(kind) ? kind_text_get(model, kind, field, i) : u"";
}
int attr_kind_text_set(ProjectModel* model, int kind, AttrTextField field, int i, const char16_t* text)
{
    return kind_has_columns(kind) ? kind_text_set(model, kind, field, i, text) : -8004;
}
int attr_kind_multiplier_set(ProjectModel* model, int kind, int i, double value)
{
    return kind_has_columns(kind) ? kind_multiplier_set(model, kind, i, value) : -8004;
}
int attr_kind_weight_set(ProjectModel* model, int kind, int i, double value)
{
    return kind_has_columns(kind) ? kind_weight_set(model, kind, i, value) : -8004;
}

// Stores the pids of objects 1 to n and rebuilds the map in one go, instead of shifting it for
// each pid. pids is 1-based and pids[0] is skipped. Returns 0, -8001 when memory runs out, or
// another negative code.
int attr_columns_pids_set_all(AttrColumns* c, int capacity, int n, const int32_t* pids)
{
    if (n <= 0) return 0;
    // An n above the capacity is refused as a whole, where attr_columns_groups_set_all would cut
    // it.
    if (!index_ok(capacity, n)) return -8002;
    // Objects past n take part too: the map is written anew, so their pairs must be gathered
    // again. With n 3 and 5 pids stored, objects 4 and 5 keep theirs and stay findable.
    const int total = std::max(n, c->pid.count);
    std::vector<AttrIdPair> pairs;
    try {
        // Reserved for the largest possible number of pairs, so the push_back calls in the loop
        // below never allocate and can't fail midway.
        pairs.reserve(size_t(total));
    } catch (const std::bad_alloc&) {
        return -8001;
    }
    if (int rc = ensure_id_sequences(c, total); rc < 0) return rc;
    // The ids and stamps go through flat copies, a leaf run at a time, not one tree walk
    // per object.
    std::vector<int32_t> all, stamps;
    try {
        all.resize(size_t(total));
        stamps.resize(size_t(total));
    } catch (const std::bad_alloc&) {
        return -8001;
    }
    std::copy(pids + 1, pids + 1 + n, all.begin());
    // The new pids are written first; then the untouched ones after n and the present stamps are
    // read, so the loop sees the state of all total objects.
    if (seqtree_write_range(&c->pid, 0, n, 4, all.data()) < 0 ||
        (total > n && seqtree_read_range(&c->pid, n, total - n, 4, all.data() + n) < 0) ||
        seqtree_read_range(&c->stamps, 0, total, 4, stamps.data()) < 0)
        return -8002;
    bool stamped = false;
    for (int i = 1; i <= total; ++i) {
        const int32_t pid = all[size_t(i - 1)];
        // An object without a pid gets no pair and no new stamp, but keeps a stamp it already has.
        if (pid == 0) continue;
        int32_t& stamp = stamps[size_t(i - 1)];
        if (stamp == 0) {
            stamp = ++c->stamp_counter;
            stamped = true;
        }
        pairs.push_back(AttrIdPair{pid, stamp});
    }
    // Skipped when no stamp was drawn, as the sequence then already holds these values.
    if (stamped && seqtree_key_write_range(&c->stamps, 0, total, 4, stamps.data()) < 0) return -8002;
    const auto pid_less = [](const AttrIdPair& a, const AttrIdPair& b) {
        return attr_stamp_compare(&a.pid, &b.pid) < 0;
    };
    // Ids stored in the order they were given are sorted already.
    if (!std::is_sorted(pairs.begin(), pairs.end(), pid_less)) std::stable_sort(pairs.begin(), pairs.end(), pid_less);
    // One pair per id: the last object stored with it.
    size_t kept = 0;
    // For pids 50, 60, 50 with stamps 1, 2, 3 the sorted pairs are {50,1}, {50,3}, {60,2}; the
    // second replaces the first, leaving {50,3}, {60,2}. This relies on the stable sort keeping
    // equal pids in object order.
    for (size_t k = 0; k < pairs.size(); ++k) {
        if (kept > 0 && pairs[kept - 1].pid == pairs[k].pid) pairs[kept - 1] = pairs[k];
        else pairs[kept++] = pairs[k];
    }
    // The map holds the pairs, then empty ones.
    try {
        // First cuts off what the merging left behind, then pads to the map's length. Two kept
        // pairs in a map of 5 are followed by three {0, 0} pairs, which sort last, so the whole
        // map stays ordered for the search.
        pairs.resize(std::min(kept, size_t(c->id_map.count)));
        pairs.resize(size_t(c->id_map.count), AttrIdPair{0, 0});
    } catch (const std::bad_alloc&) {
        return -8001;
    }
    return seqtree_key_write_range(&c->id_map, 0, c->id_map.count, sizeof(AttrIdPair), pairs.data()) < 0 ? -8002 : 0;
}
