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

// Attribute-only objects (kind 17): count, slots, ids, layer, world and group, the
// setters that announce with their notifications to the observers of kind 17.
int model_ngo_count(ProjectModel* model);
void model_ngo_count_set(ProjectModel* model, int n);
int model_ngo_capacity(ProjectModel* model);
// Returns the previous slot count.
int model_ngo_capacity_set(ProjectModel* model, int n);
// The id counter; raising it by 1 returns the new value.
int model_ngo_last_id(ProjectModel* model);
int model_ngo_new_id(ProjectModel* model);
void model_ngo_last_id_set(ProjectModel* model, int id);
// 0 when no object has the id.
int model_ngo_index_from_id(ProjectModel* model, int id);
// 0 outside 1..count.
int model_ngo_id_from_index(ProjectModel* model, int index);
// Writes without notifying; the column store's status (-8002 outside 1..count).
int model_ngo_id_set_raw(ProjectModel* model, int index, int id);
// 0 when unchanged; else 2 (when an id was set), the write, 1; the write's status.
int model_ngo_id_set(ProjectModel* model, int index, int id);
int model_ngo_group_set_raw(ProjectModel* model, int index, int group_id);
// The object's layer; 1 outside 1..count.
int model_ngo_value(ProjectModel* model, int index);
// -3 outside 1..count or without a layer array; else the write, 16 and 0.
int model_ngo_value_set(ProjectModel* model, int index, int layer);
int model_ngo_world_get(ProjectModel* model, int ngo);
// 0 when unchanged; else 2, the write, 1 to the observers of kind 17.
int model_ngo_world_set(ProjectModel* model, int ngo, int world);
int model_ngo_group_get(ProjectModel* model, int ngo);
// 0 when unchanged; else the write and 8.
int model_ngo_group_set(ProjectModel* model, int ngo, int group_id);
// Frees the layers, the columns and the store of the objects and zeroes the table.
void model_ngo_table_free(ProjectModel* model);
