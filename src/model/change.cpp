/*
 * Turns a change of a model entity into cache resets, an optional record in a change set and calls
 * to the registered observers. The flags steer all three: they select the resets, are stored with
 * the entity's id, and are matched against each observer's mask. The notify functions reset first
 * and call observers afterwards, so a callback does not meet the caches just dropped; those that
 * free the derived arrays do that last. Only parts have a change set, and marking never allocates,
 * so change_set_resize or change_set_reserve must have made room before.
 */
#include "model/change.h"

#include "model/modelarr.h"

#include "album/albumtables.h"
#include "album/plistnotify.h"
#include "annotation/anntables.h"
#include "appearance/hatchface.h"
#include "appearance/mat.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "core/list.h"
#include "core/listpair.h"
#include "core/memheap.h"
#include "model/entityids.h"
#include "model/grouptree.h"
#include "model/header.h"
#include "model/model.h"
#include "model/partcache.h"
#include "model/modelcol.h"
#include "model/parttab.h"
#include "model/userref.h"
#include "model/gpuentry.h"
#include "model/derived.h"
#include "model/edgephase.h"
#include "model/geomcache.h"
#include "model/partdata.h"
#include "model/partmeasure.h"

#include <cstdlib>
#include <cstring>

namespace {

struct ModelObserver {
    // Null stands for every model: the notification then skips the model test.
    ProjectModel* model;
    int32_t mask;
    ModelObserverFn fn;
    void* user;
};

// One growable list of registrations per entity kind; kinds outside 0..43 use list 0.
struct ObserverList {
    ModelObserver* items;
    int32_t count;
    int32_t capacity;  // slots of the 0-based model array
};
static_assert(sizeof(ModelObserver) == 32, "the observer lists are 0-based arrays of 32-byte records");

constexpr int OBSERVER_KINDS = 44;
ObserverList observers[OBSERVER_KINDS];

// An unknown kind shares list 0, both when subscribing and when notifying, so the index always
// stays inside the array.
int kind_slot(int kind) { return kind >= 0 && kind < OBSERVER_KINDS ? kind : 0; }

const ModelColumn index_map_column{sizeof(int32_t), 16384, model_tag("ivep")};

// Part resets run through this pointer, so a caller can replace them as a whole while the choice
// and order of resets stay in change_part_invalidate.
ChangeResetHook reset_hook = change_reset_run;

void reset(ProjectModel* model, int part, ChangeReset which, int32_t flags) { reset_hook(model, part, which, flags); }

// Entity indexes start at 1 and the tree at 0, hence the shift. A slot holds the entity's entry
// number in ids and flags, or 0 for none; an index outside the map gives null.
int32_t* map_slot(ChangeSet* set, int index)
{
    return index >= 1 && index <= set->map_size ? static_cast<int32_t*>(seqtree_at(&set->index_map, index - 1, 4)) : nullptr;
}

// These arrays are used from slot 1, so n entries need n + 1 slots. Growing from 4 to 7 allocates
// 8 and clears slots 5 to 7. On failure the old array and capacity stay valid.
int grow_array(int32_t** items, int32_t* cap, int n)
{
    if (n <= *cap) return 0;
    void* p = mem_heap_realloc(*items, size_t(n + 1) * sizeof(int32_t));
    if (!p) return -8001;
    std::memset(static_cast<int32_t*>(p) + *cap + 1, 0, size_t(n - *cap) * sizeof(int32_t));
    *items = static_cast<int32_t*>(p);
    *cap = n;
    return 0;
}

// If the second growth fails, ids is already larger than flags; each array therefore keeps its own
// capacity, and change_set_mark checks both.
int grow_arrays(ChangeSet* set, int n)
{
    int rc = grow_array(&set->ids, &set->ids_cap, n);
    return rc < 0 ? rc : grow_array(&set->flags, &set->flags_cap, n);
}

void notify_one(ProjectModel* model, int kind, int index, int32_t flags)
{
    // Integer lists are read from item 1, so slot 0 is filler. The list lives on the stack: an
    // observer that needs it later must copy it.
    int32_t items[2] = {0, index};
    const IntList one{1, 1, items};
    change_observers_notify(model, kind, &one, &flags);
}

}  // namespace

int change_observer_subscribe(ProjectModel* model, int kind, const int32_t* mask, ModelObserverFn fn, void* user)
{
    if (!fn) return -8003;
    ObserverList& l = observers[kind_slot(kind)];
    for (int i = 0; i < l.count; ++i) {
        ModelObserver& r = l.items[i];
        // Model, callback and user pointer together identify a registration, so subscribing again
        // widens its mask and does not cause a second call per change.
        if (r.model == model && r.fn == fn && r.user == user) {
            r.mask |= mask ? *mask : 0;
            return 1;
        }
    }
    if (l.count == l.capacity)
        if (int rc = model_array_resize(l.items, l.capacity, l.count + 1, model_array_resize_rec32_0); rc < 0) return rc;
    l.items[l.count++] = {model, mask ? *mask : 0, fn, user};
    return 0;
}

int change_observer_unsubscribe(ProjectModel* model, int kind, const int32_t* mask, ModelObserverFn fn, void* user)
{
    ObserverList& l = observers[kind_slot(kind)];
    for (int i = 0; i < l.count; ++i) {
        ModelObserver& r = l.items[i];
        // A null model matches a registration of any model, but only the first match is handled
        // per call.
        if (r.fn != fn || r.user != user || (model && r.model != model)) continue;
        r.mask &= ~(mask ? *mask : 0);
        if (r.mask) return 1;
        // The last registration fills the gap, so the order of calls is not kept after a removal.
        r = l.items[--l.count];
        return 0;
    }
    return 1;
}

void change_observers_notify(ProjectModel* model, int kind, const IntList* indexes, const int32_t* flags)
{
    if (!flags || *flags == 0) return;
    // An empty list names nothing that changed, except for the project (kind 18).
    if ((!indexes || indexes->count <= 0) && kind != 18) return;
    const ObserverList& l = observers[kind_slot(kind)];
    // Callbacks may subscribe or unsubscribe: the count is read at every step.
    for (int i = 0; i < l.count; ++i) {
        // Works on a copy, because a callback that subscribes may make the array grow and move,
        // which would leave a reference dangling.
        const ModelObserver r = l.items[i];
        if ((r.model && r.model != model) || !(r.mask & *flags)) continue;
        // Each observer gets only the bits it asked for, in a fresh variable, so what it writes
        // there does not reach the next one.
        int32_t bits = r.mask & *flags;
        r.fn(model, kind_slot(kind), indexes, &bits, r.user);
    }
}

void change_observers_free()
{
    for (ObserverList& l : observers) {
        mem_heap_free(l.items);
        l = ObserverList{};
    }
}

ChangeResetHook change_reset_hook_set(ChangeResetHook hook)
{
    // The old hook is returned so that the caller can put it back; null selects change_reset_run
    // again.
    ChangeResetHook old = reset_hook;
    reset_hook = hook ? hook : change_reset_run;
    return old;
}

void change_reset_run(ProjectModel* model, int part, ChangeReset which, int32_t flags)
{
    switch (which) {
    case RESET_BOXES: model_part_box_caches_reset(model, part); break;
    case RESET_BOX_TREES:
        model_part_boxtree_free(model);
        model_part_tri_boxtree_free(model, part);
        break;
    case RESET_DERIVED:
        model_part_derived_reset(model, part);
        partdata_wb_mark_count_set(model, part, 0);
        break;
    case RESET_NORMALS:
        // A geometry change also drops the second matrix flag and the integer list; any other
        // change that resets normals clears the first flag alone.
        if (flags & 0x10000) {
            model_part_matrix_flag1_clear(model, part);
            model_part_matrix_flag2_clear(model, part);
            model_part_intlist_free(model, part);
        } else {
            model_part_matrix_flag1_clear(model, part);
        }
        break;
    case RESET_HATCH_RECORDS: hatch_face_ref_edge_clear_part(model, part); break;
    case RESET_THICKNESS: model_part_thickness_reset(model, part); break;
    case RESET_VIEWS: sheet_entities_invalidate_extents(model); break;
    case RESET_SIZE:
        model_part_size_cache_reset(model, part);
        model_part_size_record_invalidate(model, part);
        model_part_edge_adjacency_free(model, part);
        break;
    case RESET_TRIANGLES:
        model_part_tri_invalidate(model, part);
        break;
    case RESET_AUX_RECORD:
        projfile_part_record_free(model, part);
        partdata_wb_mark_count_set(model, part, 0);
        break;
    case RESET_DIMENSIONS: dim_invalidate_for_parts(model, part); break;
    case RESET_EDGE_DATA: model_part_edge_phases_free(model, part); break;
    case RESET_BANDING_DISPLAY: banding_display_cache_clear(model); break;
    case RESET_GPU:
        ogl2_part_gpu_invalidate(model, part, flags);
        // The main edge pen is dropped only for these bits; other changes invalidate the GPU data
        // and keep the pen.
        if (flags & (0x4 | 0x10000 | 0x20000 | 0x80000 | 0x100000)) model_part_main_edge_pen_drop(model, part);
        break;
    case RESET_PARTS_LISTS: plist_object_changed(model, 4, part, flags); break;
    default: break;  // the other records come with their owners
    }
}

// Drops what depends on one part without calling observers, so callers with many parts can do this
// for each and notify once. A part outside 1 to count is ignored, and flags 0 mean
// CHANGE_PART_DEFAULT.
void change_part_invalidate(ProjectModel* model, int part, int32_t flags, int no_album_update, int no_gpu_update)
{
    if (part < 1 || part > model->parts.count) return;
    int32_t m = flags ? flags : CHANGE_PART_DEFAULT;
    // change_set_mark clears CHANGE_UNRECORDED in the variable it is given. The copy keeps that
    // bit away from m, which selects the resets below.
    int32_t marked = m;
    change_set_mark(model, part, &marked, 4, 0);
    // A part's user references go only with the part itself.
    if (m & CHANGE_DELETED) model_userrefs_drop_entity(model, 4, attr_part_pid_get(model, part), 0);
    // Collects whether views and dimensions are affected, so that both resets run once at the end
    // however many of the branches apply.
    bool views = false;
    if (m & CHANGE_GEOMETRY) {
        reset(model, part, RESET_BOXES, m);
        reset(model, part, RESET_NORMALS, m);
        reset(model, part, RESET_BOX_TREES, m);
        reset(model, part, RESET_DERIVED, m);
        views = true;
    }
    if (m & CHANGE_DELETED) {
        reset(model, part, RESET_BOX_TREES, m);
        views = true;
    }
    if (m & CHANGE_FACES) {
        reset(model, part, RESET_HATCH_RECORDS, m);
        reset(model, part, RESET_DERIVED, m);
        reset(model, part, RESET_THICKNESS, m);
        reset(model, part, RESET_NORMALS, m);
        views = true;
    }
    if (m & (CHANGE_GEOMETRY | CHANGE_FACES | CHANGE_TRIANGULATION)) {
        reset(model, part, RESET_SIZE, m);
        views = true;
    }
    if (m & CHANGE_TRIANGULATION) reset(model, part, RESET_TRIANGLES, m);
    if (m & CHANGE_RECORD) reset(model, part, RESET_AUX_RECORD, m);
    // The album bit alone touches the views only if the caller allows it; geometry, face,
    // triangulation or deletion bits set views regardless of no_album_update.
    if ((m & CHANGE_ALBUM) && !no_album_update) views = true;
    if (m & (CHANGE_GEOMETRY | CHANGE_FACES | CHANGE_TRIANGULATION | CHANGE_DISPLAY)) reset(model, part, RESET_EDGE_DATA, m);
    if (!no_gpu_update) reset(model, part, RESET_GPU, m);
    if (views) {
        reset(model, part, RESET_VIEWS, m);
        reset(model, part, RESET_DIMENSIONS, m);
    }
    reset(model, part, RESET_BANDING_DISPLAY, m);
    reset(model, part, RESET_PARTS_LISTS, m);
}

void change_part_notify(ProjectModel* model, int part, int32_t flags, int no_album_update, int no_gpu_update)
{
    if (part < 1) return;
    change_part_invalidate(model, part, flags, no_album_update, no_gpu_update);
    notify_one(model, 4, part, flags ? flags : CHANGE_PART_DEFAULT);
    projfile_derived_arrays_free(model);
}

// All parts are reset before the single notification, so an observer looking at one part does not
// find another still holding old caches.
void change_all_parts_notify(ProjectModel* model, int32_t flags)
{
    IntList all{};
    for (int p = 1; p <= model->parts.count; ++p) {
        change_part_invalidate(model, p, flags, 0, 0);
        list_int_append(p, &all);
    }
    const int32_t m = flags ? flags : CHANGE_PART_DEFAULT;
    change_observers_notify(model, 4, &all, &m);
    list_int_free(&all);
    projfile_derived_arrays_free(model);
}

void change_parts_notify(ProjectModel* model, const IntList* parts, int32_t flags, int no_gpu_update)
{
    if (!parts) return;
    int previous = 0;
    for (int i = 1; i <= parts->count; ++i) {
        // Entries may be negative; the sign is ignored for the resets. Only neighbouring repeats
        // are skipped: 3, -3, 5 resets 3 and 5 once, while 3, 5, 3 resets 3 twice. The observers
        // receive the list as passed, with signs and repeats.
        const int p = std::abs(parts->items[i]);
        if (p != previous && p != 0 && p <= model->parts.count) change_part_invalidate(model, p, flags, 0, no_gpu_update);
        previous = p;
    }
    const int32_t m = flags ? flags : CHANGE_PART_DEFAULT;
    change_observers_notify(model, 4, parts, &m);
    projfile_derived_arrays_free(model);
}

void change_parts_notify_list(ProjectModel* model, const IntPairList* parts, int32_t flags)
{
    // Only the second number of each pair is taken as a part index. A null list leaves this empty,
    // and then no observer is called.
    IntList second{};
    for (int i = 1; parts && i <= parts->count; ++i) list_int_append(parts->second[i], &second);
    change_parts_notify(model, &second, flags, 0);
    list_int_free(&second);
}

void change_group_invalidate(ProjectModel* model, int group, int32_t flags)
{
    // Creation changes the model box too, but the group's GPU data and dimensions are dropped only
    // for geometry changes and deletion.
    if (flags & (CHANGE_GEOMETRY | CHANGE_CREATED | CHANGE_DELETED)) model_box_cache_invalidate(model);
    if (flags & (CHANGE_GEOMETRY | CHANGE_DELETED)) {
        ogl2_group_gpu_invalidate(model, group, 1);
        dim_invalidate_for_group(model, group);
    }
    plist_object_changed(model, 6, group, flags);
}

void change_group_notify(ProjectModel* model, int group, int32_t flags)
{
    if (group < 1) return;
    change_group_invalidate(model, group, flags);
    notify_one(model, 6, group, flags);
    projfile_derived_arrays_free(model);
}

void change_groups_notify(ProjectModel* model, IntList* groups, int32_t flags)
{
    if (!groups || groups->count < 1) return;
    // Sorts the caller's own list in place, from item 1 on, and the observers later receive it in
    // this order.
    group_sort_by_depth(model, groups->items + 1, groups->count);
    const int n = groups->count;
    for (int k = 0; k < n; ++k) {
        // Deletion walks the depth order backwards, other changes forwards. The neighbour is the
        // entry visited just before, so repeats are handled once: with three groups deletion
        // visits 3, 2, 1 and compares 2 with 3.
        const int i = (flags & CHANGE_DELETED) ? n - k : k + 1;
        const int neighbour = (flags & CHANGE_DELETED) ? i + 1 : i - 1;
        if (neighbour >= 1 && neighbour <= n && groups->items[neighbour] == groups->items[i]) continue;
        change_group_invalidate(model, groups->items[i], flags);
        // Deletion has already done this in change_group_invalidate; for other flags the call
        // there depends on the geometry bit.
        if (!(flags & CHANGE_DELETED)) dim_invalidate_for_group(model, groups->items[i]);
    }
    change_observers_notify(model, 6, groups, &flags);
    projfile_derived_arrays_free(model);
}

void change_ngo_notify(ProjectModel* model, int ngo, int32_t flags)
{
    if (ngo < 1) return;
    plist_object_changed(model, 17, ngo, flags);
    notify_one(model, 17, ngo, flags);
}

void change_ngos_notify(ProjectModel* model, const IntList* ngos, int32_t flags)
{
    // A null list skips the loop, and the notification below returns for it as well.
    for (int i = 1; ngos && i <= ngos->count; ++i) plist_object_changed(model, 17, ngos->items[i], flags);
    change_observers_notify(model, 17, ngos, &flags);
}

void change_material_notify(ProjectModel* model, int material, int32_t flags)
{
    // The flags name which of the table's and the material's update bits are stale.
    if (flags & 1) mat_table_dirty_clear(model, 1 | 4);
    if (flags & 2) mat_table_dirty_clear(model, 2);
    if (flags & 0x20000) mat_dirty_clear(model, material, 1 | 2 | 4);
    if (flags & 0x40000) mat_dirty_clear(model, material, 1 | 2);
    if (flags & 0x80) mat_dirty_clear(model, material, 1);
    notify_one(model, 28, material, flags);
    projfile_derived_arrays_free(model);
}

// Routes an attribute change to the notification of its kind, so it gets the same resets and
// observers as other changes. Kinds not listed are ignored.
void change_attr_notify(ProjectModel* model, int kind, int index)
{
    switch (kind) {
    case 4: change_part_notify(model, index, CHANGE_ATTRIBUTE, 0, 0); break;
    case 6: change_group_notify(model, index, CHANGE_ATTRIBUTE); break;
    case 17: change_ngo_notify(model, index, CHANGE_ATTRIBUTE); break;
    case 18: change_project_notify(model, CHANGE_PROJECT_ATTRIBUTE); break;
    case 28: change_material_notify(model, index, CHANGE_ATTRIBUTE); break;
    default: break;
    }
}

void change_parent_notify(ProjectModel* model, int kind, int index)
{
    switch (kind) {
    case 4: change_part_notify(model, index, CHANGE_MEMBERSHIP, 0, 0); break;
    case 6: change_group_notify(model, index, CHANGE_MEMBERSHIP); break;
    case 17: change_ngo_notify(model, index, CHANGE_MEMBERSHIP); break;
    default: break;
    }
}

void change_project_notify(ProjectModel* model, int32_t flags)
{
    const IntList empty{};
    change_observers_notify(model, 18, &empty, &flags);
    // Other project changes leave the derived arrays in place; only a replaced project makes them
    // stale.
    if (flags & CHANGE_PROJECT_REPLACED) projfile_derived_arrays_free(model);
}

ChangeSet* change_set_of_kind(ProjectModel* model, int kind) { return kind == 4 ? &model->part_changes : nullptr; }

// Merges flags into the entity's entry, adding one if needed. The caller's flags lose
// CHANGE_UNRECORDED, and if nothing else was set no entry is touched. Kinds without a change set
// and indexes outside the map are ignored.
void change_set_mark(ProjectModel* model, int index, int32_t* flags, int kind, int owner)
{
    ChangeSet* set = change_set_of_kind(model, kind);
    if (!set) return;
    *flags &= ~CHANGE_UNRECORDED;
    if (*flags == 0) return;
    int32_t* slot = map_slot(set, index);
    if (!slot) return;
    int e = *slot;
    if (e == 0) {
        const int id = model_entity_id_from_owner_index(model, kind, owner, index);
        // Without room in both arrays, or without an id, the change stays unrecorded and the slot
        // remains 0.
        if (set->count >= set->ids_cap || set->count >= set->flags_cap || id == 0) {
            *slot = 0;
            return;
        }
        e = ++set->count;
        set->ids[e] = id;
        set->flags[e] = 0;
        *slot = e;
    }
    if (!(*flags & CHANGE_DELETED)) {
        set->flags[e] |= *flags;
        return;
    }
    // The entity existed before the set began, so its deletion replaces all earlier bits: changes
    // to something that is gone no longer matter.
    if (!(set->flags[e] & CHANGE_CREATED)) {
        set->flags[e] = CHANGE_DELETED;
        return;
    }
    // Created and deleted within the set: the entry goes, the last one takes its place.
    const int last = set->count--;
    *slot = 0;
    if (e == last) return;
    set->ids[e] = set->ids[last];
    set->flags[e] = set->flags[last];
    // The moved entry is found again through its id, and its map slot must follow. With five
    // entries and entry 2 removed, entry 5 is copied to 2 and its entity's slot changes from 5 to
    // 2.
    const int moved = model_entity_index_of_id_in(model, kind, owner, set->ids[e]);
    if (int32_t* m = map_slot(set, moved)) *m = e;
}

int change_set_resize(ChangeSet* set, int n)
{
    if (n < 0) return -8002;
    int rc = model_column_resize(&set->index_map, index_map_column, n);
    if (rc < 0) return rc;
    // New slots must read 0, since any other value would be taken for an existing entry number.
    if (n > set->map_size)
        seqtree_visit_range(&set->index_map, set->map_size, n - set->map_size, 4, seqtree_visit_zero, nullptr);
    // Leaves room beyond the n indexes for at least as many further entries: n 10 with tracked 4
    // reserves 20, with tracked 15 it reserves 25. The map size is set only after this succeeds.
    rc = grow_arrays(set, n + (n > set->tracked ? n : set->tracked));
    if (rc < 0) return rc;
    set->map_size = n;
    return 0;
}

int change_set_reserve(ProjectModel* model, ChangeSet* set, int kind, int owner, int extra)
{
    int first = 1, last = 0;
    model_entity_child_range(model, kind, owner, &first, &last);
    // An empty range has last below first and counts as 0. Children 5 to 14 with extra 3 give 13;
    // with a map size of 10 the arrays then get room for 23 entries.
    set->tracked = extra + (last >= first ? last - first + 1 : 0);
    const int more = set->map_size > set->tracked ? set->map_size : set->tracked;
    return grow_arrays(set, set->map_size + more);
}

// Later slots move down by one, as the entity indexes do on removal. The entry in ids and flags
// stays, so a recorded deletion survives the loss of its slot.
void change_set_slot_remove(ChangeSet* set, int index)
{
    if (index < 1 || index > set->map_size) return;
    seqtree_erase(&set->index_map, index - 1, 1, 4, index_map_column.per_leaf, &mem_alloc_ops_default,
                  index_map_column.tag);
    --set->map_size;
}

void change_set_free(ChangeSet* set)
{
    mem_heap_free(set->ids);
    mem_heap_free(set->flags);
    // The tree must be freed with the allocator and tag that its other operations use; clearing
    // the set afterwards leaves it empty and ready for reuse.
    seqtree_free(&set->index_map, &mem_alloc_ops_default, index_map_column.tag);
    *set = ChangeSet{};
}

int change_set_read(FILE* stream, ProjectModel* model, int kind, int ids_id, int flags_id, ProjFileReader* reader)
{
    ChangeSet* set = change_set_of_kind(model, kind);
    if (!set) return -8010;
    const int count = projfile_block_count(flags_id, reader);
    if (count <= 0) return 0;
    // Entries beyond the ids block cannot be real: the smaller block decides.
    if (projfile_block_count(ids_id, reader) < count) return -1;
    if (int rc = change_set_reserve(model, set, kind, 0, count); rc < 0) return rc;
    if (grow_arrays(set, count) < 0) return -8001;
    if (projfile_read_ints(stream, count, set->ids, ids_id, reader) != 0) return -1;
    if (projfile_read_ints(stream, count, set->flags, flags_id, reader) != 0) return -1;
    // Set only after both blocks were read, so a failed read does not announce half-filled
    // entries.
    set->count = count;
    return 0;
}
