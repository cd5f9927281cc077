/*
 * Converts colours between RGB and HSL and measures text contrast, all with plain arithmetic on
 * doubles and no shared state. The two conversions split the hue circle into the same six sectors,
 * so each undoes the other up to rounding, except that near-greys lose their hue. Contrast takes
 * two luminances that the caller gets from math_srgb_luminance first.
 */
#include "core/colour.h"

#include <cmath>

void math_hsl_to_rgb(double* r, double* g, double* b, double h, double s, double l)
{
    double x = 6 * h;
    double c = std::fmod(x, 2.0);
    double C = s * (l < 0.5 ? 2 * l : 2 * (1 - l));
    double m = l - C / 2;
    double X = (1 - std::fabs(c - 1)) * C;
    double rr, gg, bb;
    // X is the middle component, rising or falling within a sector. For h 0.5, s 1, l 0.5: x is 3,
    // C and X are 1, m is 0, giving cyan (0, 1, 1).
    if (x < 1) rr = C, gg = X, bb = 0;
    else if (x < 2) rr = X, gg = C, bb = 0;
    else if (x < 3) rr = 0, gg = C, bb = X;
    else if (x < 4) rr = 0, gg = X, bb = C;
    else if (x < 5) rr = X, gg = 0, bb = C;
    else rr = C, gg = 0, bb = X;
    *r = rr + m;
    *g = gg + m;
    *b = bb + m;
}

void math_rgb_to_hsl(double* h, double* s, double* l, double r, double g, double b)
{
    double mx = r > g ? r : g, mn = r < g ? r : g;
    if (b > mx) mx = b;
    if (b < mn) mn = b;
    double d = mx - mn, ll = (mx + mn) / 2;
    *l = ll;
    // Returning here also keeps the divisions by d below away from zero.
    if (d < 0.001) {
        *h = 0;
        *s = 0;
        return;
    }
    double hue;
    // Adding 6 before fmod keeps the hue positive when b exceeds g: (1, 0, 0.5) gives 5.5, not
    // -0.5.
    if (mx == r) hue = std::fmod((g - b) / d + 6, 6.0);
    else if (mx == g) hue = (b - r) / d + 2;
    else hue = (r - g) / d + 4;
    *h = hue / 6;
    *s = ll < 0.5 ? d / (2 * ll) : d / (2 * (1 - ll));
}

double math_srgb_luminance(double r, double g, double b)
{
    auto channel = [](double s) { return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

double math_luminance_contrast(double la, double lb)
{
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}
