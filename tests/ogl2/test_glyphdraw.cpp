// The glyph program's fragment stage on a real GL context: a glyph of the atlas drawn
// over a square of pixels at a large size (outline coverage) and a small one (bitmap),
// each against the coverage of the glyph's own outline worked out here.
#include "gltest.h"
#include "testfbo.h"

#include "ogl2/glyphatlas.h"
#include "ogl2/glyphoutline.h"
#include "ogl2/oglprogtab.h"
#include "ogl2/oglshader.h"
#include "ogl2/textlayout.h"
#include "platform/fontface.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The fragment stage under test behind a vertex stage that only spans a quad.
const char kQuadVertex[] = R"(#version 150
in vec2 attr_vertex;
in vec2 attr_texcoord;
uniform int uni_layer;
out vec2 var_texcoord;
flat out int var_layer;
flat out vec4 var_color;
void main()
{
    gl_Position = vec4(attr_vertex, 0.0, 1.0);
    var_texcoord = attr_texcoord;
    var_layer = uni_layer;
    var_color = vec4(1.0);
}
)";

// The source operations in force before the test's own. The two functions below hand on every name
// but the test's, so this must be set before a program is built through kQuadSources.
const ShaderSourceOps* g_resources = nullptr;

int quad_source(const char* name, const unsigned char** data, size_t* size)
{
    if (std::strcmp(name, "test_glyph_quad_v") == 0) {
        *data = reinterpret_cast<const unsigned char*>(kQuadVertex);
        *size = sizeof kQuadVertex - 1;
        return 0;
    }
    return g_resources->source(name, data, size);
}
int quad_digest(const char* name, const unsigned char** data, size_t* size)
{
    // No digest is given for the test's own stage: data and size stay untouched and a negative
    // code comes back.
    if (std::strcmp(name, "test_glyph_quad_v") == 0) return -8010;
    return g_resources->digest(name, data, size);
}
const ShaderSourceOps kQuadSources = {quad_source, quad_digest};

// Attribute and output locations take effect at link time, so this has to run before the program
// is linked. Slots 0 and 1 are those draw() feeds. Both outputs share colour number 0 as
// dual-source indices 0 and 1.
int bind_quad(unsigned program)
{
    glBindAttribLocation(program, 0, "attr_vertex");
    glBindAttribLocation(program, 1, "attr_texcoord");
    glBindFragDataLocationIndexed(program, 0, 0, "frag_color");
    glBindFragDataLocationIndexed(program, 0, 1, "frag_extended_alpha");
    return 0;
}

// Quadratics of the captured outline in box units, flattened.
struct Outline {
    std::vector<double> segments;  // x0 y0 x1 y1

    // A texel holds a control point in its first two values and an on-curve end point in its last
    // two; the curve starts at the previous texel's end point. A zero first value, or the first
    // texel, begins a contour and only moves the current point.
    explicit Outline(const GlyphOutline& o)
    {
        double cur[2] = {0, 0};
        for (int i = 0; i < o.count; ++i) {
            const uint16_t* t = o.texels + 4 * i;
            const double on[2] = {ogl2_glyph_unpack_on(t[2]), ogl2_glyph_unpack_on(t[3])};
            if (t[0] != 0 && i > 0) {
                const double c[2] = {ogl2_glyph_unpack_control(t[0]), ogl2_glyph_unpack_control(t[1])};
                double prev[2] = {cur[0], cur[1]};
                // Each curve becomes 32 straight pieces. At k = 32, s is 1 and the piece ends
                // exactly on the end point, so the next curve joins without a gap. cur must keep
                // the curve's start until the loop is done.
                for (int k = 1; k <= 32; ++k) {
                    const double s = k / 32.0, u = 1 - s;
                    const double p[2] = {u * u * cur[0] + 2 * u * s * c[0] + s * s * on[0],
                                         u * u * cur[1] + 2 * u * s * c[1] + s * s * on[1]};
                    segments.insert(segments.end(), {prev[0], prev[1], p[0], p[1]});
                    prev[0] = p[0], prev[1] = p[1];
                }
            }
            cur[0] = on[0], cur[1] = on[1];
        }
    }
    // Non-zero winding at (x, y).
    bool inside(double x, double y) const
    {
        // Counts the crossings of a ray from (x, y) towards smaller x.
        int w = 0;
        for (size_t i = 0; i < segments.size(); i += 4) {
            const double* s = &segments[i];
            // Only segments with one end at or below y and the other above count, so a vertex
            // shared by two segments is not counted twice: at y = 0.5, a piece from 0.2 to 0.5 is
            // skipped and the next, from 0.5 to 0.9, counts. Horizontal segments drop out too, so
            // the division below never has a zero divisor.
            if ((s[1] <= y) == (s[3] <= y)) continue;
            const double cx = s[0] + (y - s[1]) / (s[3] - s[1]) * (s[2] - s[0]);
            // Upward crossings add one and downward ones take one away, so a contour running the
            // other way inside another cancels to 0 and makes a hole.
            if (cx < x) w += s[3] > s[1] ? 1 : -1;
        }
        return w != 0;
    }
    // 4 x 4 samples of pixel (i, j) of an n x n square over the box.
    double coverage(int i, int j, int n) const
    {
        int in = 0;
        // Samples sit at the centres of a 4 x 4 subdivision: for n = 24, pixel 0 is sampled at
        // 0.125, 0.375, 0.625 and 0.875 of a pixel, each divided by 24. The result moves in steps
        // of 1/16.
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) in += inside((i + (a + 0.5) / 4) / n, (j + (b + 0.5) / 4) / n);
        return in / 16.0;
    }
};

// gl comes first, so its context outlives the other members; TearDown frees the GL objects before
// any member is destroyed.
struct GlyphDraw : ::testing::Test {
    GlTestContext gl;
    GlyphRenderer* r = ogl2_glyph_renderer_get();
    GlyphRecord* glyph = nullptr;
    GlyphOutline outline = {};
    unsigned program = 0;

    void SetUp() override
    {
        ASSERT_TRUE(gl.ok());
        ASSERT_EQ(ogl2_glyph_atlas_create(r), 0);
        FontFace* font = nullptr;
        ASSERT_EQ(font_face_get(&font, "DejaVu Sans", 0, 0), 0);
        GlyphFace* face = nullptr;
        ASSERT_EQ(ogl2_glyph_face_get(r, font, &face), 0);
        FontShapeResult s{};
        font_shape(&s, font, u"S", 1, 0, 1);
        ASSERT_EQ(s.count, 1);
        const uint32_t id = s.glyphs[0].glyph;
        font_shape_result_free(&s);
        ASSERT_EQ(ogl2_glyph_get(r, face, id, u"S", 1, &glyph), 0);
        // The glyph needs both a bitmap layer and a stored outline, since the two tests draw one
        // from each.
        ASSERT_GE(glyph->layer, 0);
        ASSERT_GT(glyph->outline_count, 0);
        FontGlyphBox box;
        ASSERT_GE(font_glyph_box(font, id, &box), 0);
        // Box corner and longer side define the unit square that coverage() samples and draw()
        // fills, so both results can be compared pixel by pixel.
        ASSERT_EQ(ogl2_glyph_outline_capture(&outline, font, id, box.left, box.bottom, std::max(box.width, box.height)),
                  0);
        g_resources = ogl2_shader_source_ops_set(&kQuadSources);
        program = ogl2_program_create(0, "test_glyph_quad_v", nullptr, "ogl2_shader_glyph_f", bind_quad);
        // The earlier operations go back before the result is checked, so a failed build does not
        // leave the test's own in place.
        ogl2_shader_source_ops_set(g_resources);
        ASSERT_NE(program, 0u) << "the glyph stage does not build";
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so there may be no
        // program yet.
        if (program) glDeleteProgram(program);
        ogl2_glyph_outline_free(&outline);
        ogl2_glyph_atlas_release(r);
        ogl2_text_layouts_release();
        font_faces_release();
    }
    // The glyph's box over n x n pixels: the coverage (alpha) of every pixel, row 0 at the bottom.
    std::vector<double> draw(int n)
    {
        TestFbo fbo(n, n);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uni_layer"), glyph->layer);
        glUniform1i(glGetUniformLocation(program, "uni_pixel_geometry"), 0);
        const struct {
            const char* name;
            int unit;
            GLenum target;
            unsigned texture;
        } units[] = {{"uni_glyph_bitmap_tex", 2, GL_TEXTURE_2D_ARRAY, glyph->page->bitmap_tex},
                     {"uni_glyph_grid_tex", 3, GL_TEXTURE_2D_ARRAY, glyph->page->grid_tex},
                     {"uni_glyph_bezier_tex", 4, GL_TEXTURE_BUFFER, glyph->page->buffer_tex}};
        for (const auto& u : units) {
            glActiveTexture(GL_TEXTURE0 + u.unit);
            glBindTexture(u.target, u.texture);
            glUniform1i(glGetUniformLocation(program, u.name), u.unit);
        }
        // x, y, u, v for each corner, 16 bytes a vertex with the texture coordinates at byte 8.
        // Clip corner (-1, -1) takes texture corner (0, 0), so row 0 of the read-back is the
        // bottom of the glyph's box.
        const float quad[] = {-1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
        GLuint vao = 0, vbo = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        std::vector<unsigned char> px(size_t(n) * n * 4);
        glReadPixels(0, 0, n, n, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        for (const auto& u : units) {
            glActiveTexture(GL_TEXTURE0 + u.unit);
            glBindTexture(u.target, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glUseProgram(0);
        std::vector<double> alpha(size_t(n) * n);
        // The vertex stage passes opaque white, so alpha alone carries the coverage, in steps of
        // 1/255.
        for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = px[4 * i + 3] / 255.0;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return alpha;
    }
};

}  // namespace

// At 400 pixels a bitmap texel spans three pixels: its steps and its blur would put
// partly covered pixels along a wide band. The outline keeps every pixel whose
// neighbourhood lies wholly inside or outside the glyph whole or empty, and partial
// pixels to the edge itself.
TEST_F(GlyphDraw, ALargeGlyphHasItsEdgesWhereTheOutlinePutsThem)
{
    const int n = 400;
    const std::vector<double> alpha = draw(n);
    Outline o(outline);
    std::vector<double> ref(size_t(n) * n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) ref[size_t(j) * n + i] = o.coverage(i, j, n);
    int wrong = 0, partial = 0, edge = 0;
    // The outermost pixels are left out so that the 3 x 3 neighbourhood stays inside the arrays.
    for (int j = 1; j < n - 1; ++j)
        for (int i = 1; i < n - 1; ++i) {
            const double a = alpha[size_t(j) * n + i], c = ref[size_t(j) * n + i];
            // Settled means that the pixel and its eight neighbours all have reference coverage 0,
            // or all 1. Only there is the drawn value held to within 0.1; near the edge, partial
            // pixels are merely counted.
            bool settled = c == 0 || c == 1;
            for (int dj = -1; dj <= 1 && settled; ++dj)
                for (int di = -1; di <= 1; ++di) settled = settled && ref[size_t(j + dj) * n + i + di] == c;
            if (settled && std::fabs(a - c) > 0.1) ++wrong;
            partial += a > 0.1 && a < 0.9;
            edge += c > 0 && c < 1;
        }
    EXPECT_EQ(wrong, 0) << "pixels more than a pixel from the outline";
    ASSERT_GT(edge, 0);
    // Up to half as many again are allowed, in whole numbers: 1001 edge pixels permit 1501 partial
    // ones. A blur several pixels wide would exceed this.
    EXPECT_LE(partial, edge * 3 / 2) << "partial pixels against the outline's " << edge;
}

// At 24 pixels the bitmap draws: smooth edges and about the outline's area.
TEST_F(GlyphDraw, ASmallGlyphIsSmoothAndCoversTheOutlinesArea)
{
    const int n = 24;
    const std::vector<double> alpha = draw(n);
    Outline o(outline);
    double area = 0, drawn = 0;
    int partial = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double a = alpha[size_t(j) * n + i], c = o.coverage(i, j, n);
            area += c, drawn += a;
            partial += a > 0.1 && a < 0.9;
            // The single-pixel bound is loose because filtering spreads the edge; the total is
            // held tighter, so an area of 200 pixels must be drawn as 180 to 220.
            EXPECT_LT(std::fabs(a - c), 0.5) << i << ", " << j;
        }
    EXPECT_NEAR(drawn, area, 0.1 * area);
    EXPECT_GT(partial, 10) << "anti-aliased edges";
}
