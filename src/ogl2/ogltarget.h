// Off-screen drawing of the views: the textures made from pictures.
#pragma once
#include <cstdint>

struct ImageInfo;

// A mip-mapped texture from 32-bit BGRA pixels (rows from the bottom), no larger than
// max_size on either side (0: no limit). The GPU path (use_glu 0) resamples the picture
// to the nearest powers of two in linear light and drops whole levels to fit; the GLU
// path keeps the levels GLU's scaler makes from the first one that fits. Wrap mode 3
// clamps t, every other mode repeats both. out_texture 0 asks for a new name; a name of
// the caller's gets the new picture in its place, so that whatever holds the name draws
// it (on failure it keeps what it held). 1 when levels were dropped, else 0; -1 when
// the picture is empty or too large to hold.
int ogl2_texture_from_bitmap(const uint8_t* pixels, const ImageInfo& info, int max_size, int wrap_mode,
                             uint32_t& out_texture, int use_glu);
// A texture of the picture's own pixels, one texel per pixel, without mip levels and
// sampled nearest both ways: a code's modules stay sharp and whole at any zoom. 0, or -1
// when the picture is empty or larger than a texture can hold (the caller takes the
// resampled texture instead).
int ogl2_texture_exact_from_bitmap(const uint8_t* pixels, const ImageInfo& info, uint32_t& out_texture);
// The power of two nearest to v (a tie keeps the smaller); 1 for v below 2.
int ogl2_pow2_nearest(int v);
