// Outline capture: the font layer's contours packed as quadratic texels in the box.
#include "ogl2/glyphoutline.h"

#include "ogl2/bezflat.h"

#include "core/memheap.h"
#include "platform/fontface.h"

#include <cmath>

namespace {

// Quadratics approximating a cubic stay within this fraction of the box.
constexpr double cubic_tolerance = 1.0 / 256;
// Two levels of halving give at most 2 x 2 = 4 quadratics per cubic, even where the tolerance is
// not yet met.
constexpr int cubic_levels = 2;

double clamp01(double v)
{
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

// Capacity starts at 32 texels and doubles. A failed growth leaves the old block owned by the
// outline and sets a status that makes every later call return at once.
void texel_add(GlyphOutline* o, uint16_t cx, uint16_t cy, uint16_t x, uint16_t y)
{
    if (o->status < 0) return;
    if (o->count == o->capacity) {
        int cap = o->capacity ? o->capacity * 2 : 32;
        void* p = mem_heap_realloc(o->texels, size_t(cap) * 4 * sizeof(uint16_t));
        if (!p) {
            o->status = -8001;
            return;
        }
        o->texels = static_cast<uint16_t*>(p);
        o->capacity = cap;
    }
    uint16_t* t = o->texels + 4 * size_t(o->count++);
    t[0] = cx, t[1] = cy, t[2] = x, t[3] = y;
}

// Design units to box units.
double bx(const GlyphOutline* o, double x)
{
    return (x - o->origin[0]) / o->unit;
}
double by(const GlyphOutline* o, double y)
{
    return (y - o->origin[1]) / o->unit;
}

// The end point is kept unpacked, so rounding to 16 bits does not build up from one segment to the
// next.
void curve_add(GlyphOutline* o, double cx, double cy, double x, double y)
{
    texel_add(o, ogl2_glyph_pack_control(cx), ogl2_glyph_pack_control(cy), ogl2_glyph_pack_on(x),
              ogl2_glyph_pack_on(y));
    o->current[0] = x, o->current[1] = y;
}

void line_add(GlyphOutline* o, double x, double y)
{
    curve_add(o, (o->current[0] + x) / 2, (o->current[1] + y) / 2, x, y);
}

// Adds the closing line only when the pen is away from the contour's first point; without an open
// contour it does nothing.
void contour_close(GlyphOutline* o)
{
    if (o->open && (o->current[0] != o->first[0] || o->current[1] != o->first[1]))
        line_add(o, o->first[0], o->first[1]);
    o->open = 0;
}

void on_move(void* u, double x, double y)
{
    auto* o = static_cast<GlyphOutline*>(u);
    contour_close(o);
    x = bx(o, x), y = by(o, y);
    // Control x 0 is free as the contour mark because a packed control value never falls below
    // 16384.
    texel_add(o, 0, 0, ogl2_glyph_pack_on(x), ogl2_glyph_pack_on(y));
    o->first[0] = o->current[0] = x;
    o->first[1] = o->current[1] = y;
    o->open = 1;
}

void on_line(void* u, double x, double y)
{
    auto* o = static_cast<GlyphOutline*>(u);
    line_add(o, bx(o, x), by(o, y));
}

void on_conic(void* u, double cx, double cy, double x, double y)
{
    auto* o = static_cast<GlyphOutline*>(u);
    curve_add(o, bx(o, cx), by(o, cy), bx(o, x), by(o, y));
}

// The cubic was converted to box units before flattening, so these points go in unconverted; q[0]
// and q[1], the start, are already the current point.
void on_quad(void* u, const double* q)
{
    curve_add(static_cast<GlyphOutline*>(u), q[2], q[3], q[4], q[5]);
}

void on_cubic(void* u, double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    auto* o = static_cast<GlyphOutline*>(u);
    double cubic[8] = {o->current[0], o->current[1], bx(o, c1x), by(o, c1y), bx(o, c2x), by(o, c2y),
                       bx(o, x),      by(o, y)};
    ogl2_bezier_flatten(cubic, 2, cubic_tolerance, cubic_levels, on_quad, o);
}

} // namespace

uint16_t ogl2_glyph_pack_on(double v)
{
    return uint16_t(std::lround(clamp01(v) * 65535.0));
}

// Clamping at -1 gives 0.25, packed as 16384, which keeps 0 for contour starts. A control at 1
// gives 0.75, packed as 49151.
uint16_t ogl2_glyph_pack_control(double v)
{
    return ogl2_glyph_pack_on((v < -1 ? -1 : v) * 0.25 + 0.5);
}

double ogl2_glyph_unpack_on(uint16_t v)
{
    return v / 65535.0;
}

double ogl2_glyph_unpack_control(uint16_t v)
{
    return v / 65535.0 * 4 - 2;
}

// The record is overwritten without freeing its texels, so an earlier capture in it must be freed
// first.
int ogl2_glyph_outline_capture(GlyphOutline* out, FontFace* face, uint32_t glyph, double left, double bottom,
                               double side)
{
    *out = GlyphOutline{};
    out->origin[0] = left, out->origin[1] = bottom;
    // An empty box would otherwise divide by zero in bx and by.
    out->unit = side > 0 ? side : 1;
    static const FontOutlineSink sink = {on_move, on_line, on_conic, on_cubic};
    int rc = font_glyph_outline(face, glyph, &sink, out);
    // No further move follows the last contour, so it is closed here.
    contour_close(out);
    // The sink's callbacks return nothing; a failed allocation shows only in the status.
    if (rc >= 0) rc = out->status;
    if (rc < 0) ogl2_glyph_outline_free(out);
    return rc;
}

void ogl2_glyph_outline_free(GlyphOutline* o)
{
    mem_heap_free(o->texels);
    o->texels = nullptr;
    o->count = o->capacity = 0;
}
