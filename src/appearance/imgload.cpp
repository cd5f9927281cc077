// Picture loading by extension and conversion between the two pixel formats.
#include "appearance/img.h"

#include "appearance/oglcolor.h"
#include "appearance/texsearch.h"
#include "core/file.h"
#include "core/path.h"
#include "core/pixels.h"
#include "core/str.h"

namespace {

using Reader = int (*)(const char16_t*, ImageInfo*, void**);

// Picks the reader from the last dot of the file name. A separator cancels an earlier dot, so
// "dir.v2/photo" has no extension and gives null, while "a.b.png" gives ".png".
Reader reader_for(const char16_t* path)
{
    const char16_t* dot = nullptr;
    for (const char16_t* p = path; *p; ++p) {
        if (*p == u'.') dot = p;
        else if (file_is_separator(*p)) dot = nullptr;
    }
    if (!dot) return nullptr;
    static const struct {
        const char16_t* ext;
        Reader read;
    } readers[] = {{u".tiff", img_tiff_read}, {u".tif", img_tiff_read}, {u".jpeg", img_jpeg_read},
                   {u".jpg", img_jpeg_read},  {u".bmp", img_bmp_read},  {u".png", img_png_read},
                   {u".hdr", img_hdr_read},   {u".pfm", img_pfm_read}};
    for (const auto& r : readers)
        if (str_compare(dot, r.ext, 1) == 0) return r.read;
    return nullptr;
}

// Input bytes are in B, G, R, A order and the output is linear R, G, B, A. Alpha is only scaled,
// since the sRGB curve applies to colour alone.
void bytes_to_floats(const uint8_t* p, float* out)
{
    out[0] = p[2] / 255.0f;
    out[1] = p[1] / 255.0f;
    out[2] = p[0] / 255.0f;
    out[3] = p[3] / 255.0f;
    ogl2_srgb_decode_float(&out[0], &out[1], &out[2]);
}

uint8_t to_byte(float v)
{
    // Written as a negation so that NaN also gives 0. Both clamps keep the cast within a byte's
    // range; 0.5 becomes 128.
    if (!(v > 0)) return 0;
    if (v > 1) v = 1;
    return uint8_t(v * 255.0f + 0.5f);
}

void floats_to_bytes(const float* in, uint8_t* p)
{
    float r = in[0], g = in[1], b = in[2];
    ogl2_srgb_encode_float(&r, &g, &b);
    p[0] = to_byte(b);
    p[1] = to_byte(g);
    p[2] = to_byte(r);
    p[3] = to_byte(in[3]);
}

}  // namespace

bool img_size_ok(int64_t width, int64_t height)
{
    // Each side is bounded first, so that the product cannot overflow.
    return width >= 1 && height >= 1 && width <= IMG_MAX_PIXELS && height <= IMG_MAX_PIXELS &&
           width * height <= IMG_MAX_PIXELS;
}

// Format 0 is four bytes per pixel (BGRA), format 1 four floats (RGBA). A refused size or format
// gives null, just as a failed allocation does. Release the block with mem_aligned_free.
void* img_pixels_alloc(int width, int height, int format)
{
    if (!img_size_ok(width, height) || (format != 0 && format != 1)) return nullptr;
    return mem_image_alloc(width, height, format);
}

// Returns 1 when there is nothing to convert, 0 when *pixels was replaced, and -1 when no new
// block could be had; in that case the old pixels and info->format are unchanged and still belong
// to the caller.
int img_convert_format(int format, ImageInfo* info, void** pixels)
{
    if (!*pixels || format == -1 || format == info->format) return 1;
    void* out = img_pixels_alloc(info->width, info->height, format);
    if (!out) return -1;
    const int64_t n = int64_t(info->width) * info->height;
    for (int64_t i = 0; i < n; ++i) {
        float rgba[4];
        if (info->format == 0) bytes_to_floats(static_cast<const uint8_t*>(*pixels) + 4 * i, rgba);
        else for (int c = 0; c < 4; ++c) rgba[c] = static_cast<const float*>(*pixels)[4 * i + c];
        if (format == 1) for (int c = 0; c < 4; ++c) static_cast<float*>(out)[4 * i + c] = rgba[c];
        else floats_to_bytes(rgba, static_cast<uint8_t*>(out) + 4 * i);
    }
    // Changed only after the loop, which reads the old format for each pixel.
    info->format = format;
    mem_aligned_free(*pixels);
    *pixels = out;
    return 0;
}

int img_load(const char16_t* path, int resolve_missing, int format, int projection, ImageInfo* info, void** pixels)
{
    *pixels = nullptr;
    char16_t buffer[FILE_PATH_UNITS];
    // Works on a copy because tex_resolve_missing is given the buffer to put the found path in;
    // the extension is then taken from that result.
    str_copy_bounded(buffer, path ? path : u"", FILE_PATH_UNITS);
    if (!file_exists(buffer)) {
        if (!resolve_missing || tex_resolve_missing(buffer, FILE_PATH_UNITS) != 0) return -1;
    }
    const Reader read = reader_for(buffer);
    if (!read) return -10;
    if (int rc = read(buffer, info, pixels); rc < 0) return rc;
    // The caller's projection is only a fallback: one set by the reader is kept, along with its
    // angles.
    if (projection != 0 && info->projection == 0) {
        info->projection = projection;
        if (projection == 1) {
            info->lower_angle = -90;
            info->upper_angle = 90;
        }
    }
    if (format == -1 || format == info->format) return 0;
    if (img_convert_format(format, info, pixels) < 0) {
        // A failed conversion leaves the original block allocated, so it is released here.
        mem_aligned_free(*pixels);
        *pixels = nullptr;
        return -1;
    }
    return 0;
}

// Requests format 0, so float pictures arrive as sRGB-encoded BGRA bytes.
int img_load_plain(const char16_t* path, int resolve_missing, ImageInfo* info, void** pixels)
{
    return img_load(path, resolve_missing, 0, 0, info, pixels);
}
