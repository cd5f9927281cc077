// Colour science: the sRGB transfer function, RGB/XYZ matrices from primaries, the
// HSLuv model (lightness, hue and saturation relative to the gamut) and black-body colours.
// Matrices are 3 x 3 doubles row by row, applied to column vectors.
#pragma once

void ogl2_srgb_encode(double* r, double* g, double* b);  // linear -> sRGB, unclamped
void ogl2_srgb_encode_float(float* r, float* g, float* b);
void ogl2_srgb_decode(double* r, double* g, double* b);  // sRGB -> linear, clamped
void ogl2_srgb_decode_float(float* r, float* g, float* b);
// 0, or -1 for singular primaries or a white point with y 0; null outputs are skipped.
int ogl2_color_rgb_xyz_matrices(double* rgb_to_xyz, double* xyz_to_rgb, double xr, double yr, double xg,
                                double yg, double xb, double yb, double xw, double yw);
void ogl2_color_matrices_get(double* rgb_to_xyz, double* xyz_to_rgb);
// Linear RGB <-> fractions of lightness, hue (of a turn) and saturation.
void ogl2_color_rgb_to_lch(double* lightness, double* hue, double* saturation, double r, double g, double b);
void ogl2_color_lch_to_rgb(double* r, double* g, double* b, double lightness, double hue, double saturation);
// Largest chroma inside the RGB gamut at L* (0..100) along direction (cos h, sin h).
double ogl2_color_max_chroma(double lightness, double cos_h, double sin_h);
void ogl2_color_luv_to_xyz(double* x, double* y, double* z, double l, double u, double v);
// sRGB colour of a black body; kelvin is clamped to [1667, 25000] and written back.
void ogl2_color_temperature_to_rgb(double* kelvin, double* r, double* g, double* b);
