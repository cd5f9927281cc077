/*
 * Builds small picture files as byte vectors and runs the picture readers on such bytes. BMP, PFM
 * and Radiance files are put together byte by byte, while JPEG, PNG and TIFF go through their
 * libraries. The seed function calls these builders by format name, using the names of the target
 * table. The readers take a path, so a fuzz run writes its input to a file, reads it and removes
 * it again.
 */
#include "imgfiles.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include "appearance/img.h"
#include "support/fuzzfile.h"
#include "core/pixels.h"

namespace {

// Low byte first, whatever the host's order: 0x1234 is stored as 34 12. Higher bits are dropped.
void put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// A negative int cast to uint32_t keeps its two's complement form, so a height of -2 is stored as
// FE FF FF FF.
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
    // The short form has 16-bit sizes and no compression field. It writes 4 + 4 * 2 = 12 bytes, so
    // 12 is the only size below 40 that agrees with the size field. The long form writes 40 bytes
    // and fills the rest with zeros.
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
    // Pixel data starts after the 14-byte file header, the info header and the palette. The 2x2
    // picture of 24 bits has offset 14 + 40 + 0 = 54 and file size 54 + 16 = 70.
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
        // A positive scale means big-endian samples. The swap assumes a little-endian host: 1.0f
        // lies in memory as 00 00 80 3F and is written as 3F 80 00 00.
        if (scale > 0) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
        f.insert(f.end(), b, b + 4);
    }
    return f;
}

Bytes hdr_file(const std::string& header, const std::string& resolution, const Bytes& data, const std::string& magic)
{
    // Each header line brings its own line end, so the one added here makes the empty line that
    // closes the header.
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
    // The defaults halve the colour resolution; factors of 1 keep every pixel's own colour. This
    // must follow jpeg_set_defaults, which would overwrite it, and precede the start of
    // compression.
    for (int k = 0; k < 3; ++k) c.comp_info[k].h_samp_factor = c.comp_info[k].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    // A marker can only be written between the start of compression and the first scanline.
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
    // The library allocated the buffer, and its pointer and size are final only after
    // jpeg_finish_compress. The bytes are copied before the buffer is freed.
    Bytes f(out, out + size);
    free(out);
    return f;
}

Bytes png_file(int width, int height, int bit_depth, int colour_type, const Bytes& rows, const Bytes& palette,
               const Bytes& trns)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes out;
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep d, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), d, d + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bit_depth, colour_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency must be set before png_write_info, which writes them out. Six
    // palette bytes make two colours, and a single trns byte gives alpha to entry 0 only.
    if (!palette.empty())
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(palette.data()), int(palette.size() / 3));
    if (!trns.empty()) png_set_tRNS(png, info, trns.data(), int(trns.size()), nullptr);
    png_write_info(png, info);
    // The row length comes from the data, so packed depths need no extra rule: 4 bytes over 2 rows
    // give 2. The height must not be zero.
    const size_t stride = rows.size() / size_t(height);
    for (int y = 0; y < height; ++y) png_write_row(png, rows.data() + size_t(y) * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {

std::string temp_name(const char* ext)
{
    // The process id keeps parallel test processes apart, the counter the calls within one
    // process.
    static int counter = 0;
    return "/tmp/ormix-img-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ext;
}

Bytes file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

Bytes tiff_file(int width, int height, const Bytes& rgb)
{
    const std::string path = temp_name(".tif");
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) return {};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, 300.0f);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, 300.0f);
    for (int y = 0; y < height; ++y)
        TIFFWriteScanline(t, const_cast<uint8_t*>(rgb.data()) + size_t(y) * size_t(width) * 3, uint32_t(y), 0);
    // Closing writes the directory and what is still buffered, so the file is read back only
    // afterwards.
    TIFFClose(t);
    Bytes b = file_bytes(path);
    std::remove(path.c_str());
    return b;
}

const std::vector<ImgFuzzTarget>& img_fuzz_targets()
{
    // The table lives until the program ends, so a caller may keep a pointer to an entry, as the
    // fuzz target does.
    static const std::vector<ImgFuzzTarget> targets = {
        {"bmp", ".bmp", img_bmp_read}, {"pfm", ".pfm", img_pfm_read},  {"hdr", ".hdr", img_hdr_read},
        {"jpeg", ".jpg", img_jpeg_read}, {"png", ".png", img_png_read}, {"tiff", ".tif", img_tiff_read},
    };
    return targets;
}

std::vector<Bytes> img_fuzz_seeds(const std::string& name)
{
    // Six RGB pixels, used as 3 by 2. The BMP palette below has four bytes per entry in the order
    // blue, green, red, zero.
    const Bytes rgb12 = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 200, 100, 50, 1, 2, 3};
    const Bytes palette = {0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0};
    if (name == "bmp")
        return {bmp_file(2, 2, 24, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}, 3780, 3780),
                bmp_file(4, 2, 8, 1, palette, {2, 1, 0, 3, 2, 2, 2, 0, 0, 0, 4, 2, 0, 1}),
                bmp_file(4, 1, 4, 2, palette, {4, 0x12, 0, 2, 1, 0, 0, 1}),
                bmp_file(1, -2, 32, 3, {}, {1, 1, 1, 0, 2, 2, 2, 0}, 0, 0, 52),
                bmp_file(3, 1, 1, 0, palette, {0x40, 0, 0, 0}), bmp_file(1, 1, 24, 0, {}, {9, 8, 7, 0}, 0, 0, 12)};
    if (name == "pfm") return {pfm_file(false, 2, 1, -1.0f, {0.5f, 2.0f}), pfm_file(true, 1, 2, 1.0f, {1, 2, 3, 4, 5, 6})};
    // The third seed has one run-length coded channel after another: 128 + 8 repeats a byte eight
    // times, a plain 8 announces eight literal bytes. The last uses the older form, where 1,1,1,n
    // repeats the previous pixel and a directly following count is shifted by 8 bits: 1 + 2 + 256
    // + 1 = 260 pixels.
    if (name == "hdr") {
        Bytes flat;
        for (int k = 1; k <= 6; ++k) flat.insert(flat.end(), {uint8_t(k * 10), 0, 0, 129});
        return {hdr_file("FORMAT=32-bit_rle_rgbe\nEXPOSURE=1\n", "-Y 2 +X 3", flat), hdr_file("", "+X 3 -Y 2", flat),
                hdr_file("PRIMARIES=0.7 0.3 0.2 0.7 0.1 0.05 0.33 0.33\n", "-Y 1 +X 8",
                         {2, 2, 0, 8, 128 + 8, 50, 8, 1, 2, 3, 4, 5, 6, 7, 8, 128 + 8, 0, 128 + 8, 128}),
                hdr_file("FORMAT=32-bit_rle_xyze\n", "-Y 1 +X 260",
                         {64, 64, 64, 129, 1, 1, 1, 2, 1, 1, 1, 1, 99, 99, 99, 129})};
    }
    if (name == "jpeg") return {jpeg_file(3, 2, rgb12, 6), jpeg_file(3, 2, rgb12, 0)};
    if (name == "png")
        return {png_file(3, 1, 1, 0, {0xA0}), png_file(2, 2, 8, 3, {0, 1, 1, 1}, {10, 20, 30, 40, 50, 60}, {77}),
                png_file(3, 2, 8, 2, rgb12)};
    if (name == "tiff") return {tiff_file(3, 2, rgb12)};
    // An unknown name gives no seeds, which the seed writer reports as exit code 1.
    return {};
}

// A failed write of the input also returns 0 but leaves *read untouched, so a caller that needs
// the picture's facts must preset it.
int img_fuzz_one(const ImgFuzzTarget& target, const uint8_t* data, size_t size, ImageInfo* read)
{
    const std::string path = fuzz_input_path(target.extension);
    if (!fuzz_input_write(path, data, size)) return 0;
    const std::u16string wide(path.begin(), path.end());
    ImageInfo info;
    // Starts as null so that the release below has a defined value even when the reader fails
    // before setting it.
    void* pixels = nullptr;
    const int rc = target.read(wide.c_str(), &info, &pixels);
    if (read && rc == 0) *read = info;
    mem_aligned_free(pixels);
    std::remove(path.c_str());
    return rc;
}
