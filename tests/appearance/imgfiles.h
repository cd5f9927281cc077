// Small picture files written by hand for the image tests and the fuzz seeds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// BMP with an info header of header_size bytes (40 or more; 12 = core header), the
// given bits per pixel and compression, palette entries and pixel data as stored.
Bytes bmp_file(int width, int height, int bits, int compression, const Bytes& palette, const Bytes& data,
               int xppm = 0, int yppm = 0, int header_size = 40);
// PFM: "PF" or "Pf", the sizes, the scale and the samples in the byte order the sign gives.
Bytes pfm_file(bool colour, int width, int height, float scale, const std::vector<float>& samples);
// Radiance: header lines (without the magic line), the resolution line and raw scanline bytes.
Bytes hdr_file(const std::string& header, const std::string& resolution, const Bytes& data,
               const std::string& magic = "#?RADIANCE");
// JPEG of RGB pixels (top row first) at quality 100 without subsampling, with an Exif
// orientation when orientation > 0.
Bytes jpeg_file(int width, int height, const Bytes& rgb, int orientation);
// PNG of the given colour type written with libpng (rows top first, as stored).
Bytes png_file(int width, int height, int bit_depth, int colour_type, const Bytes& rows, const Bytes& palette = {},
               const Bytes& trns = {});
// A small RGB TIFF (top row first), written through libtiff.
Bytes tiff_file(int width, int height, const Bytes& rgb);

// The picture readers that are fuzzed: name, file extension and reader.
struct ImgFuzzTarget {
    const char* name;
    const char* extension;
    int (*read)(const char16_t* path, struct ImageInfo* info, void** pixels);
};
const std::vector<ImgFuzzTarget>& img_fuzz_targets();
// Seed inputs of a target (the test pictures of its format).
std::vector<Bytes> img_fuzz_seeds(const std::string& name);
// Reads the bytes as a file of the target's format and frees what was read; the reader's
// result, and what it reported of the picture in *read when it read one.
int img_fuzz_one(const ImgFuzzTarget& target, const uint8_t* data, size_t size, struct ImageInfo* read = nullptr);
