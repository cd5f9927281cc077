// The point table: coordinates, persistent ids and typed links of all points of all
// parts. Points are addressed by global 1-based index, or as (part, index) where
// part > 0 means the |index|-th point of that part.
#pragma once
#include <cstdint>

#include "core/list.h"
#include "core/seqtree.h"

struct ProjectModel;

// Typed link to an entity: kind 0 = none.
struct EntityRef {
    int32_t kind;
    int32_t id;
};

struct PointLinks {
    EntityRef link[2];
};

struct PointTable {
    int32_t count;
    int32_t slots;
    int32_t last_id;
    SeqTree coords;  // {x, y, z}
    SeqTree ids;     // int32, optional
    SeqTree links;   // PointLinks, optional
    IntList list;
};

// Storage. The init sizes the coordinate column for the points read from a file and
// leaves points 1 .. count for the caller, who writes every one (model_points_write)
// before anything reads them.
int model_point_table_init(ProjectModel* model);
int model_point_table_grow(ProjectModel* model, int n);
int model_point_room_short(ProjectModel* model, int n);
int model_point_ids_ensure(ProjectModel* model);
// Sizes the link column to the slots; links 1 .. unset are left for the caller to write
// in full, the rest are zero.
int model_point_links_create(ProjectModel* model, int unset = 0);
// Creates the id column if absent and writes the ids of points 1 .. n from a flat array
// (each slot written once), and raises the id counter to the largest of them as
// model_point_id_counter_sync does: 0 or a negative code.
int model_point_ids_load(ProjectModel* model, int n, const int32_t* ids);
int model_point_links_exist(ProjectModel* model);
int model_point_ids_exist(ProjectModel* model);
void model_point_range_insert(ProjectModel* model, int a, int n);
void model_point_range_remove(ProjectModel* model, int a, int n);
int model_point_count(ProjectModel* model);
int model_point_slots(ProjectModel* model);
void model_point_slots_set(ProjectModel* model, int n);
void model_point_last_id_set(ProjectModel* model, int id);
// A smaller count clears the dropped points (coordinates, id, links).
void model_point_count_set(ProjectModel* model, int n);
void model_points_clear(ProjectModel* model, int a, int b);
void model_point_tables_free(ProjectModel* model);

// Coordinates (non-finite values read and are stored as 0).
double* model_point_ptr(ProjectModel* model, int i);
void model_point_get(ProjectModel* model, int part, int index, double* out);
void model_point_coords(ProjectModel* model, int part, int index, double* x, double* y, double* z);
void model_point_get_local(ProjectModel* model, int part, int index, double* out);
void model_point_coords_local(ProjectModel* model, int part, int index, double* x, double* y, double* z);
void model_point_set(ProjectModel* model, int part, int index, double x, double y, double z);
// Points first .. first + n - 1 from flat arrays in one pass: three coordinates per
// point (a non-finite one is stored as 0, as model_point_set does), or one id per
// point. Points past the column are dropped, as the setters do; -8002 for first < 1.
int model_points_write(ProjectModel* model, int first, int n, const double* xyz);
// The same from a source that writes straight into the column: fill(xyz, count, user)
// gets each run of the points' coordinates to write whole (3 * count values); 0, or its
// negative result, which stops the fill.
using PointFillFn = int (*)(double* xyz, int count, void* user);
int model_points_fill(ProjectModel* model, int first, int n, PointFillFn fill, void* user);
int model_point_ids_write(ProjectModel* model, int first, int n, const int32_t* ids);
// The links of points first .. first + n - 1 to or from a flat array, the same way.
// Stores ids[k] and kinds[k] (either may be null: that field keeps its value) into
// the links first .. first + n - 1 of a column of EntityRef (edge links, face links),
// a leaf run at a time; links past the column are dropped.
void model_entity_refs_write(SeqTree* links, int first, int n, const int32_t* ids, const int32_t* kinds);
int model_point_links_read(ProjectModel* model, int first, int n, PointLinks* links);
int model_point_links_write(ProjectModel* model, int first, int n, const PointLinks* links);
// The links of points first .. first + n - 1 from four flat columns, written in place:
// fields[k] (k 0, 1) the ids of link k, fields[2 + k] its kinds; a null column leaves
// that field as it is. Points past the column are dropped.
void model_point_links_put(ProjectModel* model, int first, int n, const int32_t* const fields[4]);
void model_point_set_world(ProjectModel* model, int part, int index, double x, double y, double z, int from_local);
void model_point_move(ProjectModel* model, int i, double dx, double dy, double dz);
void model_point_move_if_nonzero(ProjectModel* model, int i, double dx, double dy, double dz);
void model_points_world_get(ProjectModel* model, int n, const int32_t* indexes, double* out);
void model_points_to_local(ProjectModel* model, int n, const int32_t* indexes, double* out);
int model_points_visit(ProjectModel* model, int first, int n, double** cursor);
// Calls fn on each run of stored coordinates of points first..first + n - 1 (three
// doubles per point, as stored); fn's code, or 0.
using PointRunFn = int (*)(const double* coords, int count, void* user);
int model_points_visit_with(ProjectModel* model, int first, int n, PointRunFn fn, void* user);

// Persistent ids (global index; the part argument is ignored).
int model_point_id(ProjectModel* model, int part, int i);
void model_point_id_set(ProjectModel* model, int part, int i, int id);
int model_point_id_ensure(ProjectModel* model, int part, int i);
int model_point_id_counter_sync(ProjectModel* model);
int model_point_from_id(ProjectModel* model, int id, int* out_part);
int model_point_index_of_id(ProjectModel* model, int part, int id);

// Links.
void model_point_links_get(ProjectModel* model, int part, int i, PointLinks* out);
void model_point_links_set(ProjectModel* model, int part, int i, const PointLinks* links);
int model_point_link_kind(ProjectModel* model, int part, int i, int k);
int model_point_link_id(ProjectModel* model, int part, int i, int k);
void model_point_link_kind_set(ProjectModel* model, int part, int i, int k, int value);
void model_point_link_id_set(ProjectModel* model, int part, int i, int k, int value);

// Appending and copying.
int model_part_point_append(ProjectModel* model, int part, double x, double y, double z, int from_local);
void model_point_copy_from(ProjectModel* model, int i, ProjectModel* other, int j, int keep_id, int skip);
