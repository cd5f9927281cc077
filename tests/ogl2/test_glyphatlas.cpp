// The glyph atlas on a real GL context: glyphs rasterised once per face, arrays that
// grow without losing glyphs, pages, bitmaps against FreeType's own rendering, and
// outlines and grids that stay inside their glyph's texels.
#include "gltest.h"

#include "ogl2/glyphatlas.h"
#include "ogl2/glyphgrid.h"
#include "ogl2/glyphoutline.h"
#include "ogl2/glyphrun.h"
#include "ogl2/textlayout.h"

#include "annotation/textparams.h"
#include "platform/fontface.h"

#include <GL/glew.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

// Member order matters: gl is constructed first, so a context exists when the atlas is created,
// and destroyed last, after the destructor's body has released what was made in it. Without a
// usable context the atlas is not created, ok stays false and the release is skipped.
struct Atlas {
    GlTestContext gl;
    GlyphRenderer* r = ogl2_glyph_renderer_get();
    bool ok = false;
    Atlas() { ok = gl.ok() && ogl2_glyph_atlas_create(r) == 0; }
    ~Atlas()
    {
        if (ok) ogl2_glyph_atlas_release(r);
        ogl2_text_layouts_release();
        font_faces_release();
    }
};

FontFace* face_of(const char* family, int bold = 0)
{
    FontFace* f = nullptr;
    font_face_get(&f, family, bold, 0);
    return f;
}

// Glyph ids of a text in a face.
std::vector<uint32_t> glyph_ids(FontFace* face, const std::u16string& text)
{
    // The text is shaped as one run, and the ids are copied out in shaping order before the result
    // that holds them is freed.
    FontShapeResult s{};
    font_shape(&s, face, text.data(), int(text.size()), 0, int(text.size()));
    std::vector<uint32_t> ids;
    for (int i = 0; i < s.count; ++i) ids.push_back(s.glyphs[i].glyph);
    font_shape_result_free(&s);
    return ids;
}

// Every level of a bitmap array, all layers.
std::vector<std::vector<uint8_t>> bitmap_levels(const GlyphPage* page)
{
    std::vector<std::vector<uint8_t>> out;
    // One byte a texel: the default row alignment of 4 would pad rows whose width is not a
    // multiple of four and write past vectors sized s * s per layer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, page->bitmap_tex);
    for (int level = 0; level < glyph_bitmap_levels; ++level) {
        int s = glyph_bitmap_size >> level;
        out.emplace_back(size_t(s) * s * size_t(page->bitmap_layers));
        glGetTexImage(GL_TEXTURE_2D_ARRAY, level, GL_RED, GL_UNSIGNED_BYTE, out.back().data());
    }
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return out;
}

std::vector<uint32_t> grid_words(const GlyphPage* page)
{
    // One 32-bit word per grid cell, row by row, so the cells of layer L start at L *
    // glyph_grid_size * glyph_grid_size. Integer textures must be read with an integer format,
    // hence GL_RED_INTEGER.
    std::vector<uint32_t> out(size_t(glyph_grid_size * glyph_grid_size) * size_t(page->grid_layers));
    glBindTexture(GL_TEXTURE_2D_ARRAY, page->grid_tex);
    glGetTexImage(GL_TEXTURE_2D_ARRAY, 0, GL_RED_INTEGER, GL_UNSIGNED_INT, out.data());
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return out;
}

// The first `layers` layers of each level.
std::vector<std::vector<uint8_t>> leading_layers(const std::vector<std::vector<uint8_t>>& levels, int layers)
{
    std::vector<std::vector<uint8_t>> out;
    for (size_t level = 0; level < levels.size(); ++level) {
        size_t s = size_t(glyph_bitmap_size >> level);
        // A read-back level holds its layers one after another, so the first layers are a plain
        // prefix of s * s * layers bytes.
        out.emplace_back(levels[level].begin(), levels[level].begin() + long(s * s * size_t(layers)));
    }
    return out;
}

} // namespace

TEST(GlyphAtlas, GrowsToTheNextLayersKeepingEveryGlyph)
{
    Atlas a;
    ASSERT_TRUE(a.ok);
    FontFace* font = face_of("DejaVu Sans");
    GlyphFace* face = nullptr;
    ASSERT_EQ(ogl2_glyph_face_get(a.r, font, &face), 0);
    std::vector<GlyphRecord*> glyphs;
    uint32_t id = 36;  // letters and digits of the face, none of them empty
    // Glyphs without a bitmap have a negative layer and are skipped, so the loop ends with 64
    // drawable glyphs however many ids it took.
    while (glyphs.size() < 64) {
        GlyphRecord* g = nullptr;
        ASSERT_EQ(ogl2_glyph_get(a.r, face, id++, u"", 0, &g), 0);
        if (g->layer >= 0) glyphs.push_back(g);
    }
    GlyphPage* page = glyphs[0]->page;
    ASSERT_EQ(page->bitmap_layers, 64);
    auto before = bitmap_levels(page);
    auto grid_before = grid_words(page);
    // The next drawable glyph is the 65th. It needs layer index 64, one past the end of a 64-layer
    // array, so both arrays must double to 128 on the same page.
    GlyphRecord* g65 = nullptr;
    do {
        ASSERT_EQ(ogl2_glyph_get(a.r, face, id++, u"", 0, &g65), 0);
    } while (g65->layer < 0);
    EXPECT_EQ(g65->page, page);
    EXPECT_EQ(g65->layer, 64);
    EXPECT_EQ(page->bitmap_layers, 128);
    EXPECT_EQ(page->grid_layers, 128);
    EXPECT_EQ(leading_layers(bitmap_levels(page), 64), before) << "every level of glyphs 1-64";
    auto grid_after = grid_words(page);
    // grid_after is twice as long as grid_before, so only its leading words, those of the old
    // layers, are compared.
    EXPECT_TRUE(std::equal(grid_before.begin(), grid_before.end(), grid_after.begin()));
    glyphs.push_back(g65);

    // No two glyphs share a layer or texels; every cell list lies in its glyph's texels.
    std::set<int> layers;
    // Half-open texel ranges: first texel and one past the last.
    std::vector<std::pair<int64_t, int64_t>> ranges;
    for (GlyphRecord* g : glyphs) {
        EXPECT_TRUE(layers.insert(g->layer).second);
        ASSERT_GT(g->outline_count, 0);
        ranges.emplace_back(g->outline_first, g->outline_first + g->outline_count);
        for (int c = 0; c < glyph_grid_size * glyph_grid_size; ++c) {
            uint32_t w = grid_after[size_t(g->layer) * glyph_grid_size * glyph_grid_size + size_t(c)];
            // A cell with count 0 has no list, so its first texel is not checked.
            if (!glyph_cell_count(w)) continue;
            EXPECT_GE(int64_t(glyph_cell_first(w)), g->outline_first);
            EXPECT_LE(int64_t(glyph_cell_first(w) + glyph_cell_count(w)), g->outline_first + g->outline_count);
        }
    }
    // Sorted by start, half-open ranges are disjoint when each ends no later than the next begins:
    // [0, 40) and [40, 70) pass, [0, 41) and [40, 70) do not.
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); ++i) EXPECT_LE(ranges[i - 1].second, ranges[i].first);
    EXPECT_LE(ranges.back().second, page->outline_used);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GlyphAtlas, DrawnTwiceRasterisedOnceEmptyGlyphsTakeNoSlot)
{
    Atlas a;
    ASSERT_TRUE(a.ok);
    TextDrawParams p{};
    // The repeated word and the two spaces supply the cases: 14 characters, but only seven
    // distinct ones (S, e, i, t, 1, 2 and the space), of which six leave ink.
    p.text = u"Seite 12 Seite";
    p.face = u"DejaVu Sans";
    p.font_size = 10;
    p.anchor_kind = 12;
    TextLayout* layout = nullptr;
    double scale, anchor;
    ASSERT_EQ(ogl2_text_layout_create(&layout, &scale, &anchor, &p), 1);
    struct Seen {
        std::vector<GlyphRecord*> glyphs;
        std::vector<float> xy;
        double em = 0;
    } seen;
    // The lambda captures nothing, so that it converts to a plain function pointer; the Seen
    // object travels through the user pointer instead. Glyphs are appended, with two floats of
    // position each, so several calls in one drawing add up. Returning 0 lets the drawing go on.
    auto collect = [](int n, GlyphRecord* const* g, const float* xy, double em, void* u) {
        auto* s = static_cast<Seen*>(u);
        s->glyphs.insert(s->glyphs.end(), g, g + n);
        s->xy.insert(s->xy.end(), xy, xy + 2 * n);
        s->em = em;
        return 0;
    };
    ASSERT_EQ(ogl2_glyph_text_draw(a.r, layout, 0, 0, collect, &seen), 0);
    std::set<uint32_t> distinct, drawable;
    for (GlyphRecord* g : seen.glyphs) {
        distinct.insert(g->glyph);
        if (g->layer >= 0) drawable.insert(g->glyph);
    }
    // The counter must match the distinct glyphs with a layer, not the number of glyphs drawn:
    // repeated letters are rasterised once.
    EXPECT_EQ(a.r->rasterized, int64_t(drawable.size()));
    EXPECT_LT(drawable.size(), distinct.size()) << "the space has no layer";
    for (GlyphRecord* g : seen.glyphs) {
        // Layer and page go together: a glyph has both or neither.
        EXPECT_EQ(g->layer < 0, g->page == nullptr);
    }
    EXPECT_EQ(seen.em, 10);
    EXPECT_EQ(seen.glyphs.front()->chars[0], u'S');
    int64_t rasterized = a.r->rasterized;
    ASSERT_EQ(ogl2_glyph_text_draw(a.r, layout, 0, 0, collect, &seen), 0);
    EXPECT_EQ(a.r->rasterized, rasterized);
    // seen was not cleared between the two drawings, so it holds the layout's glyphs twice.
    EXPECT_EQ(seen.glyphs.size(), 2 * size_t(layout->glyph_count));
    // The same glyph in the same face is one record.
    std::map<uint32_t, GlyphRecord*> by_id;
    for (GlyphRecord* g : seen.glyphs) {
        // emplace leaves an existing entry alone, so it->second is the first record seen for this
        // id and a second record for the same glyph would show up as a difference.
        auto [it, fresh] = by_id.emplace(g->glyph, g);
        EXPECT_EQ(it->second, g);
    }
    // A callback's negative answer stops the drawing.
    auto refuse = [](int, GlyphRecord* const*, const float*, double, void*) { return -5; };
    EXPECT_EQ(ogl2_glyph_text_draw(a.r, layout, 0, 0, refuse, nullptr), -5);
    ogl2_text_layout_free(layout);
}

TEST(GlyphAtlas, FacesKeyOnFileIndexAndStyle)
{
    Atlas a;
    ASSERT_TRUE(a.ok);
    FontFace* upright = face_of("DejaVu Sans");
    FontFaceId id = font_face_id(upright);
    FontFace* oblique = nullptr;
    // Same file and same index as the upright face, so only the synthetic slant can keep the two
    // glyph faces apart.
    ASSERT_EQ(font_face_open(&oblique, id.path, id.index, FONT_SYNTH_OBLIQUE), 0);
    ASSERT_NE(oblique, upright);
    GlyphFace *f1 = nullptr, *f2 = nullptr, *f3 = nullptr;
    ASSERT_EQ(ogl2_glyph_face_get(a.r, upright, &f1), 0);
    ASSERT_EQ(ogl2_glyph_face_get(a.r, oblique, &f2), 0);
    ASSERT_EQ(ogl2_glyph_face_get(a.r, upright, &f3), 0);
    EXPECT_NE(f1, f2);
    EXPECT_EQ(f1, f3);
    // Both faces read the same font file, so one glyph id serves both.
    uint32_t l = glyph_ids(upright, u"l")[0];
    GlyphRecord *g1 = nullptr, *g2 = nullptr;
    ASSERT_EQ(ogl2_glyph_get(a.r, f1, l, u"l", 1, &g1), 0);
    ASSERT_EQ(ogl2_glyph_get(a.r, f2, l, u"l", 1, &g2), 0);
    EXPECT_NE(g1, g2);
    // The slant shifts the stem's top against its foot, so the box widens by a share of the
    // glyph's height, which is large beside a thin upright stem.
    EXPECT_GT(g2->width, g1->width * 2) << "the slanted stem's box";
}

TEST(GlyphAtlas, PageLimitsOpenNewPagesAndLongOutlinesKeepTheirBitmap)
{
    Atlas a;
    ASSERT_TRUE(a.ok);
    // With three glyphs to a page, a, b and c fill the first one, d opens the second at layer 0
    // and e follows at layer 1.
    ogl2_glyph_atlas_limits_set(a.r, 3, 0);
    FontFace* font = face_of("DejaVu Serif");
    GlyphFace* face = nullptr;
    ASSERT_EQ(ogl2_glyph_face_get(a.r, font, &face), 0);
    std::vector<GlyphRecord*> g;
    for (uint32_t id : glyph_ids(font, u"abcde")) {
        GlyphRecord* rec = nullptr;
        ASSERT_EQ(ogl2_glyph_get(a.r, face, id, u"", 0, &rec), 0);
        g.push_back(rec);
    }
    EXPECT_EQ(g[2]->page, g[0]->page);
    EXPECT_NE(g[3]->page, g[0]->page);
    EXPECT_EQ(g[3]->layer, 0);
    EXPECT_EQ(g[4]->page, g[3]->page);
    EXPECT_EQ(g[4]->layer, 1);
    EXPECT_EQ(face->tail->next, g[3]->page) << "the new page is the current one";

    GlyphPage* page = g[4]->page;
    int64_t used = page->outline_used;
    // Four 16-bit values a texel, so 5000 texels.
    std::vector<uint16_t> long_outline(4 * 5000, 0x4000);
    // Storing into a copy leaves the atlas's own record of the glyph as it was; the copy still
    // points to the same page, whose outline_used shows whether texels were taken.
    GlyphRecord probe = *g[4];
    EXPECT_EQ(ogl2_glyph_outline_store(a.r, &probe, long_outline.data(), 5000), 1);
    EXPECT_EQ(page->outline_used, used);

    // A page whose cell words cannot address a glyph's texels (outline and cell lists)
    // leaves it its bitmap.
    FontGlyphBox box;
    uint32_t at = glyph_ids(font, u"@")[0];
    ASSERT_EQ(font_glyph_box(font, at, &box), 0);
    GlyphOutline o;
    ASSERT_EQ(ogl2_glyph_outline_capture(&o, font, at, box.left, box.bottom, std::max(box.width, box.height)), 0);
    // Room for exactly the outline's own texels and none for the cell lists stored with them. The
    // glyph must then be refused as a whole, with outline_used unchanged.
    a.r->page_outline_limit = used + o.count;
    EXPECT_EQ(ogl2_glyph_outline_store(a.r, &probe, o.texels, o.count), 1) << "its cell lists do not fit";
    EXPECT_EQ(page->outline_used, used);
    // With the full limit the same outline fits. The count stored in the record includes the cell
    // lists, so it exceeds o.count.
    a.r->page_outline_limit = glyph_page_texels_max;
    EXPECT_EQ(ogl2_glyph_outline_store(a.r, &probe, o.texels, o.count), 0);
    EXPECT_GT(probe.outline_count, o.count);
    EXPECT_EQ(page->outline_used, used + probe.outline_count);
    ogl2_glyph_outline_free(&o);
}

TEST(GlyphAtlas, BitmapsFillTheirLayerAsFreeTypeRendersThem)
{
    Atlas a;
    ASSERT_TRUE(a.ok);
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    for (const char* family : {"DejaVu Sans", "DejaVu Serif"}) {
        // Both names have S at index 7; index 8 is a in Sans and e in Serif, so Serif is requested
        // bold and Sans regular.
        FontFace* font = face_of(family, family[7] == 'S' && family[8] == 'e');
        GlyphFace* face = nullptr;
        ASSERT_EQ(ogl2_glyph_face_get(a.r, font, &face), 0);
        FontFaceId id = font_face_id(font);
        FT_Face ft;
        // FreeType opens the very file and index behind the face, which gives a reference
        // rendering independent of the atlas.
        ASSERT_EQ(FT_New_Face(lib, id.path, id.index, &ft), 0);
        for (uint32_t glyph : glyph_ids(font, u"o8&@\u00DFg%l.W")) {
            SCOPED_TRACE(testing::Message() << family << " glyph " << glyph);
            GlyphRecord* g = nullptr;
            ASSERT_EQ(ogl2_glyph_get(a.r, face, glyph, u"", 0, &g), 0);
            ASSERT_GE(g->layer, 0);
            auto level0 = bitmap_levels(g->page)[0];
            const uint8_t* px = level0.data() + size_t(g->layer) * glyph_bitmap_size * glyph_bitmap_size;
            // Box of the non-zero texels. The start values lie outside on purpose: a layer without
            // ink keeps x0 and y0 at 999 and fails the checks below.
            int x0 = 999, y0 = 999, x1 = -1, y1 = -1;
            double sum = 0;
            for (int y = 0; y < glyph_bitmap_size; ++y)
                for (int x = 0; x < glyph_bitmap_size; ++x) {
                    uint8_t v = px[y * glyph_bitmap_size + x];
                    if (!v) continue;
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                    sum += v;
                }
            EXPECT_LE(x0, 1);
            EXPECT_LE(y0, 1);
            // The glyph is scaled so that the longer side of its box fills the layer, so only that
            // side is measured, as last index plus one.
            int span = g->width >= g->height ? x1 + 1 : y1 + 1;
            EXPECT_NEAR(span, glyph_bitmap_size, 1);
            // FreeType's own unhinted rendering at the same pixels per em.
            double ppem = glyph_bitmap_size / std::max(g->width, g->height);
            // At 72 dpi a point is a pixel, so the size passed is ppem in FreeType's 26.6 fixed
            // point; a width of 0 means the same as the height.
            ASSERT_EQ(FT_Set_Char_Size(ft, 0, FT_F26Dot6(std::lround(ppem * 64)), 72, 72), 0);
            ASSERT_EQ(FT_Load_Glyph(ft, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
            double ref = 0;
            const FT_Bitmap& bm = ft->glyph->bitmap;
            // Rows are pitch bytes apart, which can be more than the width. The sums of grey
            // values are compared rather than single texels, since a sum does not depend on where
            // each bitmap puts the glyph.
            for (unsigned y = 0; y < bm.rows; ++y)
                for (unsigned x = 0; x < bm.width; ++x) ref += bm.buffer[y * unsigned(bm.pitch) + x];
            EXPECT_NEAR(sum, ref, ref * 0.01);
        }
        FT_Done_Face(ft);
    }
    FT_Done_FreeType(lib);
}
