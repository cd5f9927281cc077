// QR codes through libqrencode and Code 128 through zxing-cpp's writer.
#include "plot/plotcode.h"

#include "album/albumsheet.h"
#include "appearance/img.h"
#include "core/colour.h"
#include "core/enc.h"
#include "core/memheap.h"
#include "core/pixels.h"
#include "plot/plotdev.h"
#include "plot/plotelem.h"

#include <qrencode.h>
#include <MultiFormatWriter.h>
#include <BitMatrix.h>

#include <cstring>
#include <string>

int qr_code_pixels(const char16_t* text, int bytes_per_pixel, uint8_t** pixels, int* side, int module)
{
    if (bytes_per_pixel != 4 && bytes_per_pixel != -4) return -8003;
    if (!text || !text[0] || module < 1 || module > 64) return -1;
    // The byte order mark tells readers the bytes are UTF-8.
    const std::string payload = "\xEF\xBB\xBF" + enc_utf8_from_wide(text);
    QRcode* q = QRcode_encodeString8bit(payload.c_str(), 0, QR_ECLEVEL_H);
    if (!q) return -1;
    const int n = q->width, s = n * module;
    auto* px = static_cast<uint8_t*>(mem_heap_malloc(size_t(s) * size_t(s) * 4));
    if (!px) {
        QRcode_free(q);
        return -2;
    }
    std::memset(px, 255, size_t(s) * size_t(s) * 4);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            if (!(q->data[r * n + c] & 1)) continue;
            const int row0 = (bytes_per_pixel < 0 ? n - 1 - r : r) * module;
            for (int y = row0; y < row0 + module; ++y)
                for (int x = c * module; x < (c + 1) * module; ++x) std::memset(px + (size_t(y) * s + x) * 4, 0, 3);
        }
    QRcode_free(q);
    *pixels = px;
    *side = s;
    return 0;
}

int barcode_image(ImageInfo* info, uint8_t** pixels, const char16_t* text, const uint8_t* bgr)
{
    if (!text || !text[0]) return -1;
    ZXing::BitMatrix m;
    try {
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::Code128);
        writer.setMargin(0);
        m = writer.encode(enc_utf8_from_wide(text), 0, 0);
    } catch (...) {
        return -1;
    }
    const int w = m.width(), h = m.height();
    auto* px = static_cast<uint8_t*>(mem_image_alloc(w, h, 0));
    if (!px || w < 1 || h < 1) {
        mem_aligned_free(px);
        return -1;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px + (size_t(y) * w + x) * 4;
            if (m.get(x, y)) {
                p[0] = bgr[0], p[1] = bgr[1], p[2] = bgr[2], p[3] = 255;
            } else {
                p[0] = p[1] = p[2] = 255, p[3] = 0;
            }
        }
    *info = ImageInfo{};
    info->width = w, info->height = h;
    *pixels = px;
    return 0;
}

int plot_draw_qr_code(PlotContext* c, double x, double y, double size, const char16_t* text)
{
    uint8_t* pixels = nullptr;
    int side = 0;
    const int rc = qr_code_pixels(text, -4, &pixels, &side, 8);
    if (rc < 0) return rc;
    ImageInfo info{};
    info.width = side;
    info.height = side;
    if (c && c->device->image_pixels) c->device->image_pixels(c, x, y, size, size, 0, &info, pixels, 1);
    mem_heap_free(pixels);
    return 0;
}

int plot_draw_barcode(PlotContext* c, double x, double y, double width, double height, const char16_t* text)
{
    if (!c) return -1;
    double r = 0, g = 0, b = 0;
    sheet_pen_colour(c->model, c->sheet, c->pen > 0 ? c->pen : 1, &r, &g, &b);
    const uint8_t bgr[3] = {math_unit_to_byte(b), math_unit_to_byte(g), math_unit_to_byte(r)};
    ImageInfo info{};
    uint8_t* pixels = nullptr;
    const int rc = barcode_image(&info, &pixels, text, bgr);
    if (rc == 0 && c->device->image_pixels) c->device->image_pixels(c, x, y, width, height, 0, &info, pixels, 1);
    if (pixels) mem_aligned_free(pixels);
    return rc;
}
