// Design worlds (kind 30): ids in ascending order with one attribute entity each, the
// key (attribute 113) numbered from a counter of its own; and the world rule of views.
#pragma once
#include <cstdint>

#include "attributes/attrstore.h"

struct ProjectModel;

struct WorldTable {
    int32_t count;
    int32_t last;       // allocated last index of ids
    int32_t* ids;       // 1-based, ascending
    AttrStore store;    // one entity per world
    int32_t last_id;
    int32_t key_counter;
};

enum : int32_t { WORLD_KEY_ATTRIBUTE = 113 };

int model_world_count(ProjectModel* model);
// 0 outside 1..count.
int model_world_id(ProjectModel* model, int index);
// Nothing outside 1..count.
void model_world_set_id(ProjectModel* model, int index, int id);
// Binary search; 0 when absent.
int model_world_index_by_id(ProjectModel* model, int id);
int model_world_new_id(ProjectModel* model);
void model_world_set_id_counter(ProjectModel* model, int n);
int model_world_key(ProjectModel* model, int index);
int model_world_set_key(ProjectModel* model, int index, int key);
int model_world_key_counter(ProjectModel* model);
void model_world_set_key_counter(ProjectModel* model, int n);
int model_world_new_key(ProjectModel* model);
// Appends a world with a new id and key; the new index or the growth code (nothing
// changed).
int model_world_add(ProjectModel* model);
// The attribute store of the worlds.
AttrStore* model_world_attrs(ProjectModel* model);
void model_world_attrs_free(ProjectModel* model);
// 1 when the id equals the world of the album view (sheet, entity), or for entity 0
// the current world.
int model_world_matches(ProjectModel* model, int world, int sheet, int entity);

// Attribute-only objects: world and group with their notifications.
int model_ngo_world_get(ProjectModel* model, int ngo);
// 0 when unchanged; else 2, the write, 1 to the observers of kind 17.
int model_ngo_world_set(ProjectModel* model, int ngo, int world);
int model_ngo_group_get(ProjectModel* model, int ngo);
// 0 when unchanged; else the write and 8.
int model_ngo_group_set(ProjectModel* model, int ngo, int group_id);
