// The face table: every face of every part is a run of signed point references in one
// concatenated vertex list, with per-face columns (vertex count, id, material, hatch
// record, link). Faces are addressed by global 1-based index; the part argument that
// most accessors take is ignored.
//
// Loops: a maximal run of positive references is one loop, the first is the outer
// boundary and every further one a hole; a non-positive reference separates loops and
// names the point that closes the loop before it. A face with holes is laid out as
// o1..on, -o1, h1..hk, -h1, -o1, g1..gm, -g1 ...
#pragma once
#include <cstdint>

#include "core/seqcount.h"
#include "core/seqref.h"
#include "core/seqtree.h"

struct ProjectModel;

// Per-face hatch assignment; its fields belong to the hatching code.
struct HatchFaceRecord {
    int32_t field[5];
};

struct FaceTable {
    int32_t count;          // faces 1..count
    int32_t used_vertices;  // vertex entries 1..used belong to faces
    int32_t last_id;
    int32_t vertex_slots;   // entries of the vertex list
    SeqRefTree vertices;    // int32 signed point references
    SeqCountTree vcounts;   // element i-1: vertex count of face i
    SeqTree ids;            // int32
    SeqTree materials;      // int32 material id
    SeqTree hatch;          // HatchFaceRecord
    int32_t hatch_handed;   // a hatch slot was handed out or records loaded: some may be set
    SeqTree links;          // EntityRef, created on demand
};

// Storage and growth.
int model_face_append(ProjectModel* model, int n, int* out_face);
int model_face_table_grow(ProjectModel* model, int n);
int model_face_table_resize(ProjectModel* model, int n);
int model_face_vertex_list_resize(ProjectModel* model, int n);
// As model_face_vertex_list_resize, but an empty list's entries 1 .. unset are left
// unwritten for the caller, who writes every one of them before anything reads the list.
int model_face_vertex_list_resize_unset(ProjectModel* model, int n, int unset);
int model_face_vertex_list_grow(ProjectModel* model, int n);
void model_face_vertex_list_free(ProjectModel* model);
void model_face_tables_free(ProjectModel* model);
int model_face_ids_ensure(ProjectModel* model);
int model_face_materials_ensure(ProjectModel* model);
int model_face_aux_ensure(ProjectModel* model);
int model_face_aux_table_resize(SeqTree* links, int n);
// records[1..count] are the loaded hatch records.
int model_face_hatch_records_load(ProjectModel* model, const HatchFaceRecord* records);
void model_face_slots_insert(ProjectModel* model, int a, int n);
void model_face_slots_remove(ProjectModel* model, int a, int n);
void model_face_vertex_entries_insert(ProjectModel* model, int p, int n);
void model_face_vertex_entries_remove(ProjectModel* model, int p, int n);
void model_face_vertex_counts_clear(ProjectModel* model, int first, int last);
void model_face_vertex_count_add(ProjectModel* model, int part, int face, int delta);
void model_face_vertex_count_set(ProjectModel* model, int part, int face, int n);
// Vertex counts of faces first .. first + n - 1 to or from a flat array in one pass.
// Faces past the table are dropped by writes; 0, or -8002 for a bad range, a negative
// count or a total that does not fit (nothing changed).
int model_face_vertex_counts_write(ProjectModel* model, int first, int n, const int32_t* counts);
int model_face_vertex_counts_read(ProjectModel* model, int first, int n, int32_t* counts);

// Fields.
int model_face_count(ProjectModel* model);
void model_face_count_set(ProjectModel* model, int n);
int model_face_vertex_used(ProjectModel* model);
void model_face_vertex_used_set(ProjectModel* model, int n);
int model_face_vertex_alloc(ProjectModel* model);
void model_face_vertex_alloc_set(ProjectModel* model, int n);
int model_face_slot_count(ProjectModel* model);
void model_face_last_id_set(ProjectModel* model, int id);
int model_face_ids_exist(ProjectModel* model);
int model_face_materials_exist(ProjectModel* model);
int model_face_aux_exists(ProjectModel* model);

// Vertex runs (positions are 1-based entries of the vertex list).
int model_face_vertex_count(ProjectModel* model, int part, int face);
void model_face_vertex_span(ProjectModel* model, int part, int face, int* first, int* count);
int model_face_vertex_start(ProjectModel* model, int part, int face);
int model_face_vertex_first(ProjectModel* model, int part, int face);
int model_face_vertex(ProjectModel* model, int part, int position);
int model_face_vertex_at(ProjectModel* model, int part, int face, int k);
void model_face_vertex_set(ProjectModel* model, int part, int position, int value);
int model_face_vertex_read(ProjectModel* model, int position);
void model_face_vertex_write(ProjectModel* model, int position, int value);
int model_face_vertex_list_read(ProjectModel* model, int position, int n, int32_t* dst);
int model_face_vertex_list_write(ProjectModel* model, int position, int n, const int32_t* src);
// The same straight into the list's leaf runs (seqtree_ref_fill): fill puts the plain
// entries of a run there.
int model_face_vertex_list_fill(ProjectModel* model, int position, int n, SeqRefFillFn fill, void* user);
void model_face_vertices_write(ProjectModel* model, int part, int position, int n, const int32_t* src);
// buffer[1..n] receives the references; the buffer (mem_heap) is reused when its
// capacity holds n + 2, else replaced by one of 3n + 2 ints. 0, or -1.
int model_face_vertices_copy(ProjectModel* model, int part, int face, int* out_count, int32_t** buffer,
                             int* capacity);
int model_face_vertices_read(ProjectModel* model, int part, int face, int capacity, int32_t* buffer);
int model_face_outer_vertex_count(ProjectModel* model, int part, int face);
int model_face_of_vertex_position(ProjectModel* model, int position);
void model_face_vertex_refs_shift(ProjectModel* model, int a, int delta);
// Triangles that a triangulation of the face needs: non-negative refs + 2 holes - 2.
int model_face_triangle_count(ProjectModel* model, int part, int face);

// Per-face columns.
int model_face_id(ProjectModel* model, int part, int face);
void model_face_id_set(ProjectModel* model, int part, int face, int id);
// Ids of faces first .. first + n - 1 from a flat array (past the column: dropped).
int model_face_ids_write(ProjectModel* model, int first, int n, const int32_t* ids);
int model_face_id_ensure(ProjectModel* model, int part, int face);
int model_face_from_id(ProjectModel* model, int id);
int model_face_index_of_id(ProjectModel* model, int part, int id);
int model_face_material_id(ProjectModel* model, int face);
int model_face_material_set(ProjectModel* model, int face, int material_id);
int model_face_aux_first(ProjectModel* model, int part, int face);
void model_face_aux_first_set(ProjectModel* model, int part, int face, int value);
int model_face_aux_second(ProjectModel* model, int part, int face);
void model_face_aux_second_set(ProjectModel* model, int part, int face, int value);
// The links of faces first .. first + n - 1 from flat arrays (null: that field stays).
void model_face_aux_write(ProjectModel* model, int first, int n, const int32_t* seconds, const int32_t* firsts);
void model_face_reset(ProjectModel* model, int face);
// The face's hatch record for the hatching code to write; null for a missing slot. A
// table whose file held no hatch records gets its column (every record empty) here, on
// the first call for one of its faces.
HatchFaceRecord* model_face_hatch_slot(ProjectModel* model, int face);
// The face's hatch record to read: an empty one for a face of a table without the
// column; null for a missing slot.
const HatchFaceRecord* model_face_hatch_peek(const ProjectModel* model, int face);
// 0 when no face can hold a hatch record: no slot was ever handed out and none were
// loaded since the table was made, so every record is still zero.
int model_face_hatch_any(const ProjectModel* model);

// Attribute copies.
int model_face_attrs_copy(ProjectModel* model, int a, int b);
int model_face_attrs_move(ProjectModel* model, int a, int b, int keep);
int model_face_attrs_copy_from(ProjectModel* model, int a, ProjectModel* other, int b, int with_ids);
void model_face_vertices_copy_from(ProjectModel* model, int a, ProjectModel* other, int b, int delta);
