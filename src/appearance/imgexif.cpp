// Exif orientation: found in a JPEG's APP1 block and applied to a bottom-up image.
#include "appearance/img.h"

#include <cstring>
#include <utility>

#include "core/pixels.h"

namespace {

// Reads numbers in the byte order the block declares. Offsets count from the byte-order mark, not
// from the start of the APP1 data, and are not checked here.
struct Tiff {
    const uint8_t* p;
    bool big;
    uint32_t u16(size_t at) const { return big ? uint32_t(p[at] << 8 | p[at + 1]) : uint32_t(p[at] | p[at + 1] << 8); }
    uint32_t u32(size_t at) const
    {
        return big ? uint32_t(p[at]) << 24 | uint32_t(p[at + 1]) << 16 | uint32_t(p[at + 2]) << 8 | p[at + 3]
                   : uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 3]) << 24;
    }
};

void mirror_rows(uint32_t* px, int width, int height)
{
    for (int y = 0; y < height; ++y)
        for (int a = 0, b = width - 1; a < b; ++a, --b) std::swap(px[size_t(y) * width + a], px[size_t(y) * width + b]);
}

void flip_rows(uint32_t* px, int width, int height)
{
    for (int a = 0, b = height - 1; a < b; ++a, --b)
        for (int x = 0; x < width; ++x) std::swap(px[size_t(a) * width + x], px[size_t(b) * width + x]);
}

}  // namespace

// Walks the first directory only. The value is stored without a range check, since img_exif_orient
// ignores anything outside 2..8; if the tag occurs twice, the last one counts.
int img_exif_orientation_find(const uint8_t* data, size_t length, int* orientation)
{
    if (!data || length < 6 || std::memcmp(data, "Exif\0", 5) != 0) return -8010;
    const size_t n = length - 6;
    if (n <= 7) return -8008;
    const uint8_t* t = data + 6;
    if (t[0] != t[1] || (t[0] != 'I' && t[0] != 'M')) return -8008;
    const Tiff tiff{t, t[0] == 'M'};
    if (tiff.u16(2) != 42) return -8008;
    const uint32_t ifd = tiff.u32(4);
    if (n < 2 || ifd > n - 2) return -8008;
    const uint32_t count = tiff.u16(ifd);
    // Once all entries are known to fit, the loop needs no checks. With n = 26 and ifd = 8, 16
    // bytes are left after the count, enough for one entry of 12.
    if (uint64_t(count) * 12 > n - ifd - 2) return -8008;
    for (uint32_t k = 0; k < count; ++k) {
        const size_t e = ifd + 2 + size_t(k) * 12;
        // Type 3 with count 1 is a single 16-bit value, held in the first two bytes of the entry's
        // value field in either byte order.
        if (tiff.u16(e) == 274 && tiff.u16(e + 2) == 3 && tiff.u32(e + 4) == 1) *orientation = int(tiff.u16(e + 8));
    }
    return 0;
}

int img_exif_orient(int orientation, ImageInfo* info, void** pixels)
{
    if (orientation < 2 || orientation > 8 || !*pixels || info->format != 0) return 0;
    auto* px = static_cast<uint32_t*>(*pixels);
    int w = info->width, h = info->height;
    if (orientation >= 5) {
        auto* t = static_cast<uint32_t*>(img_pixels_alloc(h, w, 0));
        // The old picture is still whole and owned by *pixels here.
        if (!t) return -8001;
        for (int i = 0; i < w; ++i)
            for (int j = 0; j < h; ++j) t[size_t(i) * h + j] = px[size_t(j) * w + i];
        mem_aligned_free(px);
        *pixels = px = t;
        std::swap(w, h);
        info->width = w;
        info->height = h;
    }
    // Transposing a bottom-up buffer mirrors the picture about its other diagonal, which already
    // settles orientation 7; 8 also needs the mirror, 6 the flip and 5 both. Without the
    // transpose, 2 is the mirror, 4 the flip and 3 both, a half turn. The calls use the sizes
    // after the swap.
    if (orientation == 2 || orientation == 3 || orientation == 5 || orientation == 8) mirror_rows(px, w, h);
    if (orientation >= 3 && orientation <= 6) flip_rows(px, w, h);
    return 0;
}
