// Cubic-to-quadratic approximation by midpoint subdivision, and quadratic splitting.
#include "ogl2/bezflat.h"

#include "core/mathdeg.h"

#include <cassert>

namespace {

// Replaces a cubic Bézier by quadratics through recursive halving, and evaluates or splits a
// single quadratic. The flattening hands each result to the caller's callback from a stack buffer,
// so the points must be used or copied before the callback returns. Its stack arrays limit it to
// four coordinates per point; the two quadratic helpers have no such limit.
constexpr int max_dims = 4;

} // namespace

int ogl2_bezier_flatten(const double* c, int dims, double tolerance, int levels, BezierQuadFn emit, void* user)
{
    assert(dims >= 1 && dims <= max_dims);
    const double* p0 = c;
    const double* p1 = c + dims;
    const double* p2 = c + 2 * dims;
    const double* p3 = c + 3 * dims;
    double quad[3 * max_dims];
    double spread = 0;
    for (int k = 0; k < dims; ++k) {
        // For a cubic raised from a quadratic both estimates equal the quadratic's control point:
        // with 0, 2, 2, 0 both a and b are 3, so spread stays 0.
        double a = (3 * p1[k] - p0[k]) / 2;
        double b = (3 * p2[k] - p3[k]) / 2;
        spread += (a - b) * (a - b);
        quad[k] = p0[k];
        quad[dims + k] = (a + b) / 2;
        quad[2 * dims + k] = p3[k];
    }
    // Squared distances are compared, which saves a root. The test is strict, so a tolerance of 0
    // halves until the levels run out.
    if (spread < tolerance * tolerance || levels <= 0) {
        emit(user, quad);
        return 1;
    }
    // de Casteljau at t = 0.5: left = p0 m01 m012 mid, right = mid m123 m23 p3.
    double left[4 * max_dims], right[4 * max_dims];
    for (int k = 0; k < dims; ++k) {
        double m01 = math_lerp(p0[k], p1[k], 0.5), m12 = math_lerp(p1[k], p2[k], 0.5);
        double m23 = math_lerp(p2[k], p3[k], 0.5);
        double m012 = math_lerp(m01, m12, 0.5), m123 = math_lerp(m12, m23, 0.5);
        double mid = math_lerp(m012, m123, 0.5);
        left[k] = p0[k], left[dims + k] = m01, left[2 * dims + k] = m012, left[3 * dims + k] = mid;
        right[k] = mid, right[dims + k] = m123, right[2 * dims + k] = m23, right[3 * dims + k] = p3[k];
    }
    // The left half goes first so that the callback sees the pieces in curve order, each starting
    // where the last ended.
    int n = ogl2_bezier_flatten(left, dims, tolerance, levels - 1, emit, user);
    return n + ogl2_bezier_flatten(right, dims, tolerance, levels - 1, emit, user);
}

void ogl2_quad_eval(const double* q, int dims, double t, double* out)
{
    for (int k = 0; k < dims; ++k)
        out[k] = math_lerp(math_lerp(q[k], q[dims + k], t), math_lerp(q[dims + k], q[2 * dims + k], t), t);
}

void ogl2_quad_split(const double* q, int dims, double t, double* left, double* right)
{
    for (int k = 0; k < dims; ++k) {
        double a = math_lerp(q[k], q[dims + k], t), b = math_lerp(q[dims + k], q[2 * dims + k], t);
        double m = math_lerp(a, b, t);
        left[k] = q[k], left[dims + k] = a, left[2 * dims + k] = m;
        right[k] = m, right[dims + k] = b, right[2 * dims + k] = q[2 * dims + k];
    }
}
