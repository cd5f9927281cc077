// Convex hulls: the planar hull of a simple polygon given as point indices (face
// rectangles, projected outlines), the 3-D hull of a point set as a closed
// triangle mesh with edge adjacency and outward normals, and the hull part built
// on it. Both hulls use the absolute tolerance math_tolerance.
#pragma once
#include <cstdint>

#include "core/mathvec.h"

struct ProjectModel;
struct IntList;

// Side classes of C against the directed segment A -> B (about the unit normal).
enum : int {
    HULL_LEFT = 1,
    HULL_RIGHT = 2,
    HULL_BETWEEN = 4,     // collinear between A and B
    HULL_BEFORE = 8,      // collinear before A
    HULL_BEYOND = 16,     // collinear beyond B
    HULL_AT_A = 32,       // coincident with A
    HULL_AT_B = 64,       // coincident with B
};

// Planar hull of indices[1..count] (cut at the first negative entry) about the
// unit normal n; hull[1..*hull_count] gets the hull counter-clockwise about n
// (room for count entries; used as the working deque). 1 when at most three
// points were left and copied unchanged, else 0. Degenerate input gives a one-
// or two-point hull.
int geom_hull_2d(int* hull_count, int32_t* hull, int count, const int32_t* indices, const Point3* normal,
                 const Point3* points);
int geom_hull_2d_side(int a, int b, int c, const Point3* normal, const Point3* points);
// The steps of geom_hull_2d on the deque hull[1..capacity] (positions wrap).
int geom_hull_2d_start(int first, int* top, int32_t* hull, int count, const int32_t* indices,
                       const Point3* normal, const Point3* points);
void geom_hull_2d_insert(int position, int* bottom, int* top, int32_t* hull, int capacity,
                         const int32_t* indices, const Point3* normal, const Point3* points);
void geom_hull_2d_pop_top(int position, int* bottom, int* top, int32_t* hull, int capacity,
                          const int32_t* indices, const Point3* normal, const Point3* points);
void geom_hull_2d_pop_bottom(int position, int* bottom, int* top, int32_t* hull, int capacity,
                             const int32_t* indices, const Point3* normal, const Point3* points);

// 3-D hull of points[1..n]; points has room for n + 1 entries (entry n + 1 is
// written for flat input). On success the triangle count, and three core-heap
// arrays the caller frees (mem_heap_free), each 1-based (entry 0 unused):
//   triangles[3f + k]  point index of corner k of triangle f, counter-clockwise
//                      seen from outside;
//   adjacency[3f + k]  half-edge code 3g + e of the same edge in the neighbour
//                      g, where edge k of a triangle is the one opposite corner k;
//   normals[f]         unit outward normal.
// Flat input gives a closed two-sided sheet (each triangle in both orientations).
// -1 out of memory, -2 fewer than 3 points, -3 all points coincident or
// collinear, -5 more triangles than a hull of n points can have, -6 degenerate
// configuration; on failure every output is null.
int geom_hull_3d(int32_t** triangles, int32_t** adjacency, Point3** normals, int n, Point3* points);

// Adds to the model a part whose faces are the 3-D hull of the points of the
// listed parts (world coordinates). 0; nothing is added when the hull cannot be
// built, and the model is left as it was when any step fails.
int geom_hull_part_make(ProjectModel* model, const IntList* parts);
