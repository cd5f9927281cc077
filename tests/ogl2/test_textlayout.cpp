// Text layout against HarfBuzz and the face's own tables: glyphs, advances, em size,
// width scale, anchor offsets, wrapping, direction and the run walk.
#include "ogl2/glyphrun.h"
#include "ogl2/oglstart.h"
#include "ogl2/textlayout.h"

#include "annotation/textparams.h"
#include "core/enc.h"
#include "platform/fontface.h"
#include "support/failalloc.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct FontsReleased {
    ~FontsReleased()
    {
        ogl2_text_layouts_release();
        font_faces_release();
    }
};

// Metric ratios read straight from a face file's OS/2 and hhea tables.
struct RefMetrics {
    double a0, a1, a2, w, line;
};

RefMetrics ref_metrics(const char* path, int index)
{
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face f;
    RefMetrics m{};
    if (FT_New_Face(lib, path, index, &f) == 0) {
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
        auto* hh = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
        double em = f->units_per_EM;
        double gap = hh->Line_Gap - (os2->usWinAscent + os2->usWinDescent - hh->Ascender + hh->Descender);
        m.a0 = os2->usWinAscent / em;
        m.a1 = m.a0 + (gap > 0 ? gap : 0) / em;
        m.a2 = os2->sTypoAscender / em;
        m.w = os2->xAvgCharWidth / em;
        m.line = (hh->Ascender - hh->Descender + hh->Line_Gap) / em;
        FT_Done_Face(f);
    }
    FT_Done_FreeType(lib);
    return m;
}

struct RefShape {
    std::vector<uint32_t> glyphs;  // reading order
    double advance = 0;            // design units
    int upem = 0;
};

RefShape ref_shape(const char* path, int index, const std::u16string& text)
{
    hb_blob_t* blob = hb_blob_create_from_file(path);
    hb_face_t* face = hb_face_create(blob, unsigned(index));
    hb_font_t* font = hb_font_create(face);
    RefShape r;
    r.upem = int(hb_face_get_upem(face));
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), 0, -1);
    hb_buffer_guess_segment_properties(buf);
    hb_feature_t feats[6];
    const char* names[6] = {"lnum=1", "kern=1", "rlig=1", "liga=1", "clig=1", "calt=1"};
    for (int i = 0; i < 6; ++i) hb_feature_from_string(names[i], -1, &feats[i]);
    hb_shape(font, buf, feats, 6);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
    bool rtl = hb_buffer_get_direction(buf) == HB_DIRECTION_RTL;
    for (unsigned i = 0; i < n; ++i) {
        r.glyphs.push_back(info[rtl ? n - 1 - i : i].codepoint);
        r.advance += pos[i].x_advance;
    }
    hb_buffer_destroy(buf);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return r;
}

TextDrawParams params_of(const char16_t* text, const char16_t* face, double size, double height)
{
    TextDrawParams p{};
    p.text = text;
    p.face = face;
    p.font_size = size;
    p.height = height;
    p.anchor_kind = 3;
    p.pen = 7;
    return p;
}

std::u16string run_text(const TextLayout* l, const TextGlyphRun& r)
{
    return std::u16string(l->text + r.text_start, size_t(r.text_length));
}

struct Layout {
    TextLayout* l = nullptr;
    double scale = 0, anchor = 0;
    int rc = 0;
    Layout(const TextDrawParams& p, double box) { rc = ogl2_text_layout_build(&l, &scale, &anchor, &p, box); }
    ~Layout() { ogl2_text_layout_free(l); }
};

} // namespace

TEST(TextLayout, GlyphsAdvancesAndSizesMatchHarfBuzz)
{
    FontsReleased guard;
    const char16_t* labels[] = {u"1234.5 mm", u"Seitenwand links", u"Tür Ø 35", u"office ffi AV Wa",
                                u"Größe: 720 × 560"};
    struct Face {
        const char16_t* name;
        const char* family;
        int bold;
    } faces[] = {{u"DejaVu Sans", "DejaVu Sans", 0},
                 {u"DejaVu Sans", "DejaVu Sans", 1},
                 {u"DejaVu Serif", "DejaVu Serif", 0},
                 {u"Unknown Face 99", "Arial", 0}};
    struct Size {
        double font_size, height, width_value;
    } sizes[] = {{12, 0, 0}, {0, 10, 0}, {0, 2.5, 0.8}};
    for (const Face& f : faces) {
        FontFace* face = nullptr;
        ASSERT_GE(font_face_get(&face, f.family, f.bold, 0), 0);
        FontFaceId id = font_face_id(face);
        RefMetrics m = ref_metrics(id.path, id.index);
        for (const Size& s : sizes) {
            for (const char16_t* label : labels) {
                SCOPED_TRACE(testing::Message() << f.family << " bold " << f.bold << " size " << s.font_size
                                                << "/" << s.height << " label " << enc_utf8_from_wide(label));
                TextDrawParams p = params_of(label, f.name, s.font_size, s.height);
                p.bold = uint8_t(f.bold);
                p.width_value = s.width_value;
                Layout lay(p, 0);
                ASSERT_EQ(lay.rc, 1);
                double em = s.font_size > 0 ? s.font_size : s.height / m.a2;
                EXPECT_NEAR(lay.l->em_size, em, 1e-12);
                EXPECT_NEAR(lay.scale, s.width_value > 0 ? s.width_value * m.a2 / m.w : 1.0, 1e-12);
                ASSERT_EQ(lay.l->run_count, 1);
                const TextGlyphRun& r = lay.l->runs[0];
                RefShape ref = ref_shape(id.path, id.index, run_text(lay.l, r));
                std::vector<uint32_t> got;
                for (int k = 0; k < r.glyph_count; ++k) got.push_back(lay.l->glyphs[r.first_glyph + k].glyph);
                EXPECT_EQ(got, ref.glyphs);
                EXPECT_NEAR(r.width, ref.advance * em / ref.upem, 1e-4 * em);
                EXPECT_NEAR(r.baseline, m.a1 * em, 1e-9);
            }
        }
    }
}

TEST(TextLayout, SizesThatCannotLayOut)
{
    FontsReleased guard;
    struct Row {
        const char* what;
        double size, height;
    } rows[] = {{"no size, no height", 0, 0},
                {"negative height", 0, -3},
                {"height not a number", 0, std::nan("")},
                {"infinite size", INFINITY, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TextDrawParams p = params_of(u"abc", u"DejaVu Sans", r.size, r.height);
        Layout lay(p, 0);
        EXPECT_EQ(lay.rc, -8003);
        EXPECT_EQ(lay.l, nullptr);
    }
    TextDrawParams p = params_of(u"abc", u"DejaVu Sans", 10, 0);
    Layout bad_box(p, std::nan(""));
    EXPECT_EQ(bad_box.rc, -8003);
}

namespace {

struct Seen {
    std::vector<double> x, y;
    std::vector<std::u16string> text;
    std::vector<int> pen;
    int stop_after = 1000;
};

int record_run(const TextRun* run, void* user, double, double)
{
    auto* s = static_cast<Seen*>(user);
    double x, y;
    ogl2_text_origin_get(&x, &y, run);
    s->x.push_back(x);
    s->y.push_back(y);
    const char16_t* t;
    int n;
    ogl2_text_string_get(&t, &n, run);
    s->text.emplace_back(t, size_t(n));
    s->pen.push_back(ogl2_text_count_get(run));
    return int(s->x.size()) >= s->stop_after ? -77 : 0;
}

} // namespace

TEST(TextLayout, AnchorOffsetsAndShiftsByKind)
{
    FontsReleased guard;
    FontFace* face = nullptr;
    ASSERT_GE(font_face_get(&face, "DejaVu Sans", 0, 0), 0);
    RefMetrics m = ref_metrics(font_face_id(face).path, font_face_id(face).index);
    const double em = 10, box = 200, lines = 2;
    const double top_line = m.a1 * em, height = lines * m.line * em, leading = (m.a1 - m.a0) * em;
    // Expected anchor offset (down from the top) and column (0 left, 1 centre, 2 right).
    struct Row {
        int kind;
        double offset;
        int column;
    } rows[] = {
        {1, height, 0}, {2, (leading + height) / 2, 0}, {3, leading, 0},
        {4, height, 1}, {5, (leading + height) / 2, 1}, {6, leading, 1},
        {7, height, 2}, {8, (leading + height) / 2, 2}, {9, leading, 2},
        {12, top_line, 0}, {15, top_line, 1}, {18, top_line, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        TextDrawParams p = params_of(u"Wand 12\nab", u"DejaVu Sans", em, 0);
        p.anchor_kind = r.kind;
        p.box_width = box;
        Layout lay(p, box);
        ASSERT_EQ(lay.rc, 1);
        EXPECT_NEAR(lay.anchor, r.offset, 1e-9);
        Seen seen;
        ASSERT_EQ(ogl2_text_outline_by_anchor(&p, record_run, &seen), 0);
        ASSERT_EQ(seen.y.size(), 2u);
        // The callbacks see y up with the anchor line at 0.
        EXPECT_NEAR(seen.y[0], r.offset - top_line, 1e-4);
        EXPECT_NEAR(seen.y[0] - seen.y[1], m.line * em, 1e-4);
        double w = lay.l->runs[0].width;
        EXPECT_NEAR(seen.x[0], r.column == 0 ? 0 : r.column == 1 ? -w / 2 : -w, 1e-4);
        EXPECT_EQ(seen.text[0], u"Wand 12");
        EXPECT_EQ(seen.pen[0], 7);
    }
}

TEST(TextLayout, BaselineWalkAndStopping)
{
    FontsReleased guard;
    TextDrawParams p = params_of(u"eins\nzwei\ndrei", u"DejaVu Sans", 5, 0);
    p.anchor_kind = 12;
    p.offset_x = 3;
    p.offset_y = -2;
    Seen seen;
    ASSERT_EQ(ogl2_text_outline_by_baseline(&p, record_run, &seen), 0);
    ASSERT_EQ(seen.x.size(), 3u);
    EXPECT_NEAR(seen.x[0], 3, 1e-6);
    EXPECT_NEAR(seen.y[0], -2, 1e-5);
    Seen stopped;
    stopped.stop_after = 1;
    EXPECT_EQ(ogl2_text_outline_by_anchor(&p, record_run, &stopped), -77);
    EXPECT_EQ(stopped.x.size(), 1u);
}

TEST(TextLayout, WrapsAtWhiteSpaceOnlyWithABoxWidth)
{
    FontsReleased guard;
    const char16_t* text = u"Korpus Seitenwand links   mit Bohrungen Unterschrankzwischenboden x";
    TextDrawParams p = params_of(text, u"DejaVu Sans", 10, 0);
    Layout one(p, 0);
    ASSERT_EQ(one.rc, 1);
    EXPECT_EQ(one.l->line_count, 1);

    const double box = 130;
    Layout wrapped(p, box);
    ASSERT_EQ(wrapped.rc, 1);
    ASSERT_GT(wrapped.l->line_count, 2);
    std::u16string joined;
    bool lone_word_seen = false;
    for (int i = 0; i < wrapped.l->run_count; ++i) {
        const TextGlyphRun& r = wrapped.l->runs[i];
        std::u16string t = run_text(wrapped.l, r);
        bool lone_word = t.find(u' ') == std::u16string::npos;
        SCOPED_TRACE(enc_utf8_from_wide(t.c_str()));
        if (!lone_word) {
            EXPECT_LE(r.width, box + 1e-9);
        }
        if (r.width > box) lone_word_seen = true;
        EXPECT_EQ(r.line, i);
        EXPECT_NE(t.front(), u' ');
        EXPECT_NE(t.back(), u' ');
        if (i + 1 < wrapped.l->run_count) {
            // A line takes every word that still fits.
            std::u16string next = run_text(wrapped.l, wrapped.l->runs[i + 1]);
            std::u16string longer = t + u" " + next.substr(0, next.find(u' '));
            RefShape ref = ref_shape(font_face_id(wrapped.l->face).path, 0, longer);
            EXPECT_GT(ref.advance * 10 / ref.upem, box);
        }
        joined += t + u" ";
    }
    EXPECT_TRUE(lone_word_seen) << "the long word keeps a line of its own";
    EXPECT_EQ(joined, u"Korpus Seitenwand links mit Bohrungen Unterschrankzwischenboden x ")
        << "no word is lost or split";
}

TEST(TextLayout, HebrewLineIsOneRightToLeftRun)
{
    FontsReleased guard;
    TextDrawParams p = params_of(u"\u05D3\u05DC\u05EA \u05DE\u05D8\u05D1\u05D7", u"DejaVu Sans", 10, 0);
    Layout lay(p, 0);
    ASSERT_EQ(lay.rc, 1);
    ASSERT_EQ(lay.l->run_count, 1);
    const TextGlyphRun& r = lay.l->runs[0];
    EXPECT_EQ(r.bidi_level & 1, 1);
    EXPECT_NEAR(r.x, r.width, 1e-9) << "the run starts at its right end";
    std::vector<float> xy(size_t(r.glyph_count) * 2);
    ogl2_glyph_run_positions(lay.l, &r, 50, 20, xy.data());
    for (int i = 1; i < r.glyph_count; ++i) EXPECT_LT(xy[2 * i], xy[2 * i - 2]);
    EXPECT_NEAR(xy[2 * (r.glyph_count - 1)], 50 - r.width, 1e-3);
    EXPECT_NEAR(xy[1], -20, 1e-6);
}

TEST(TextLayout, FailedAllocationsHandNothingOut)
{
    FontsReleased guard;
    TextDrawParams p = params_of(u"Seitenwand links mit Bohrung\nzwei", u"DejaVu Sans", 10, 0);
    int lines = 0;
    {
        Layout whole(p, 60);
        ASSERT_EQ(whole.rc, 1);
        lines = whole.l->line_count;
        ASSERT_GT(lines, 2);
    }
    long runs = fail_each_allocation([&](long) {
        ogl2_text_layouts_release();  // a kept block would spare the allocations under test
        TextLayout* l = nullptr;
        double scale = 0, anchor = 0;
        int rc = ogl2_text_layout_build(&l, &scale, &anchor, &p, 60);
        if (rc < 0) {
            EXPECT_EQ(rc, -8001);
            EXPECT_EQ(l, nullptr);
        } else {
            EXPECT_EQ(rc, 1);
            EXPECT_EQ(l->line_count, lines);
        }
        ogl2_text_layout_free(l);
    });
    EXPECT_GT(runs, 5);
}

// The renderer's exit releases the text stack too, with or without a GL context.
TEST(TextLayout, RendererExitReleasesTheFaces)
{
    {
        Layout lay(params_of(u"abc", u"DejaVu Sans", 10, 0), 0);
        ASSERT_EQ(lay.rc, 1);
    }
    const unsigned before = font_faces_generation();
    ogl2_destroy_hard_coded_textures();
    EXPECT_NE(font_faces_generation(), before);
}
