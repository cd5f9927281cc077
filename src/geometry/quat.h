// Rotation quaternions: camera orientations taken from view matrices and
// interpolated for view transitions, and axis-angle rotations of GPU objects.
// Matrices are 3 x 3, row-major, applied to column vectors (m[3r + c]).
#pragma once
#include "core/mathvec.h"

struct GeomQuat {
    double w, x, y, z;  // w is the scalar part
};

void geom_quat_from_matrix(GeomQuat* out, const double* m);
// Vector part copied, w = sqrt(max(0, 1 - |v|^2)).
void geom_quat_from_vector(GeomQuat* out, const Point3* v);
// The vector part of the rotation by angle (degrees) about the unit axis, with
// the sign chosen so that geom_quat_from_vector (w >= 0) gives the same rotation.
void geom_quat_axis_angle(Point3* out, const Point3* axis, double angle);
// Hamilton product a b; out may be a or b.
void geom_quat_multiply(GeomQuat* out, const GeomQuat* a, const GeomQuat* b);
void geom_quat_rotate(Point3* out, const GeomQuat* q, const Point3* p);
void geom_quat_to_matrix(double* m, const GeomQuat* q);
// Along the shorter arc (through -q1 when that is nearer); not renormalised.
void geom_quat_slerp(GeomQuat* out, const GeomQuat* q0, const GeomQuat* q1, double t);
