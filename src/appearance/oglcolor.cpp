/*
 * Converts colours between sRGB-encoded values, linear RGB, CIE XYZ and a lightness, hue and
 * saturation model built on CIE LUV. The LUV conversions take linear RGB and apply no transfer
 * function, so callers decode before ogl2_color_rgb_to_lch and encode after ogl2_color_lch_to_rgb.
 * Both directions divide or multiply by ogl2_color_max_chroma, which makes saturation a fraction
 * of what the gamut allows at that lightness and hue. The constant matrices and white point belong
 * together: changing one without the others breaks the round trip. The functions keep no state.
 */
#include "appearance/oglcolor.h"

#include "core/mathdeg.h"
#include "core/matrix.h"

#include <cmath>
#include <cstring>

namespace {

// Inverse of kXyzToRgb. The middle row sums to 1, so linear white (1, 1, 1) gets Y = 1.
const double kRgbToXyz[9] = {0.4123907992659595,  0.35758433938387796, 0.1804807884018343,
                             0.21263900587151036, 0.7151686787677559,  0.07219231536073371,
                             0.01933081871559185, 0.11919477979462599, 0.9505321522496606};
const double kXyzToRgb[9] = {3.2409699419045213,  -1.5373831775700935,  -0.4986107602930033,
                             -0.9692436362808798, 1.8759675015077206,   0.04155505740717561,
                             0.05563007969699361, -0.20397695888897657, 1.0569715142428786};

// u' and v' of the white point, which follow from the row sums of kRgbToXyz: X 0.95046, Y 1, Z
// 1.08906 give 4X / (X + 15Y + 3Z) = 0.19783.
constexpr double kUn = 0.19783000664283681;
constexpr double kVn = 0.468319994938791;
constexpr double kKappa = 903.2962962962963;
// kKappa * kEpsilon is 8, the L* at which the linear and the cubic branches meet in both
// directions.
constexpr double kEpsilon = 0.008856451679035631;
constexpr double kTurn = 6.283185307179586;

void apply(const double* m, const double* in, double* out)
{
    for (int r = 0; r < 3; ++r) out[r] = m[3 * r] * in[0] + m[3 * r + 1] * in[1] + m[3 * r + 2] * in[2];
}

// Negative values take the linear branch, so pow never gets a negative base.
double encode(double x) { return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 0.416666666666666) - 0.055; }

// Negatives become 0 first; then a colour with a component above 1 is scaled as a whole, which
// keeps the ratios of its encoded components. For example (2, 1, 0) becomes (1, 0.5, 0) before the
// curve is applied.
void decode(double* c)
{
    double top = 0;
    for (int i = 0; i < 3; ++i) {
        if (c[i] < 0) c[i] = 0;
        if (c[i] > top) top = c[i];
    }
    if (top > 1) {
        double f = (float)(1.0 / top);
        for (int i = 0; i < 3; ++i) c[i] *= f;
    }
    for (int i = 0; i < 3; ++i) {
        double x = c[i];
        // The factors are 1 / 12.92 and 1 / 1.055, and the threshold is 12.92 * 0.0031308, where
        // encode changes branch.
        x = x <= 0.0404499 ? x * 0.077399380804953 : std::pow((x + 0.055) * 0.947867298578199, 2.4);
        c[i] = (float)x;
    }
}

// Y of CIE lightness L*.
double lightness_to_y(double l) { return l <= 8 ? l / kKappa : std::pow((l + 16) / 116, 3); }

}  // namespace

void ogl2_srgb_encode(double* r, double* g, double* b)
{
    *r = encode(*r), *g = encode(*g), *b = encode(*b);
}

void ogl2_srgb_encode_float(float* r, float* g, float* b)
{
    *r = (float)encode(*r), *g = (float)encode(*g), *b = (float)encode(*b);
}

void ogl2_srgb_decode(double* r, double* g, double* b)
{
    double c[3] = {*r, *g, *b};
    decode(c);
    *r = c[0], *g = c[1], *b = c[2];
}

void ogl2_srgb_decode_float(float* r, float* g, float* b)
{
    double c[3] = {*r, *g, *b};
    decode(c);
    *r = (float)c[0], *g = (float)c[1], *b = (float)c[2];
}

int ogl2_color_rgb_xyz_matrices(double* rgb_to_xyz, double* xyz_to_rgb, double xr, double yr, double xg,
                                double yg, double xb, double yb, double xw, double yw)
{
    // The columns are the xyz chromaticities of red, green and blue, with z = 1 - x - y.
    double p[9] = {xr, xg, xb, yr, yg, yb, 1 - xr - yr, 1 - xg - yg, 1 - xb - yb};
    double inv[9];
    if (math_mat3_inverse(inv, p) < 0 || std::fabs(yw) < math_tolerance) return -1;
    // The white point scaled to Y = 1: xw 0.3127, yw 0.3290 gives (0.9505, 1, 1.0891). Solving for
    // s tells how much of each primary adds up to that white.
    double w[3] = {xw / yw, 1, (1 - xw - yw) / yw}, s[3];
    apply(inv, w, s);
    // A zero share would drop a primary from the matrix and divide by zero in its inverse.
    for (double v : s)
        if (std::fabs(v) < math_tolerance) return -1;
    double to_xyz[9], to_rgb[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Scaling the columns of p by s means dividing the rows of its inverse by s, so no
            // second inversion is needed.
            to_xyz[3 * r + c] = p[3 * r + c] * s[c];
            to_rgb[3 * r + c] = inv[3 * r + c] / s[r];
        }
    // Written only after every check, so a result of -1 leaves the outputs untouched.
    if (rgb_to_xyz) std::memcpy(rgb_to_xyz, to_xyz, sizeof to_xyz);
    if (xyz_to_rgb) std::memcpy(xyz_to_rgb, to_rgb, sizeof to_rgb);
    return 0;
}

void ogl2_color_matrices_get(double* rgb_to_xyz, double* xyz_to_rgb)
{
    if (rgb_to_xyz) std::memcpy(rgb_to_xyz, kRgbToXyz, sizeof kRgbToXyz);
    if (xyz_to_rgb) std::memcpy(xyz_to_rgb, kXyzToRgb, sizeof kXyzToRgb);
}

void ogl2_color_luv_to_xyz(double* x, double* y, double* z, double l, double u, double v)
{
    // Black carries no chromaticity, and the divisions by l below need it above zero.
    if (l < math_tolerance) {
        *x = *y = *z = 0;
        return;
    }
    double yy = lightness_to_y(l);
    // Undoes u = 13 L (u' - u'n), and the same for v.
    double up = u / (13 * l) + kUn, vp = v / (13 * l) + kVn;
    *y = yy;
    *x = 9 * up * yy / (4 * vp);
    *z = (12 - 3 * up - 20 * vp) * yy / (4 * vp);
}

// Each linear RGB channel reaches 0 or 1 on a straight line in the (u, v) plane of fixed L*. The
// ray from grey along (ch, sh) meets up to six such lines, and the nearest crossing is the largest
// chroma still in gamut.
double ogl2_color_max_chroma(double l, double ch, double sh)
{
    if (l < math_tolerance) return 0;
    double y = lightness_to_y(l);
    double best = 0;
    int found = 0;
    for (int r = 0; r < 3; ++r) {
        double m1 = kXyzToRgb[3 * r], m2 = kXyzToRgb[3 * r + 1], m3 = kXyzToRgb[3 * r + 2];
        // The last factor is 12 - 3 kUn - 20 kVn, the Z term at the white point.
        double k = 9 * m1 * kUn + 4 * m2 * kVn + m3 * 2.040110081295671;
        double d = 9 * m1 * ch + 4 * m2 * sh - 3 * m3 * ch - 20 * m3 * sh;
        // Numerator and denominator of the chroma where the channel is 0, then where it is 1.
        double candidates[2][2] = {{-13 * l * k, d}, {13 * l * (4 * kVn - y * k), y * d - 4 * sh}};
        for (auto& cand : candidates) {
            // The ray runs parallel to this line and never meets it.
            if (std::fabs(cand[1]) <= math_tolerance) continue;
            double c = cand[0] / cand[1];
            // Crossings behind the grey point don't count, but a tiny negative from rounding is
            // kept as 0. This matters near L* 100, where the three lines for channel 1 pass
            // through grey.
            if (c <= -math_tolerance) continue;
            if (c < 0) c = 0;
            if (!found || c < best) best = c;
            found = 1;
        }
    }
    return best;
}

void ogl2_color_rgb_to_lch(double* lightness, double* hue, double* saturation, double r, double g, double b)
{
    double rgb[3] = {r, g, b}, xyz[3];
    apply(kRgbToXyz, rgb, xyz);
    double l = xyz[1] <= kEpsilon ? kKappa * xyz[1] : 116 * std::cbrt(xyz[1]) - 16;
    double u = 0, v = 0;
    // Black would make d zero; u and v stay 0 for it.
    if (l >= math_tolerance) {
        double d = xyz[0] + 15 * xyz[1] + 3 * xyz[2];
        u = 13 * l * (4 * xyz[0] / d - kUn);
        v = 13 * l * (9 * xyz[1] / d - kVn);
    }
    double h = math_direction_deg(u, v);
    double c = std::sqrt(u * u + v * v);
    double ch, sh;
    // Near grey u / c is unreliable, so the direction comes from the hue angle instead.
    if (c > math_tolerance) {
        ch = u / c, sh = v / c;
    } else {
        ch = std::cos(h / 360 * kTurn), sh = std::sin(h / 360 * kTurn);
    }
    l = l < 0 ? 0 : l > 100 ? 100 : l;
    double cmax = ogl2_color_max_chroma(l, ch, sh);
    // Pure red lies on the gamut boundary, so its c equals cmax and s is 1. At black or white cmax
    // is about 0 and can't be a divisor.
    double s = cmax > math_tolerance ? c / cmax : c;
    *lightness = l * 0.01;
    *hue = h / 360;
    *saturation = s < 0 ? 0 : s > 1 ? 1 : s;
}

void ogl2_color_lch_to_rgb(double* r, double* g, double* b, double lightness, double hue, double saturation)
{
    double a = hue * kTurn, ch = std::cos(a), sh = std::sin(a);
    // The result is linear RGB and isn't clamped; a saturation above 1 leaves the gamut.
    double c = ogl2_color_max_chroma(100 * lightness, ch, sh) * saturation;
    double xyz[3], rgb[3];
    ogl2_color_luv_to_xyz(&xyz[0], &xyz[1], &xyz[2], 100 * lightness, c * ch, c * sh);
    apply(kXyzToRgb, xyz, rgb);
    *r = rgb[0], *g = rgb[1], *b = rgb[2];
}

void ogl2_color_temperature_to_rgb(double* kelvin, double* r, double* g, double* b)
{
    double t = *kelvin < 1667 ? 1667 : *kelvin > 25000 ? 25000 : *kelvin;
    *kelvin = t;
    double t2 = t * t, t3 = t2 * t;
    // Chromaticity x is a cubic in 1 / t and y a cubic in x, each fitted piecewise. At 6500 K they
    // give about (0.3135, 0.3237).
    double x = t <= 4000 ? -0.2661239e9 / t3 - 0.2343589e6 / t2 + 877.6956 / t + 0.17991
                         : -3.0258469e9 / t3 + 2.1070379e6 / t2 + 222.6347 / t + 0.24039;
    double x2 = x * x, x3 = x2 * x;
    double y = t <= 2222   ? -1.1063814 * x3 - 1.3481102 * x2 + 2.18555832 * x - 0.20219683
               : t <= 4000 ? -0.9549476 * x3 - 1.37418593 * x2 + 2.09137015 * x - 0.16748867
                           : 3.081758 * x3 - 5.8733867 * x2 + 3.75112997 * x - 0.37001483;
    double xyz[3] = {x / y, 1, (1 - x - y) / y}, rgb[3];
    apply(kXyzToRgb, xyz, rgb);
    // Encoding comes before the scaling below, so it is the encoded maximum that becomes 1.
    for (double& c : rgb) c = encode(c);
    double top = rgb[0] > rgb[1] ? rgb[0] : rgb[1];
    if (rgb[2] > top) top = rgb[2];
    for (double& c : rgb) {
        if (top > 1) c /= top;
        // Low temperatures fall outside the gamut: at 1667 K blue is negative and ends as 0.
        if (c < 0) c = 0;
    }
    *r = rgb[0], *g = rgb[1], *b = rgb[2];
}
