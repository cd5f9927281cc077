// Pen and line-type textures read back from GL: what a pen change uploads, the width
// modes, reads outside the pen range, which dash texture a line width picks, and the
// shading colours a shaded frame fills.
#include "ogl2/pentex.h"

#include <set>

#include "appearance/linetype.h"
#include "appearance/pen.h"
#include "model/options.h"

#include "passfix.h"
#include "scenegl.h"

namespace {

using scenegl::SceneGl;

struct OglPenTextures : SceneGl {
    void TearDown() override
    {
        ogl2_pen_textures_free();
        ogl2_linetype_textures_free_all();
        SceneGl::TearDown();
    }
    // The default line types when the table holds fewer than n.
    static void linetypes_at_least(int n)
    {
        if (linetype_count() < n) {
            linetype_table_clear(model());
            ASSERT_EQ(linetype_defaults_set(model()), 0);
        }
        ASSERT_GE(linetype_count(), n);
    }
    template <typename T>
    static std::vector<T> texels(uint32_t name, GLenum format, GLenum type, int per_texel, int level = 0)
    {
        GLint width = 0;
        glBindTexture(GL_TEXTURE_1D, name);
        glGetTexLevelParameteriv(GL_TEXTURE_1D, level, GL_TEXTURE_WIDTH, &width);
        std::vector<T> out(size_t(width) * per_texel);
        glGetTexImage(GL_TEXTURE_1D, level, format, type, out.data());
        glBindTexture(GL_TEXTURE_1D, 0);
        return out;
    }
};

TEST_F(OglPenTextures, PenChangesReachTheTextures)
{
    ProjectModel* m = model();
    ogl2_pen_textures_invalidate();
    pen_screen_color_set(m, 5, 1, 0.5, 0);
    ogl2_pen_color_texture_update_model(m);
    auto color = texels<unsigned char>(ogl2_pen_texture_name(TEX_UNIT_PEN_COLOR), GL_BGRA, GL_UNSIGNED_BYTE, 4);
    ASSERT_EQ(color.size(), size_t(PEN_TEXTURE_WIDTH) * 4);
    EXPECT_EQ(color[4 * 5 + 0], 0);
    EXPECT_EQ(color[4 * 5 + 1], 128);
    EXPECT_EQ(color[4 * 5 + 2], 255);
    for (int p : {1, 129, 179})
        EXPECT_EQ(0, std::memcmp(&color[4 * size_t(p)], ogl2_pen_color_table() + 4 * p, 4)) << "pen " << p;

    // An unchanged table is not uploaded again; a change after the invalidation is.
    pen_screen_color_set(m, 5, 0, 0, 1);
    ogl2_pen_color_texture_update_model(m);
    color = texels<unsigned char>(ogl2_pen_texture_name(TEX_UNIT_PEN_COLOR), GL_BGRA, GL_UNSIGNED_BYTE, 4);
    EXPECT_EQ(color[4 * 5 + 2], 255) << "still the old colour until invalidated";
    ogl2_pen_textures_invalidate();
    ogl2_pen_color_texture_update_model(m);
    color = texels<unsigned char>(ogl2_pen_texture_name(TEX_UNIT_PEN_COLOR), GL_BGRA, GL_UNSIGNED_BYTE, 4);
    EXPECT_EQ(color[4 * 5 + 0], 255);
    EXPECT_EQ(color[4 * 5 + 2], 0);

    // Widths: a fixed mode gives every pen that many pixels; another mode uploads again.
    for (int mode : {-3, -1}) {
        ogl2_pen_width_texture_update_mode(m, mode);
        auto width = texels<float>(ogl2_pen_texture_name(TEX_UNIT_PEN_WIDTH), GL_RED, GL_FLOAT, 1);
        for (int p : {1, 64, 179}) EXPECT_EQ(width[size_t(p)], float(-mode)) << "mode " << mode << " pen " << p;
    }

    // Pen numbers from files outside the table read a fallback.
    unsigned char bgra[4];
    for (int p : {-1, 180, 100000}) {
        ogl2_pen_color_bytes(p, bgra);
        EXPECT_EQ(bgra[0], 64) << p;
        EXPECT_EQ(ogl2_pen_width_get(p), 1.0f) << p;
    }
}

// The view's width mode 0 is the object-edge width option: -4 draws every pen 4 pixels
// wide, 0 reads as the default -1 (1 pixel), 2 scales the pens' widths.
TEST_F(OglPenTextures, WidthModeZeroReadsTheObjectEdgeOption)
{
    ProjectModel* m = model();
    pen_width_set(m, 1, 0.25);
    pen_width_set(m, 7, 0.75);
    const struct {
        int option;
        float pen1, pen7;
    } cases[] = {{-4, 4, 4}, {0, 1, 1}, {2, 2, 6}, {-1, 1, 1}};
    for (const auto& c : cases) {
        opt_object_edges_line_width_set(m, c.option);
        ogl2_pen_width_texture_update_mode(m, 0);
        auto width = texels<float>(ogl2_pen_texture_name(TEX_UNIT_PEN_WIDTH), GL_RED, GL_FLOAT, 1);
        ASSERT_EQ(width.size(), size_t(PEN_TEXTURE_WIDTH)) << c.option;
        EXPECT_EQ(width[1], c.pen1) << c.option;
        EXPECT_EQ(width[7], c.pen7) << c.option;
    }
}

TEST_F(OglPenTextures, DashTextureByLineWidth)
{
    ProjectModel* m = model();
    ASSERT_NO_FATAL_FAILURE(linetypes_at_least(2));
    ogl2_linetype_textures_build(m);
    EXPECT_EQ(ogl2_linetype_texture_for_width(1, 3), 0u) << "the solid line type has none";
    EXPECT_EQ(ogl2_linetype_texture_for_width(linetype_count() + 1, 3), 0u);
    const LinetypeTextureSet* set = linetype_textures_get(2);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->built, 1);
    struct Case {
        double width;
        int index;
    };
    for (const Case& c : {Case{0.2, 0}, Case{1.4, 0}, Case{1.6, 1}, Case{7, 6}, Case{16, 15}, Case{40, 15}})
        EXPECT_EQ(ogl2_linetype_texture_for_width(2, c.width), set->names[c.index]) << c.width;
    std::set<uint32_t> names(set->names, set->names + 16);
    EXPECT_EQ(names.size(), 16u);

    // The width-1 texture holds dashes and gaps; its mip levels keep the pattern length.
    auto level0 = texels<unsigned char>(set->names[0], GL_BGRA, GL_UNSIGNED_BYTE, 4);
    int on = 0, off = 0;
    for (size_t i = 3; i < level0.size(); i += 4) (level0[i] ? on : off) += 1;
    EXPECT_GT(on, 0);
    EXPECT_GT(off, 0);
    auto level1 = texels<unsigned char>(set->names[0], GL_BGRA, GL_UNSIGNED_BYTE, 4, 1);
    EXPECT_EQ(level1.size() * 2, level0.size());
}

// A line type changed while no context is current (a project being read) still deletes
// its dash textures in the shared context; the other line types keep theirs.
TEST_F(OglPenTextures, ChangedLineTypeFreesItsTexturesOutsidePainting)
{
    ProjectModel* m = model();
    ASSERT_NO_FATAL_FAILURE(linetypes_at_least(3));
    // The table is the process's: line type 3 gets its dashes back at the end.
    struct DashesKept {
        std::vector<double> dashes;
        ~DashesKept() { linetype_dashes_set(model_static(), 3, int(dashes.size()), dashes.data()); }
    } kept_dashes{{linetype_get(3)->dashes, linetype_get(3)->dashes + linetype_get(3)->dash_count}};
    ogl2_linetype_textures_build(m);
    const LinetypeTextureSet* changed = linetype_textures_get(3);
    const LinetypeTextureSet* kept = linetype_textures_get(2);
    ASSERT_EQ(changed->built, 1);
    const uint32_t old_name = changed->names[4], kept_name = kept->names[4];
    ASSERT_EQ(glIsTexture(old_name), GL_TRUE);
    ogl2_context_release_current();
    const double dashes[2] = {3, 1};
    ASSERT_EQ(linetype_dashes_set(m, 3, 2, dashes), 0);
    ASSERT_EQ(ogl2_shared_context_make_current(), 0);
    EXPECT_EQ(glIsTexture(old_name), GL_FALSE);
    EXPECT_EQ(glIsTexture(kept_name), GL_TRUE);
    EXPECT_EQ(changed->built, 0);
}

} // namespace

namespace {

// Pens 5 to 7 of the run's document get their colours back afterwards.
struct OglPenShading : scenegl::PassScene {
    double kept[3][3] = {};
    void SetUp() override
    {
        PassScene::SetUp();
        for (int p = 5; p <= 7; ++p) pen_color_get(model(), p, PEN_KIND_SCREEN, &kept[p - 5][0], &kept[p - 5][1], &kept[p - 5][2]);
    }
    void TearDown() override
    {
        for (int p = 5; p <= 7; ++p) pen_screen_color_set(model(), p, kept[p - 5][0], kept[p - 5][1], kept[p - 5][2]);
        ogl2_pen_textures_free();
        PassScene::TearDown();
    }
};

// The shading colours of the pens are filled when a shaded frame first needs them: each
// pen's dimmed screen colour in linear light, white for pen 1 and for black pens.
TEST_F(OglPenShading, FirstShadedFrameFillsTheShadingTable)
{
    ProjectModel* m = model();
    ogl2_pen_textures_free();  // no table yet
    pen_screen_color_set(m, 5, 1, 0, 0);
    pen_screen_color_set(m, 6, 0, 0, 0.5);
    pen_screen_color_set(m, 7, 0, 0, 0);
    const double eye[3] = {0, 0, 5000}, at[3] = {0, 0, 0};
    look(eye, at, 1000);
    display.render_flags = RENDER_MODEL | RENDER_EDGES;  // an edges frame needs no shading
    prepare();
    const float* table = ogl2_pen_shading_table();
    if (table) {
        EXPECT_EQ(table[3 * 5], 0.0f);
    }

    display.render_flags = RENDER_MODEL | RENDER_SHADED | RENDER_EDGES;
    prepare();
    table = ogl2_pen_shading_table();
    ASSERT_NE(table, nullptr);
    struct Case {
        int pen;
        float r, g, b;
    } cases[] = {
        {5, 0.8276f, 0.0637f, 0.0637f},  // dimmed (0.92, 0.28, 0.28)
        {6, 0.0072f, 0.0072f, 0.4770f},  // dimmed (0.08, 0.08, 0.72)
        {7, 1, 1, 1},
        {1, 1, 1, 1},
    };
    std::vector<float> texels(size_t(PEN_TEXTURE_WIDTH) * 3);
    glBindTexture(GL_TEXTURE_1D, ogl2_pen_texture_name(TEX_UNIT_PEN_SHADING));
    glGetTexImage(GL_TEXTURE_1D, 0, GL_RGB, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_1D, 0);
    for (const Case& c : cases) {
        const float want[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(table[3 * c.pen + k], want[k], 5e-3) << "pen " << c.pen << " channel " << k;
            EXPECT_EQ(texels[3 * size_t(c.pen) + k], table[3 * c.pen + k]) << "uploaded, pen " << c.pen;
        }
    }
}

}  // namespace
