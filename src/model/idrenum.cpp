#include "model/idrenum.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "attributes/attrcol.h"
#include "attributes/attrpids.h"
#include "core/memheap.h"
#include "core/seqtree.h"
#include "model/change.h"
#include "model/entityids.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/pointtab.h"
#include "model/worldtab.h"

namespace {

bool entry_less(const IdMapEntry& a, const IdMapEntry& b) { return model_id_map_compare(&a, &b) < 0; }

// The id column of the kinds that keep theirs as a tree (points, edges, faces), read
// once so that a whole-model pass does not descend the tree for every element.
struct IdColumn {
    SeqTree* tree = nullptr;
    std::vector<int32_t> ids;
};

SeqTree* id_tree(ProjectModel* model, int kind)
{
    return kind == 1 ? &model->points.ids : kind == 2 ? &model->edges.ids : kind == 3 ? &model->faces.ids : nullptr;
}

bool id_column_read(ProjectModel* model, int kind, IdColumn* c)
{
    SeqTree* t = id_tree(model, kind);
    if (!t || t->count <= 0) return false;
    try {
        c->ids.resize(size_t(t->count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (seqtree_read_range(t, 0, t->count, sizeof(int32_t), c->ids.data()) < 0) return false;
    c->tree = t;
    return true;
}

// Calls fn(owner index, owner id, index, id) for every entity of the kind, owner by
// owner and index by index; ids come from the column when it was read.
template <class Fn>
void entities_walk(ProjectModel* model, int kind, const IdColumn* col, Fn fn)
{
    const int parent = model_kind_parent(kind);
    const int owners = parent ? model_entity_count(model, parent) : 0;
    const bool bulk = col && col->tree;
    const int64_t size = bulk ? int64_t(col->ids.size()) : 0;
    for (int o = parent ? 1 : 0; o <= owners; ++o) {
        int first = 1, last = 0;
        model_entity_child_range(model, kind, o, &first, &last);
        const int owner_id = parent ? model_entity_id_from_index(model, parent, o) : 0;
        for (int i = first; i <= last; ++i) {
            const int id = !bulk ? model_entity_id_from_owner_index(model, kind, o, i) : i >= 1 && i <= size ? col->ids[size_t(i - 1)] : 0;
            fn(o, owner_id, i, id);
        }
    }
}

int64_t entities_count(ProjectModel* model, int kind)
{
    const int parent = model_kind_parent(kind);
    const int owners = parent ? model_entity_count(model, parent) : 0;
    int64_t c = 0;
    for (int o = parent ? 1 : 0; o <= owners; ++o) {
        int first = 1, last = 0;
        model_entity_child_range(model, kind, o, &first, &last);
        if (last >= first) c += int64_t(last) - first + 1;
    }
    return c;
}

bool keeps_zero(int kind, int id) { return id == 0 && model_kind_ids_optional(kind); }

// Turns the entries into a direct table when every old id belongs to one entity (its
// pair with owner 0 aside) and the largest is within a few times the count; the entries
// are freed then. False keeps the entries.
bool id_map_make_direct(IdMap* m)
{
    uint32_t top = 0;
    for (int64_t k = 0; k < m->count; ++k) top = std::max(top, uint32_t(m->entries[k].old_id));
    if (int64_t(top) > 4 * m->count + 1024) return false;
    auto* direct = static_cast<IdMapSlot*>(mem_heap_calloc(size_t(top) + 1, sizeof(IdMapSlot)));
    if (!direct) return false;
    for (int64_t k = 0; k < m->count; ++k) {
        const IdMapEntry& e = m->entries[k];
        IdMapSlot& slot = direct[uint32_t(e.old_id)];
        if (slot.new_id != 0 && slot.new_id != e.new_id) {
            mem_heap_free(direct);  // an id held twice (by two owners): keep the pairs
            return false;
        }
        slot.new_id = e.new_id;
        slot.owner_id = int32_t(std::max(uint32_t(slot.owner_id), uint32_t(e.owner_id)));
    }
    mem_heap_free(m->entries);
    m->entries = nullptr;
    m->count = 0;
    m->direct = direct;
    m->direct_size = int64_t(top) + 1;
    return true;
}

// The pairs' answer for an id of one entity: the first pair not below (id, owner) is
// the entity's own while the owner, as unsigned, is not above the entity's owner.
int id_map_direct_lookup(const IdMap& m, int id, int owner_id)
{
    if (uint32_t(id) >= uint64_t(m.direct_size)) return 0;
    const IdMapSlot& slot = m.direct[uint32_t(id)];
    return uint32_t(owner_id) <= uint32_t(slot.owner_id) ? slot.new_id : 0;
}

bool id_map_present(const IdMap& m) { return m.entries || m.direct; }

// The kinds whose ids sit in a column set with a sorted id map: their new ids are stored
// all at once.
AttrColumns* pid_columns(ProjectModel* model, int kind, int* capacity)
{
    if (kind == 4) return *capacity = model->parts.slots, &model->part_attrs;
    if (kind == 17) return *capacity = model_ngo_capacity(model), attr_columns_of_kind(model, 17);
    return nullptr;
}

// The rule a kind's ids keep after a read: within 1..last (0 where ids are optional),
// ascending where the kind sorts them.
struct IdRule {
    int last;
    bool zero_ok, sorted;
    int previous;
};

bool id_sound(IdRule* r, int id)
{
    const bool valid = (id >= 1 && id <= r->last) || (id == 0 && r->zero_ok);
    if (!valid || (r->sorted && id < r->previous)) return false;
    r->previous = id;
    return true;
}

// id_sound over a run, written without a branch per id so that the compiler vectorises
// it: a run of sound ids (the usual case) is read whole either way.
int id_run_sound(void* run, int32_t run_count, uint64_t, void* user)
{
    auto* r = static_cast<IdRule*>(user);
    const auto* ids = static_cast<const int32_t*>(run);
    if (run_count <= 0) return 0;
    const uint32_t last = uint32_t(r->last);  // not negative: the caller checks
    const uint32_t zero_bad = r->zero_ok ? 0 : 1;
    uint32_t bad = 0;
    for (int32_t k = 0; k < run_count; ++k) {
        const uint32_t id = uint32_t(ids[k]);
        bad |= uint32_t(id - 1 >= last) & (uint32_t(id != 0) | zero_bad);
    }
    if (r->sorted) {
        bad |= uint32_t(ids[0] < r->previous);
        for (int32_t k = 1; k < run_count; ++k) bad |= uint32_t(ids[k] < ids[k - 1]);
    }
    if (bad) return -1;
    r->previous = ids[run_count - 1];
    return 0;
}

// Whether every id of the kind keeps its rule. The kinds that keep their ids as a tree
// are checked a leaf run at a time, not with one descent per element; entities past
// the column have id 0.
bool kind_ids_sound(ProjectModel* model, int kind, int last)
{
    IdRule rule{last, model_kind_ids_optional(kind) == 1, model_kind_ids_sorted(kind) == 1, 0};
    const int count = model_entity_count(model, kind);
    // The parts' ids are read from their attribute column here only: it is written with
    // the attribute setters, which keep its map.
    if (SeqTree* t = kind == 4 ? &model->part_attrs.pid : id_tree(model, kind)) {
        const int stored = std::min(count, t->count);
        if (stored > 0 && seqtree_visit_range(t, 0, stored, sizeof(int32_t), id_run_sound, &rule) < 0) return false;
        return stored == count || id_sound(&rule, 0);
    }
    if (model_kind_parent(kind) != 0) {
        // Owner by owner, as the renumbering walks them; ascending ids restart per owner.
        bool sound = true;
        int current_owner = -1;
        entities_walk(model, kind, nullptr, [&](int owner, int, int, int id) {
            if (owner != current_owner) current_owner = owner, rule.previous = 0;
            sound = sound && id_sound(&rule, id);
        });
        return sound;
    }
    for (int i = 1; i <= count; ++i)
        if (!id_sound(&rule, model_entity_id(model, kind, i))) return false;
    return true;
}

}  // namespace

int model_id_map_compare(const IdMapEntry* a, const IdMapEntry* b)
{
    const uint32_t ao = uint32_t(a->old_id), bo = uint32_t(b->old_id);
    if (ao != bo) return ao < bo ? -1 : 1;
    const uint32_t aw = uint32_t(a->owner_id), bw = uint32_t(b->owner_id);
    return aw == bw ? 0 : (aw < bw ? -1 : 1);
}

const IdMapEntry* model_id_map_lower_bound(const IdMap* map, int old_id, int owner_id)
{
    if (!map->entries) return nullptr;
    const IdMapEntry key{old_id, owner_id, 0};
    const IdMapEntry* first = map->entries;
    const IdMapEntry* end = first + map->count;
    const IdMapEntry* at = std::lower_bound(first, end, key, entry_less);
    return at != end ? at : nullptr;
}

void model_id_maps_free(IdMaps* maps)
{
    for (IdMap& m : maps->maps) {
        mem_heap_free(m.entries);
        mem_heap_free(m.direct);
    }
    std::memset(maps, 0, sizeof *maps);
}

void model_ids_renumber_table(ProjectModel* model, const int32_t* bases, IdMaps* maps)
{
    for (int kind = 1; kind < REF_KINDS; ++kind) {
        IdMap& m = maps->maps[kind];
        m.base = bases[kind];
        const int64_t c = entities_count(model, kind);
        if (c == 0) continue;
        // An entity under an owner takes a second entry, with owner 0.
        const int64_t slots = model_kind_parent(kind) ? 2 * c : c;
        m.entries = static_cast<IdMapEntry*>(mem_heap_calloc(size_t(slots), sizeof(IdMapEntry)));
        if (!m.entries) continue;
        IdColumn col;
        id_column_read(model, kind, &col);
        int32_t n = 0;
        entities_walk(model, kind, &col, [&](int, int owner_id, int, int id) {
            if (keeps_zero(kind, id)) return;
            ++n;
            if (id == 0) return;
            m.entries[m.count++] = IdMapEntry{id, owner_id, m.base + n};
            if (owner_id != 0) m.entries[m.count++] = IdMapEntry{id, 0, m.base + n};
        });
        // Ids read in ascending order (the usual case) need no sort. Among equal pairs
        // the first entity in table order keeps the lead.
        if (!id_map_make_direct(&m) && !std::is_sorted(m.entries, m.entries + m.count, entry_less))
            std::stable_sort(m.entries, m.entries + m.count, entry_less);
    }
}

void model_ids_renumber_apply(ProjectModel* model, IdMaps* maps)
{
    for (int kind = 1; kind < REF_KINDS; ++kind) {
        IdMap& m = maps->maps[kind];
        const bool mapped = id_map_present(m);
        IdColumn col;
        const bool bulk = id_column_read(model, kind, &col);
        int capacity = 0;
        AttrColumns* pid_cols = pid_columns(model, kind, &capacity);
        const int count = pid_cols ? model_entity_count(model, kind) : 0;
        std::vector<int32_t> pids;
        try {
            if (count > 0) pids.assign(size_t(count) + 1, 0);
        } catch (const std::bad_alloc&) {
            pids.clear();
        }
        int32_t n = 0, all = 0;
        entities_walk(model, kind, &col, [&](int owner, int, int index, int id) {
            ++all;
            if (keeps_zero(kind, id)) return;
            ++n;
            const int v = m.base + (mapped ? n : index);
            if (bulk) {
                if (index >= 1 && size_t(index) <= col.ids.size()) col.ids[size_t(index - 1)] = v;
            } else if (!pids.empty() && index >= 1 && index <= count) {
                pids[size_t(index)] = v;
            } else {
                model_entity_id_set_in(model, kind, owner, index, v);
            }
        });
        if (bulk) seqtree_write_range(col.tree, 0, int32_t(col.ids.size()), sizeof(int32_t), col.ids.data());
        if (!pids.empty() && attr_columns_pids_set_all(pid_cols, capacity, count, pids.data()) < 0)
            for (int i = 1; i <= count; ++i) model_entity_id_set_in(model, kind, 0, i, pids[size_t(i)]);
        model_entity_last_id_set(model, kind, m.base + (mapped ? n : all));
    }
}

int model_ids_renumber_cb(ProjectModel* model, int kind, int id, int owner_id, void* user)
{
    if (kind < 1 || kind >= REF_KINDS || id == 0) return id;
    if (kind == 37) kind = 2;  // the second code of an edge: its edge keeps the reference
    const IdMap& m = static_cast<IdMaps*>(user)->maps[kind];
    if (m.direct) return id_map_direct_lookup(m, id, owner_id);
    if (m.entries) {
        const IdMapEntry* at = model_id_map_lower_bound(&m, id, owner_id);
        return at && at->old_id == id ? at->new_id : 0;
    }
    const int index = model_entity_index_of_owner_id(model, kind, owner_id, id);
    return index >= 1 ? m.base + index : 0;
}

int model_refs_drop_dangling_cb(ProjectModel* model, int kind, int id, int, void*)
{
    // A table's column entries are matched against their list when the table is read;
    // files without a column counter must not lose them here. A kind without ids (the
    // project, the reserved ones) counts 0: nothing can name one of its entities, and
    // the renumbering clears such references too, so a load ends the same either way.
    if (kind < 1 || kind >= REF_KINDS || kind == 20) return id;
    return uint32_t(id) > uint32_t(model_entity_last_id(model, kind)) ? 0 : id;
}

void model_refs_drop_dangling(ProjectModel* model)
{
    model_refs_visit_all(model, model_refs_drop_dangling_cb, nullptr);
}

void model_ids_renumber(ProjectModel* model)
{
    change_project_notify(model, 0x20000000);
    static const int32_t zero_bases[REF_KINDS] = {};
    IdMaps maps{};
    model_ids_renumber_table(model, zero_bases, &maps);
    model_refs_visit_all(model, model_ids_renumber_cb, &maps);
    model_ids_renumber_apply(model, &maps);
    model_id_maps_free(&maps);
    model_world_keys_renumber_dense(model);
    change_project_notify(model, 0x40000000);
}

void projfile_check_persistent_ids(ProjectModel* model)
{
    // Kinds 1..MAX_PIDS: there are as many kinds as id counters.
    for (int kind = 1; kind <= MAX_PIDS; ++kind) {
        if (kind == 34) continue;  // leaders carry references but no ids
        const int last = model_entity_last_id(model, kind);
        if (last < 0 || !kind_ids_sound(model, kind, last)) {
            model_ids_renumber(model);
            return;
        }
    }
    model_refs_drop_dangling(model);
}

int model_ids_shift_for_merge(ProjectModel* incoming, ProjectModel* receiving, int mode)
{
    int32_t bases[REF_KINDS] = {};
    bool any = false;
    for (int kind = 1; kind < REF_KINDS; ++kind) {
        bases[kind] = model_entity_last_id(receiving, kind);
        // The layer counter is fixed at 256: it does not make a model non-empty.
        any = any || (kind != 32 && bases[kind] != 0);
    }
    if (mode == 1 && !any) return 0;
    change_project_notify(incoming, 0x20000000);
    IdMaps maps{};
    model_ids_renumber_table(incoming, bases, &maps);
    model_refs_visit_all(incoming, model_ids_renumber_cb, &maps);
    model_ids_renumber_apply(incoming, &maps);
    for (int kind = 1; kind < REF_KINDS; ++kind)
        model_entity_last_id_set(receiving, kind, model_entity_last_id(incoming, kind));
    model_id_maps_free(&maps);
    const int rc = model_world_keys_shift_for_merge(incoming, receiving);
    change_project_notify(incoming, 0x40000000);
    return rc;
}

int model_world_keys_renumber(ProjectModel* model, int base)
{
    const int n = model_world_count(model);
    std::vector<std::pair<int, int>> keys;
    try {
        keys.reserve(size_t(n > 0 ? n : 0));
    } catch (const std::bad_alloc&) {
        return -8001;
    }
    for (int i = 1; i <= n; ++i) keys.emplace_back(model_world_key(model, i), i);
    std::sort(keys.begin(), keys.end());
    for (int k = 0; k < n; ++k)
        if (int rc = model_world_set_key(model, keys[size_t(k)].second, base + k + 1); rc < 0) return rc;
    model_world_set_key_counter(model, base + n);
    return 0;
}

int model_world_keys_renumber_dense(ProjectModel* model) { return model_world_keys_renumber(model, 0); }

int model_world_keys_shift_for_merge(ProjectModel* incoming, ProjectModel* receiving)
{
    const int rc = model_world_keys_renumber(incoming, model_world_key_counter(receiving));
    model_world_set_key_counter(receiving, model_world_key_counter(incoming));
    return rc;
}
