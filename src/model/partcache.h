// Storage of the per-part triangle and normal caches: sizing a part's
// triangulation record for its faces, freeing it, and resetting a normal cache.
#pragma once

struct ProjectModel;
struct TriangleCache;
struct NormalCache;

// E = the triangles the part's faces need (each face at least 0); gives the
// record room for face count + 4 face entries and E + 8 triangles, the face
// count, and clears the valid flag and the total. E, or -1 (record zeroed).
int model_part_loop_counts(ProjectModel* model, int part, TriangleCache* record);
// Frees both arrays and zeroes the record.
void model_part_tri_record_free(TriangleCache* record);
// Flags and counts 0, both arrays freed, the identity matrix.
void model_part_matrix_record_reset(NormalCache* record);
