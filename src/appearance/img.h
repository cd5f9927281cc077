// Pictures from files: JPEG, PNG, TIFF, BMP, PFM and Radiance HDR, read into one
// layout: rows from the bottom row up without padding, the first pixel of a row its
// left one; format 0 is 8-bit sRGB blue, green, red, alpha; format 1 linear floats red,
// green, blue, alpha. Every size in a file is checked before use and an image may have
// at most IMG_MAX_PIXELS pixels: a larger or damaged file fails with the reader's code.
// Pixels come from mem_image_alloc and are the caller's (mem_aligned_free); on failure
// nothing is returned.
#pragma once
#include <cstddef>
#include <cstdint>

struct ImageInfo {
    int32_t format;       // 0 BGRA bytes, 1 RGBA floats
    int32_t width;
    int32_t height;
    double resolution;    // dots per inch, 0 when the file gives none
    int32_t projection;   // 0 plain, 1 spherical panorama
    double lower_angle;   // degrees
    double upper_angle;
};

// Pixels of one image at the most, for every format: 8192 x 8192, a 16384 x 4096
// panorama. Material textures are drawn at most 8192 texels a side (larger ones would be
// scaled down for the GPU anyway) and a sheet picture is printed at a few thousand dots
// a side; the bound keeps one picture at 256 MiB in bytes, 1 GiB in floats, so that a
// small damaged file cannot make the reader take gigabytes before it fails.
inline constexpr int64_t IMG_MAX_PIXELS = int64_t{1} << 26;

// True when width x height is a picture the readers hold: both positive, the product
// (formed in 64 bits) at most IMG_MAX_PIXELS. Readers ask it before any other size
// arithmetic and before allocating.
bool img_size_ok(int64_t width, int64_t height);

// Pixel buffer of a checked size: null when img_size_ok refuses the size or memory
// runs out.
void* img_pixels_alloc(int width, int height, int format);

// Picks the reader by extension (case ignored): 0, -1 (missing file, not found), -10
// (unknown extension), the reader's code, or -1 when the conversion fails. With
// resolve_missing a missing file is searched in the texture folders. format -1 keeps
// the reader's; projection 1 marks a spherical panorama (-90..90).
int img_load(const char16_t* path, int resolve_missing, int format, int projection, ImageInfo* info, void** pixels);
int img_load_plain(const char16_t* path, int resolve_missing, ImageInfo* info, void** pixels);
// 1 when there is nothing to do, 0 after converting, -1 when out of memory.
int img_convert_format(int format, ImageInfo* info, void** pixels);

// Readers. Codes as the table of each: see the .cpp files.
int img_bmp_read(const char16_t* path, ImageInfo* info, void** pixels);
int img_jpeg_read(const char16_t* path, ImageInfo* info, void** pixels);
int img_png_read(const char16_t* path, ImageInfo* info, void** pixels);   // pixels may be null
int img_tiff_read(const char16_t* path, ImageInfo* info, void** pixels);  // pixels may be null
int img_pfm_read(const char16_t* path, ImageInfo* info, void** pixels);
int img_hdr_read(const char16_t* path, ImageInfo* info, void** pixels);   // pixels may be null
// A PNG held in memory: 0, -1 or -3 (also for a block that ends early).
int img_memory_png_read_image(const void* data, size_t size, ImageInfo* info, void** pixels);
// Decoders of bytes in memory (the fuzz targets and tests reach them without files).
int img_bmp_decode(const uint8_t* data, size_t size, ImageInfo* info, void** pixels);
using ImgReadFn = int (*)(void* buffer, size_t bytes, size_t* got, void* stream);
// stream_bytes: the stream's whole length when known (the samples must fit in it), else -1.
int img_pfm_decode(ImageInfo* info, void** pixels, ImgReadFn read, void* stream, int64_t stream_bytes);

// Exif orientation (tag 274) of an APP1 block: 0 (orientation left as it was when the
// block has none), -8010 not an Exif block, -8008 malformed.
int img_exif_orientation_find(const uint8_t* data, size_t length, int* orientation);
// Turns a bottom-up format-0 image upright for Exif orientations 2..8: 0 or -8001.
int img_exif_orient(int orientation, ImageInfo* info, void** pixels);
// Replaces libtiff's error and warning handlers by silent ones; 0.
int img_tiff_handlers_silence();

// Encodes a format-0 image as a PNG file in a heap block (mem_heap_free): 0, -1 (no
// libpng structures) or -3 (encoding error or no memory). compact: Sub filter, level 0,
// run-length strategy.
int img_memory_png_write(uint8_t** block, size_t* length, const ImageInfo* info, const void* pixels, int with_alpha,
                         int compact);
