// Off-screen drawing of the views: render targets and the textures made from pictures.
#pragma once
#include <cstdint>

struct ImageInfo;

// A mip-mapped texture from 32-bit BGRA pixels no larger than max_size (0: no limit);
// 1 when levels were dropped to keep within it, else 0; -1 when it cannot be made.
int ogl2_texture_from_bitmap(const uint8_t* pixels, const ImageInfo& info, int max_size, int wrap_mode,
                             uint32_t& out_texture, int use_glu);
