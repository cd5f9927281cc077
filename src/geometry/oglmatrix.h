// 4 x 4 matrices of the view code: doubles in OpenGL's column-major order,
// element (row r, column c) at index 4c + r.
#pragma once

// m = [R | -R origin] with R given row by row (9 doubles); identity for null axes.
void ogl2_matrix_from_frame(double* m, const double* origin, const double* axes);
// Model view of an eye looking at target, z up, rolled about the viewing direction.
void ogl2_matrix_look_at(double* m, const double* eye, const double* target, double roll);
void ogl2_matrix_identity(double* m);
// out = a x b; out may be a or b.
void ogl2_matrix_multiply(double* out, const double* a, const double* b);
void ogl2_matrix_premultiply(double* a, const double* m);   // a := m x a
void ogl2_matrix_postmultiply(double* m, const double* n);  // m := m x n
void ogl2_vec4_transform(double* v, const double* m);       // v := m x v
