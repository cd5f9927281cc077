// Conversions between RGB and HSL colours, every component in 0..1.
#pragma once
#include <cstdint>

void math_hsl_to_rgb(double* r, double* g, double* b, double h, double s, double l);
// Colours whose components span less than 0.001 count as grey (hue and saturation 0).
void math_rgb_to_hsl(double* h, double* s, double* l, double r, double g, double b);

// The relative luminance of an sRGB colour (0 black .. 1 white), as the accessibility
// guidelines define it for text contrast.
double math_srgb_luminance(double r, double g, double b);
// The contrast of two luminances, 1 to 21 (text wants 4.5 and more).
double math_luminance_contrast(double la, double lb);

// A component in 0..1 as a byte, rounded to nearest; values outside (NaN too) clamp.
inline uint8_t math_unit_to_byte(double v) { return uint8_t((v > 0 ? (v < 1 ? v : 1.0) : 0.0) * 255 + 0.5); }
