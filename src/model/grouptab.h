// The group table: per group its persistent id, parent (the owner-group column of the
// group attributes), world, angle, flag words, file texts, reference points and own
// coordinate system. Group indexes are 1-based; a bad index reads as 0 and writing
// to it does nothing. Parents are stored as persistent ids (0 = top level).
#pragma once
#include <cstdint>

struct ProjectModel;
struct GroupRecord;
struct IntList;
struct TwoPointTable;

// Flag bits of a group.
enum : int32_t {
    GROUP_FLAG_NO_PARTS_LIST = 1,  // parts lists mark rows of groups without it
    GROUP_FLAG_CLOSED = 4,         // closed for picking and dragging
    GROUP_FLAG_FIXED = 8,          // fixed geometry: moving commands refuse its parts
};

int group_count(ProjectModel* model);
void group_count_set(ProjectModel* model, int n);
int group_capacity(ProjectModel* model);
void group_capacity_set(ProjectModel* model, int n);
void group_last_id_set(ProjectModel* model, int id);
// The last id raised to the largest group id; stored and returned.
int group_last_id_sync(ProjectModel* model);

int group_id_from_index(ProjectModel* model, int index);
// 0 for id 0, an unknown id or an index above the group count.
int group_index_from_id(ProjectModel* model, int id);
int group_id_set_raw(ProjectModel* model, int g, int id);
// As the raw form; a changed id is announced (2 before, 1 after the write).
int group_id_set(ProjectModel* model, int g, int id);

// Persistent id of the parent group, 0 at top level.
int group_parent_get(ProjectModel* model, int index);
// Index of the parent group: group_index_from_id of group_parent_get.
int group_parent_index(ProjectModel* model, int index);
// A parent whose cabinet state is set makes the group's state 1. 0 or -8002.
int group_parent_set(ProjectModel* model, int index, int parent_id);
// 0 when unchanged; otherwise as group_parent_set, then a change with flag 8.
int group_parent_set_notify(ProjectModel* model, int index, int parent_id);

int group_world_get(ProjectModel* model, int g);
void group_world_set(ProjectModel* model, int g, int world);
double group_angle_get(ProjectModel* model, int g);
// Stored reduced to [0, 360).
void group_angle_set(ProjectModel* model, int g, double degrees);
int group_bb_ori_get(ProjectModel* model, int g);
void group_bb_ori_set(ProjectModel* model, int g, int value);
int group_bb_zoom_get(ProjectModel* model, int g);
void group_bb_zoom_set(ProjectModel* model, int g, int value);
int group_flag_bits_get(ProjectModel* model, int g);
void group_flag_bits_set(ProjectModel* model, int g, int value);
// 1 when a bit of mask is set.
int group_flag_test(ProjectModel* model, int g, int mask);
int group_flag1(ProjectModel* model, int g);
// Cabinet state: 0 free, 2 closed (cabinet) group, 1 inside a closed group.
int group_flags_get(ProjectModel* model, int g);
void group_flags_set(ProjectModel* model, int g, int value);
GroupRecord* group_record_get(ProjectModel* model, int g);
// 0 for a valid index, -1 otherwise.
int group_record_check(ProjectModel* model, int g);
// Copied and cut to 260, 32 and 32 characters.
void group_origin_file_set(ProjectModel* model, int g, const char16_t* text);
void group_oft_set(ProjectModel* model, int g, const char16_t* text);
void group_lft_set(ProjectModel* model, int g, const char16_t* text);
// The stored texts; empty while none was written.
const char16_t* group_origin_file_get(ProjectModel* model, int g);
const char16_t* group_oft_get(ProjectModel* model, int g);
const char16_t* group_lft_get(ProjectModel* model, int g);

// Reference points (kind 22) and own coordinate systems.
int group_refpoint_count(ProjectModel* model, int g);
// Stores max(n, 0) and returns it (growing the group's arrays).
int group_refpoint_count_set(ProjectModel* model, int g, int n);
int group_refpoint_total(ProjectModel* model);
// 0 for a bad group; else the table's result (-1 when it keeps no points).
int group_refpoint_coords(ProjectModel* model, int g, int k, double* x, double* y, double* z);
int group_refpoint_coords_local(ProjectModel* model, int g, int k, double* x, double* y, double* z);
void group_refpoint_set(ProjectModel* model, int g, int k, double x, double y, double z, int flags);
void group_refpoint_last_id_set(ProjectModel* model, int id);
int group_refpoint_max_id(ProjectModel* model);
TwoPointTable* group_two_point_table_get(ProjectModel* model);
// u, v, w of the group's angle turned by 180 degrees (angle 0 for a bad g).
void group_direction_vectors(ProjectModel* model, int g, double* u, double* v, double* w);

// Grows every per-group array to n slots and resets the slots above the count;
// 0 or the first failing array's code (capacity unchanged).
int group_table_reserve(ProjectModel* model, int n);
// The groups' size records (the counterpart of the parts' size analysis): nothing makes
// them unless asked; once made they grow with the group table. 0 or -8001.
int group_rec136_table_reserve(ProjectModel* model, int n);
void group_tables_free(ProjectModel* model);
