// Radiance HDR reader: header, resolution line, flat, old and new run-length
// scanlines, and the colour matrix of the file's primaries. Buffer sizes are 64-bit
// products within the image cap; a damaged file gives -8008.
#include "appearance/imghdr.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "appearance/img.h"
#include "appearance/oglcolor.h"
#include "core/file.h"
#include "core/memheap.h"
#include "core/pixels.h"

namespace {

// Adapters that img_hdr_read puts into the reader's gets and read, so that the parsing code works
// on any source and does not depend on FILE.
char* img_hdr_stdio_gets(char* buffer, int capacity, void* source)
{
    return std::fgets(buffer, capacity, static_cast<FILE*>(source));
}
size_t img_hdr_stdio_read(void* buffer, size_t size, size_t count, void* source)
{
    return std::fread(buffer, size, count, static_cast<FILE*>(source));
}

// False means that the line was cut by the buffer or by the end of the file; the header loop
// treats that as damage.
bool strip_line_feed(char* line)
{
    const size_t n = std::strlen(line);
    if (n == 0 || line[n - 1] != '\n') return false;
    line[n - 1] = 0;
    return true;
}

// Applies one header line to the reader. Unknown keys are accepted and ignored; -1 means that the
// numbers cannot be read, -2 a value that is not supported.
int header_value(RgbeReader* r, const char* key, const char* value)
{
    if (std::strcmp(key, "FORMAT") == 0) {
        if (std::strcmp(value, "32-bit_rle_rgbe") == 0) r->format = 0;
        else if (std::strcmp(value, "32-bit_rle_xyze") == 0) r->format = 1;
        else return -2;
    } else if (std::strcmp(key, "EXPOSURE") == 0) {
        double e;
        if (std::sscanf(value, "%lf", &e) != 1) return -1;
        // Repeated lines accumulate: exposures 2 and 4 leave each correction at 1/8. Zero or
        // negative values are ignored.
        if (e > 0)
            for (double& c : r->correction) c /= e;
    } else if (std::strcmp(key, "COLORCORR") == 0) {
        double c[3];
        if (std::sscanf(value, "%lf %lf %lf", &c[0], &c[1], &c[2]) != 3) return -1;
        if (!(c[0] > 0) || !(c[1] > 0) || !(c[2] > 0)) return -2;
        for (int k = 0; k < 3; ++k) r->correction[k] /= c[k];
    } else if (std::strcmp(key, "PRIMARIES") == 0) {
        double p[8];
        if (std::sscanf(value, "%lf %lf %lf %lf %lf %lf %lf %lf", &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6],
                        &p[7]) != 8)
            return -1;
        auto inside = [](double x) { return x > 0 && x < 1; };
        // Only the x coordinates of the three primaries and of white are tested. If one is out of
        // range the whole set is replaced by the defaults, and primaries_given = 0 keeps
        // img_hdr_to_rgba from building a matrix from it.
        if (inside(p[0]) && inside(p[2]) && inside(p[4]) && inside(p[6])) {
            std::memcpy(r->primaries, p, sizeof r->primaries);
            r->white[0] = p[6];
            r->white[1] = p[7];
            r->primaries_given = 1;
        } else {
            const double defaults[6] = {0.64, 0.33, 0.29, 0.60, 0.15, 0.06};
            std::memcpy(r->primaries, defaults, sizeof defaults);
            r->white[0] = r->white[1] = 0.333;
            r->primaries_given = 0;
        }
    }
    return 0;
}

// The exponent is biased by 128 and the mantissa has 8 bits, together 136; the added half takes
// the middle of the step. v = 128 with e = 129 gives 128.5 / 128, about 1.004.
float channel(uint8_t v, int e) { return float(std::ldexp(v + 0.5, e - 136)); }

// Where pixel i of scanline k goes in the bottom-up buffer.
int64_t place(const RgbeReader* r, int k, int i)
{
    int64_t row, col;
    // When X comes first in the resolution line, each scanline is a column, so k picks the column
    // and i the row.
    if (r->x_major) {
        col = r->first_decreasing ? r->width - 1 - k : k;
        row = r->second_decreasing ? r->height - 1 - i : i;
    } else {
        // For "-Y 2 +X 3" scanline 0 is the top row: it goes to row 1, and its first pixel to
        // index 3.
        row = r->first_decreasing ? r->height - 1 - k : k;
        col = r->second_decreasing ? r->width - 1 - i : i;
    }
    return row * r->width + col;
}

// New run-length form: the four components one after the other, each as runs and dumps.
int scanline_new(RgbeReader* r)
{
    const int n = r->scanline_length;
    for (int c = 0; c < 4; ++c) {
        int i = 0;
        while (i < n) {
            uint8_t count;
            if (r->read(&count, 1, 1, r->source) != 1) return -1;
            // Above 128 the byte announces a run: 130 repeats the next byte twice. From 1 to 128
            // it announces that many literal bytes, so the dump buffer cannot overflow; 0 is
            // refused because it would make no progress.
            if (count > 128) {
                uint8_t v;
                const int run = count - 128;
                if (r->read(&v, 1, 1, r->source) != 1) return -1;
                // Tested before anything is written, as the scanline buffer has room for exactly n
                // pixels.
                if (run > n - i) return -2;
                for (int k = 0; k < run; ++k) r->scanline[4 * (i + k) + c] = v;
                i += run;
            } else {
                if (count == 0 || count > n - i) return -2;
                uint8_t dump[128];
                if (r->read(dump, 1, count, r->source) != count) return -1;
                for (int k = 0; k < count; ++k) r->scanline[4 * (i + k) + c] = dump[k];
                i += count;
            }
        }
    }
    return 0;
}

// Flat pixels with the old repeat markers 1, 1, 1, n (consecutive markers shift by 8 more).
int scanline_old(RgbeReader* r)
{
    const int n = r->scanline_length;
    int shift = 0;
    // Pixel 0 was already read by img_hdr_scanline_read, so a marker always has a pixel before it
    // to repeat.
    for (int i = 1; i < n;) {
        uint8_t* p = r->scanline + 4 * i;
        if (r->read(p, 1, 4, r->source) != 4) return -1;
        if (p[0] == 1 && p[1] == 1 && p[2] == 1) {
            // At most three markers in a row are taken, with shifts 0, 8 and 16. Counts 4 and then
            // 1 repeat the pixel 4 + 256 = 260 times.
            if (shift > 23) return -2;
            const int64_t count = int64_t(p[3]) << shift;
            if (count > n - i) return -2;
            // The marker takes no pixel of its own: the first copy overwrites it, or the next read
            // does when the count is 0.
            for (int64_t k = 0; k < count; ++k) std::memcpy(p + 4 * k, p - 4, 4);
            i += int(count);
            shift += 8;
        } else {
            ++i;
            shift = 0;
        }
    }
    return 0;
}

}  // namespace

// Must run before the header is read, because header lines only change these defaults. The caller
// sets gets, read and source afterwards; source_bytes -1 means that the length is unknown.
void img_hdr_init(RgbeReader* r)
{
    *r = RgbeReader{};
    r->channels = 3;
    r->first_decreasing = 1;
    r->correction[0] = r->correction[1] = r->correction[2] = 1;
    const double defaults[6] = {0.64, 0.33, 0.29, 0.60, 0.15, 0.06};
    std::memcpy(r->primaries, defaults, sizeof defaults);
    r->white[0] = r->white[1] = 0.333;
    r->source_bytes = -1;
}

// Expects the signature line, then key=value lines up to an empty one, then the resolution line.
// It allocates nothing and sets no upper limit on the size; that check is left to the caller.
int img_hdr_header_read(RgbeReader* r)
{
    char line[256];
    if (!r->gets(line, sizeof line, r->source)) return -1;
    strip_line_feed(line);
    if (std::strcmp(line, "#?RADIANCE") != 0) return -1;
    for (;;) {
        if (!r->gets(line, sizeof line, r->source) || !strip_line_feed(line)) return -1;
        if (line[0] == 0) break;
        if (line[0] == '#') continue;
        char* eq = std::strchr(line, '=');
        if (!eq) return -1;
        *eq = 0;
        if (int rc = header_value(r, line, eq + 1); rc < 0) return rc;
    }
    if (!r->gets(line, sizeof line, r->source)) return -1;
    strip_line_feed(line);
    char s1[2], a1[2], s2[2], a2[2];
    int n1, n2;
    // "-Y 480 +X 640" splits into sign, letter and number twice. The second number is the scanline
    // length, here 640, and as Y comes first it is also the width.
    if (std::sscanf(line, "%1s%1s %d %1s%1s %d", s1, a1, &n1, s2, a2, &n2) < 6) return -1;
    r->first_decreasing = s1[0] == '-';
    r->second_decreasing = s2[0] == '-';
    r->scanline_length = n2;
    r->x_major = a1[0] == 'X' || a1[0] == 'x';
    r->width = r->x_major ? n1 : n2;
    r->height = r->x_major ? n2 : n1;
    if (r->width <= 0 || r->height <= 0) return -2;
    return 0;
}

// Reads one scanline into r->scanline, which must hold 4 * scanline_length bytes, and picks the
// encoding from the first four bytes.
int img_hdr_scanline_read(RgbeReader* r)
{
    uint8_t* p = r->scanline;
    if (r->read(p, 1, 4, r->source) != 4) return -1;
    // The new form starts with 2, 2 and the length, high byte first: 640 is stored as 2, 128.
    // Without that start the four bytes are themselves the first pixel, already in its place for
    // scanline_old.
    if (p[0] == 2 && p[1] == 2 && p[2] < 128) {
        if (p[2] * 256 + p[3] != r->scanline_length) return -2;
        return scanline_new(r);
    }
    return r->scanline_length < 2 ? 0 : scanline_old(r);
}

int img_hdr_rgbe_to_float(RgbeReader* r)
{
    if (!r->scanline || !r->pixels || r->channels < 3) return -3;
    const int count = r->x_major ? r->width : r->height;
    for (int k = 0; k < count; ++k) {
        if (int rc = img_hdr_scanline_read(r); rc < 0) return rc;
        for (int i = 0; i < r->scanline_length; ++i) {
            const uint8_t* p = r->scanline + 4 * i;
            float* out = r->pixels + place(r, k, i) * r->channels;
            // Exponent 0 marks black; channel would turn it into a tiny value above zero.
            for (int c = 0; c < 3; ++c) out[c] = p[3] == 0 ? 0.0f : channel(p[c], p[3]);
        }
    }
    return 0;
}

// Copies the three-channel pixels into a new four-channel buffer and changes to linear RGB on the
// way. r keeps its own pixels, which the caller frees. With pixels null only the format and size
// are filled in.
int img_hdr_to_rgba(ImageInfo* info, void** pixels, RgbeReader* r)
{
    *info = ImageInfo{};
    info->format = 1;
    info->width = r->width;
    info->height = r->height;
    if (!pixels) return 0;
    if (r->channels < 3 || !r->pixels) return -8008;
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (r->format == 1) {
        ogl2_color_matrices_get(nullptr, m);
    } else if (r->primaries_given) {
        double to_xyz[9], to_rgb[9];
        const double* p = r->primaries;
        if (ogl2_color_rgb_xyz_matrices(to_xyz, nullptr, p[0], p[1], p[2], p[3], p[4], p[5], r->white[0], r->white[1]) !=
            0)
            return -1;
        ogl2_color_matrices_get(nullptr, to_rgb);
        // The product of both matrices, to_xyz applied first, so that each pixel needs only one
        // multiplication by m.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[3 * i + j] = to_rgb[3 * i] * to_xyz[j] + to_rgb[3 * i + 1] * to_xyz[3 + j] + to_rgb[3 * i + 2] * to_xyz[6 + j];
    }
    auto* out = static_cast<float*>(img_pixels_alloc(r->width, r->height, 1));
    if (!out) return -8001;
    const int64_t n = int64_t(r->width) * r->height;
    for (int64_t i = 0; i < n; ++i) {
        const float* in = r->pixels + i * r->channels;
        for (int c = 0; c < 3; ++c)
            out[4 * i + c] = float(m[3 * c]) * in[0] + float(m[3 * c + 1]) * in[1] + float(m[3 * c + 2]) * in[2];
        out[4 * i + 3] = 1.0f;
    }
    *pixels = out;
    return 0;
}

// Returns -8006 when the file cannot be opened, -8001 when memory runs out and -8008 for whatever
// the header or scanline readers refuse. With pixels null it stops after the header and reports
// the size without testing it against the image limit.
int img_hdr_read(const char16_t* path, ImageInfo* info, void** pixels)
{
    *info = ImageInfo{};
    if (pixels) *pixels = nullptr;
    FILE* f = file_open_read(path, 4);
    if (!f) return -8006;
    RgbeReader r;
    img_hdr_init(&r);
    r.gets = img_hdr_stdio_gets;
    r.read = img_hdr_stdio_read;
    r.source = f;
    if (fseeko(f, 0, SEEK_END) == 0) r.source_bytes = ftello(f);
    fseeko(f, 0, SEEK_SET);
    int rc = img_hdr_header_read(&r) < 0 ? -8008 : 0;
    if (rc == 0 && pixels) {
        // Sizes in 64 bits within the cap; every scanline takes at least 4 bytes of the file.
        const int64_t px = int64_t(r.width) * r.height;
        const int64_t scanlines = r.x_major ? r.width : r.height;
        // The scanline count is held against the file length before allocating, so a short file
        // cannot claim a huge picture. An unknown length, -1, skips only that part of the test.
        if (!img_size_ok(r.width, r.height) || r.scanline_length != (r.x_major ? r.height : r.width) ||
            (r.source_bytes >= 0 && scanlines * 4 > r.source_bytes))
            rc = -8008;
        if (rc == 0) {
            r.scanline = static_cast<uint8_t*>(mem_heap_malloc(size_t(r.scanline_length) * 4));
            r.pixels = static_cast<float*>(mem_heap_malloc(size_t(px) * size_t(r.channels) * sizeof(float)));
            if (!r.scanline || !r.pixels) rc = -8001;
            else if (img_hdr_rgbe_to_float(&r) < 0) rc = -8008;
        }
    }
    // The scanline buffer is no longer needed, so it goes before the conversion allocates its
    // output; r.pixels must stay until the conversion has read it.
    mem_heap_free(r.scanline);
    r.scanline = nullptr;
    if (rc == 0) rc = img_hdr_to_rgba(info, pixels, &r);
    std::fclose(f);
    mem_heap_free(r.pixels);
    if (rc < 0) *info = ImageInfo{};
    return rc;
}
