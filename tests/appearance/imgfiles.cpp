#include "imgfiles.h"

#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

void put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void put32(Bytes& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

}  // namespace

Bytes bmp_file(int width, int height, int bits, int compression, const Bytes& palette, const Bytes& data, int xppm,
               int yppm, int header_size)
{
    Bytes h;
    put32(h, uint32_t(header_size));
    if (header_size < 40) {
        put16(h, uint32_t(width));
        put16(h, uint32_t(height));
        put16(h, 1);
        put16(h, uint32_t(bits));
    } else {
        put32(h, uint32_t(width));
        put32(h, uint32_t(height));
        put16(h, 1);
        put16(h, uint32_t(bits));
        put32(h, uint32_t(compression));
        put32(h, uint32_t(data.size()));
        put32(h, uint32_t(xppm));
        put32(h, uint32_t(yppm));
        put32(h, 0);
        put32(h, 0);
        while (int(h.size()) < header_size) h.push_back(0);
    }
    Bytes f = {'B', 'M'};
    const uint32_t offset = uint32_t(14 + h.size() + palette.size());
    put32(f, uint32_t(offset + data.size()));
    put32(f, 0);
    put32(f, offset);
    f.insert(f.end(), h.begin(), h.end());
    f.insert(f.end(), palette.begin(), palette.end());
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

Bytes pfm_file(bool colour, int width, int height, float scale, const std::vector<float>& samples)
{
    char head[128];
    std::snprintf(head, sizeof head, "%s\n%d %d\n%g\n", colour ? "PF" : "Pf", width, height, double(scale));
    Bytes f(head, head + std::strlen(head));
    for (float s : samples) {
        uint8_t b[4];
        std::memcpy(b, &s, 4);
        if (scale > 0) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
        f.insert(f.end(), b, b + 4);
    }
    return f;
}

Bytes hdr_file(const std::string& header, const std::string& resolution, const Bytes& data, const std::string& magic)
{
    const std::string text = magic + "\n" + header + "\n" + resolution + "\n";
    Bytes f(text.begin(), text.end());
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

Bytes jpeg_file(int width, int height, const Bytes& rgb, int orientation)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    for (int k = 0; k < 3; ++k) c.comp_info[k].h_samp_factor = c.comp_info[k].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    if (orientation > 0) {
        // "Exif\0\0", little-endian TIFF header, one directory with the orientation tag.
        const uint8_t exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                                0x12, 0x01, 3, 0, 1, 0, 0, 0, uint8_t(orientation), 0, 0, 0, 0, 0, 0, 0};
        jpeg_write_marker(&c, JPEG_APP0 + 1, exif, sizeof exif);
    }
    for (int y = 0; y < height; ++y) {
        JSAMPROW row = const_cast<uint8_t*>(rgb.data()) + size_t(y) * size_t(width) * 3;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes f(out, out + size);
    free(out);
    return f;
}
