// Pixel buffers of the image loaders and in-place byte reordering of pixel rows.
#pragma once

// Kind 0: width x height 8-bit RGBA pixels (aligned to 4); kind 1: four floats per
// pixel (aligned to 16). Null when out of memory or the size is negative or too big.
void* mem_image_alloc(int width, int height, int kind);
void mem_aligned_free(void* buffer);
// 1 for ".hdr", ".pfm" and ".exr" in any case, else 0.
int file_is_hdr_extension(const char16_t* extension);
// n packed RGB pixels at the start of a buffer with room for n 4-byte pixels
// become BGRA with opaque alpha.
void mem_pixels_rgb_to_bgra(unsigned char* data, int n);
void mem_pixels_swap_rb(unsigned char* data, int n);
void mem_pixels_opaque(unsigned char* data, int n);
