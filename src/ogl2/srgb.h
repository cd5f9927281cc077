// sRGB transfer functions of the renderer's colour handling.
#pragma once

// In place: linear to sRGB.
void ogl2_srgb_encode(double* r, double* g, double* b);
// In place: sRGB to linear; negatives clamp to 0 and all three scale down by the
// largest when one exceeds 1.
void ogl2_srgb_decode(double* r, double* g, double* b);
// The same for floats in place.
void ogl2_srgb_encode_float(float* r, float* g, float* b);
void ogl2_srgb_decode_float(float* r, float* g, float* b);

// The working colour space's 3 x 3 matrices (row-major); either output may be null.
void ogl2_color_matrices_get(double* rgb_to_xyz, double* xyz_to_rgb);
// Matrices of a colour space given by its primaries and white point: 0, or -1 when the
// primaries are singular or the white point's y is within 2^-20 of 0.
int ogl2_color_rgb_xyz_matrices(double* rgb_to_xyz, double* xyz_to_rgb, double xr, double yr, double xg, double yg,
                                double xb, double yb, double xw, double yw);
