// The two 3-vector forms, their small operations, boxes, rectangles as quads,
// Euler angles of rotation matrices and the axes of the principal planes.
#pragma once

struct Point3 {
    double x, y, z;
};

// Elements 1..3 hold x, y, z; element 0 is never read or written here.
typedef double Vec3OneBased[4];

// Points taken as vectors, component by component.
inline Point3 math_point_add(const Point3& a, const Point3& b) { return Point3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Point3 math_point_sub(const Point3& a, const Point3& b) { return Point3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point3 math_point_scale(const Point3& a, double s) { return Point3{a.x * s, a.y * s, a.z * s}; }
inline double math_point_dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }


// The minimums become the largest finite double, the maximums its negative.
void math_box_init_empty(double* minx, double* miny, double* minz, double* maxx, double* maxy,
                         double* maxz);
void math_point_set(double* x_out, double* y_out, double* z_out, double x, double y, double z);
void math_vec1_from_point(double* v, const Point3* p);
void math_point_from_vec1(Point3* p, const double* v);
void math_cross(Point3* out, const Point3* a, const Point3* b);
void math_vec1_cross(double* out, const double* a, const double* b);
double math_vec1_dot(const double* a, const double* b);

// Divide by the length and return it; -1 with the vector unchanged when the length
// is not above tol.
double math_normalize2(double* x, double* y, double tol);
double math_normalize3(double* x, double* y, double* z, double tol);
// The same with the global tolerance.
double math_normalize_xyz(double* x, double* y, double* z);
double math_normalize_point(Point3* p);
double math_normalize_vec1(double* v);
double math_normalize2_tol(double* xy);

// Quad: corners (x, y) 1..4 in eight doubles; rect: xmin, ymin, xmax, ymax.
void math_quad_from_rect(double xmin, double ymin, double xmax, double ymax, double* quad);
void math_quad_from_rect_rec(const double* rect, double* quad);
void math_quad_copy(const double* source, double* target);
void math_rect_from_quad(const double* quad, double* rect);
void math_quad_bounds(const double* quad, double* minx, double* miny, double* maxx, double* maxy);

// m = Rz(alpha) Rx(beta) Rz(gamma), row-major 3 x 3, angles in degrees.
void math_mat3_from_euler(double* m, double alpha, double beta, double gamma);
void math_mat3_to_euler(double* alpha, double* beta, double* gamma, const double* m);

// Principal plane of an axis code: +-2 is x/z, +-3 is y/z, anything else x/y.
void math_plane_axes(int code, int* first, int* second, int* normal);
void math_plane_basis(int code, double* u, double* v, double* n);
