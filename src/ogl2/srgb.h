// sRGB transfer functions of the renderer's colour handling.
#pragma once

// In place: linear to sRGB.
void ogl2_srgb_encode(double* r, double* g, double* b);
// In place: sRGB to linear; negatives clamp to 0 and all three scale down by the
// largest when one exceeds 1.
void ogl2_srgb_decode(double* r, double* g, double* b);
