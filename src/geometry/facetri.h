// Face triangulation: every face of a part becomes triangles in the part's
// triangle cache. Triangles are copied, quadrilaterals split on one diagonal,
// and every other face (holes included) is projected into its plane and
// triangulated by the constrained Delaunay triangulation, which decides
// everything with the exact predicates.
//
// Face references: a positive reference is a point of the current loop, a
// negative one ends it (the outer loop first, then the holes); the absolute
// value of every reference is a point of the face.
#pragma once
#include <cstdint>

struct ProjectModel;
struct TriangleCache;

// The triangles of one part while they are being made.
struct GeomTriList {
    int32_t status;      // 0; -2 the current face failed; -3 the list is full
    int32_t capacity;    // most triangles the list takes
    int32_t count;
    int32_t next_first;  // first triangle number of the next face
    int32_t current;     // triangles added for the current face
    int32_t (*tris)[3];  // 1-based
};

// Appends one triangle: 0, or -3 (status set, nothing added) when full.
int geom_tri_list_append(GeomTriList* list, int a, int b, int c);

// Diagonal of a quadrilateral P1..P4: 1 for P1-P3 when the normals of P1 P2 P3
// and P3 P4 P1 point the same way (strictly), else 2 for P2-P4.
int geom_quad_diagonal(const double* p1, const double* p2, const double* p3, const double* p4);

// Work buffers of the polygon path, sized once per part for faces of up to
// max_refs references.
struct GeomFaceWork {
    int32_t max_refs;
    double* coords;       // 1-based points of three doubles, then 2-D pairs
    int32_t* refs;        // 1-based references, then renumbered
    int32_t* distinct;    // 1-based: point number of each distinct point
    int32_t* order;       // scratch
    int32_t (*segs)[2];   // 1-based constraint segments
    unsigned char* dup;   // 1-based duplicate flags of the segments
};
// 0, or -8001 (nothing kept).
int geom_face_work_alloc(GeomFaceWork* work, int max_refs);
void geom_face_work_free(GeomFaceWork* work);

// Renumbers refs[1..count] to signed distinct numbers 1..n in ascending
// point order; distinct[1..n] gets the point numbers. Returns n.
int geom_face_refs_renumber(int count, int32_t* refs, int32_t* distinct, int32_t* order);

// Projects points 1..n (three doubles each, point k at pts[3k]) into the plane
// of the normal: pair k is written at pts[2k]. The frame gets the columns u, v,
// n (row-major 3 x 3) with (u, v, n) right-handed; the origin is the points'
// mean moved into the plane of the first point.
void geom_plane_project(const double* normal, double* pts, double* origin, double* frame, int n);

// Constraint segments of the renumbered references, closing every loop; a
// segment met more than once (either direction) is kept once and flagged in
// dup (may be null). order needs room for count + 1 entries. Returns the count.
int geom_loop_segments_build(int32_t (*segs)[2], unsigned char* dup, int count, const int32_t* refs,
                             int32_t* order);

// The polygon path after the references are renumbered (refs, distinct) and
// the distinct points' coordinates loaded (work->coords, points 1..n):
// projection, segments, triangulation, removal of the outside. Appends the
// triangles as point numbers minus base. 0; -2 when the loops cannot be
// triangulated (nothing appended); -3 when the list ran full.
int geom_loops_triangulate(const double* normal, int count, int n, int base, GeomFaceWork* work,
                           GeomTriList* list);

// Part level.
int geom_triangulate_part(ProjectModel* model, int part, TriangleCache* cache);
void geom_triangulate_triangle(ProjectModel* model, int part, int face, int base, GeomTriList* list);
void geom_triangulate_quad(ProjectModel* model, int part, int face, int base, GeomTriList* list);
void geom_triangulate_face(ProjectModel* model, int part, int face, int base, GeomFaceWork* work,
                           TriangleCache* cache, GeomTriList* list);
// Reads the face's references into work->refs, renumbers them and fills
// work->distinct; the distinct count, with the reference count in *count.
int geom_face_loops_gather(ProjectModel* model, int part, int face, int* count, GeomFaceWork* work);
