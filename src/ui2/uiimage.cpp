#include "ui2/uiimage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <cstring>

#include "appearance/oglcolor.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/rbtree.h"
#include "ui2/uitheme.h"

namespace {

struct Rgba {
    double c[4];
};

Rgba theme_rgba(int index, double alpha = 1)
{
    const Ui2Color c = ui2_theme_color(index);
    return {{ui2_red(c) / 255.0, ui2_green(c) / 255.0, ui2_blue(c) / 255.0, alpha}};
}

const Rgba transparent{{0, 0, 0, 0}};

Rgba rgba_lerp(const Rgba& a, const Rgba& b, double t)
{
    Rgba r;
    for (int i = 0; i < 4; ++i) r.c[i] = math_lerp(a.c[i], b.c[i], t);
    return r;
}

void band_set(RingBand* band, double width, const Rgba& inner, const Rgba& outer = transparent, int mode = 0)
{
    band->width = width;
    std::memcpy(band->inner, inner.c, sizeof band->inner);
    std::memcpy(band->outer, (mode ? outer : inner).c, sizeof band->outer);
    band->blend_mode = mode;
}

}  // namespace

int ui2_ring_bands(int kind, int dpi, int state, RingBand* b, int* padding)
{
    const int px = ui2_dpi_px(dpi);
    const int a = (dpi + 191) / 192;
    const double h = (dpi / 192.0) / (a > 0 ? a : 1);
    const bool hot = state & UI2_IMG_HOT, pressed = state & UI2_IMG_PRESSED, focused = state & UI2_IMG_FOCUSED;
    switch (kind) {
    case 1: {
        const Rgba f = theme_rgba(pressed ? 24 : 20);
        const Rgba e = focused ? theme_rgba(21) : f;
        band_set(&b[0], 2 * px - a, f);
        band_set(&b[1], a, rgba_lerp(f, e, h));
        band_set(&b[2], px, f);
        band_set(&b[3], px, theme_rgba(hot ? 24 : 20));
        band_set(&b[4], px, theme_rgba(11));
        *padding = 4 * px;
        return 5;
    }
    case 2: {
        const Rgba p = pressed ? theme_rgba(24) : transparent;
        band_set(&b[0], 2 * px - a, p);
        band_set(&b[1], a, focused ? theme_rgba(21, h) : p);
        band_set(&b[2], px, p);
        band_set(&b[3], px, hot ? theme_rgba(24) : transparent);
        *padding = 3 * px;
        return 4;
    }
    case 3: {
        const int eight = ui2_muldiv(8, dpi, 96);
        const int hh = 2 * ((dpi + 95) / 96) - ui2_muldiv(1, dpi, 192);
        band_set(&b[0], eight - hh, theme_rgba(11, 0.9));
        band_set(&b[1], hh, rgba_lerp(theme_rgba(11), theme_rgba(42), hh ? (dpi / 96.0) / hh : 1));
        band_set(&b[2], eight, {{0, 0, 0, 0.25}}, {{0, 0, 0, 0}}, 2);
        *padding = 0;
        return 3;
    }
    case 4:
        band_set(&b[0], 3 * px, theme_rgba(11));
        band_set(&b[1], px, theme_rgba(20));
        band_set(&b[2], px, theme_rgba(11));
        *padding = 3 * px;
        return 3;
    case 5:
        band_set(&b[0], 2 * px - a, transparent);
        band_set(&b[1], a, transparent);
        band_set(&b[2], px, theme_rgba(11));
        band_set(&b[3], px, theme_rgba(hot ? 24 : 20));
        band_set(&b[4], px, theme_rgba(11));
        *padding = 4 * px;
        return 5;
    default: *padding = 0; return 0;
    }
}

namespace {

struct RingSet {
    RingBand bands[UI2_RING_MAX];
    int count;
};

// The ring holding x pixels from the centre and the offset into it.
int ring_find(const RingSet& rings, double x, double* offset)
{
    if (rings.count == 0) return -1;
    if (x < 0) {
        *offset = 0;
        return 0;
    }
    for (int i = 0; i < rings.count; ++i) {
        if (rings.bands[i].width > x) {
            *offset = x;
            return i;
        }
        x -= rings.bands[i].width;
    }
    *offset = rings.bands[rings.count - 1].width;
    return rings.count - 1;
}

// Linear-light colour at distance d from the centre, packed premultiplied BGRA.
uint32_t ring_color_at(const RingSet& rings, double d)
{
    double o = 0;
    const int i = ring_find(rings, d - 0.5, &o);
    if (i < 0) return 0;
    const RingBand& band = rings.bands[i];
    double c[4];
    if (i + 1 < rings.count && o > band.width - 1) {
        // The last pixel of a ring blends into the next one: an anti-aliased edge.
        const double f = 1 - (band.width - o);
        for (int k = 0; k < 4; ++k) c[k] = math_lerp(band.outer[k], rings.bands[i + 1].inner[k], f);
    } else {
        double t = band.width - 1 > 0 ? std::min(o / (band.width - 1), 1.0) : 1.0;
        if (band.blend_mode == 2) t = 2 * math_smoothstep(t / 2 + 0.5) - 1;
        for (int k = 0; k < 4; ++k) c[k] = math_lerp(band.inner[k], band.outer[k], t);
    }
    ogl2_srgb_encode(&c[0], &c[1], &c[2]);
    auto byte = [](double v) { return uint32_t(std::clamp(int(v * 255 + 0.5), 0, 255)); };
    const double alpha = std::clamp(c[3], 0.0, 1.0);
    return byte(c[2] * alpha) | byte(c[1] * alpha) << 8 | byte(c[0] * alpha) << 16 | byte(alpha) << 24;
}

void pixel_put(ThemeImage* image, int x, int y, uint32_t bgra)
{
    uint8_t* p = image->bits + size_t(y) * size_t(image->row_pitch) + size_t(x) * 4;
    for (int k = 0; k < 4; ++k) p[k] = uint8_t(bgra >> (8 * k));
}

}  // namespace

void ui2_theme_image_clear(ThemeImage* image)
{
    mem_heap_free(image->bits);
    image->bits = nullptr;
    image->half_side = 0;
}

int ui2_ring_image_render(ThemeImage* image, const RingBand* bands, int count)
{
    RingSet rings{};
    rings.count = std::clamp(count, 0, int(UI2_RING_MAX));
    for (int i = 0; i < rings.count; ++i) {
        RingBand b = bands[i];
        if (b.blend_mode == 0) std::memcpy(b.outer, b.inner, sizeof b.outer);
        ogl2_srgb_decode(&b.inner[0], &b.inner[1], &b.inner[2]);
        ogl2_srgb_decode(&b.outer[0], &b.outer[1], &b.outer[2]);
        rings.bands[i] = b;
    }
    int n = 0;
    for (int i = 0; i < rings.count; ++i) n = int(n + std::max(rings.bands[i].width, 0.0));
    if (n != image->half_side || !image->bits) {
        const size_t side = size_t(2 * n + 1);
        auto* bits = static_cast<uint8_t*>(mem_heap_calloc(side * side, 4));
        if (!bits) return -8001;
        mem_heap_free(image->bits);
        image->bits = bits;
        image->half_side = n;
        image->pixel_pitch = 4;
        image->row_pitch = n * 8 + 4;
    }
    for (int k = 0; k < n; ++k) {
        for (int l = 0; l < n; ++l) {
            const uint32_t c = ring_color_at(rings, std::sqrt((l + 0.5) * (l + 0.5) + (k + 0.5) * (k + 0.5)));
            pixel_put(image, n + l + 1, n + k + 1, c);
            pixel_put(image, n - l - 1, n + k + 1, c);
            pixel_put(image, n + l + 1, n - k - 1, c);
            pixel_put(image, n - l - 1, n - k - 1, c);
        }
        const uint32_t c = ring_color_at(rings, k + 0.5);
        pixel_put(image, n + k + 1, n, c);
        pixel_put(image, n - k - 1, n, c);
        pixel_put(image, n, n + k + 1, c);
        pixel_put(image, n, n - k - 1, c);
    }
    pixel_put(image, n, n, ring_color_at(rings, 0));
    return 1;
}

// ---- Sets of images per (kind, DPI) ----

namespace {

struct ThemeImageSet {
    RbNode node;  // first: the tree hands out node addresses
    int kind;
    int dpi;
    int refs;
    int status[16];  // 0 not built, 1 built, -1 failed
    ThemeImage images[16];
};

RbNode* image_sets = nullptr;

int set_compare(void*, const RbNode* key, const RbNode* node)
{
    auto* a = reinterpret_cast<const ThemeImageSet*>(key);
    auto* b = reinterpret_cast<const ThemeImageSet*>(node);
    if (a->kind != b->kind) return a->kind < b->kind ? -1 : 1;
    return a->dpi < b->dpi ? -1 : a->dpi > b->dpi ? 1 : 0;
}

ThemeImageSet* set_find(int kind, int dpi)
{
    ThemeImageSet key{};
    key.kind = kind;
    key.dpi = dpi;
    return reinterpret_cast<ThemeImageSet*>(rbtree_find(image_sets, &key.node, set_compare, nullptr, nullptr));
}

void set_free(ThemeImageSet* set)
{
    for (ThemeImage& image : set->images) ui2_theme_image_clear(&image);
    mem_heap_free(set);
}

}  // namespace

int ui2_theme_images_acquire(int kind, int dpi)
{
    if (ThemeImageSet* set = set_find(kind, dpi)) {
        ++set->refs;
        return 1;
    }
    auto* set = static_cast<ThemeImageSet*>(mem_heap_calloc(1, sizeof(ThemeImageSet)));
    if (!set) return -8001;
    set->kind = kind;
    set->dpi = dpi;
    set->refs = 1;
    rbtree_insert(&image_sets, &set->node, set_compare, nullptr, nullptr);
    return 1;
}

void ui2_theme_images_release(int kind, int dpi)
{
    ThemeImageSet* set = set_find(kind, dpi);
    if (!set || --set->refs > 0) return;
    rbtree_remove_node(&image_sets, &set->node, nullptr);
    set_free(set);
}

int ui2_theme_images_refs(int kind, int dpi)
{
    const ThemeImageSet* set = set_find(kind, dpi);
    return set ? set->refs : 0;
}

namespace {

// Renders variant v of (kind, dpi) into image: 1, or -1 when it has no bands or cannot be drawn.
int ui2_theme_image_build(int kind, int dpi, int v, ThemeImage* image)
{
    RingBand bands[UI2_RING_MAX];
    int padding = 0;
    const int count = ui2_ring_bands(kind, dpi, v, bands, &padding);
    const int status = count > 0 && ui2_ring_image_render(image, bands, count) > 0 ? 1 : -1;
    image->pad_left = image->pad_top = image->pad_right = image->pad_bottom = padding;
    return status;
}

}  // namespace

const ThemeImage* ui2_theme_image_get(int kind, int dpi, int state)
{
    ThemeImageSet* set = set_find(kind, dpi);
    if (!set) return nullptr;
    const int v = state & 15;
    if (set->status[v] == 0) set->status[v] = ui2_theme_image_build(kind, dpi, v, &set->images[v]);
    return set->status[v] == 1 ? &set->images[v] : nullptr;
}

void ui2_theme_images_invalidate()
{
    for (RbNode* n = rbtree_first(image_sets); n; n = rbtree_next(n)) {
        auto* set = reinterpret_cast<ThemeImageSet*>(n);
        std::fill(std::begin(set->status), std::end(set->status), 0);
    }
}

// ---- Nine-slice drawing ----

int ui2_theme_image_slices(const ThemeImage* image, int w, int h, ThemeSlice* out)
{
    if (!image || !image->bits || w <= 0 || h <= 0) return 0;
    const int n = image->half_side;
    const int c = std::min(n, std::min(w, h) / 2);
    const int a = 2 * n - c + 1;
    const ThemeSlice all[9] = {
        {0, 0, c, c, 0, 0, c, c},
        {a, 0, c, c, w - c, 0, c, c},
        {0, a, c, c, 0, h - c, c, c},
        {a, a, c, c, w - c, h - c, c, c},
        {0, n, c, 1, 0, c, c, h - 2 * c},      // left edge from the middle row
        {a, n, c, 1, w - c, c, c, h - 2 * c},  // right edge
        {n, 0, 1, c, c, 0, w - 2 * c, c},      // top edge from the middle column
        {n, a, 1, c, c, h - c, w - 2 * c, c},  // bottom edge
        {n, n, 1, 1, c, c, w - 2 * c, h - 2 * c},
    };
    int count = 0;
    for (const ThemeSlice& s : all)
        if (s.dw > 0 && s.dh > 0 && s.sw > 0 && s.sh > 0) out[count++] = s;
    return count;
}

int ui2_theme_image_compose(const ThemeImage* image, int w, int h, uint8_t* pixels)
{
    if (!image || !image->bits || !pixels || w <= 0 || h <= 0) return -8003;
    ThemeSlice slices[9];
    const int count = ui2_theme_image_slices(image, w, h, slices);
    for (int i = 0; i < count; ++i) {
        const ThemeSlice& s = slices[i];
        for (int y = 0; y < s.dh; ++y) {
            // Stretching maps each destination pixel to its nearest source pixel.
            const int sy = s.sy + int(int64_t(y) * s.sh / s.dh);
            for (int x = 0; x < s.dw; ++x) {
                const int sx = s.sx + int(int64_t(x) * s.sw / s.dw);
                const uint8_t* src = image->bits + size_t(sy) * size_t(image->row_pitch) + size_t(sx) * 4;
                uint8_t* dst = pixels + (size_t(s.dy + y) * size_t(w) + size_t(s.dx + x)) * 4;
                const int keep = 255 - src[3];
                for (int k = 0; k < 4; ++k) dst[k] = uint8_t(src[k] + (dst[k] * keep + 127) / 255);
            }
        }
    }
    return 0;
}
