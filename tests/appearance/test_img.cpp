// Picture readers: BMP, PFM, Radiance HDR, JPEG with Exif, PNG, TIFF, loading by
// extension, format conversion and the PNG writer to memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include <png.h>
#include <tiffio.h>

#include "appearance/img.h"
#include "core/memheap.h"
#include "core/pixels.h"
#include "imgfiles.h"
#include "support/failalloc.h"
#include "support/projwriter.h"

namespace {

// Widens byte by byte without decoding UTF-8, so a path comes through unchanged only when it is
// plain ASCII.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A loaded picture, freed at the end of the test.
struct Pic {
    ImageInfo info{};
    // Starts null because load() expects null after a failed read: a reader that fails before it
    // touches the pointer passes as well as one that clears it.
    void* px = nullptr;
    int rc = 0;
    ~Pic() { mem_aligned_free(px); }
    // Four bytes a pixel in the order B, G, R, alpha, with row 0 the bottom row of the picture. In
    // a picture 2 wide, row 1, column 0 starts at byte 4 * (1 * 2 + 0) = 8. There is no range
    // check, so call it only after a successful read with format 0.
    const uint8_t* bytes(int row, int col) const
    {
        return static_cast<const uint8_t*>(px) + 4 * (size_t(row) * size_t(info.width) + size_t(col));
    }
    // The same indexing over four floats a pixel, but in the order R, G, B, alpha. It is
    // meaningful only when info.format is 1; on a byte picture it would run past the block.
    const float* floats(int row, int col) const
    {
        return static_cast<const float*>(px) + 4 * (size_t(row) * size_t(info.width) + size_t(col));
    }
};

using ReadFn = int (*)(const char16_t*, ImageInfo*, void**);

// Goes through a real file so that the reader's path handling is tested too. It records the code
// without judging it, and checks only that a negative code comes with no pixel block; the caller
// asserts the code it wants.
void load(Pic& p, ReadFn read, const Bytes& file, const std::string& name)
{
    const std::u16string path = wide(pw_write_bytes(name, file));
    p.rc = read(path.c_str(), &p.info, &p.px);
    if (p.rc < 0) { EXPECT_EQ(p.px, nullptr); }
}

// Packs a byte pixel as 0xRRGGBB so that expectations read like colour codes. Alpha is dropped and
// has to be checked through bytes()[3].
uint32_t bgra(const Pic& p, int row, int col)
{
    const uint8_t* b = p.bytes(row, col);
    return uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
}

TEST(ImgBmp, FormatsAndOrientation)
{
    // 24 bits, 2 x 2, bottom row first, rows padded to 4 bytes.
    Pic a;
    load(a, img_bmp_read,
         bmp_file(2, 2, 24, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}, 3780, 3780), "a.bmp");
    ASSERT_EQ(a.rc, 0);
    // The second pixel of the first file row is 4, 5, 6 as B, G, R, which packs to 0x060504. The
    // two zeros after it are row padding and must not be taken as pixels.
    EXPECT_EQ(bgra(a, 0, 1), 0x060504u);
    // The file has no alpha, so the reader has to fill in 255.
    EXPECT_EQ(a.bytes(1, 0)[3], 255);
    // 3780 pixels per metre times 0.0254 metres per inch is 96.012.
    EXPECT_NEAR(a.info.resolution, 96.012, 1e-9);

    // Negative height: top row first in the file; unequal resolutions give 0.
    Pic b;
    load(b, img_bmp_read, bmp_file(1, -2, 32, 0, {}, {1, 1, 1, 0, 2, 2, 2, 0}, 3780, 3779), "b.bmp");
    ASSERT_EQ(b.rc, 0);
    EXPECT_EQ(b.info.height, 2);
    // The first pixel in the file is the top one, and so lands in the last row in memory; the
    // height is reported as positive all the same.
    EXPECT_EQ(bgra(b, 1, 0), 0x010101u);
    EXPECT_EQ(b.info.resolution, 0);

    // 8 bits with a palette, RLE8 (a run, a literal run, end of line, end of bitmap).
    const Bytes palette = {0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0};
    Pic c;
    // Palette entries are B, G, R, 0, so entry 1 is blue and entry 2 green. The pair 2, 1 fills
    // columns 0 and 1 with entry 1, and the literal 0, 3 supplies entry 2 from column 2 on, with a
    // zero byte to keep its length even. Then 0, 0 moves up to row 1, which the pair 4, 2 fills.
    load(c, img_bmp_read, bmp_file(4, 2, 8, 1, palette, {2, 1, 0, 3, 2, 2, 2, 0, 0, 0, 4, 2, 0, 1}), "c.bmp");
    ASSERT_EQ(c.rc, 0);
    EXPECT_EQ(bgra(c, 0, 0), 0x0000FFu);
    EXPECT_EQ(bgra(c, 0, 2), 0x00FF00u);
    EXPECT_EQ(bgra(c, 1, 3), 0x00FF00u);

    // 4 bits, RLE4 alternating two indexes; 1 bit; 16 bits 5-5-5; core header.
    Pic d;
    // The count 4 covers pixels, not bytes: 0x12 gives the indexes 1, 2, 1, 2.
    load(d, img_bmp_read, bmp_file(4, 1, 4, 2, palette, {4, 0x12, 0, 1}), "d.bmp");
    ASSERT_EQ(d.rc, 0);
    EXPECT_EQ(bgra(d, 0, 0), 0x0000FFu);
    EXPECT_EQ(bgra(d, 0, 1), 0x00FF00u);
    Pic e;
    // Bits are taken from the highest down: 0x40 is 01000000, so the three pixels have the indexes
    // 0, 1, 0.
    load(e, img_bmp_read, bmp_file(3, 1, 1, 0, palette, {0x40, 0, 0, 0}), "e.bmp");
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(bgra(e, 0, 1), 0x0000FFu);
    EXPECT_EQ(bgra(e, 0, 0), 0u);
    Pic f;
    // The bytes are little-endian 0x7C00, the red field at its maximum of 31. It has to scale to
    // 255; a plain shift by three bits would give 248.
    load(f, img_bmp_read, bmp_file(1, 1, 16, 0, {}, {0x00, 0x7C, 0, 0}), "f.bmp");
    ASSERT_EQ(f.rc, 0);
    EXPECT_EQ(bgra(f, 0, 0), 0xFF0000u);
    Pic g;
    load(g, img_bmp_read, bmp_file(1, 1, 24, 0, {}, {9, 8, 7, 0}, 0, 0, 12), "g.bmp");
    ASSERT_EQ(g.rc, 0);
    EXPECT_EQ(bgra(g, 0, 0), 0x070809u);
}

TEST(ImgBmp, DamagedFilesFailWithTheirCode)
{
    const Bytes good = bmp_file(2, 2, 24, 0, {}, Bytes(16, 0));
    // Returns a copy of the good file with bytes replaced from an absolute file offset. Numbers
    // are little-endian: the pixel offset is at 10, the header size at 14, width at 18, height at
    // 22, bit count at 28 and compression at 30. There is no bounds check, so the patch has to fit
    // in the file.
    auto with = [&](size_t at, std::vector<uint8_t> v) {
        Bytes b = good;
        for (size_t k = 0; k < v.size(); ++k) b[at + k] = v[k];
        return b;
    };
    // A wrong signature has a code of its own, -4; damage found after it gives -3.
    const struct {
        const char* what;
        Bytes file;
        int rc;
    } rows[] = {
        {"not BM", with(0, {'B', 'N'}), -4},
        {"short file", Bytes(good.begin(), good.begin() + 20), -3},
        {"rows cut", Bytes(good.begin(), good.end() - 3), -3},
        {"header beyond the file", with(14, {0xFF, 0xFF, 0, 0}), -3},
        {"pixel offset beyond the file", with(10, {0xFF, 0xFF, 0xFF, 0x7F}), -3},
        {"pixel offset inside the header", with(10, {20, 0, 0, 0}), -3},
        {"huge width", with(18, {0xFF, 0xFF, 0xFF, 0x7F}), -3},
        {"zero height", with(22, {0, 0, 0, 0}), -3},
        {"width times height past the cap", with(18, {0, 0, 1, 0}), -3},
        {"bad bit count", with(28, {7, 0}), -3},
        {"RLE with 24 bits", with(30, {1, 0, 0, 0}), -3},
    };
    for (const auto& row : rows) {
        // A new Pic for each row, so that no pointer or code from the row before can satisfy the
        // checks.
        Pic p;
        load(p, img_bmp_read, row.file, "bad.bmp");
        EXPECT_EQ(p.rc, row.rc) << row.what;
    }
    Pic missing;
    // Called directly because load() would create the file first.
    missing.rc = img_bmp_read(u"/nonexistent/x.bmp", &missing.info, &missing.px);
    EXPECT_EQ(missing.rc, -2);

    // Every allocation failure gives -1 and leaks nothing.
    fail_each_allocation([&](long) {
        ImageInfo info;
        void* px;
        // Decodes from memory, so no file needs to be opened on each pass. px is uninitialised and
        // is read only when the code is 0.
        const int rc = img_bmp_decode(good.data(), good.size(), &info, &px);
        if (rc == 0) mem_aligned_free(px);
        else EXPECT_EQ(rc, -1);
    });
}

TEST(ImgPfm, SamplesScaleAndDamage)
{
    Pic a;
    // A negative scale marks little-endian samples. The single grey sample has to be copied to R,
    // G and B, with alpha set to 1.
    load(a, img_pfm_read, pfm_file(false, 2, 1, -1.0f, {0.5f, 2.0f}), "a.pfm");
    ASSERT_EQ(a.rc, 0);
    EXPECT_EQ(a.info.format, 1);
    const float* p = a.floats(0, 1);
    EXPECT_EQ(p[0], 2.0f);
    EXPECT_EQ(p[2], 2.0f);
    EXPECT_EQ(p[3], 1.0f);
    EXPECT_EQ(a.floats(0, 0)[1], 0.5f);

    Pic b;  // big-endian colour
    load(b, img_pfm_read, pfm_file(true, 1, 2, 1.0f, {1, 2, 3, 4, 5, 6}), "b.pfm");
    ASSERT_EQ(b.rc, 0);
    // PFM stores the bottom row first, as the memory layout does, so the second file row is row 1
    // and its blue is the sixth sample.
    EXPECT_EQ(b.floats(1, 0)[2], 6.0f);

    // The first row is an intact file as a control. The two size cases differ on purpose: 100000 x
    // 100000 is refused as a size with -8008, while 5000 x 5000 is an acceptable size and fails
    // with -8009 only because the samples are not there.
    const struct {
        const char* what;
        Bytes file;
        int rc;
    } rows[] = {
        {"magic", pfm_file(true, 1, 1, 1, {1, 2, 3}), 0},
        {"P6 magic", Bytes{'P', '6', '\n', '1', ' ', '1', '\n', '1', '\n'}, -8008},
        {"no sizes", Bytes{'P', 'f', '\n', 'x', '\n', '1', '\n'}, -8008},
        {"no scale", Bytes{'P', 'f', '\n', '1', ' ', '1', '\n', 'x', '\n'}, -8008},
        {"zero width", pfm_file(false, 0, 1, -1, {}), -8008},
        {"short data", pfm_file(false, 2, 2, -1, {1, 2, 3}), -8009},
        {"huge sizes in a small file", pfm_file(false, 100000, 100000, -1, {1}), -8008},
        {"sizes past the data", pfm_file(false, 5000, 5000, -1, {1}), -8009},
    };
    for (const auto& row : rows) {
        Pic q;
        load(q, img_pfm_read, row.file, "bad.pfm");
        EXPECT_EQ(q.rc, row.rc) << row.what;
    }
}

// Pixels of a Radiance file: R, G, B, E each.
Bytes rgbe(std::initializer_list<int> v) { return Bytes(v.begin(), v.end()); }

TEST(ImgHdr, OrientationsAndRunForms)
{
    // -Y 2 +X 3 flat: the first three pixels are the top row, left to right.
    Bytes flat;
    // Each pixel gets its own red, so a misplaced one can be recognised. A mantissa m with
    // exponent 129 decodes to (m + 0.5) / 128, hence 10.5 / 128 for the first pixel.
    for (int k = 1; k <= 6; ++k) flat.insert(flat.end(), {uint8_t(k * 10), 0, 0, 129});
    Pic a;
    load(a, img_hdr_read, hdr_file("FORMAT=32-bit_rle_rgbe\n", "-Y 2 +X 3", flat), "a.hdr");
    ASSERT_EQ(a.rc, 0);
    EXPECT_FLOAT_EQ(a.floats(1, 0)[0], 10.5f / 128);
    EXPECT_FLOAT_EQ(a.floats(1, 2)[0], 30.5f / 128);
    EXPECT_FLOAT_EQ(a.floats(0, 0)[0], 40.5f / 128);

    // +X 3 -Y 2: the first scanline is the left column, its first pixel the top one.
    Pic b;
    // The file now runs column by column: pixels 1 and 2 are column 0 from the top down, and pixel
    // 3 is the top of column 1. Width still comes from the X part, although it stands first.
    load(b, img_hdr_read, hdr_file("", "+X 3 -Y 2", flat), "b.hdr");
    ASSERT_EQ(b.rc, 0);
    EXPECT_EQ(b.info.width, 3);
    EXPECT_FLOAT_EQ(b.floats(1, 0)[0], 10.5f / 128);
    EXPECT_FLOAT_EQ(b.floats(0, 0)[0], 20.5f / 128);
    EXPECT_FLOAT_EQ(b.floats(1, 1)[0], 30.5f / 128);

    // The pixel 128, 64, 32, 129; a zero exponent is black.
    Pic c;
    load(c, img_hdr_read, hdr_file("", "-Y 1 +X 2", rgbe({128, 64, 32, 129, 9, 9, 9, 0})), "c.hdr");
    ASSERT_EQ(c.rc, 0);
    EXPECT_FLOAT_EQ(c.floats(0, 0)[0], 1.00390625f);
    EXPECT_FLOAT_EQ(c.floats(0, 0)[1], 0.50390625f);
    EXPECT_FLOAT_EQ(c.floats(0, 0)[2], 0.25390625f);
    // The mantissas of this pixel are 9, so the zero exponent has to be tested before the half is
    // added and scaled.
    EXPECT_EQ(c.floats(0, 1)[0], 0.0f);

    // New form of a scanline of 8: R as a run of 8, G as a dump of 8, B and E as runs.
    Bytes nf = {2, 2, 0, 8, 128 + 8, 50, 8, 1, 2, 3, 4, 5, 6, 7, 8, 128 + 8, 0, 128 + 8, 128};
    Pic d;
    // After 2, 2 comes the length, 0 * 256 + 8. Each channel is then coded on its own: a count
    // above 128 is a run of count - 128 copies of the next byte, and a smaller one is that many
    // literal bytes. With exponent 128 the divisor is 256.
    load(d, img_hdr_read, hdr_file("", "-Y 1 +X 8", nf), "d.hdr");
    ASSERT_EQ(d.rc, 0);
    EXPECT_FLOAT_EQ(d.floats(0, 7)[1], 8.5f / 256);
    EXPECT_FLOAT_EQ(d.floats(0, 7)[0], 50.5f / 256);

    // Old-form markers 1,1,1,2 then 1,1,1,1 repeat the pixel 2 + 256 times.
    Bytes old = rgbe({64, 64, 64, 129, 1, 1, 1, 2, 1, 1, 1, 1, 99, 99, 99, 129});
    Pic e;
    // Each marker directly after another weighs 256 times more: 2 * 1 + 1 * 256 = 258 copies. With
    // the original pixel they fill columns 0 to 258, which leaves column 259 for the 99 pixel. A
    // reader that forgot the shift would place it at column 4.
    load(e, img_hdr_read, hdr_file("", "-Y 1 +X 260", old), "e.hdr");
    ASSERT_EQ(e.rc, 0);
    EXPECT_FLOAT_EQ(e.floats(0, 258)[0], 64.5f / 128);
    EXPECT_FLOAT_EQ(e.floats(0, 259)[0], 99.5f / 128);
}

TEST(ImgHdr, HeadersAndDamage)
{
    const Bytes px = rgbe({128, 64, 32, 129});
    // Unlike PFM, missing pixel data gives the same -8008 as a bad header. In the run cases the
    // overshoot is small: a run of 9 in a scanline of 8, and one pixel plus 9 repeats in a
    // scanline of 4.
    const struct {
        const char* what;
        Bytes file;
        int rc;
    } rows[] = {
        {"#?RGBE", hdr_file("", "-Y 1 +X 1", px, "#?RGBE"), -8008},
        {"line without =", hdr_file("oconv x\n", "-Y 1 +X 1", px), -8008},
        {"comment", hdr_file("# made by hand\n", "-Y 1 +X 1", px), 0},
        {"unknown format", hdr_file("FORMAT=32-bit_rle_abc\n", "-Y 1 +X 1", px), -8008},
        {"EXPOSURE abc", hdr_file("EXPOSURE=abc\n", "-Y 1 +X 1", px), -8008},
        {"EXPOSURE -1", hdr_file("EXPOSURE=-1\n", "-Y 1 +X 1", px), 0},
        {"COLORCORR 0", hdr_file("COLORCORR=1 0 1\n", "-Y 1 +X 1", px), -8008},
        {"COLORCORR short", hdr_file("COLORCORR=1 1\n", "-Y 1 +X 1", px), -8008},
        {"PRIMARIES short", hdr_file("PRIMARIES=1 2 3\n", "-Y 1 +X 1", px), -8008},
        {"resolution short", hdr_file("", "-Y 1 +X", px), -8008},
        {"zero width", hdr_file("", "-Y 1 +X 0", px), -8008},
        {"new-form length differs", hdr_file("", "-Y 1 +X 9", {2, 2, 0, 8, 128 + 8, 1}), -8008},
        {"run past the scanline", hdr_file("", "-Y 1 +X 8", {2, 2, 0, 8, 128 + 9, 1}), -8008},
        {"repeat past the scanline", hdr_file("", "-Y 1 +X 4", rgbe({9, 9, 9, 129, 1, 1, 1, 9})), -8008},
        {"short data", hdr_file("", "-Y 2 +X 1", px), -8008},
        {"huge sizes", hdr_file("", "-Y 100000 +X 100000", px), -8008},
        {"more scanlines than the file can hold", hdr_file("", "-Y 60000 +X 1", px), -8008},
    };
    for (const auto& row : rows) {
        Pic p;
        load(p, img_hdr_read, row.file, "bad.hdr");
        EXPECT_EQ(p.rc, row.rc) << row.what;
    }

    // Primaries with a white x of 1.2 are not taken: the pixels stay as they are.
    Pic q;
    load(q, img_hdr_read, hdr_file("PRIMARIES=0.64 0.33 0.3 0.6 0.15 0.06 1.2 0.3\n", "-Y 1 +X 1", px), "q.hdr");
    ASSERT_EQ(q.rc, 0);
    EXPECT_FLOAT_EQ(q.floats(0, 0)[0], 1.00390625f);
    // Other primaries change them.
    Pic r;
    load(r, img_hdr_read, hdr_file("PRIMARIES=0.7 0.3 0.2 0.7 0.1 0.05 0.33 0.33\n", "-Y 1 +X 1", px), "r.hdr");
    ASSERT_EQ(r.rc, 0);
    // Only shows that the conversion took place; the converted value itself is not pinned.
    EXPECT_GT(std::fabs(r.floats(0, 0)[0] - 1.00390625f), 1e-3);
}

TEST(ImgJpeg, ExifOrientationAndLoadByExtension)
{
    // 4 x 2, top row red red green green, bottom row blue blue white white.
    Bytes rgb;
    const uint8_t colours[2][3][3] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) rgb.insert(rgb.end(), colours[y][x / 2], colours[y][x / 2] + 3);
    // The upper-case extension checks that the match ignores case. The last argument is the Exif
    // orientation: 6 asks for a quarter turn clockwise, so 4 x 2 becomes 2 x 4.
    const std::string path = pw_write_bytes("rot.JPG", jpeg_file(4, 2, rgb, 6));
    Pic p;
    p.rc = img_load(wide(path).c_str(), 0, 0, 1, &p.info, &p.px);
    ASSERT_EQ(p.rc, 0);
    ASSERT_EQ(p.info.width, 2);
    ASSERT_EQ(p.info.height, 4);
    // Upright after a quarter turn clockwise: the top-left pixel is the source's bottom-left (blue).
    const uint8_t* tl = p.bytes(3, 0);
    // Limits rather than exact values, because JPEG is lossy.
    EXPECT_GT(tl[0], 200);
    EXPECT_LT(tl[2], 60);
    const uint8_t* bl = p.bytes(0, 0);  // the source's bottom-right: white
    EXPECT_GT(bl[1], 200);
    EXPECT_EQ(p.info.projection, 1);
    EXPECT_EQ(p.info.lower_angle, -90);
    EXPECT_EQ(p.info.upper_angle, 90);

    const std::string jfif = pw_write_bytes("x.jfif", jpeg_file(4, 2, rgb, 0));
    Pic q;
    // The content is a valid JPEG, so the refusal with -10 rests on the extension alone.
    q.rc = img_load(wide(jfif).c_str(), 0, 0, 0, &q.info, &q.px);
    EXPECT_EQ(q.rc, -10);
    Pic m;
    m.rc = img_load(u"/nonexistent/x.jpg", 0, 0, 0, &m.info, &m.px);
    // img_load has its own code for a missing file: -1, where img_bmp_read called directly gives
    // -2.
    EXPECT_EQ(m.rc, -1);

    Bytes cut = jpeg_file(4, 2, rgb, 0);
    cut.resize(cut.size() / 2);
    Pic c;
    load(c, img_jpeg_read, cut, "cut.jpg");
    EXPECT_EQ(c.rc, -2);
    Pic g;
    load(g, img_jpeg_read, Bytes(100, 7), "garbage.jpg");
    EXPECT_EQ(g.rc, -2);
}

TEST(ImgJpeg, ExifBlocks)
{
    // A six-byte Exif prefix, then a big-endian TIFF header whose directory offset 8 counts from
    // the first M, so the directory starts at byte 14. It holds one entry: tag 0x0112, type 3 (16
    // bits), count 1, value 3 in the first half of the four-byte value field.
    const uint8_t good[] = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1,
                            0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 3, 0, 0};
    int o = 0;
    EXPECT_EQ(img_exif_orientation_find(good, sizeof good, &o), 0);
    EXPECT_EQ(o, 3);
    // Works on a copy with one byte replaced. len can also shorten the block; the copy itself is
    // always whole.
    auto changed = [&](size_t at, uint8_t v, size_t len = sizeof good) {
        uint8_t b[sizeof good];
        std::memcpy(b, good, sizeof b);
        b[at] = v;
        int orientation = 0;
        return img_exif_orientation_find(b, len, &orientation);
    };
    EXPECT_EQ(changed(0, 'J'), -8010);
    EXPECT_EQ(changed(7, 'I'), -8008);             // "MI"
    EXPECT_EQ(changed(9, 43), -8008);              // not 42
    EXPECT_EQ(changed(13, 200), -8008);            // directory beyond the block
    EXPECT_EQ(changed(15, 9), -8008);              // more entries than bytes
    // Byte 0 keeps its value here; only the length matters. 13 bytes leave 7 after the prefix, one
    // short of the 8-byte header.
    EXPECT_EQ(changed(0, 'E', 13), -8008);         // too short for a TIFF header
    // Too short even for the prefix, so it counts as not being Exif (-8010) and not as damaged
    // Exif (-8008).
    EXPECT_EQ(img_exif_orientation_find(good, 4, &o), -8010);
}

TEST(ImgPng, GreyPaletteAndTransparency)
{
    Pic a;  // grey 1 bit, 3 x 1: white black white
    // 0xA0 is 10100000, read from the highest bit: 1, 0, 1. Grey of 1 bit has to be stretched, so
    // 1 becomes 255.
    load(a, img_png_read, png_file(3, 1, 1, PNG_COLOR_TYPE_GRAY, {0xA0}), "g.png");
    ASSERT_EQ(a.rc, 0);
    EXPECT_EQ(bgra(a, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(bgra(a, 0, 1), 0u);
    EXPECT_EQ(a.bytes(0, 1)[3], 255);

    Pic b;  // palette with a transparent entry, 2 x 2
    // The single transparency value 77 belongs to entry 0; entry 1 has none and must come out
    // opaque.
    load(b, img_png_read,
         png_file(2, 2, 8, PNG_COLOR_TYPE_PALETTE, {0, 1, 1, 1}, {10, 20, 30, 40, 50, 60}, {77}), "p.png");
    ASSERT_EQ(b.rc, 0);
    EXPECT_EQ(bgra(b, 1, 0), 0x0A141Eu);   // top row, first pixel: entry 0
    EXPECT_EQ(b.bytes(1, 0)[3], 77);
    EXPECT_EQ(b.bytes(0, 0)[3], 255);

    const Bytes good = png_file(2, 2, 8, PNG_COLOR_TYPE_RGB, Bytes(12, 9));
    Pic c;
    // The closing IEND chunk takes 12 bytes, so a cut of 20 also removes the last 8 bytes of the
    // chunk before it.
    c.rc = img_memory_png_read_image(good.data(), good.size() - 20, &c.info, &c.px);
    EXPECT_EQ(c.rc, -3);
    EXPECT_EQ(c.px, nullptr);
    Pic d;
    // 30 bytes end inside the IHDR chunk, which runs up to byte 33.
    load(d, img_png_read, Bytes(good.begin(), good.begin() + 30), "cut.png");
    EXPECT_EQ(d.rc, -3);
}

TEST(ImgPngWrite, PreviewRoundTrip)
{
    // 172 x 128 RGB preview: the top row (last in memory) is red, the rest blue 10, green 20, red 30.
    ImageInfo info{};
    info.width = 172;
    info.height = 128;
    info.resolution = 96;
    std::vector<uint8_t> px(size_t(172) * 128 * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = 10, px[i + 1] = 20, px[i + 2] = 30, px[i + 3] = 255;
    // Alpha is left at the 255 set by the loop above.
    for (size_t i = size_t(127) * 172 * 4; i < px.size(); i += 4) px[i] = 0, px[i + 1] = 0, px[i + 2] = 255;
    uint8_t* block;
    size_t length;
    // The caller owns the returned block and frees it with mem_heap_free; length is the part in
    // use, not the size of the block.
    ASSERT_EQ(img_memory_png_write(&block, &length, &info, px.data(), 0, 1), 0);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Read back with libpng itself, so that an error shared by our writer and our reader cannot
    // cancel out.
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, block, length));
    EXPECT_EQ(image.width, 172u);
    // Has to come before the next line, which overwrites the format found in the file with the one
    // wanted.
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(rgb[0], 255);  // first PNG row: the preview's top row
    // The second PNG row starts at byte 172 * 3 = 516. R, G, B reads 30, 20, 10, the reverse of
    // the order in memory.
    EXPECT_EQ(rgb[size_t(172) * 3 + 0], 30);
    EXPECT_EQ(rgb[size_t(172) * 3 + 1], 20);
    EXPECT_EQ(rgb[size_t(172) * 3 + 2], 10);

    // pHYs and tEXt as a decoder sees them.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pi = png_create_info_struct(png);
    struct Src {
        const uint8_t* p;
        size_t n, at;
    } src{block, length, 0};
    // Copies without a bounds check, so it relies on the block being a complete PNG.
    png_set_read_fn(png, &src, [](png_structp p, png_bytep d, png_size_t n) {
        auto* s = static_cast<Src*>(png_get_io_ptr(p));
        std::memcpy(d, s->p + s->at, n);
        s->at += n;
    });
    // Stops at the first pixel data, so both chunks must stand before it to be found below.
    png_read_info(png, pi);
    png_uint_32 x, y;
    int unit;
    ASSERT_TRUE(png_get_pHYs(png, pi, &x, &y, &unit));
    // 96 / 0.0254 is 3779.5, rounded to 3780. That is why the resolution comes back below as
    // 96.012 and not 96.
    EXPECT_EQ(x, 3780u);
    EXPECT_EQ(y, 3780u);
    png_textp text;
    int n = 0;
    png_get_text(png, pi, &text, &n);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(text[0].key, "Software");
    png_destroy_read_struct(&png, &pi, nullptr);
    // Our reader skips the chunks it does not use but still takes pHYs.
    Pic first;
    first.rc = img_memory_png_read_image(block, length, &first.info, &first.px);
    EXPECT_EQ(first.rc, 0);
    EXPECT_NEAR(first.info.resolution, 96.012, 1e-9);
    mem_heap_free(block);

    // The block starts at 2048 and doubles: about 6 KB of output sits in 8192 bytes.
    info.width = 50;
    info.height = 40;
    info.resolution = 0;
    ASSERT_EQ(img_memory_png_write(&block, &length, &info, px.data(), 0, 1), 0);
    // 40 rows of 1 filter byte and 150 sample bytes are 6040 bytes. The picture is a single
    // colour, so this bound holds only while the writer hardly compresses; stronger compression
    // would break it.
    EXPECT_GT(length, 4096u);
    EXPECT_LE(length, 8192u);
    EXPECT_GE(mem_heap_usable_size(block), 8192u);
    EXPECT_LT(mem_heap_usable_size(block), 16384u);
    Pic back;
    back.rc = img_memory_png_read_image(block, length, &back.info, &back.px);
    EXPECT_EQ(back.rc, 0);
    EXPECT_EQ(back.info.resolution, 0);
    mem_heap_free(block);

    // Any failed allocation gives -3 and no block.
    fail_each_allocation([&](long) {
        uint8_t* b;
        size_t len;
        const int rc = img_memory_png_write(&b, &len, &info, px.data(), 1, 0);
        if (rc == 0) mem_heap_free(b);
        else EXPECT_EQ(b, nullptr);
    });
}

TEST(ImgTiff, ResolutionTags)
{
    // Zero for x or for the unit means that the tag is not written. 300 per centimetre times 2.54
    // is 762. Without a unit tag TIFF assumes inches, so 72 stays 72, and unequal values give 0 as
    // in BMP.
    const struct {
        const char* what;
        float x, y;
        int unit;
        double dpi;
    } rows[] = {{"300 per cm", 300, 300, RESUNIT_CENTIMETER, 762}, {"only y", 0, 72, 0, 72}, {"unequal", 300, 200, 0, 0}};
    for (const auto& row : rows) {
        const std::string path = pw_temp_dir() + "/r.tif";
        TIFF* t = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        if (row.x > 0) TIFFSetField(t, TIFFTAG_XRESOLUTION, row.x);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, row.y);
        if (row.unit) TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, row.unit);
        uint8_t line[6] = {200, 0, 0, 0, 0, 100};
        TIFFWriteScanline(t, line, 0, 0);
        // The directory is written on closing, so the file can be read only after this.
        TIFFClose(t);
        Pic p;
        p.rc = img_tiff_read(wide(path).c_str(), &p.info, &p.px);
        ASSERT_EQ(p.rc, 0) << row.what;
        EXPECT_NEAR(p.info.resolution, row.dpi, 1e-3) << row.what;
        EXPECT_EQ(bgra(p, 0, 0), 0xC80000u) << row.what;
        EXPECT_EQ(bgra(p, 0, 1), 0x000064u) << row.what;
    }
    Pic bad;
    // A valid little-endian header that points to a directory with no entries.
    load(bad, img_tiff_read, Bytes{'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0}, "bad.tif");
    EXPECT_EQ(bad.rc, -1);
}

TEST(ImgLoad, FormatConversion)
{
    // An HDR loaded as bytes: values above 1 clamp to 255.
    const std::string path = pw_write_bytes("c.hdr", hdr_file("", "-Y 1 +X 2", rgbe({128, 64, 32, 130, 128, 0, 0, 128})));
    Pic p;
    p.rc = img_load(wide(path).c_str(), 0, 0, 0, &p.info, &p.px);
    ASSERT_EQ(p.rc, 0);
    EXPECT_EQ(p.info.format, 0);
    // Exponent 130 gives 128.5 / 64, about 2.008, which would wrap round if it were not clamped.
    EXPECT_EQ(p.bytes(0, 0)[2], 255);
    EXPECT_EQ(p.bytes(0, 0)[3], 255);
    EXPECT_EQ(p.bytes(0, 1)[2], 188);  // sRGB of 0.50195
    // And back to floats.
    EXPECT_EQ(img_convert_format(1, &p.info, &p.px), 0);
    // Not the original 0.50195: the byte 188 decodes to about 0.5029, so the rounding to 8 bits
    // stays in the value.
    EXPECT_NEAR(p.floats(0, 1)[0], 0.5029, 2e-3);
    // Asking for the format the picture already has returns 1, not an error code.
    EXPECT_EQ(img_convert_format(1, &p.info, &p.px), 1);
}

}  // namespace
