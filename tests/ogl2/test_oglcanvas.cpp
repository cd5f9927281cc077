// The overlay canvas: clears, clip regions, rotations and clip shapes land on the pixels
// they should, uploads mirror rectangles into the texture, and the draw turns it.
#include <GL/glew.h>

#include "model/model.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/oglcantext.h"
#include "ogl2/oglprojview.h"
#include "geometry/oglview.h"
#include "ogl2/pentex.h"

#include "displayfix.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using OglCanvas = OglDisplayFixture;

// The pixel at GL window coordinates (x, y): bitmap row height - 1 - y.
uint32_t at(OverlayCanvas* c, int x, int y)
{
    cairo_surface_flush(c->surface);
    const unsigned char* data = cairo_image_surface_get_data(c->surface);
    const int stride = cairo_image_surface_get_stride(c->surface);
    return *reinterpret_cast<const uint32_t*>(data + (size_t)(c->height - 1 - y) * stride + x * 4);
}

void fill_all(OverlayCanvas* c)
{
    cairo_set_source_rgba(c->cr, 1, 0, 0, 1);
    cairo_paint(c->cr);
}

int count_set(OverlayCanvas* c)
{
    int n = 0;
    for (int y = 0; y < c->height; ++y)
        for (int x = 0; x < c->width; ++x) n += at(c, x, y) != 0;
    return n;
}

}  // namespace

TEST_F(OglCanvas, ClearsClipRegionsRotationsAndShapes)
{
    OverlayCanvas c;
    ogl2_canvas_create(&c, 400, 600);
    EXPECT_EQ(count_set(&c), 0) << "transparent at creation";

    // A clear hanging over the lower-left corner clears the 10 x 10 pixels inside.
    fill_all(&c);
    ogl2_canvas_clear_rect(&c, -10, -10, 20, 20);
    EXPECT_EQ(at(&c, 0, 0), 0u);
    EXPECT_EQ(at(&c, 9, 9), 0u);
    EXPECT_NE(at(&c, 10, 9), 0u);
    EXPECT_NE(at(&c, 9, 10), 0u);
    EXPECT_EQ(count_set(&c), 400 * 600 - 100);
    // Wholly outside: nothing cleared, but the transform and clip are reset.
    ogl2_canvas_clip_region(&c, 0, 0, 1, 1);
    ogl2_canvas_clear_rect(&c, 500, 0, 10, 10);
    EXPECT_EQ(count_set(&c), 400 * 600 - 100);
    ogl2_canvas_clear_rect(&c, 0, 0, 400, 600);
    fill_all(&c);
    EXPECT_EQ(count_set(&c), 400 * 600) << "no clip left behind";

    // A view rectangle: world (0, -1) is GL pixel (100, 50); nothing outside is touched.
    ogl2_canvas_clear_rect(&c, 0, 0, 400, 600);
    ogl2_canvas_clip_region(&c, 100, 50, 200, 100);
    cairo_set_source_rgba(c.cr, 0, 1, 0, 1);
    cairo_rectangle(c.cr, 0, -1, 1, 1);
    cairo_fill(c.cr);
    EXPECT_EQ(at(&c, 100, 50), 0xff00ff00u);
    EXPECT_EQ(count_set(&c), 1);
    fill_all(&c);
    EXPECT_EQ(count_set(&c), 200 * 100);
    EXPECT_EQ(at(&c, 99, 50), 0u);
    EXPECT_EQ(at(&c, 300, 50), 0u);

    // A quarter turn about (10, 10): the pixel right of the centre goes above it.
    ogl2_canvas_clear_rect(&c, 0, 0, 400, 600);
    ogl2_canvas_clip_region(&c, 0, 0, 400, 600);
    ogl2_canvas_rotate(&c, 10, 10, 90);
    cairo_set_source_rgba(c.cr, 0, 0, 1, 1);
    cairo_rectangle(c.cr, 15, -11, 1, 1);  // (15, 10) in y-up units
    cairo_fill(c.cr);
    EXPECT_EQ(at(&c, 9, 15), 0xff0000ffu);  // the square [15, 16] x [10, 11] turns onto [9, 10] x [15, 16]
    EXPECT_EQ(count_set(&c), 1);

    // Two overlapping shapes leave their intersection.
    ogl2_canvas_clear_rect(&c, 0, 0, 400, 600);
    ogl2_canvas_clip_region(&c, 0, 0, 400, 600);
    const CanvasShape shapes[2] = {{0, 50, 50, 40, 40, 0}, {0, 70, 50, 40, 40, 0}};
    ogl2_canvas_clip_shapes(&c, 2, shapes, 0, 0, 1.0);
    fill_all(&c);
    EXPECT_EQ(count_set(&c), 20 * 40);
    EXPECT_NE(at(&c, 55, 50), 0u);
    EXPECT_EQ(at(&c, 45, 50), 0u);
    ogl2_canvas_free(&c);
}

TEST_F(OglCanvas, UploadsAndTheTurnedDraw)
{
    OverlayCanvas c;
    ogl2_canvas_create(&c, 2, 2);
    // Red at the lower left, as GL counts.
    cairo_set_source_rgba(c.cr, 1, 0, 0, 1);
    cairo_rectangle(c.cr, 0, 1, 1, 1);
    cairo_fill(c.cr);
    ogl2_canvas_upload_dirty(&c, 0, 0, 0, 2);  // empty: nothing
    std::vector<uint32_t> tex((size_t)c.texture_width * c.texture_height);
    auto read_texture = [&] {
        glBindTexture(GL_TEXTURE_2D, c.texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, tex.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    };
    read_texture();
    EXPECT_EQ(tex[(size_t)1 * c.texture_width + 0], 0u) << "texture row 1 is the bitmap's bottom row";
    ogl2_canvas_upload_rect(&c, 0, 0, 1, 1);
    read_texture();
    EXPECT_EQ(tex[(size_t)1 * c.texture_width + 0], 0xffff0000u);

    GLuint fbo, rb;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 2, 2);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
    glViewport(0, 0, 2, 2);
    struct Case {
        int rotation, x, y;
    } cases[] = {{0, 0, 0}, {2, 1, 1}, {4, 0, 0}};
    for (const Case& k : cases) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        ogl2_canvas_draw(&c, k.rotation);
        uint32_t p = 0;
        glReadPixels(k.x, k.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
        EXPECT_EQ(p, 0xff0000ffu) << "rotation " << k.rotation;
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &rb);
    ogl2_canvas_free(&c);
}

namespace {

// The inked pixels' box in GL window pixels (x0, y0, x1, y1 inclusive); x0 > x1 when none.
struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

Ink ink_of(OverlayCanvas* c)
{
    Ink k;
    for (int y = 0; y < c->height; ++y)
        for (int x = 0; x < c->width; ++x)
            if (at(c, x, y) >> 24) {
                k.x0 = std::min(k.x0, x), k.x1 = std::max(k.x1, x);
                k.y0 = std::min(k.y0, y), k.y1 = std::max(k.y1, y);
            }
    return k;
}

// A 200 x 120 canvas with a view at (20, 10), 160 x 80 pixels, its window 0..16 x 0..8
// units: 10 pixels a unit.
const ViewRect kTextView = {20, 10, 160, 80, 2.0};

CanvasTextContext text_view_create(OverlayCanvas* c)
{
    ogl2_canvas_create(c, 200, 120);
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    vt.x0 = 0, vt.x1 = 16, vt.y0 = 0, vt.y1 = 8;
    CanvasTextContext ctx;
    ogl2_canvas_text_context_init(&ctx, c, &kTextView, &vt);
    return ctx;
}

}  // namespace

TEST_F(OglCanvas, TextsLandByAlignmentAndAngleAndGrowTheDirtyRectangle)
{
    OverlayCanvas c;
    CanvasTextContext ctx = text_view_create(&c);
    const ViewRect& rect = kTextView;
    EXPECT_DOUBLE_EQ(ctx.pixels_per_unit, 10);
    EXPECT_DOUBLE_EQ(ctx.window_height, 8);
    const int ax = 20 + 80, ay = 10 + 40;  // (8, 4) in view units

    struct Case {
        int alignment;
        double angle;
        int right_of, above;  // 1 wholly right of / above the anchor, -1 left / below, 0 across
    } cases[] = {
        {1, 0, 1, 1}, {9, 0, -1, -1}, {5, 0, 0, 0}, {7, 0, -1, 1}, {3, 0, 1, -1}, {1, 90, -1, 1},
    };
    for (const Case& k : cases) {
        ogl2_canvas_clear_rect(&c, 0, 0, 200, 120);
        ogl2_canvas_clip_region(&c, rect.x, rect.y, rect.width, rect.height);
        int dirty[4] = {PROJ_RECT_EMPTY_MIN, PROJ_RECT_EMPTY_MIN, 0, 0};
        ASSERT_EQ(ogl2_canvas_text_draw(model_static(), &ctx, 8, 4, u"Wall", 5.0, -1, k.alignment, 0, k.angle, dirty),
                  1);
        const Ink ink = ink_of(&c);
        ASSERT_LE(ink.x0, ink.x1) << k.alignment << " drew nothing";
        const std::string what = "alignment " + std::to_string(k.alignment) + " angle " + std::to_string(k.angle);
        if (k.right_of > 0) { EXPECT_GE(ink.x0, ax - 2) << what; }
        if (k.right_of < 0) { EXPECT_LE(ink.x1, ax + 2) << what; }
        if (k.right_of == 0) { EXPECT_TRUE(ink.x0 < ax && ink.x1 > ax) << what; }
        if (k.above > 0) { EXPECT_GE(ink.y0, ay - 2) << what; }
        if (k.above < 0) { EXPECT_LE(ink.y1, ay + 2) << what; }
        if (k.above == 0) { EXPECT_TRUE(ink.y0 < ay && ink.y1 > ay) << what; }
        // The dirty rectangle holds every inked pixel.
        EXPECT_LE(dirty[0], ink.x0) << what;
        EXPECT_LE(dirty[1], ink.y0) << what;
        EXPECT_GE(dirty[2], ink.x1) << what;
        EXPECT_GE(dirty[3], ink.y1) << what;
        // The text's pen colour, opaque.
        double r, g, b;
        ogl2_pen_color_rgb(-1, &r, &g, &b);
        bool found = false;
        for (int y = ink.y0; y <= ink.y1 && !found; ++y)
            for (int x = ink.x0; x <= ink.x1 && !found; ++x)
                found = at(&c, x, y) == (0xff000000u | uint32_t(std::lround(r * 255)) << 16 |
                                         uint32_t(std::lround(g * 255)) << 8 | uint32_t(std::lround(b * 255)));
        EXPECT_TRUE(found) << what;
    }

    // Pen 0 draws nothing; without a dirty rectangle nothing else changes.
    ogl2_canvas_clear_rect(&c, 0, 0, 200, 120);
    ogl2_canvas_clip_region(&c, rect.x, rect.y, rect.width, rect.height);
    int dirty[4] = {1, 2, 3, 4};
    EXPECT_EQ(ogl2_canvas_text_draw(model_static(), &ctx, 8, 4, u"Wall", 5.0, 0, 1, 0, 0, dirty), 0);
    EXPECT_EQ(count_set(&c), 0);
    EXPECT_EQ(dirty[2], 3);
    EXPECT_EQ(ogl2_canvas_text_draw(model_static(), &ctx, 8, 4, u"Wall", 5.0, -1, 1, 1, 0, nullptr), 1);
    EXPECT_GT(count_set(&c), 0);
    ogl2_canvas_free(&c);
}

// The hover label's "Point 138" over the part's name: a line feed breaks the line, and
// the block sits by the vertical anchor.
TEST_F(OglCanvas, ALineFeedStartsALineBelowAndTheAnchorHoldsTheBlock)
{
    OverlayCanvas c;
    CanvasTextContext ctx = text_view_create(&c);
    const ViewRect& rect = kTextView;
    const int ay = 10 + 40;  // (8, 4) in view units
    auto ink_for = [&](const char16_t* text, int alignment) {
        ogl2_canvas_clear_rect(&c, 0, 0, 200, 120);
        ogl2_canvas_clip_region(&c, rect.x, rect.y, rect.width, rect.height);
        int dirty[4] = {PROJ_RECT_EMPTY_MIN, PROJ_RECT_EMPTY_MIN, 0, 0};
        EXPECT_EQ(ogl2_canvas_text_draw(model_static(), &ctx, 8, 4, text, 4.0, -1, alignment, 0, 0, dirty), 1);
        const Ink ink = ink_of(&c);
        EXPECT_LE(dirty[1], ink.y0);
        EXPECT_GE(dirty[3], ink.y1);
        return ink;
    };
    const Ink one = ink_for(u"Wall", 3);
    ASSERT_LE(one.x0, one.x1);
    const int line_h = one.y1 - one.y0;
    struct Case {
        int alignment;
        int above;  // 1 wholly above the anchor, -1 below, 0 across
    } const cases[] = {{3, -1}, {1, 1}, {2, 0}};
    for (const Case& k : cases) {
        const Ink two = ink_for(u"Wall\nWall", k.alignment);
        const std::string what = "alignment " + std::to_string(k.alignment);
        // As wide as one word (on one line the box and the second word follow it), about
        // twice as high.
        EXPECT_LE(two.x1 - two.x0, one.x1 - one.x0 + 2) << what;
        EXPECT_GE(two.y1 - two.y0, 2 * line_h) << what;
        if (k.above < 0) { EXPECT_LE(two.y1, ay + 2) << what; }
        if (k.above > 0) { EXPECT_GE(two.y0, ay - 2) << what; }
        if (k.above == 0) { EXPECT_TRUE(two.y0 < ay - line_h / 2 && two.y1 > ay + line_h / 2) << what; }
    }
    ogl2_canvas_free(&c);
}

// The ink test behind skipping the upload of views that left no labels: one pixel at
// window (30, 5), found only by rectangles (y up) that hold it, cut to the canvas.
TEST_F(OglCanvas, FindsInkOnlyInsideTheRectangle)
{
    OverlayCanvas c;
    ogl2_canvas_create(&c, 64, 48);
    EXPECT_FALSE(ogl2_canvas_has_ink(&c, 0, 0, 64, 48)) << "transparent at creation";
    ogl2_canvas_clip_region(&c, 0, 0, 64, 48);
    cairo_set_source_rgba(c.cr, 0, 0, 1, 0.5);
    cairo_rectangle(c.cr, 30, -6, 1, 1);  // world origin lower left, y down
    cairo_fill(c.cr);
    ASSERT_NE(at(&c, 30, 5), 0u);
    struct Case {
        int x, y, w, h;
        bool ink;
    } const cases[] = {
        {30, 5, 1, 1, true},   {0, 0, 64, 48, true},          {31, 0, 33, 48, false}, {0, 6, 64, 42, false},
        {0, 0, 64, 5, false},  {-100, -100, 131, 106, true},  {30, 5, 0, 1, false},   {64, 5, 10, 10, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ogl2_canvas_has_ink(&c, k.x, k.y, k.w, k.h), k.ink)
            << k.x << ", " << k.y << " " << k.w << " x " << k.h;
    ogl2_canvas_free(&c);
}
