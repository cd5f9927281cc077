// Design worlds: ids and their attribute store.
#pragma once

struct ProjectModel;
struct AttrStore;

// Appends a world with a new id and key; the new index or a negative code.
int model_world_add(ProjectModel* model);
// Sets the id of world index (nothing outside 1..count).
void model_world_set_id(ProjectModel* model, int index, int id);
// The attribute store of the worlds (one entity per world), or null when the
// model keeps none.
AttrStore* model_world_attrs(ProjectModel* model);
// 1 when the id equals the world of the album view (sheet, entity), or for entity 0
// the current world.
int model_world_matches(ProjectModel* model, int world, int sheet, int entity);
