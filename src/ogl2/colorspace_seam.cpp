// Stand-in until the renderer's working colour space lands: sRGB primaries, D65.
#include "ogl2/srgb.h"

#include <cmath>
#include <cstring>

namespace {

// Derives the matrices between linear RGB and XYZ from the chromaticities of three primaries and a
// white point. Each primary is first taken at Y = 1, then scaled so that equal full RGB gives the
// white; the inverse of that matrix leads back to RGB.
double det3(const double* m)
{
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// Adjugate divided by the determinant. A near-singular matrix returns false with `out` untouched;
// `out` must not overlap `m`, which is read throughout.
bool invert3(const double* m, double* out)
{
    const double d = det3(m);
    if (std::fabs(d) < 0x1p-20) return false;
    out[0] = (m[4] * m[8] - m[5] * m[7]) / d;
    out[1] = (m[2] * m[7] - m[1] * m[8]) / d;
    out[2] = (m[1] * m[5] - m[2] * m[4]) / d;
    out[3] = (m[5] * m[6] - m[3] * m[8]) / d;
    out[4] = (m[0] * m[8] - m[2] * m[6]) / d;
    out[5] = (m[2] * m[3] - m[0] * m[5]) / d;
    out[6] = (m[3] * m[7] - m[4] * m[6]) / d;
    out[7] = (m[1] * m[6] - m[0] * m[7]) / d;
    out[8] = (m[0] * m[4] - m[1] * m[3]) / d;
    return true;
}

}  // namespace

int ogl2_color_rgb_xyz_matrices(double* rgb_to_xyz, double* xyz_to_rgb, double xr, double yr, double xg, double yg,
                                double xb, double yb, double xw, double yw)
{
    if (std::fabs(yw) < 0x1p-20 || std::fabs(yr) < 0x1p-20 || std::fabs(yg) < 0x1p-20 || std::fabs(yb) < 0x1p-20)
        return -1;
    // Columns are the primaries as x/y, 1, z/y: red 0.64, 0.33 gives about 1.939, 1, 0.091.
    const double p[9] = {xr / yr, xg / yg, xb / yb, 1, 1, 1, (1 - xr - yr) / yr, (1 - xg - yg) / yg, (1 - xb - yb) / yb};
    double inv[9];
    if (!invert3(p, inv)) return -1;
    const double w[3] = {xw / yw, 1, (1 - xw - yw) / yw};
    // Solves p * s = w, the share of each primary in the white.
    double s[3];
    for (int i = 0; i < 3; ++i) s[i] = inv[3 * i] * w[0] + inv[3 * i + 1] * w[1] + inv[3 * i + 2] * w[2];
    double m[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[3 * r + c] = p[3 * r + c] * s[c];
    double mi[9];
    if (!invert3(m, mi)) return -1;
    // Written only after both inversions succeeded; either output may be null.
    if (rgb_to_xyz) std::memcpy(rgb_to_xyz, m, sizeof m);
    if (xyz_to_rgb) std::memcpy(xyz_to_rgb, mi, sizeof mi);
    return 0;
}

void ogl2_color_matrices_get(double* rgb_to_xyz, double* xyz_to_rgb)
{
    ogl2_color_rgb_xyz_matrices(rgb_to_xyz, xyz_to_rgb, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290);
}
