// Small dense row-major matrices on plain double arrays; angles in degrees.
// Element (r, c) of an n x m matrix is at r * m + c; vectors are columns.
#pragma once

#include "core/mathvec.h"

// 3-D transform record: four leading doubles of the owner, then a 3 x 3 rotation.
struct MathXform3 {
    double head[4];
    double m[9];
};

// 2-D transform record: three leading doubles of the owner, then (a, b; c, d).
struct MathXform2 {
    double head[3];
    double m[4];
};

void math_mat_identity(double* m, int n);
void math_mat_fill(double* m, double value, int rows, int cols);
void math_mat_transpose(double* out, const double* in, int n);  // out may be in
// The inverses return -1 and leave out untouched for a (nearly) singular matrix.
int math_mat2_inverse(double* out, const double* in);
void math_mat3_adjugate(double* out, const double* in);
int math_mat3_inverse(double* out, const double* in);
void math_mat3_mul(double* out, const double* a, const double* b);  // out may be a, not b
void math_mat4_mul_rows(double* out, const double* a, const double* m, int n);  // out may be a
void math_vec4_mul_mat4(double* out, const double* m, const double* v);  // out may be v
void math_mat3_apply_point(Point3* out, const double* m, const Point3* p);
void math_mat3_apply_points(Point3* out, const double* m, const Point3* in, int n);
void math_mat3f_apply(float* out, const float* m, const float* v);
void math_mat2_apply(double* x_out, double* y_out, double x, double y, const MathXform2* t);
void math_mat2_rot(MathXform2* t, double angle);
void math_mat3_rot_x(MathXform3* t, double angle);
void math_mat3_rot_y(MathXform3* t, double angle);
void math_mat3_rot_z(MathXform3* t, double angle);
// Rotation about the unit axis (not normalised here).
void math_mat3_rot_axis(double* m, const Point3* axis, double angle);
// One column step of the Gauss-Jordan inverse; 0 when the matrix is singular.
int math_mat_gauss_step(double* w, double* inv, int n, int column);
// 0; -1 for n < 1; -2 out of memory; 1 singular (inv then holds a partial result).
int math_mat_inverse(const double* a, double* inv, int n);
