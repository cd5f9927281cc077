// QR and Code 128 images, read back by independent decoders.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "appearance/img.h"
#include "core/memheap.h"
#include "core/pixels.h"
#include "model/model.h"
#include "plot/plotcode.h"
#include "plot/plotelem.h"
#include "support/plotrec.h"

namespace {

// Writes BGRA rows (bottom first when flip) with a white quiet zone, scaled by zoom and
// stretched to rows tall when the image is one row.
std::string png(const uint8_t* px, int w, int h, bool flip, int zoom, int rows, const char* name)
{
    const int quiet = 10 * zoom, height = (h == 1 ? rows : h * zoom);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * zoom + 2 * quiet, height + 2 * quiet);
    uint8_t* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::fill(d, d + stride * (height + 2 * quiet), 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < w * zoom; ++x) {
            const int sy = h == 1 ? 0 : (flip ? h - 1 - y / zoom : y / zoom);
            const uint8_t* p = px + (size_t(sy) * w + x / zoom) * 4;
            uint8_t* q = d + (y + quiet) * stride + (x + quiet) * 4;
            // Over white: a transparent gap shows white.
            for (int c = 0; c < 3; ++c) q[c] = uint8_t((p[c] * p[3] + 255 * (255 - p[3])) / 255);
        }
    cairo_surface_mark_dirty(s);
    const std::string path = std::string(::testing::TempDir()) + name;
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    return path;
}

std::string run(const std::string& cmd)
{
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

}  // namespace

TEST(PlotCode, QrModulesAreEightPixelsTopRowLast)
{
    uint8_t* px = nullptr;
    int side = 0;
    ASSERT_EQ(qr_code_pixels(u"Küche 1234", -4, &px, &side, 8), 0);
    EXPECT_EQ(side, 200) << "25 modules";
    // The top-right finder's top edge is dark in the last stored row.
    for (int x = side - 56; x < side; ++x) EXPECT_EQ(px[(size_t(side - 1) * side + x) * 4], 0) << x;
    EXPECT_EQ(px[(size_t(side - 1) * side + side - 57) * 4], 255) << "the separator";
    EXPECT_EQ(px[3], 255) << "opaque";
    const std::string file = png(px, side, side, true, 1, 0, "qr.png");
    mem_heap_free(px);
    const std::string raw = run("zbarimg --raw -q -Sbinary '" + file + "' 2>/dev/null");
    if (raw.empty()) GTEST_SKIP() << "zbar-tools is not installed (scripts/install-deps)";
    EXPECT_EQ(raw.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(raw.substr(3, 11), "K\xC3\xBC" "che 1234");
}

TEST(PlotCode, QrRejectsWhatItCannotEncode)
{
    uint8_t* px = nullptr;
    int side = 0;
    EXPECT_EQ(qr_code_pixels(u"", -4, &px, &side, 8), -1);
    EXPECT_EQ(qr_code_pixels(nullptr, -4, &px, &side, 8), -1);
    std::u16string huge(4000, u'x');
    EXPECT_EQ(qr_code_pixels(huge.c_str(), -4, &px, &side, 8), -1) << "beyond version 40 at level H";
}

TEST(PlotCode, BarcodeInPenColourOnTransparentGaps)
{
    const uint8_t red[3] = {0, 0, 255};
    ImageInfo info{};
    uint8_t* px = nullptr;
    ASSERT_EQ(barcode_image(&info, &px, u"ORMIX-0042", red), 0);
    ASSERT_EQ(info.height, 1);
    ASSERT_GT(info.width, 50);
    EXPECT_EQ(std::vector<int>(px, px + 4), (std::vector<int>{0, 0, 255, 255})) << "a bar starts the code";
    bool gap = false;
    for (int x = 0; x < info.width && !gap; ++x)
        if (px[x * 4 + 3] == 0) {
            gap = true;
            EXPECT_EQ(std::vector<int>(px + x * 4, px + x * 4 + 4), (std::vector<int>{255, 255, 255, 0}));
        }
    EXPECT_TRUE(gap);
    const std::string file = png(px, info.width, 1, false, 3, 60, "code128.png");
    mem_aligned_free(px);
    const std::string out = run("ZXingReader '" + file + "' 2>/dev/null");
    if (out.empty()) GTEST_SKIP() << "zxing-cpp-tools is not installed (scripts/install-deps)";
    EXPECT_NE(out.find("ORMIX-0042"), std::string::npos) << out;
}

TEST(PlotCode, BarcodeRejectsAnEmptyText)
{
    const uint8_t black[3] = {0, 0, 0};
    ImageInfo info{};
    uint8_t* px = nullptr;
    EXPECT_EQ(barcode_image(&info, &px, u"", black), -1);
}

TEST(PlotCode, SheetCodesGoThroughThePixelImagePosition)
{
    ProjectModel* m = nullptr;
    model_create(&m, 0);
    {
        plottest::PlotRecorder r(m);
        EXPECT_EQ(plot_draw_qr_code(r.context(), 10, 20, 300, u"ORMIX"), 0);
        ASSERT_EQ(r.at(29).size(), 1u);
        EXPECT_EQ(r.at(29)[0].args, (std::vector<double>{10, 20, 300, 300, 0, 1}));
        EXPECT_EQ(plot_draw_qr_code(r.context(), 10, 20, 300, u""), -1);
        EXPECT_EQ(r.at(29).size(), 1u);

        EXPECT_EQ(plot_draw_barcode(r.context(), 5, 6, 200, 50, u"A-123"), 0);
        ASSERT_EQ(r.at(29).size(), 2u);
        EXPECT_EQ(r.at(29)[1].args, (std::vector<double>{5, 6, 200, 50, 0, 1}));
        EXPECT_EQ(plot_draw_barcode(r.context(), 5, 6, 200, 50, u""), -1);
        EXPECT_EQ(r.at(29).size(), 2u);
    }
    model_release(m);
}
