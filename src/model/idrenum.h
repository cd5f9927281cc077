// Rewriting persistent ids as a whole: dense renumbering after a load whose ids break
// the rules, and moving an incoming model's ids above a receiving model's counters.
// Every stored reference follows through the reference visitor.
#pragma once
#include <cstdint>

#include "model/refvisit.h"

struct ProjectModel;

struct IdMapEntry {
    int32_t old_id;
    int32_t owner_id;
    int32_t new_id;
};

// The new id and the owner of one old id, in a map's direct table.
struct IdMapSlot {
    int32_t new_id;  // 0 for an old id that no entity holds
    int32_t owner_id;
};

// One kind's old id -> new id table, sorted by (old id, owner id) as unsigned; an entity
// under an owner is listed twice, with its owner and with owner 0, so that a reference
// that names no owner finds it too. A renumbering whose old ids each belong to one
// entity and lie not far above their count keeps a direct table indexed by old id
// instead, which answers as the pairs would. Without either the kind is numbered by
// index arithmetic.
struct IdMap {
    int32_t receiving_count;  // the merge's count of the receiving model's entities
    int32_t base;             // new ids start at base + 1
    int64_t count;
    IdMapEntry* entries;
    IdMapSlot* direct;    // by old id
    int64_t direct_size;  // old ids 0 .. direct_size - 1
};

// The visitor's user data of a renumbering or merge pass.
struct IdMaps {
    int32_t start[REF_KINDS];
    IdMap maps[REF_KINDS];
};

// Declared with the kind tables: model_ids_renumber, model_refs_drop_dangling.
int model_ids_shift_for_merge(ProjectModel* incoming, ProjectModel* receiving, int mode);
void model_ids_renumber_table(ProjectModel* model, const int32_t* bases, IdMaps* maps);
void model_ids_renumber_apply(ProjectModel* model, IdMaps* maps);
int model_ids_renumber_cb(ProjectModel* model, int kind, int id, int owner_id, void* user);
int model_refs_drop_dangling_cb(ProjectModel* model, int kind, int id, int owner_id, void* user);
int model_id_map_compare(const IdMapEntry* a, const IdMapEntry* b);
// The first entry not below (old id, owner id), or null past the end or without entries.
const IdMapEntry* model_id_map_lower_bound(const IdMap* map, int old_id, int owner_id);
void model_id_maps_free(IdMaps* maps);
int model_world_keys_renumber(ProjectModel* model, int base);
int model_world_keys_renumber_dense(ProjectModel* model);
int model_world_keys_shift_for_merge(ProjectModel* incoming, ProjectModel* receiving);
