// Radiance RGBE/XYZE pictures: the reader object, reading through two callbacks.
#pragma once
#include <cstddef>
#include <cstdint>

struct ImageInfo;

struct RgbeReader {
    char* (*gets)(char* buffer, int capacity, void* source);   // a line with its line feed
    size_t (*read)(void* buffer, size_t size, size_t count, void* source);
    void* source;
    uint8_t* scanline;    // 4 bytes per pixel of one scanline
    float* pixels;        // channels x width x height, rows from the bottom up
    int32_t channels;
    int32_t x_major;
    int32_t first_decreasing;
    int32_t second_decreasing;
    int32_t width;
    int32_t height;
    int32_t scanline_length;
    int32_t format;       // 0 RGBE, 1 XYZE
    double correction[3];
    int32_t primaries_given;
    double primaries[6];
    double white[2];
    int64_t source_bytes; // the source's length when known, else -1
};

void img_hdr_init(RgbeReader* r);
// 0, -1 (bad or missing line) or -2 (bad value).
int img_hdr_header_read(RgbeReader* r);
// 0, -1 (short read) or -2 (bad run data).
int img_hdr_scanline_read(RgbeReader* r);
// 0, -3 (no buffers, fewer than 3 channels) or a scanline status.
int img_hdr_rgbe_to_float(RgbeReader* r);
// The header and the final RGBA floats: 0, -8008, -8001 or -1 (no colour matrix).
int img_hdr_to_rgba(ImageInfo* info, void** pixels, RgbeReader* r);
