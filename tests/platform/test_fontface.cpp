// The font layer: family lookup with its fallback and cache, shaping direction and
// order, glyph boxes against the outline.
#include "platform/fontface.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FontsReleased {
    ~FontsReleased() { font_faces_release(); }
};

// The family and style names that FreeType reads from the face's own file.
std::string file_style(const FontFace* face)
{
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face f;
    FontFaceId id = font_face_id(face);
    std::string s = "?";
    if (FT_New_Face(lib, id.path, id.index, &f) == 0) {
        s = std::string(f->family_name) + "/" + f->style_name;
        FT_Done_Face(f);
    }
    FT_Done_FreeType(lib);
    return s;
}

} // namespace

TEST(FontFace, FamiliesStylesAndFallback)
{
    FontsReleased guard;
    struct Row {
        const char* what;
        const char* family;
        int bold;
        int expect_status;
        const char* expect_file_style;
    } rows[] = {
        {"sans", "DejaVu Sans", 0, 0, "DejaVu Sans/Book"},
        {"case-insensitive", "dejavu sans", 0, 0, "DejaVu Sans/Book"},
        {"bold", "DejaVu Sans", 1, 0, "DejaVu Sans/Bold"},
        {"serif", "DejaVu Serif", 0, 0, "DejaVu Serif/Book"},
        // An unknown face takes the generic sans-serif family, which this system (the fonts
        // scripts/install-deps sets up) answers with DejaVu Sans, not the office face's twin.
        {"unknown family", "No Such Family 4711", 0, 1, "DejaVu Sans/Book"},
        {"empty family", "", 1, 1, "DejaVu Sans/Bold"},
        {"office face", "Arial", 0, 0, "Liberation Sans/Regular"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        FontFace* face = nullptr;
        ASSERT_EQ(font_face_get(&face, r.family, r.bold, 0), r.expect_status);
        EXPECT_EQ(file_style(face), r.expect_file_style);
        FontFace* again = nullptr;
        ASSERT_EQ(font_face_get(&again, r.family, r.bold, 0), r.expect_status);
        EXPECT_EQ(again, face);
    }
    FontFace* a = nullptr;
    FontFace* b = nullptr;
    font_face_get(&a, "DejaVu Sans", 0, 0);
    font_face_get(&b, "No Such Family 4711", 0, 0);
    EXPECT_EQ(a, b) << "one file face is opened once";
}

// The faces project files name most are the office families; the system's metric twins
// answer for them, and only a name nothing stands for takes the fallback.
TEST(FontFace, MetricTwinsAnswerForTheFamiliesTheyReplace)
{
    FontsReleased guard;
    struct Row {
        const char* family;
        const char* expect_file_style;
    } rows[] = {
        {"Arial", "Liberation Sans/Regular"},
        {"Times New Roman", "Liberation Serif/Regular"},
        {"Courier New", "Liberation Mono/Regular"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.family);
        FontFace* face = nullptr;
        ASSERT_EQ(font_face_get(&face, r.family, 0, 0), 0);
        EXPECT_EQ(file_style(face), r.expect_file_style);
    }
    // Courier has more than one twin (the URW faces, Liberation Mono): any of them is a
    // fixed-pitch face, which the fallback is not.
    FontFace* courier = nullptr;
    ASSERT_EQ(font_face_get(&courier, "Courier", 0, 0), 0);
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face f;
    const FontFaceId id = font_face_id(courier);
    ASSERT_EQ(FT_New_Face(lib, id.path, id.index, &f), 0);
    EXPECT_TRUE(FT_IS_FIXED_WIDTH(f)) << f->family_name;
    FT_Done_Face(f);
    FT_Done_FreeType(lib);
}

TEST(FontFace, ShapesInReadingOrder)
{
    FontsReleased guard;
    FontFace* face = nullptr;
    ASSERT_GE(font_face_get(&face, "DejaVu Sans", 0, 0), 0);
    FontShapeResult r{};
    // "x" + three Hebrew letters shaped as the range [1, 4): context outside it.
    const char16_t text[] = u"x\u05E9\u05DC\u05DD";
    ASSERT_EQ(font_shape(&r, face, text, 4, 1, 3), 0);
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(r.rtl, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.glyphs[i].cluster, uint32_t(i + 1));
    ASSERT_EQ(font_shape(&r, face, u"fi", 2, 0, 2), 0);
    EXPECT_EQ(r.rtl, 0);
    EXPECT_EQ(r.count, 1) << "liga turns f and i into one glyph";
    EXPECT_EQ(font_shape(&r, face, u"ab", 2, 1, 2), -8003);
    font_shape_result_free(&r);
}

TEST(FontFace, BoxesHoldTheirOutlines)
{
    FontsReleased guard;
    FontFace* face = nullptr;
    ASSERT_GE(font_face_get(&face, "DejaVu Serif", 0, 0), 0);
    FontShapeResult r{};
    ASSERT_EQ(font_shape(&r, face, u"o@ ", 3, 0, 3), 0);
    ASSERT_EQ(r.count, 3);
    struct Ext {
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        void add(double x, double y)
        {
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    };
    // On-curve points bound the black box from inside; the box is exact, so the
    // extreme points of round glyphs touch it.
    FontOutlineSink sink = {
        [](void* u, double x, double y) { static_cast<Ext*>(u)->add(x, y); },
        [](void* u, double x, double y) { static_cast<Ext*>(u)->add(x, y); },
        [](void* u, double, double, double x, double y) { static_cast<Ext*>(u)->add(x, y); },
        [](void* u, double, double, double, double, double x, double y) { static_cast<Ext*>(u)->add(x, y); },
    };
    for (int i = 0; i < 2; ++i) {
        FontGlyphBox box;
        ASSERT_EQ(font_glyph_box(face, r.glyphs[i].glyph, &box), 0);
        Ext e;
        ASSERT_EQ(font_glyph_outline(face, r.glyphs[i].glyph, &sink, &e), 0);
        EXPECT_NEAR(e.x0, box.left, 1);
        EXPECT_NEAR(e.y0, box.bottom, 1);
        EXPECT_NEAR(e.x1, box.left + box.width, 1);
        EXPECT_NEAR(e.y1, box.bottom + box.height, 1);
    }
    FontGlyphBox space;
    EXPECT_EQ(font_glyph_box(face, r.glyphs[2].glyph, &space), 1);
    EXPECT_EQ(space.width, 0);
    EXPECT_EQ(font_glyph_box(face, 1u << 30, &space), -8002);
    font_shape_result_free(&r);
}
