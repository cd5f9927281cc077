// The overlay canvas: clears, clip regions, rotations and clip shapes land on the pixels
// they should, uploads mirror rectangles into the texture, and the draw turns it.
#include <GL/glew.h>

#include "ogl2/oglcanvas.h"

#include "displayfix.h"

#include <cairo.h>

#include <gtest/gtest.h>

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
