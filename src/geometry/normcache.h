// The per-part normal cache: the unit normal of every face of a part and, once
// the part is triangulated, a smoothed normal per triangle corner. Both are
// built by their first reader and kept until the part's change tracking
// clears their flag bits.
#pragma once
#include <cstdint>

#include "core/mathvec.h"
#include "model/partrec.h"

struct ProjectModel;
struct TriangleCache;

enum : int32_t {
    NORMALS_FACES_VALID = 1,
    NORMALS_CORNERS_VALID = 2,
};

// The part's cache slot; null for a part without one.
NormalCache* geom_part_normal_cache(ProjectModel* model, int part);

// part <= 0 (or no slot): 0, nothing done. Valid: 1. Else rebuilds every face
// normal (dropping the corner normals): 0, or -1 when memory runs out.
int geom_face_normals_build(ProjectModel* model, int part);
// Writes (0, 0, 1) first; -1 for a bad part or a face outside the part, or when
// the normals cannot be built; else the cached normal (times the cache's matrix), 0.
int geom_face_normal_get(ProjectModel* model, int part, int face, double* x, double* y, double* z);
int geom_face_normal_get_array(ProjectModel* model, int part, int face, double* out);
// The normal of a global face from its own part's cache (three doubles); as above.
int geom_face_normal_of_face(ProjectModel* model, int face, double* out);
// The same turned into the project's local coordinate system (rotation only).
int geom_face_normal_local(ProjectModel* model, int part, int face, double* x, double* y, double* z);

// part <= 0: 0. Valid: 1. Else triangulates the part and smooths the corner
// normals: 0, or -1.
int geom_corner_normals_build(ProjectModel* model, int part);
// Corner (0..2) of the face's triangle (1-based within the face): -2 when the
// part's triangles are not valid (nothing is triangulated here), -1 for an index
// outside the face or the part (output (0, 0, 1)), else 0.
int geom_corner_normal_get(ProjectModel* model, int part, int face, int triangle, int corner, double* x,
                           double* y, double* z);
// The corner normals for a reader that uses them once (the GPU build): the cache's
// when they are valid, else computed into a per-thread block that the next call
// reuses, leaving the cache as it is. 9 doubles per triangle, triangle t (1-based in
// the part) at normals[9t]; count triangles. 0 with null normals for a part outside
// the table; -1 when the cache, the triangulation or memory fails.
int geom_corner_normals_peek(ProjectModel* model, int part, const double** normals, int* count);
// Fills cache->corner_normals from the part's triangles and smoothness angle:
// 0, or -1 when memory runs out (the array left absent).
int geom_corner_normals_compute(ProjectModel* model, int part, NormalCache* cache, const TriangleCache* tris);

// The smoothing itself over triangles 1..count whose corners are point indices
// 1..points into coords (point k at coords[3k]); out gets 9 doubles per
// triangle, triangle t at out[9t]. A neighbour joins a corner when the cosine of
// the angle between the two triangle normals exceeds cos_limit (never when
// cos_limit >= 1). 0, or -1 when memory runs out.
int geom_corner_normals_smooth(double cos_limit, int count, const int32_t (*triangles)[3], int points,
                               const double* coords, double* out);

// Normal of one face by the plane fit through its outer loop, in world or local
// coordinates; writes (0, 0, 1) first; -1 for face 0; else the fit's result.
int dim_face_normal_compute(ProjectModel* model, int face, double* x, double* y, double* z, int local);
// Point source of that fit: context is a FaceFitSource.
struct FaceFitSource {
    ProjectModel* model;
    int first_position;  // of the face's first reference in the vertex list
    int local;
};
int geom_face_vertex_point_cb(Point3* out, int n, void* context);

// Unit normal of the triangle of three global point indices; a cross product
// shorter than the tolerance comes back as it is.
void geom_triangle_normal(ProjectModel* model, const int32_t* triangle, double* x, double* y, double* z);
