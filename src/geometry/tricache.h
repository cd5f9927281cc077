// The per-part triangle cache: the triangulation of every face of a part, made
// on first use and kept until the part's triangulation is declared out of date.
#pragma once
#include <cstddef>
#include <cstdint>

#include "model/partrec.h"

struct ProjectModel;

// The part's cache slot; null for a part without one.
TriangleCache* geom_part_tri_cache(ProjectModel* model, int part);

// part <= 0: -8002. Valid already: 1. Else frees the record and triangulates
// the part: 0, or the triangulation's negative code (record left invalid).
int geom_part_triangulate(ProjectModel* model, int part);
// Triangulates parts on all cores: the n listed, or every part when parts is null. The
// shared triangle and normal tables are made first: made by the first parts at once,
// they were made twice and one leaked. False (nothing done) when they cannot be made.
bool geom_parts_triangulate(ProjectModel* model, const int* parts, int n);
// Valid cache: the count and the 1-based array; 0. Else 0 and null; -1.
int geom_part_triangles_get(ProjectModel* model, int part, int* count, const int32_t (**triangles)[3]);
// Valid cache and a face of the part within the stored face count: the face's
// count and a pointer one triangle before its first (element 1 is the first); 0.
// Else 0 and null; -1.
int geom_face_triangles_get(ProjectModel* model, int part, int face, int* count,
                            const int32_t (**triangles)[3]);
// 0 for a face before the part's first face or beyond the stored face count;
// neither looks at the valid flag.
int geom_face_triangle_count(ProjectModel* model, int part, int face);
int geom_face_first_triangle(ProjectModel* model, int part, int face);
// Global index of the face that owns the triangle number; 0 when none does
// (0, beyond the count, an invalid cache).
int geom_triangle_face_find(ProjectModel* model, int part, int triangle);
// -1 when key < first, 1 when key >= first + count, else 0.
int geom_triangle_range_compare(const void* key, const void* entry);
