// Persistent ids by entity kind: each kind's id counter and rules, and renumbering.
// Kinds without storage in the model yet have no entities.
#pragma once

struct ProjectModel;

enum : int { MAX_PIDS = 43 };

int model_entity_count(ProjectModel* model, int kind);
int model_entity_id(ProjectModel* model, int kind, int index);
// The kind's last assigned id; -1 for a number that names no kind.
int model_entity_last_id(ProjectModel* model, int kind);
void model_entity_last_id_set(ProjectModel* model, int kind, int id);
// 1 for the kinds whose entities may have id 0 (points, edges, faces).
int model_kind_ids_optional(int kind);
// 1 for the kinds whose ids ascend with the index.
int model_kind_ids_sorted(int kind);
// The kind that owns entities of this kind (0 when none).
int model_kind_parent(int kind);
// Gives every entity of every kind the ids 1..n in index order and sets the counters.
void model_ids_renumber(ProjectModel* model);
// Drops references to ids above their kind's counter.
void model_refs_drop_dangling(ProjectModel* model);
// Id of the group that contains an entity: 4 the part's group, 6 the parent group,
// 17 the object's group; 0 for other kinds or a bad index.
int model_owner_group_get(ProjectModel* model, int kind, int index);
