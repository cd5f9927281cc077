// Stand-in until the renderer's colour helpers land.
#include "ogl2/srgb.h"

#include <cmath>

namespace {
double encode(double x) { return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055; }
double decode(double x) { return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); }
}  // namespace

void ogl2_srgb_encode(double* r, double* g, double* b)
{
    *r = encode(*r);
    *g = encode(*g);
    *b = encode(*b);
}

void ogl2_srgb_decode(double* r, double* g, double* b)
{
    double* c[3] = {r, g, b};
    double largest = 0;
    for (double* x : c) {
        // The negated test turns NaN into 0 as well as negative values.
        if (!(*x > 0)) *x = 0;
        if (*x > largest) largest = *x;
    }
    // A largest channel above 1 divides all three, which keeps their ratios: 2, 1, 0.5 is decoded
    // as 1, 0.5, 0.25.
    for (double* x : c) *x = decode(largest > 1 ? *x / largest : *x);
}
