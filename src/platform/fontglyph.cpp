// Glyph outlines, black boxes and coverage bitmaps from FreeType, unhinted.
#include "platform/fontface_internal.h"

#include FT_OUTLINE_H
#include FT_BBOX_H

#include <cmath>
#include <cstring>

// The slot's outline is shared by the box, outline and render calls, so a caller must leave it
// unchanged: the next call for the same glyph gets it back as it stands.
int font_glyph_load(FontFace* face, uint32_t glyph)
{
    if (face->loaded == glyph) return 0;
    // Cleared before the slot is touched, so that a failure below cannot leave the old glyph
    // number standing for content that is gone.
    face->loaded = UINT32_MAX;
    if (glyph >= uint32_t(face->ft->num_glyphs)) return -8002;
    if (FT_Load_Glyph(face->ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return -8002;
    FT_GlyphSlot slot = face->ft->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return -8002;
    // The matrix is 16.16, so 0x10000 is 1.0 and x becomes x + slant * y: with a slant of 0.2, a
    // point at height 500 moves 100 units right while the baseline stays put.
    if (face->synth & FONT_SYNTH_OBLIQUE) {
        FT_Matrix shear = {0x10000, FT_Fixed(face->slant * 0x10000), 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &shear);
    }
    if (face->synth & FONT_SYNTH_BOLD) {
        // FreeType's own emboldening strength, in design units.
        FT_Pos strength = face->tables.units_per_em / 24;
        // The integer division gives 41 for 1000 units per em. The outline itself grows, so box,
        // walk and bitmap all include the added weight.
        FT_Outline_EmboldenXY(&slot->outline, strength, strength);
    }
    // Set only after both styles are applied; a cached glyph returns early above and is never
    // sheared or emboldened twice.
    face->loaded = glyph;
    return 0;
}

int font_glyph_box(FontFace* face, uint32_t glyph, FontGlyphBox* box)
{
    std::memset(box, 0, sizeof *box);
    int rc = font_glyph_load(face, glyph);
    if (rc < 0) return rc;
    FT_Outline& o = face->ft->glyph->outline;
    if (o.n_points == 0) return 1;
    FT_BBox b;
    // Measures the curves themselves; control points lying off the curve do not widen the box.
    FT_Outline_Get_BBox(&o, &b);
    *box = FontGlyphBox{double(b.xMin), double(b.yMin), double(b.xMax - b.xMin), double(b.yMax - b.yMin)};
    return 0;
}

namespace {

struct SinkCtx {
    const FontOutlineSink* sink;
    void* user;
};

// The four callbacks hand FreeType's integer points to the caller's sink as doubles. Each returns
// 0 because any other value would stop the walk.
int on_move(const FT_Vector* p, void* u)
{
    auto* c = static_cast<SinkCtx*>(u);
    c->sink->move_to(c->user, double(p->x), double(p->y));
    return 0;
}

int on_line(const FT_Vector* p, void* u)
{
    auto* c = static_cast<SinkCtx*>(u);
    c->sink->line_to(c->user, double(p->x), double(p->y));
    return 0;
}

int on_conic(const FT_Vector* cp, const FT_Vector* p, void* u)
{
    auto* c = static_cast<SinkCtx*>(u);
    c->sink->conic_to(c->user, double(cp->x), double(cp->y), double(p->x), double(p->y));
    return 0;
}

int on_cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* p, void* u)
{
    auto* c = static_cast<SinkCtx*>(u);
    c->sink->cubic_to(c->user, double(c1->x), double(c1->y), double(c2->x), double(c2->y), double(p->x),
                      double(p->y));
    return 0;
}

struct SpanTarget {
    uint8_t* pixels;
    int size;
};

// Coverage spans of the gray rasteriser; y counts up from the bottom row.
void on_spans(int y, int count, const FT_Span* spans, void* user)
{
    auto* t = static_cast<SpanTarget*>(user);
    // Rows and columns outside the square are dropped before writing: a span at x -2 with length 5
    // fills only columns 0 to 2.
    if (y < 0 || y >= t->size) return;
    uint8_t* row = t->pixels + size_t(y) * size_t(t->size);
    for (int i = 0; i < count; ++i) {
        int x0 = spans[i].x, x1 = spans[i].x + spans[i].len;
        if (x0 < 0) x0 = 0;
        if (x1 > t->size) x1 = t->size;
        if (x1 > x0) std::memset(row + x0, spans[i].coverage, size_t(x1 - x0));
    }
}

} // namespace

int font_glyph_outline(FontFace* face, uint32_t glyph, const FontOutlineSink* sink, void* user)
{
    int rc = font_glyph_load(face, glyph);
    if (rc < 0) return rc;
    // The closing zeros are shift and delta, so coordinates reach the sink in plain design units.
    static const FT_Outline_Funcs funcs = {on_move, on_line, on_conic, on_cubic, 0, 0};
    SinkCtx ctx{sink, user};
    return FT_Outline_Decompose(&face->ft->glyph->outline, &funcs, &ctx) == 0 ? 0 : -8002;
}

int font_glyph_render(FontFace* face, uint32_t glyph, double scale, double dx, double dy, uint8_t* pixels,
                      int size)
{
    if (size <= 0 || !(scale > 0) || !std::isfinite(scale)) return -8003;
    // Cleared before the load, so a missing or empty glyph leaves a blank square.
    std::memset(pixels, 0, size_t(size) * size_t(size));
    int rc = font_glyph_load(face, glyph);
    if (rc < 0) return rc;
    const FT_Outline& src = face->ft->glyph->outline;
    if (src.n_points == 0) return 0;
    FT_Outline o;
    // Scaling happens in a copy, as the slot's outline stays cached in design units for later
    // calls.
    if (FT_Outline_New(face->ft->glyph->library, FT_UInt(src.n_points), src.n_contours, &o) != 0) return -8001;
    FT_Outline_Copy(&src, &o);
    // Points in 26.6 pixels, placed exactly rather than through a 16.16 matrix.
    for (int i = 0; i < o.n_points; ++i) {
        // 26.6 means 64 steps to a pixel: x 500 at scale 0.02 with dx 1 lands on pixel 11, stored
        // as 704.
        o.points[i].x = FT_Pos(std::lround((double(src.points[i].x) * scale + dx) * 64.0));
        o.points[i].y = FT_Pos(std::lround((double(src.points[i].y) * scale + dy) * 64.0));
    }
    SpanTarget target{pixels, size};
    FT_Raster_Params params;
    std::memset(&params, 0, sizeof params);
    // Direct mode sends spans to on_spans instead of filling a bitmap, and the clip box, in whole
    // pixels, limits them to the square.
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = on_spans;
    params.user = &target;
    params.clip_box = FT_BBox{0, 0, size, size};
    int err = FT_Outline_Render(face->ft->glyph->library, &o, &params);
    FT_Outline_Done(face->ft->glyph->library, &o);
    return err == 0 ? 0 : -8002;
}
