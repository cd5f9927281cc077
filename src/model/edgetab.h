// The edge table: every edge of every part joins two points and separates at most two
// faces. Edges are addressed by global 1-based index; the part argument that most
// accessors take is ignored.
//
// The signs of the point references carry the display class:
//   p1 > 0                       -> 2 (sharp or boundary, always shown)
//   p1 <= 0, p2 <= 0             -> 0 (hidden)
//   p1 <= 0, p2 > 0, no face 2   -> 2
//   p1 <= 0, p2 > 0, face 2      -> 1 (smooth between two faces)
#pragma once
#include <cstdint>

#include "core/seqref.h"
#include "core/seqtree.h"

struct ProjectModel;

struct EdgePenRecord {
    int32_t pen;
    int32_t linetype;
};

// Per-edge banding value of either map: {strip id or entry index; order or value word}.
struct BandingValue {
    int32_t first;
    int32_t second;
};

struct EdgeTable {
    int32_t count;
    int32_t slots;          // capacity
    int32_t last_id;
    int32_t entry_flag;     // some edge uses a banding entry (valid while the entry map exists)
    int32_t strip_flag;     // some edge has a banding strip (valid while the strip map exists)
    SeqRefTree points;      // {p1, p2} signed point references
    SeqRefTree faces;       // {f1, f2}
    SeqTree pens;           // EdgePenRecord
    SeqTree ids;            // int32, on demand
    SeqTree entry_map;      // BandingValue {entry index, value}, on demand
    SeqTree strip_map;      // BandingValue {strip id, order}, on demand
    SeqTree links;          // EntityRef, on demand
};

// Storage and growth. The init sizes the columns for the edges read from a file and
// leaves the point pairs, face pairs and pens of edges 1 .. count for the caller, who
// writes every one before anything reads them.
int model_edge_table_init(ProjectModel* model);
// Resizes the point, face and pen columns; entities 1 .. unset of an empty column are
// left for the caller.
int model_edge_core_resize(ProjectModel* model, int n, int unset = 0);
int model_edge_table_grow(ProjectModel* model, int n, int create_material_map, int create_entry_map);
int model_edge_links_resize(SeqTree* links, int n);
int banding_entry_map_resize(ProjectModel* model, int n);
int banding_material_map_resize(ProjectModel* model, int n);
int model_edge_ids_ensure(ProjectModel* model);
// Creates the id column if absent and writes the ids of edges 1 .. n from a flat array
// (each slot written once): 0 or a negative code.
int model_edge_ids_load(ProjectModel* model, int n, const int32_t* ids);
int model_edge_links_ensure(ProjectModel* model);
void model_edge_tables_free(ProjectModel* model);
int model_edge_append_empty(ProjectModel* model, int create_material_map, int create_entry_map);
void model_edge_slots_insert(ProjectModel* model, int a, int n);
void model_edge_slots_remove(ProjectModel* model, int a, int n);
int model_edge_count(ProjectModel* model);
void model_edge_count_set(ProjectModel* model, int n);
int model_edge_capacity(ProjectModel* model);
void model_edge_capacity_set(ProjectModel* model, int n);
void model_edge_last_id_set(ProjectModel* model, int id);
int model_edge_ids_exist(ProjectModel* model);
int model_edge_links_exist(ProjectModel* model);

// References.
void model_edge_points(ProjectModel* model, int part, int edge, int* p1, int* p2);
void model_edge_points_signed(ProjectModel* model, int part, int edge, int* p1, int* p2);
void model_edge_points_raw(ProjectModel* model, int edge, int* p1, int* p2);
int model_edge_point1(ProjectModel* model, int part, int edge);
int model_edge_point2(ProjectModel* model, int part, int edge);
void model_edge_points_set(ProjectModel* model, int part, int edge, int p1, int p2);
void model_edge_points_store(ProjectModel* model, int edge, int p1, int p2);
void model_edge_faces(ProjectModel* model, int part, int edge, int* f1, int* f2);
void model_edge_faces_raw(ProjectModel* model, int edge, int* f1, int* f2);
int model_edge_face1(ProjectModel* model, int part, int edge);
int model_edge_face2(ProjectModel* model, int part, int edge);
void model_edge_faces_set(ProjectModel* model, int part, int edge, int f1, int f2);
void model_edge_faces_set_raw(ProjectModel* model, int edge, int f1, int f2);
// Bulk column paths of edges first .. first + n - 1 as flat arrays: point pairs and face
// pairs {a, b} (face pairs written are first normalised in place, as
// model_edge_faces_set does), pen records and ids. Elements past the end of a column are
// dropped, as the element setters do; 0, or -8002 for first < 1 or n < 0.
int model_edge_points_write(ProjectModel* model, int first, int n, const int32_t* pairs);
int model_edge_points_read(ProjectModel* model, int first, int n, int32_t* pairs);
int model_edge_faces_write(ProjectModel* model, int first, int n, int32_t* pairs);
int model_edge_faces_read(ProjectModel* model, int first, int n, int32_t* pairs);
// The same writes straight into the columns' leaf runs (seqtree_ref_fill): fill puts
// the plain pairs of a run of edges there; face pairs are normalised after it.
int model_edge_points_fill(ProjectModel* model, int first, int n, SeqRefFillFn fill, void* user);
int model_edge_faces_fill(ProjectModel* model, int first, int n, SeqRefFillFn fill, void* user);
// fill puts the pen records of a run of edges, the first of them edge first + at, straight
// into the column's leaf run; its negative result stops the fill and is returned.
using EdgePenFillFn = int (*)(EdgePenRecord* run, int32_t count, int32_t at, void* user);
int model_edge_pens_fill(ProjectModel* model, int first, int n, EdgePenFillFn fill, void* user);
int model_edge_ids_write(ProjectModel* model, int first, int n, const int32_t* ids);
void model_edge_point_refs_shift(ProjectModel* model, int a, int delta);
void model_edge_face_refs_shift(ProjectModel* model, int a, int delta);
int model_edge_kind(ProjectModel* model, int part, int edge);

// Pen, line type, id and link.
void model_edge_pen_linetype(ProjectModel* model, int part, int edge, int* pen, int* linetype);
int model_edge_pen(ProjectModel* model, int part, int edge);
int model_edge_has_pen19(ProjectModel* model, int part, int edge);
int model_edge_has_pen20(ProjectModel* model, int part, int edge);
void model_edge_pen_linetype_set(ProjectModel* model, int part, int edge, int pen, int linetype);
void model_edge_pen_set(ProjectModel* model, int part, int edge, int pen);
void model_edge_linetype_set(ProjectModel* model, int part, int edge, int linetype);
void model_edge_defaults_fill(ProjectModel* model);
int model_edge_id(ProjectModel* model, int part, int edge);
void model_edge_id_set(ProjectModel* model, int part, int edge, int id);
int model_edge_id_ensure(ProjectModel* model, int part, int edge);
int model_edge_from_id(ProjectModel* model, int id, int* out_part);
int model_edge_index_of_id(ProjectModel* model, int part, int id);
int model_edge_link_kind(ProjectModel* model, int part, int edge);
int model_edge_link_id(ProjectModel* model, int part, int edge);
void model_edge_link_kind_set(ProjectModel* model, int part, int edge, int value);
void model_edge_link_id_set(ProjectModel* model, int part, int edge, int value);
// The links of edges first .. first + n - 1 from flat arrays (null: that field stays).
void model_edge_links_write(ProjectModel* model, int first, int n, const int32_t* ids, const int32_t* kinds);

// Geometry: world / local end points; -1 for edge <= 0 (outputs zeroed).
int model_edge_end_points_world(ProjectModel* model, int part, int edge, double* a, double* b);
int model_edge_end_points(ProjectModel* model, int part, int edge, double* a, double* b);
// 1-based three-element vectors (elements 1..3 of double[4]).
int model_edge_end_points_vec(ProjectModel* model, int part, int edge, double* a, double* b);

// Banding values and display pen.
void banding_edge_values(ProjectModel* model, int edge, BandingValue* strip, BandingValue* entry);
// The edge's record in the strip map; null without the map or for a bad edge.
BandingValue* banding_edge_strip_find(ProjectModel* model, int edge);
void banding_edge_entry_set(ProjectModel* model, int edge, const BandingValue* entry);
void banding_edge_values_set(ProjectModel* model, int edge, const BandingValue* strip, const BandingValue* entry,
                             int create_material_map, int create_entry_map);
void banding_edge_strip_clear(ProjectModel* model, int edge);
void banding_edge_pen(ProjectModel* model, int part, int edge, int* pen, int* linetype, int* base_pen,
                      int* banding_flag);
void model_edge_set_with(ProjectModel* model, int part, int edge, int p1, int p2, int f1, int f2, int pen,
                         int linetype, const BandingValue* strip, const BandingValue* entry, int create_material_map,
                         int create_entry_map);
void model_edge_set(ProjectModel* model, int part, int edge, int p1, int p2, int f1, int f2, int pen, int linetype);

// Copies.
void model_edge_copy_from(ProjectModel* model, int a, ProjectModel* other, int b, int point_delta, int face_delta,
                          int with_ids);
// Moves edge b into edge a (keep 0); the signed point references move unchanged.
void model_edge_copy(ProjectModel* model, int a, int b, int keep);
