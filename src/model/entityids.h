// Persistent ids by entity kind: each kind's id counter and rules, and renumbering.
// Kinds that name nothing, or whose entities carry no ids, answer 0 and keep nothing.
#pragma once

struct ProjectModel;

enum : int { MAX_PIDS = 43 };

// What an id names: 1 point, 2 edge, 3 face, 4 part, 5 text, 6 group, 7 dimension, ...
// up to 43; a value outside 0..43 names nothing, as do 8-15, 23, 39 and 40.
using EntityKind = int;

// Kind tables: the parent kind (0 none), the zero-terminated child kinds, the purge bit
// of the kind when it is in mask.
const int* model_kind_children(EntityKind kind);
int model_kind_purge_flag(EntityKind kind, int mask);

int model_entity_count(ProjectModel* model, EntityKind kind);
// The index range of a kind under an owner (1, 0 when empty or unknown).
void model_entity_child_range(ProjectModel* model, EntityKind kind, int owner, int* first, int* last);
int model_entity_id_from_index(ProjectModel* model, EntityKind kind, int index);
int model_entity_id_from_owner_index(ProjectModel* model, EntityKind kind, int owner, int index);
// Below 1 when no entity has the id.
int model_entity_index_from_id(ProjectModel* model, EntityKind kind, int id);
int model_entity_index_of_id_in(ProjectModel* model, EntityKind kind, int owner, int id);
int model_entity_index_of_owner_id(ProjectModel* model, EntityKind kind, int owner_id, int id);
int model_entity_find_by_id(ProjectModel* model, EntityKind kind, int id, int* owner);
int model_entity_id_set(ProjectModel* model, EntityKind kind, int index, int id);
int model_entity_id_set_in(ProjectModel* model, EntityKind kind, int owner, int index, int id);
int model_entity_id(ProjectModel* model, EntityKind kind, int index);
// The kind's last assigned id (0 for a number that names no kind).
int model_entity_last_id(ProjectModel* model, EntityKind kind);
void model_entity_last_id_set(ProjectModel* model, EntityKind kind, int id);
// 1 for the kinds whose entities may have id 0 (points, edges, faces).
int model_kind_ids_optional(EntityKind kind);
// 1 for the kinds whose ids ascend with the index.
int model_kind_ids_sorted(EntityKind kind);
// The kind that owns entities of this kind (0 when none).
int model_kind_parent(EntityKind kind);
// Gives every entity of every kind the ids 1..n in index order, sets the counters and
// remaps every stored reference (idrenum.cpp).
void model_ids_renumber(ProjectModel* model);
// Clears every stored reference above its kind's counter.
void model_refs_drop_dangling(ProjectModel* model);
// After a read: renumbers every kind when a kind's ids are out of range or out of order,
// else drops the references that point past a counter (idrenum.cpp).
void projfile_check_persistent_ids(ProjectModel* model);
// Id of the group that contains an entity: 4 the part's group, 6 the parent group,
// 17 the object's group; 0 for other kinds or a bad index.
int model_owner_group_get(ProjectModel* model, EntityKind kind, int index);
// Writes that id without announcing the change (the callers that move an object
// notify): parts and attribute-only objects store it, a group takes it as its parent.
// 0, nothing for other kinds; -8002 for a bad index.
int model_owner_group_set(ProjectModel* model, EntityKind kind, int index, int group_id);
