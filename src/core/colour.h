// Conversions between RGB and HSL colours, every component in 0..1.
#pragma once

void math_hsl_to_rgb(double* r, double* g, double* b, double h, double s, double l);
// Colours whose components span less than 0.001 count as grey (hue and saturation 0).
void math_rgb_to_hsl(double* h, double* s, double* l, double r, double g, double b);
