/*
 * Builds view matrices and multiplies them, for column vectors. Given axes or a look-at pair both
 * end in set_rows, which lays the camera axes out as rows and adds the matching translation.
 * Products are gathered in a local array and then copied out, which is what lets the in-place
 * forms pass one matrix as both input and output.
 */
#include "geometry/oglmatrix.h"

#include "core/mathdeg.h"

#include <cmath>
#include <cstring>

namespace {

double length3(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// v / |v|, or the fallback when |v| is below the tolerance.
void normalize_or(double* v, double fx, double fy, double fz)
{
    double l = length3(v);
    if (l < math_tolerance) {
        v[0] = fx, v[1] = fy, v[2] = fz;
        return;
    }
    v[0] /= l, v[1] /= l, v[2] /= l;
}

void cross(double* out, const double* a, const double* b)
{
    double x = a[1] * b[2] - a[2] * b[1];
    double y = a[2] * b[0] - a[0] * b[2];
    double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x, out[1] = y, out[2] = z;
}

// Rows 0..2 of the rotation and the translation -R eye.
void set_rows(double* m, const double* x, const double* y, const double* z, const double* eye)
{
    const double* rows[3] = {x, y, z};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m[4 * c + r] = rows[r][c];
        // Carries the eye to the origin: with axes along the world's and the eye at (0, 0, 5),
        // m[14] is -5.
        m[12 + r] = -(rows[r][0] * eye[0] + rows[r][1] * eye[1] + rows[r][2] * eye[2]);
        m[4 * r + 3] = 0;
    }
    m[15] = 1;
}

}  // namespace

void ogl2_matrix_identity(double* m)
{
    std::memset(m, 0, 16 * sizeof(double));
    m[0] = m[5] = m[10] = m[15] = 1;
}

void ogl2_matrix_from_frame(double* m, const double* origin, const double* axes)
{
    if (!axes) {
        ogl2_matrix_identity(m);
        return;
    }
    set_rows(m, axes, axes + 3, axes + 6, origin);
}

void ogl2_matrix_look_at(double* m, const double* eye, const double* target, double roll)
{
    // z points from the target back to the eye, as the view looks along -z. When the two coincide
    // it falls back to +y.
    double z[3] = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
    normalize_or(z, 0, 1, 0);
    // up (0, 0, 1) x z; straight up or down has no such axis, so screen x is +x.
    double x[3] = {-z[1], z[0], 0};
    normalize_or(x, 1, 0, 0);
    double y[3];
    // With the eye at (0, -10, 0) and the target at the origin, z is (0, -1, 0), x is (1, 0, 0)
    // and y is (0, 0, 1), so world up is screen up.
    cross(y, z, x);
    if (roll != 0) {
        double c = math_cos_deg(roll), s = math_sin_deg(roll);
        // Both turned axes need the old x and y, so neither may be overwritten inside the loop.
        double xr[3], yr[3];
        for (int i = 0; i < 3; ++i) {
            xr[i] = c * x[i] + s * y[i];
            yr[i] = c * y[i] - s * x[i];
        }
        std::memcpy(x, xr, sizeof x);
        std::memcpy(y, yr, sizeof y);
    }
    set_rows(m, x, y, z, eye);
}

void ogl2_matrix_multiply(double* out, const double* a, const double* b)
{
    double r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a[4 * k + row] * b[4 * c + k];
            r[4 * c + row] = s;
        }
    std::memcpy(out, r, sizeof r);
}

void ogl2_matrix_premultiply(double* a, const double* m) { ogl2_matrix_multiply(a, m, a); }

void ogl2_matrix_postmultiply(double* m, const double* n) { ogl2_matrix_multiply(m, m, n); }

// The fourth component is carried through the product; no division by it takes place.
void ogl2_vec4_transform(double* v, const double* m)
{
    double r[4];
    for (int row = 0; row < 4; ++row)
        r[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    std::memcpy(v, r, sizeof r);
}
