/*
 * Provides trigonometry in degrees, angle normalising and sector tests, rounding, interpolation
 * and a few small numeric helpers. Sine, cosine and tangent first pass the angle through
 * math_angle_norm180, and decimal rounding combines math_pow_int with math_round. The functions
 * keep no state; math_uniform_fractions alone allocates memory, which its caller then owns.
 */
#include "core/mathdeg.h"

#include "core/memheap.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double d2r = 0.017453292519943295;
constexpr double r2d = 57.29577951308232;

} // namespace

// Sine and cosine fold the angle into [-45, 45] before the library call, so that
// every multiple of 90 degrees gives exact zeros and ones.
double math_cos_deg(double angle)
{
    double a = math_angle_norm180(angle);
    // The outer ranges are tested first, because 150 would also pass the test for 45. An angle of
    // 120 becomes -sin(30), about -0.5.
    if (a > 135) return -std::cos((a - 180) * d2r);
    if (a < -135) return -std::cos((a + 180) * d2r);
    if (a > 45) return -std::sin((a - 90) * d2r);
    if (a < -45) return std::sin((a + 90) * d2r);
    return std::cos(a * d2r);
}

double math_sin_deg(double angle)
{
    double a = math_angle_norm180(angle);
    if (a > 135) return -std::sin((a - 180) * d2r);
    if (a < -135) return -std::sin((a + 180) * d2r);
    if (a > 45) return std::cos((a - 90) * d2r);
    if (a < -45) return -std::cos((a + 90) * d2r);
    return std::sin(a * d2r);
}

double math_tan_deg(double angle)
{
    double a = math_angle_norm180(angle);
    // Tangent repeats every 180 degrees, so 135 becomes -45. At 90 the result is huge but finite,
    // as the radian value is rounded.
    if (a > 90) a -= 180;
    else if (a < -90) a += 180;
    return std::tan(a * d2r);
}

double math_acos_deg(double x) { return std::acos(x) * r2d; }
double math_asin_deg(double x) { return std::asin(x) * r2d; }
double math_atan_deg(double x) { return std::atan(x) * r2d; }

double math_direction_deg(double dx, double dy)
{
    if (std::fabs(dx) < 1e-8) {
        if (std::fabs(dy) < 1e-8) return 0;
        return dy > 0 ? 90 : 270;
    }
    if (std::fabs(dy) < 1e-8) return dx > 0 ? 0 : 180;
    // The arctangent covers only -90..90, so a negative dx adds half a turn: (-1, 1) gives -45,
    // then 135. Adding 360 before the remainder turns -45 for (1, -1) into 315.
    double b = std::atan(dy / dx) * r2d;
    if (dx < 0) b += 180;
    return std::fmod(b + 360, 360);
}

double math_angle_norm360(double angle)
{
    double r = std::fmod(angle, 360.0);
    if (r < 0) r += 360;
    // A tiny negative angle can round up to exactly 360, which is let through. NaN and infinite
    // input end as 0.
    return (r >= 0 && r <= 360) ? r : 0;
}

double math_angle_norm180(double angle)
{
    double r = std::fmod(angle, 360.0);
    // The range is open at -180 and closed at 180: -180 becomes 180, and 190 becomes -170.
    if (r <= -180) r += 360;
    else if (r > 180) r -= 360;
    return (r > -180 && r <= 180) ? r : 0;
}

int math_quadrant_of(double angle)
{
    // Sectors are centred on the axes and include their upper bound, so 45 gives 0 and 135 gives
    // 1. The angle is expected in 0..360, as nothing normalises it here.
    if (angle <= 45 || angle > 315) return 0;
    if (angle <= 135) return 1;
    if (angle <= 225) return 2;
    return 3;
}

int math_angle_in_q0(double angle) { return math_quadrant_of(angle) == 0; }
int math_angle_in_q1(double angle) { return angle > 45 && angle <= 135; }
int math_angle_in_q2(double angle) { return angle > 135 && angle <= 225; }
int math_angle_in_q3(double angle) { return angle > 225 && angle <= 315; }

int math_quadrant_tol(double angle)
{
    const double t = math_tolerance;
    if (-t < angle && angle < 90 - t) return 1;
    if (angle < 180 - t) return 2;
    if (angle < 270 - t) return 3;
    return 4;
}

int math_sign_tol(double x) { return (std::fabs(x) < math_tolerance || x > 0) ? 1 : -1; }

double math_round(double x)
{
    // NaN stays NaN: converting it to an integer would be undefined.
    if (!(std::fabs(x) < 4503599627370496.0)) return x;
    // This is the largest double below 0.5. Adding 0.5 itself would round 0.49999999999999994 up
    // to 1, while 2.5 still reaches 3 with this value.
    const double half = 0.49999999999999994;
    return static_cast<double>(static_cast<int64_t>(x > 0 ? x + half : x - half));
}

double math_pow_int(double x, int n)
{
    // Negating in unsigned arithmetic keeps the most negative int from overflowing. The loop then
    // squares b for each bit: n = 5 multiplies in x and x^4.
    unsigned e = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    double r = 1, b = x;
    while (e) {
        if (e & 1u) r *= b;
        b *= b;
        e >>= 1;
    }
    return n < 0 ? 1 / r : r;
}

double math_round_decimals(double x, int n)
{
    if (n >= 0) {
        double f = math_pow_int(10, n);
        return math_round(f * x) / f;
    }
    // Dividing by a whole power of ten avoids an inexact factor such as 0.01: 1250 with n = -2
    // goes through 12.5 and 13 to 1300.
    double f = math_pow_int(10, -n);
    return math_round(x / f) * f;
}

double math_round_to_step(double x, int p)
{
    // Here p is the exponent of the step, the opposite sense to math_round_decimals: p = 2 rounds
    // 1234 to 1200.
    double step = std::pow(10.0, p);
    double v = std::floor(std::fabs(x) / step + 0.5) * step;
    // Snap products such as 300000 * 1e-5 = 3.0000000000000004 to the integer.
    if (v < 2147483648.0) {
        double iv = static_cast<double>(static_cast<int32_t>(v));
        if (std::fabs(v - iv) < 1e-8) v = iv;
    }
    return x < 0 ? -v : v;
}

double math_frac(double x)
{
    double ip;
    return std::modf(x, &ip);
}

double math_lerp(double a, double b, double t)
{
    // Starting from the nearer end makes t = 0 give exactly a and t = 1 exactly b, for finite ends
    // whose difference does not overflow.
    if (t <= 0.5) return a + (b - a) * t;
    return b + (a - b) * (1 - t);
}

double math_smoothstep(double t)
{
    if (t <= 0.5) {
        double u = t > 0 ? t : 0;
        return (3 - 2 * u) * u * u;
    }
    // The upper half mirrors the lower: 0.25 gives 0.15625 and 0.75 gives 0.84375. Values outside
    // 0..1 are clamped.
    double u = 1 - t > 0 ? 1 - t : 0;
    return 1 - (3 - 2 * u) * u * u;
}

double math_max_axis_ratio(double a, double b, double c, double d, double s)
{
    double r1 = std::fabs((b - a) / s), r2 = std::fabs((d - c) / s);
    return r1 > r2 ? r1 : r2;
}

int math_point_is_sane(double x, double y, double z)
{
    auto ok = [](double v) { return std::isfinite(v) && std::fabs(v) <= 1e11; };
    return ok(x) && ok(y) && ok(z);
}

int math_uniform_fractions(int n, double** array)
{
    // The old array is released even when the call then fails, so *array must be null or a heap
    // block on entry.
    mem_heap_free(*array);
    *array = nullptr;
    if (n <= 0) return n == 0 ? 0 : -1;
    double* a = static_cast<double*>(mem_heap_calloc(static_cast<size_t>(n), sizeof(double)));
    if (!a) return -1;
    // The ends 0 and 1 are left out: n = 3 gives 0.25, 0.5, 0.75. Adding 1 to n as a double avoids
    // integer overflow.
    for (int k = 0; k < n; ++k) a[k] = static_cast<double>(k + 1) / (static_cast<double>(n) + 1);
    *array = a;
    return 0;
}
