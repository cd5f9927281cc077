// Stateless numeric helpers on plain coordinates: overflow-safe lengths,
// intersections of lines, planes, segments and circles, feet of perpendiculars,
// angles, arc sweeps, step rounding and frame orthonormalisation. Angles are in
// degrees; the tolerance is math_tolerance unless a constant is named.
#pragma once
#include "core/mathvec.h"

// m * sqrt(1 + (p/m)^2 + (q/m)^2) with m the largest magnitude; 0 when m is 0.
double geom_hypot3(double a, double b, double c);
double geom_hypot2(double a, double b);
// Length of (a, b); its direction in [0, 360) goes to *angle.
double geom_polar(double a, double b, double* angle);
// (a, b) turned by angle; returns the new y.
double geom_rotate_2d(double* x, double* y, double a, double b, double angle);
// (o - p) . n: positive when p lies behind the plane through o with unit normal n.
double geom_plane_distance(const Point3* p, const Point3* o, const Point3* n);
// Distance of P from the infinite line A-B; 0 for a line shorter than the tolerance.
double app_point_line_distance(double px, double py, double pz, double ax, double ay, double az,
                               double bx, double by, double bz);
// The same on points: the point-to-line dimension measures with it.
double point_line_distance(const Point3* point, const Point3* a, const Point3* b);
// Parameter of p on a-b along the first axis on which the line moves; 0 when none.
double geom_line_param(const Point3* p, const Point3* a, const Point3* b);
// Foot F of P on the line through B at the angle, and the signed distance B-F.
double geom_signed_distance_along(double px, double py, double* fx, double* fy, double bx,
                                  double by, double angle);
// Start and end angles of an arc about the centre, the end adjusted to the turn
// sign (positive: counter-clockwise); returns the sweep end - start.
double geom_arc_sweep(int turn, double sx, double sy, double ex, double ey, double cx, double cy,
                      double* start_angle, double* end_angle);
// mode < 0 toward zero, 1 always one step further, otherwise to the nearest step
// (half rounds toward zero); the sign of the value is kept. A step below the
// tolerance returns the value unchanged.
double geom_quantize_to_step(double value, double step, int mode);
// quad: four corners (x, y); scaled about the middle of their bounding box.
void geom_quad_scale_about_centre(double* quad, double factor);
// Makes x, y, z (three doubles each) a right-handed orthonormal frame.
void geom_frame_orthonormalize(double* x, double* y, double* z);

double geom_vectors_angle(double ax, double ay, double az, double bx, double by, double bz);
double geom_vectors_angle_supplement(double ax, double ay, double az, double bx, double by,
                                     double bz);
// Angle between the lines P1-P2 and P3-P4 (modulo 180 without keep_180); 1 with
// angle 0 when a line is shorter than the tolerance, else 0.
int geom_lines_angle(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                     double y3, double z3, double x4, double y4, double z4, double* angle,
                     int keep_180);
// Cosine of the angle at b of the corner a-b-c.
double geom_angle_cos_at(Point3 a, Point3 b, Point3 c);

// Line P0-P1 with the plane through q with normal n; P0 and parameter 0 when
// the line runs parallel. param may be null.
void geom_line_plane_intersect(double* x, double* y, double* z, double* param, const Point3* n,
                               const Point3* p0, const Point3* p1, const Point3* q);
void geom_point_plane_foot(double* x, double* y, double* z, const Point3* p, const Point3* q,
                           const Point3* n);
void geom_point_line_foot(double* x, double* y, double* z, double* param, double qx, double qy,
                          double qz, double p0x, double p0y, double p0z, double p1x, double p1y,
                          double p1z);
void geom_point_line_foot_pt(Point3* out, double* param, const Point3* q, const Point3* p0,
                             const Point3* p1);
// Foot of the plane point (u, v) on the line through (x0, y0) at the angle in
// degrees; exact for the right angles.
void geom_line_foot_at_angle(double u, double v, double* fx, double* fy, double x0, double y0, double angle);
// 0, or -1 for parallel lines (outputs 0).
int geom_line_angle_intersect(double* x, double* y, double p1x, double p1y, double angle1,
                              double p2x, double p2y, double angle2, double* param);
// Q - P = s (cos b, sin b) + t (cos a, sin a); the point P + s (cos b, sin b).
// 1 when t < 0, -1 when t > 0, 0 when t = 0 or the lines are parallel (point P).
int geom_lines_dir_intersect(double a, double b, double px, double py, double* x, double* y,
                             double qx, double qy);
// Segments A0-A1 and B0-B1 (two doubles each): 1 when they meet (B's ends
// count, A1 does not) with the point in out[0..1]; 0 otherwise, parallel
// segments included.
int geom_segments_intersect_2d(double* out, int parallel_rejects, const double* a0,
                               const double* a1, const double* b0, const double* b1);
int geom_segments_intersect_2d_params(double* out, int parallel_rejects, const double* a0,
                                      const double* a1, const double* b0, const double* b1,
                                      double* s_on_a, double* t_on_b);
// Closest point of line P1-P2 to line P3-P4: 0, or 1 for coinciding and -1 for
// parallel lines. s and t may be null.
int geom_lines_closest(Point3* out, const Point3* p1, const Point3* p2, const Point3* p3,
                       const Point3* p4, double* s, double* t);
int geom_lines_closest_xyz(double* x, double* y, double* z, double x1, double y1, double z1,
                           double x2, double y2, double z2, double x3, double y3, double z3,
                           double x4, double y4, double z4, double* s, double* t);
// Number of points 0, 1 (tangent: both points equal) or 2; parameters may be null.
int geom_line_circle_intersect(double* t1, double* t2, double* x1, double* y1, double* x2,
                               double* y2, double px, double py, double angle, double cx,
                               double cy, double r);
// 2, 1 (touching), 0 (apart, nothing written), -1 (one inside the other),
// -2 (concentric, nothing written). Points and centres are two doubles; the
// optional outputs may be null.
int geom_circles_intersect(const double* c1, double r1, const double* c2, double r2, double* p1,
                           double* p2, double* foot_param, double* half_chord, double* foot,
                           int relative_tolerance);
// 0, 1 or 2 points; DBL_MAX in every output when the circles do not meet.
int geom_circle_circle_intersect(double c1x, double c1y, double r1, double c2x, double c2y,
                                 double r2, double* x1, double* y1, double* x2, double* y2);
