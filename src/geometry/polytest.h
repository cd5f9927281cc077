// Point-in-polygon test with nearest vertex and edge, the normal of three
// points and the plane fit through any number of points.
#pragma once
#include "core/mathvec.h"

// Polygon with its 1-based 2-D points and an optional 1-based loop list.
struct GeomPolygon2 {
    const double (*points)[2];
    const int* list;  // null: the points 1..n in order form one loop
};

// 1 when the polygon winds positively around q, else 0. Edges come from the
// list (n signed entries: a negative entry or the end closes the loop back to
// its first entry) or are (1, 2) ... (n, 1). The optional outputs get the
// nearest edge and vertex within the tolerance (0 when none; a vertex found
// clears the edge) and the distance in +x to the nearest boundary crossing
// that counted (+infinity when none). rot = (cos, sin) turns every point
// first (null: none).
int geom_point_in_polygon(const double* q, int n, const int* list, const double (*pts)[2],
                          double tol, int* nearest_edge, int* nearest_vertex,
                          double* crossing_distance, const double* rot);
int geom_point_in_polygon_xy(double x, double y, int n, const GeomPolygon2* polygon, double tol,
                             int* nearest_edge, int* nearest_vertex, double* crossing_distance,
                             const double* rot);

// Unit normal of (P2 - P1) x (P3 - P1): 0; (0, 0, 1) and -2 when degenerate.
int geom_plane_normal_3pts(double x1, double y1, double z1, double x2, double y2, double z2,
                           double x3, double y3, double z3, double* nx, double* ny, double* nz);

// Delivers point n (1-based) into *out; a negative result ends the points.
typedef int (*GeomFitPointFn)(Point3* out, int n, void* context);

// Plane normal through the points by the right-hand rule of their order:
// 0 (summed cross products), 1 (aligned sum, for loops whose parts cancel),
// 2 (nearly collinear points: a normal perpendicular to their line); -1 for
// fewer than three points, -2 for coincident points, both with (0, 0, 1).
int geom_plane_fit_points(int count, double* nx, double* ny, double* nz, GeomFitPointFn point,
                          void* context);
// Over points[|list[i]|] when list is given, else over points[i] (both 1-based).
int geom_plane_fit_indices(int count, const int* list, const Point3* points, double* nx,
                           double* ny, double* nz);

struct GeomFitList {
    const int* list;
    const Point3* points;
};
int geom_fit_point_array(Point3* out, int n, void* points);  // context: const Point3*
int geom_fit_point_list(Point3* out, int n, void* list);     // context: GeomFitList*
