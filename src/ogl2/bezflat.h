// Quadratic Bézier helpers of the glyph outlines: cubics approximated by quadratics,
// quadratics evaluated and split. Points are `dims` doubles each, stored in a row.
#pragma once

// Receives one quadratic: three points of `dims` coordinates.
typedef void (*BezierQuadFn)(void* user, const double* quad);

// Approximates the cubic p0 p1 p2 p3 by quadratics: the control point estimates
// A = (3 p1 - p0) / 2 and B = (3 p2 - p3) / 2 give (p0, (A + B) / 2, p3) when |A - B|
// is below the tolerance or no level is left; otherwise both halves at t = 0.5 are
// treated with one level less, first half first. Emits 1 to 2^levels quadratics in
// order and returns their count. An elevated quadratic gives itself back.
int ogl2_bezier_flatten(const double* cubic, int dims, double tolerance, int levels, BezierQuadFn emit,
                        void* user);
// The point at t of a quadratic.
void ogl2_quad_eval(const double* quad, int dims, double t, double* out);
// Splits a quadratic at t into left and right (three points each).
void ogl2_quad_split(const double* quad, int dims, double t, double* left, double* right);
