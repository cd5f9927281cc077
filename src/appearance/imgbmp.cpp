// BMP decoder: core and info headers (12 and at least 40 bytes), colour tables,
// 1/4/8 bits with RLE4/RLE8, 16/24/32 bits with or without bit fields, top-down rows.
// Every size and offset is checked against the file.
#include "appearance/img.h"

#include <algorithm>
#include <cstring>

#include "core/file.h"
#include "core/memheap.h"
#include "core/pixels.h"

namespace {

// Values of the header's compression field that parse accepts. The two run-length ones also make
// img_bmp_decode choose decode_rle over decode_rows.
enum { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };
// Files larger than this are not pictures we can hold: IMG_MAX_PIXELS of 32-bit rows
// and room for the headers and a colour table.
constexpr int64_t kMaxFileBytes = 4 * IMG_MAX_PIXELS + 65536;

// Little-endian reads put together byte by byte, so neither an unaligned offset nor the host's
// byte order matters. They check no bounds: the caller must know that the bytes are there.
uint32_t u16(const uint8_t* p) { return uint32_t(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
int32_t s32(const uint8_t* p) { return int32_t(u32(p)); }

// Filled by parse and only read by the decoders afterwards. data and palette point into the
// caller's file bytes and are not owned, so those bytes must outlive the decoding.
struct Bmp {
    const uint8_t* data;
    size_t size;
    int width, height, bits, compression;
    bool top_down;
    // Red, green, blue in that order; decode_rows writes them back to front because the output is
    // blue first.
    uint32_t masks[3];
    const uint8_t* palette;
    // Entries really present in the file, which may be fewer than the bit depth can address;
    // put_index deals with the rest.
    int colours;
    int palette_entry;  // 3 bytes (core header) or 4
    size_t pixel_offset;
};

// Value of a bit field scaled to 8 bits.
uint8_t field(uint32_t v, uint32_t mask)
{
    // A zero mask has no set bit, so the loop below would never find its end.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const uint32_t m = mask >> shift;
    // Scaled so that a full field gives 255. With mask 0x7C00 the shift is 10 and m is 31: a field
    // of 31 becomes 255, one of 16 becomes 16 * 255 / 31 = 131.
    return uint8_t(((v >> shift) & m) * 255u / m);
}

void put_index(const Bmp& b, uint8_t* px, unsigned index)
{
    // An index beyond the table falls back to entry 0. With an empty table there is no entry 0
    // either, and the pixel becomes opaque black instead of being read past the table.
    if (int(index) >= b.colours) index = 0;
    const uint8_t* c = b.palette + size_t(index) * size_t(b.palette_entry);
    if (b.colours == 0) c = nullptr;
    px[0] = c ? c[0] : 0;
    px[1] = c ? c[1] : 0;
    px[2] = c ? c[2] : 0;
    px[3] = 255;
}

// Takes the row in file order and gives its place in the bottom-up output. In a top-down file of
// height 3, row 0 is the top one and lands in output row 2.
uint8_t* pixel(const Bmp& b, uint8_t* out, int64_t row, int64_t x)
{
    const int64_t bottom_row = b.top_down ? b.height - 1 - row : row;
    return out + 4 * (bottom_row * b.width + x);
}

// Does no bounds checks of its own: it relies on parse having found all rows, padding included,
// inside the file.
int decode_rows(const Bmp& b, uint8_t* out)
{
    // Rows are padded to whole 32-bit words. Five pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4 words, so 16 bytes of which the last is padding. parse must use the same formula for its
    // size check.
    const int64_t stride = ((int64_t(b.width) * b.bits + 31) / 32) * 4;
    for (int64_t y = 0; y < b.height; ++y) {
        const uint8_t* row = b.data + b.pixel_offset + y * stride;
        for (int64_t x = 0; x < b.width; ++x) {
            uint8_t* px = pixel(b, out, y, x);
            switch (b.bits) {
            // The leftmost pixel sits in the highest bit, and for 4 bits below in the high nibble.
            case 1: put_index(b, px, (row[x / 8] >> (7 - x % 8)) & 1); break;
            case 4: put_index(b, px, (row[x / 2] >> (x % 2 ? 0 : 4)) & 15); break;
            case 8: put_index(b, px, row[x]); break;
            case 16:
            case 32: {
                const uint32_t v = b.bits == 16 ? u16(row + 2 * x) : u32(row + 4 * x);
                px[0] = field(v, b.masks[2]);
                px[1] = field(v, b.masks[1]);
                px[2] = field(v, b.masks[0]);
                px[3] = 255;
                break;
            }
            default:  // 24
                // The file's byte order is already blue, green, red, so no masks are needed.
                std::memcpy(px, row + 3 * x, 3);
                px[3] = 255;
            }
        }
    }
    return 0;
}

// Run-length data: (count, index) runs, escapes 0 0 end of line, 0 1 end of bitmap,
// 0 2 dx dy delta, 0 n literal run (padded to 16 bits). Pixels not reached keep index 0.
int decode_rle(const Bmp& b, uint8_t* out)
{
    const bool four = b.compression == BI_RLE4;
    // Every pixel starts as index 0: one colour, filled as words (a few bytes of runs may
    // stand for a picture of the size limit).
    uint8_t background[4];
    put_index(b, background, 0);
    uint32_t word;
    std::memcpy(&word, background, 4);
    std::fill_n(reinterpret_cast<uint32_t*>(out), int64_t(b.width) * b.height, word);
    size_t at = b.pixel_offset;
    int64_t x = 0, y = 0;
    // Pixels outside the picture are dropped but x still advances, so a run that is too long does
    // not spill into the next row.
    auto put = [&](unsigned index) {
        if (x < b.width && y < b.height) put_index(b, pixel(b, out, y, x), index);
        ++x;
    };
    // Data that ends between two codes is no error: the loop stops and the rows not reached keep
    // the background.
    while (at + 2 <= b.size && y < b.height) {
        const unsigned count = b.data[at], value = b.data[at + 1];
        at += 2;
        if (count > 0) {
            // An RLE4 run alternates the two nibbles, high one first: count 3 with value 0x12
            // gives the indices 1, 2, 1.
            for (unsigned k = 0; k < count; ++k) put(four ? (k % 2 ? value & 15 : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (at + 2 > b.size) return -3;
            // Both offsets are unsigned, so the position only moves right and onward in file
            // order; the pixels jumped over keep the background.
            x += b.data[at];
            y += b.data[at + 1];
            at += 2;
        } else {
            // Five RLE4 literals take 3 bytes, and the position then moves on by 4 to keep the
            // 16-bit alignment. Only the 3 bytes must exist; a missing pad byte at the end of the
            // file just ends the loop.
            const size_t bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > b.size) return -3;
            for (unsigned k = 0; k < value; ++k)
                put(four ? (k % 2 ? b.data[at + k / 2] & 15 : b.data[at + k / 2] >> 4) : b.data[at + k]);
            at += (bytes + 1) & ~size_t(1);
        }
    }
    return 0;
}

// Checks the headers and fills b, so that the decoders can index without asking again. Returns -4
// for a wrong signature and -3 for anything malformed or unsupported. The resolution may already
// be set in info when it fails, which is why the caller clears info.
int parse(Bmp& b, ImageInfo* info)
{
    if (b.size < 14 + 12) return -3;
    if (u16(b.data) != 0x4D42) return -4;
    b.pixel_offset = u32(b.data + 10);
    const uint8_t* h = b.data + 14;
    const uint32_t header = u32(h);
    // From here on every field within the stated header length can be read without a further
    // check.
    if (header < 12 || 14 + int64_t(header) > int64_t(b.size)) return -3;
    int64_t width, height;
    if (header < 40) {
        width = u16(h + 4);
        height = u16(h + 6);
        b.bits = int(u16(h + 10));
        b.compression = BI_RGB;
        b.palette_entry = 3;
    } else {
        width = s32(h + 4);
        height = s32(h + 8);
        b.bits = int(u16(h + 14));
        b.compression = int(u32(h + 16));
        b.palette_entry = 4;
        const int32_t xppm = s32(h + 24), yppm = s32(h + 28);
        // Pixels per metre to dots per inch: 3780 gives about 96. Different values for the two
        // axes cannot be told in one number and give 0.
        info->resolution = xppm == yppm ? 0.0254 * xppm : 0;
    }
    b.top_down = height < 0;
    // Negated in 64 bits, since the most negative 32-bit height has no positive 32-bit
    // counterpart; img_size_ok then refuses it as too large.
    if (height < 0) height = -height;
    if (!img_size_ok(width, height)) return -3;
    b.width = int(width);
    b.height = int(height);
    const bool rle = b.compression == BI_RLE8 || b.compression == BI_RLE4;
    if (b.compression == BI_RLE8 && b.bits != 8) return -3;
    if (b.compression == BI_RLE4 && b.bits != 4) return -3;
    if (b.compression != BI_RGB && b.compression != BI_BITFIELDS && !rle) return -3;
    if (b.bits != 1 && b.bits != 4 && b.bits != 8 && b.bits != 16 && b.bits != 24 && b.bits != 32) return -3;
    if (b.compression == BI_BITFIELDS && b.bits != 16 && b.bits != 32) return -3;

    // Colour table or bit masks follow the header.
    const size_t after = 14 + size_t(header);
    if (b.bits <= 8) {
        int64_t colours = header >= 40 ? u32(h + 32) : 0;
        // Zero stands for the full table, 256 entries at 8 bits; a larger count than the depth can
        // address is cut to the same number.
        if (colours == 0 || colours > (1 << b.bits)) colours = 1 << b.bits;
        // Whole entries between the header and the end of the file; limiting the count to them
        // keeps put_index inside the data.
        const int64_t room = (int64_t(b.size) - int64_t(after)) / b.palette_entry;
        b.colours = int(colours < room ? colours : (room < 0 ? 0 : room));
        b.palette = b.data + after;
    } else if (b.compression == BI_BITFIELDS) {
        // Headers of 52 bytes or more contain the masks at offset 40; behind a 40-byte header they
        // follow directly, which is the same place in the file.
        const uint8_t* m = header >= 52 ? h + 40 : b.data + after;
        if (m + 12 > b.data + b.size) return -3;
        for (int k = 0; k < 3; ++k) b.masks[k] = u32(m + 4 * k);
    } else if (b.bits == 16) {
        b.masks[0] = 0x7C00, b.masks[1] = 0x03E0, b.masks[2] = 0x001F;
    } else {
        b.masks[0] = 0xFF0000, b.masks[1] = 0xFF00, b.masks[2] = 0xFF;
    }
    if (b.pixel_offset < after || b.pixel_offset >= b.size) return -3;
    // Uncompressed rows must all be in the file before anything is allocated for them.
    const int64_t stride = ((int64_t(b.width) * b.bits + 31) / 32) * 4;
    // Run-length data has no size that can be foretold, so decode_rle checks its bounds as it
    // goes.
    if (!rle && int64_t(b.pixel_offset) + stride * b.height > int64_t(b.size)) return -3;
    info->width = b.width;
    info->height = b.height;
    info->format = 0;
    return 0;
}

}  // namespace

// Parses, allocates, then decodes, and hands the buffer over only when all three succeeded. A
// failure leaves info cleared and *pixels null.
int img_bmp_decode(const uint8_t* data, size_t size, ImageInfo* info, void** pixels)
{
    *info = ImageInfo{};
    *pixels = nullptr;
    Bmp b{};
    b.data = data;
    b.size = size;
    if (int rc = parse(b, info); rc < 0) {
        *info = ImageInfo{};
        return rc;
    }
    auto* out = static_cast<uint8_t*>(img_pixels_alloc(b.width, b.height, 0));
    if (!out) {
        *info = ImageInfo{};
        return -1;
    }
    const int rc = b.compression == BI_RLE8 || b.compression == BI_RLE4 ? decode_rle(b, out) : decode_rows(b, out);
    if (rc < 0) {
        mem_aligned_free(out);
        *info = ImageInfo{};
        return rc;
    }
    *pixels = out;
    return 0;
}

// Loads the whole file and leaves the format to img_bmp_decode. Returns -2 when the file cannot be
// opened and -1 when it is too large or memory runs out.
int img_bmp_read(const char16_t* path, ImageInfo* info, void** pixels)
{
    *info = ImageInfo{};
    *pixels = nullptr;
    FILE* f = file_open_read(path, 4);
    if (!f) return -2;
    int rc = 0;
    uint8_t* data = nullptr;
    // Stays -1 when the length cannot be found, which then fails as a file that is too short.
    int64_t size = -1;
    if (fseeko(f, 0, SEEK_END) == 0) size = ftello(f);
    fseeko(f, 0, SEEK_SET);
    if (size < 14) rc = -3;
    else if (size > kMaxFileBytes) rc = -1;
    else if (!(data = static_cast<uint8_t*>(mem_heap_malloc(size_t(size))))) rc = -1;
    else if (std::fread(data, 1, size_t(size), f) != size_t(size)) rc = -3;
    std::fclose(f);
    if (rc == 0) rc = img_bmp_decode(data, size_t(size), info, pixels);
    mem_heap_free(data);
    return rc;
}
