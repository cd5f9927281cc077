// Reference points and own coordinate systems of parts: per owner (part index) a
// numbered list of points with their stored type codes and persistent ids, and one
// record of two 3-vectors as the file stores them.
#pragma once
#include <cstdint>
#include <cstdio>

#include "model/modelarr.h"

struct ProjectModel;
struct ProjFileReader;

// One reference point: coordinates, stored type code and persistent id.
struct RefPointEntry {
    double xyz[3];
    int32_t type;
    int32_t id;
};

// An owner's points are entries base .. base + capacity - 2 of its table's pool, point
// col at base + col - 1. All owners share the one pool: a load sizes it once instead of
// allocating small arrays per owner.
struct RefPointOwner {
    int32_t count;
    int32_t capacity;  // points addressable plus one (count + 1 with the spare one); 0: none
    int64_t base;
};

struct RefPointTable {
    GrowArr<RefPointOwner> owners;
    int32_t last_id;
    RefPointEntry* pool;
    int64_t used;       // entries handed out to owners, from the start
    int64_t room;       // entries allocated
    int64_t abandoned;  // entries of spans no owner holds any more
};

struct TwoPointRecord {
    double first[3];
    double second[3];
};

struct TwoPointTable {
    GrowArr<TwoPointRecord> records;
};

RefPointTable* model_part_refpoints(ProjectModel* model);
TwoPointTable* model_part_own_coords(ProjectModel* model);

// Sizes the per-owner columns for n owners; 0 or the resize code.
int model_refpoint_table_reserve(RefPointTable* table, int n);
// Grows the owner's arrays to hold n points (n + 1 entries); 0 or negative.
int model_refpoint_slot_grow(int owner, int n, RefPointTable* table);
// Gives owners 1 .. n counts[1..n] points (negative counts as 0) in one block whose
// entries are left for the caller to fill, every one of them; the owners' earlier points
// are dropped. The entries in owner order, or null (nothing changed) without memory or
// owner slots for n owners.
RefPointEntry* model_refpoint_table_layout(RefPointTable* table, int n, const int32_t* counts);
// Point col (1 .. capacity - 1) of an owner, or null.
RefPointEntry* model_refpoint_at(RefPointTable* table, int owner, int col);
// Total reference points of parts 1..part count.
int model_refpoint_total(ProjectModel* model);
int model_refpoint_count_of(ProjectModel* model, int kind, int owner);
void model_refpoint_count_set(int owner, int n, RefPointTable* table);
void model_refpoint_coords_set(int owner, int col, double x, double y, double z, RefPointTable* table);
void model_refpoint_id_set(int owner, int col, int id, RefPointTable* table);
void model_part_refpoint_type_set(ProjectModel* model, int part, int col, int type);
int model_refpoint_coords(int owner, int col, double* x, double* y, double* z, RefPointTable* table);
// Stored coordinates of point col of a part: 0, or -1 when the part has no such point.
int model_part_refpoint_coords(ProjectModel* model, int part, int col, double* x, double* y, double* z);
int model_part_refpoint_id(ProjectModel* model, int part, int col);
int model_part_refpoint_type(ProjectModel* model, int part, int col);
// Appends a point (given in local coordinates with in_local) with type and id 0: the
// new number, or -1 when the owner's arrays cannot grow (count unchanged).
int model_refpoint_append(ProjectModel* model, int owner, double x, double y, double z, RefPointTable* table,
                          int in_local);
// The same on a part, which then gets the next part reference-point id.
int model_part_refpoint_append(ProjectModel* model, int part, double x, double y, double z, int in_local);
// Stores the point at col, growing the arrays past the count without changing it (so
// count-based reads do not see it); nothing when the arrays cannot cover col.
void model_refpoint_set(ProjectModel* model, int owner, int col, double x, double y, double z, RefPointTable* table,
                        int in_local);
// Outputs zeroed first: -1 for a bad owner or no coordinates, -2 for col outside
// 1..count, else 0 with the point (in local coordinates with in_local).
int model_refpoint_coords_ex(ProjectModel* model, int owner, int col, double* x, double* y, double* z,
                             RefPointTable* table, int in_local);
// Hands the source owner's arrays to the destination (whose own must be freed) and
// zeroes the source; detach forgets an owner's arrays without freeing them.
void model_refpoint_owner_move(int to, int from, RefPointTable* table);
void model_refpoint_owner_detach(int owner, RefPointTable* table);
int group_refpoints_copy(ProjectModel* model, int group, ProjectModel* other, int other_group, int keep_ids);
// The parts' table: coordinates (local with in_local), raw and mapped writes, the
// count (0 outside the parts) and the id counter.
int model_part_refpoint_coords_local(ProjectModel* model, int part, int col, double* x, double* y, double* z,
                                     int in_local);
void model_part_refpoint_set_raw(ProjectModel* model, int part, int col, double x, double y, double z);
void model_part_refpoint_set(ProjectModel* model, int part, int col, double x, double y, double z, int in_local);
int model_part_refpoint_count(ProjectModel* model, int part);
// Raises the last reference-point id by 1 and returns it.
int model_part_refpoint_next_id(ProjectModel* model);
void model_part_refpoint_last_id_set(ProjectModel* model, int id);
// Ids of a point; 0 for col beyond the count.
int model_refpoint_id(int owner, int col, RefPointTable* table);
int group_refpoint_id(ProjectModel* model, int group, int col);
void group_refpoint_id_set(ProjectModel* model, int group, int col, int id);
void model_part_refpoint_id_set(ProjectModel* model, int part, int col, int id);
// The point with the id, searched from the last owner and point down; 0, 0 when none.
void model_part_refpoint_from_id(ProjectModel* model, int id, int* part, int* col);
void group_refpoint_from_id(ProjectModel* model, int id, int* group, int* col);
// Raw coordinates of a part's (kind 4) or group's (kind 6) point; -1 for other kinds.
int model_refpoint_entry(ProjectModel* model, int kind, int owner, int col, double* x, double* y, double* z);
void model_refpoint_owner_free(int owner, RefPointTable* table);
// Replaces the owner's points by copies of the other owner's; new ids from the table's
// counter unless keep_ids is 1. 0 or the growth code.
int model_refpoint_owner_copy(RefPointTable* table, int owner, RefPointTable* other, int other_owner, int keep_ids);
void model_refpoint_table_free(int owners, RefPointTable* table);

// Own coordinate systems: owners 0..n addressable; -8001 when that fails.
int model_two_point_table_reserve(TwoPointTable* table, int n);
int model_two_point_table_exists(const TwoPointTable* table);
int model_two_point_first_set(int owner, double x, double y, double z, TwoPointTable* table);
int model_two_point_second_set(int owner, double x, double y, double z, TwoPointTable* table);
// Zeroes the owner's record; copies another table's record in; moves one record to
// another owner and zeroes the source. Nothing for owners outside the table.
void model_two_point_clear(int owner, TwoPointTable* table);
void model_two_point_copy_from(int owner, int other_owner, TwoPointTable* table, TwoPointTable* other);
void model_two_point_move(int to, int from, TwoPointTable* table);
void model_two_point_table_free(TwoPointTable* table);
// Owners 1..n from a block of six doubles per owner; -1 when the table cannot be made,
// 0 otherwise (a missing or short block leaves the records zero).
int model_two_point_table_read(FILE* stream, int n, TwoPointTable* table, int id, ProjFileReader* reader);
