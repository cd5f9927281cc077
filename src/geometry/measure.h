// Distances and angles between the points, edges and faces of the model,
// addressed by global index, and the two triangle tests of face snapping and
// the hidden-line ray walk. World coordinates unless a function says
// otherwise; angles in degrees; lengths overflow-safe.
#pragma once
#include <cstdint>

#include "core/mathvec.h"

struct ProjectModel;

double geom_point_distance(ProjectModel* model, int a, int b);
double geom_edge_length(ProjectModel* model, int edge);
// Distance of (x, y, z) from the line through points a and b; 0 when they coincide.
double geom_point_to_points_line_distance(ProjectModel* model, double x, double y, double z, int a, int b);
double geom_point_edge_distance(ProjectModel* model, int point, int edge);
// Signed (P - V) . n with V the face's first vertex and n the given unit normal
// or the face's cached normal; 0 for face < 1.
double geom_point_face_distance(ProjectModel* model, int point, int face, const Point3* normal);
// The face's outer-loop vertex farthest from the point (the point itself
// skipped, the first of equals kept); 0 when there is none.
int geom_face_farthest_vertex(ProjectModel* model, int point, int face);
// Lines of two edges: 0 skew (distance written), -1 meeting or degenerate
// (distance written when not degenerate), 2 parallel (the first edge's first
// point and its distance from the other line written). factor scales the
// direction tolerance (factor x 1000 x math_tolerance).
int geom_edge_lines_distance(ProjectModel* model, int edge_a, int edge_b, int* point, double* distance,
                             double factor);

// Unit direction of the edge and its length; -1 when shorter than the
// tolerance (the difference left unnormalised). _alt: local coordinates.
double geom_edge_vector(ProjectModel* model, int edge, Vec3OneBased out);
double geom_edge_vector_alt(ProjectModel* model, int edge, Vec3OneBased out);
// Angle between two edges turned to run away from a shared end; 1 (angle 0)
// when an edge is degenerate. 180 folds to 0 unless keep_180.
int geom_edges_angle_shared(ProjectModel* model, int edge_a, int edge_b, double* angle, int keep_180);
int geom_points_lines_angle(ProjectModel* model, int a, int b, int c, int d, double* angle, int keep_180);
// Cosine of the angle at b of the corner a-b-c.
double geom_points_angle_cos(ProjectModel* model, int a, int b, int c);
// 180 minus the angle between the faces' cached normals; 0 when face_b < 1.
double geom_faces_angle(ProjectModel* model, int face_a, int face_b);
// Edges p-q and r-s sharing one point: the variables are swapped so that p = r
// is the shared point; the direction [0, 360) of q in the plane frame of
// (p, s, q) (local coordinates when the local system is active). 0.
int geom_edges_turn_angle(ProjectModel* model, int p, int q, int* r, int* s, double* angle);
// Plane-fit normal of list[1..count]; local 1 reads local coordinates while
// the local system is active. The fit's code, or -1 when out of memory.
int geom_points_plane_normal(ProjectModel* model, int count, const int* list, double* nx, double* ny, double* nz,
                             int local);

// Watertight ray/triangle test without back-face culling over three global
// point indexes: 1 hit (t along the direction, weights of corners A and B), 0 miss.
int geom_ray_triangle_hit(ProjectModel* model, const int32_t* triangle, const Point3* start, const Point3* dir,
                          double* t, double* weights);
// 1 when (B - A) x (C - A) points against the vector.
int geom_triangle_faces_against(ProjectModel* model, const int32_t* triangle, const Point3* v);
