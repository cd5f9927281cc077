// The per-part triangulation record (TriangleCache, held by the part table's
// triangulation array): sizing it for a part's faces, freeing, moving and copying
// it, and resetting a normal cache.
#pragma once

struct ProjectModel;
struct TriangleCache;
struct NormalCache;

// E = the triangles the part's faces need (a face of n points and h holes needs
// n + 2h - 2, at least 0); gives the record room for face count + 4 face entries and
// E + 8 triangles, the face count, and clears the valid flag and the total.
// E, or -1 (record zeroed).
int model_part_loop_counts(ProjectModel* model, int part, TriangleCache* record);
// Frees both arrays and zeroes the record.
void model_part_tri_record_free(TriangleCache* record);
// Zeroes the record without freeing.
void model_part_tri_record_init(TriangleCache* record);
// dst takes src's arrays; src is zeroed. dst must hold nothing.
void model_part_tri_record_move(TriangleCache* dst, TriangleCache* src);
// Frees the arrays of every part's record; the array of records stays.
void model_part_tri_records_free(ProjectModel* model);
// Marks the part's triangulation out of date (and its corner normals with it).
void model_part_tri_invalidate(ProjectModel* model, int part);
// Part index's record becomes a copy of other's part other_index. 0; 0 when other
// keeps no records (index's record reset); -1 when memory runs out (record zeroed)
// or index has no record.
int model_part_triangles_copy(ProjectModel* model, int index, ProjectModel* other, int other_index);
// Flags and counts 0, both arrays freed, the identity matrix.
void model_part_matrix_record_reset(NormalCache* record);
