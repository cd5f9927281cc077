/*
 * Keeps a cairo bitmap and a GL texture of the same picture in step and blends the texture over
 * the frame. Drawing goes to the bitmap through the shared cairo context; an upload must follow
 * before a composite shows it. For texts redrawn per paint the order is dirty restart, clip
 * region, drawing that grows the dirty rectangle, then dirty show. GL rectangles count y from the
 * bottom, bitmap and texture rows from the top, so the code converts with height - y - h.
 */
#include <GL/glew.h>

#include "ogl2/oglcanvas.h"

#include "ogl2/oglfbo.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>

namespace {

// Clamps a GL rectangle to the bitmap; false when it lies wholly outside.
bool clamp_rect(const OverlayCanvas* c, int* x, int* y, int* w, int* h)
{
    // The test uses the last pixel: x = -10 with w = 10 ends at -1 and is outside. An empty
    // rectangle inside the canvas passes, so the uploads and draws test w and h themselves.
    if (*x + *w - 1 < 0 || *x >= c->width || *y + *h - 1 < 0 || *y >= c->height) return false;
    // The lower edges are cut first, because the upper cut measures from the new origin: x = -10,
    // w = 30 becomes x = 0, w = 20.
    if (*x < 0) {
        *w += *x;
        *x = 0;
    }
    if (*y < 0) {
        *h += *y;
        *y = 0;
    }
    if (*w > c->width - *x) *w = c->width - *x;
    if (*h > c->height - *y) *h = c->height - *y;
    return true;
}

void reset_transform_and_clip(cairo_t* cr)
{
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
}

}  // namespace

void ogl2_canvas_create(OverlayCanvas* c, int width, int height)
{
    // Handles already in the struct are overwritten without being released, so a live canvas must
    // go through ogl2_canvas_free first.
    std::memset(c, 0, sizeof *c);
    // A minimised window may report size 0; at least one pixel keeps the surface valid and the
    // divisions by width and height defined.
    c->width = width < 1 ? 1 : width;
    c->height = height < 1 ? 1 : height;
    ogl2_fbo_pow2_size(&c->texture_width, &c->texture_height, c->width, c->height);
    c->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c->width, c->height);
    c->cr = cairo_create(c->surface);
    cairo_set_antialias(c->cr, CAIRO_ANTIALIAS_GOOD);
    ogl2_canvas_clear_rect(c, 0, 0, c->texture_width, c->texture_height);
    // Sized for the largest upload, the whole canvas at four bytes a pixel.
    ogl2_pixel_buffer_create(&c->pixels, c->width * c->height * 4);
    glGenTextures(1, &c->texture);
    glBindTexture(GL_TEXTURE_2D, c->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, c->texture_width, c->texture_height, 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    // glTexImage2D without data leaves the texels undefined, so the cleared bitmap is copied in
    // before anything can be composited.
    ogl2_canvas_upload_rect(c, 0, 0, c->width, c->height);
}

void ogl2_canvas_free(OverlayCanvas* c)
{
    if (c->cr) cairo_destroy(c->cr);
    if (c->surface) cairo_surface_destroy(c->surface);
    c->cr = nullptr;
    // ogl2_canvas_has_ink relies on this null to answer false for a freed canvas.
    c->surface = nullptr;
    ogl2_pixel_buffer_free(&c->pixels);
    if (c->texture) glDeleteTextures(1, &c->texture);
    c->texture = 0;
}

void ogl2_canvas_clear_rect(OverlayCanvas* c, int x, int y, int w, int h)
{
    cairo_t* cr = c->cr;
    // The reset comes before the clamp, so transform and clip are gone even when the rectangle
    // misses the canvas; callers set their region again afterwards.
    reset_transform_and_clip(cr);
    if (!clamp_rect(c, &x, &y, &w, &h)) return;
    cairo_rectangle(cr, x, c->height - h - y, w, h);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    // The operator persists in the context; left at CLEAR, later texts would erase instead of
    // draw.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_reset_clip(cr);
}

void ogl2_canvas_upload_dirty(OverlayCanvas* c, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0 || !clamp_rect(c, &x, &y, &w, &h)) return;
    // Cairo may hold back drawing; the flush completes it before the pixels are read directly.
    cairo_surface_flush(c->surface);
    const unsigned char* data = cairo_image_surface_get_data(c->surface);
    const int stride = cairo_image_surface_get_stride(c->surface);
    const int row = c->height - y - h;
    glBindTexture(GL_TEXTURE_2D, c->texture);
    // GL counts the row length in pixels, hence stride / 4; it lets a narrow rectangle be read in
    // place from the wide bitmap. It must return to 0, since ogl2_canvas_upload_rect sends tightly
    // packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, stride / 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, row, w, h, GL_BGRA, GL_UNSIGNED_BYTE, data + (size_t)row * stride + x * 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void ogl2_canvas_upload_rect(OverlayCanvas* c, int x, int y, int w, int h)
{
    if (!clamp_rect(c, &x, &y, &w, &h) || w <= 0 || h <= 0) return;
    cairo_surface_flush(c->surface);
    const unsigned char* data = cairo_image_surface_get_data(c->surface);
    const int stride = cairo_image_surface_get_stride(c->surface);
    const int row = c->height - y - h;
    auto* out = static_cast<unsigned char*>(ogl2_pixel_buffer_map(&c->pixels, w * h * 4));
    if (!out) return;
    // Rows are packed without the bitmap's stride, so the buffer holds exactly w * h * 4 bytes.
    for (int r = 0; r < h; ++r) std::memcpy(out + (size_t)r * w * 4, data + (size_t)(row + r) * stride + x * 4, (size_t)w * 4);
    const void* offset = ogl2_pixel_buffer_unmap(&c->pixels);
    glBindTexture(GL_TEXTURE_2D, c->texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, row, w, h, GL_BGRA, GL_UNSIGNED_BYTE, offset);
    glBindTexture(GL_TEXTURE_2D, 0);
    // A buffer left bound would make GL read the client pointer in ogl2_canvas_upload_dirty as an
    // offset.
    ogl2_pixel_buffer_unbind(&c->pixels);
}

namespace {

// quad: x, y (normalised device) and u, v of four corners from the top left clockwise.
void textured_quad_draw(const OverlayCanvas* c, const float* quad, int rotation)
{
    glUseProgram(0);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Cairo's colours are already multiplied by alpha, so the source factor is one; GL_SRC_ALPHA
    // would darken smoothed edges.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Sampling the sRGB texture yields linear values; this encodes them again on writing to an
    // sRGB framebuffer.
    glEnable(GL_FRAMEBUFFER_SRGB);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, c->texture);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    ogl2_client_quad_draw(quad, 4, rotation);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace

void ogl2_canvas_draw(OverlayCanvas* c, int rotation)
{
    // The texture may be larger than the canvas: 800 pixels in a 1024 texture give u = 0.78125,
    // leaving out the unused texels.
    const float u = (float)c->width / (float)c->texture_width, v = (float)c->height / (float)c->texture_height;
    const float quad[16] = {-1, 1, 0, 0, 1, 1, u, 0, 1, -1, u, v, -1, -1, 0, v};
    textured_quad_draw(c, quad, rotation);
}

void ogl2_canvas_draw_rect(OverlayCanvas* c, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0 || !clamp_rect(c, &x, &y, &w, &h)) return;
    // Bitmap rows run from the top: the rectangle's top edge is texture row height - y - h.
    const float W = (float)c->width, H = (float)c->height, tw = (float)c->texture_width, th = (float)c->texture_height;
    // Pixels map to -1..1: with W = 800, x = 200 and w = 400 give x0 = -0.5 and x1 = 0.5.
    const float x0 = 2 * x / W - 1, x1 = 2 * (x + w) / W - 1, y0 = 2 * y / H - 1, y1 = 2 * (y + h) / H - 1;
    const float u0 = x / tw, u1 = (x + w) / tw, v_top = (H - y - h) / th, v_bottom = (H - y) / th;
    const float quad[16] = {x0, y1, u0, v_top, x1, y1, u1, v_top, x1, y0, u1, v_bottom, x0, y0, u0, v_bottom};
    textured_quad_draw(c, quad, 0);
}

void ogl2_canvas_dirty_restart(OverlayCanvas* c, int* d)
{
    // The array is read before it is reset, so it must start out empty, for instance all zeros.
    // Clearing also drops transform and clip; an empty rectangle leaves them alone.
    if (d[2] > d[0] && d[3] > d[1]) ogl2_canvas_clear_rect(c, d[0], d[1], d[2] - d[0], d[3] - d[1]);
    // Extreme values let the first min and max growth take over the text's own bounds, while still
    // counting as empty.
    d[0] = d[1] = INT_MAX;
    d[2] = d[3] = 0;
}

void ogl2_canvas_dirty_show(OverlayCanvas* c, const int* d)
{
    if (d[2] <= d[0] || d[3] <= d[1]) return;
    ogl2_canvas_upload_dirty(c, d[0], d[1], d[2] - d[0], d[3] - d[1]);
    ogl2_canvas_draw_rect(c, d[0], d[1], d[2] - d[0], d[3] - d[1]);
}

bool ogl2_canvas_has_ink(OverlayCanvas* c, int x, int y, int w, int h)
{
    if (!c->surface) return false;
    const int x0 = std::max(x, 0), x1 = std::min(x + w, c->width);
    // Rows run from the top.
    const int r0 = std::max(c->height - (y + h), 0), r1 = std::min(c->height - y, c->height);
    if (x0 >= x1 || r0 >= r1) return false;
    cairo_surface_flush(c->surface);
    const unsigned char* data = cairo_image_surface_get_data(c->surface);
    const int stride = cairo_image_surface_get_stride(c->surface);
    for (int r = r0; r < r1; ++r) {
        // Cleared pixels are zero in all four channels, so a non-zero word means ink of whatever
        // colour.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(r) * size_t(stride));
        for (int i = x0; i < x1; ++i)
            if (row[i]) return true;
    }
    return false;
}

void ogl2_canvas_clip_region(OverlayCanvas* c, int x, int y, int w, int h)
{
    cairo_t* cr = c->cr;
    reset_transform_and_clip(cr);
    // With height 600, y = 100 and h = 200 the origin lands on row 500 and the clip covers rows
    // 300 to 500.
    cairo_translate(cr, x, c->height - y);
    cairo_rectangle(cr, 0, -h, w, h);
    cairo_clip(cr);
}

void ogl2_canvas_rotate(OverlayCanvas* c, double cx, double cy, double angle)
{
    // Counter-clockwise on the screen is a negative angle with y pointing down.
    cairo_translate(c->cr, cx, -cy);
    // Cairo applies the last call to a point first: the pivot moves to the origin, the turn
    // follows, then it moves back.
    cairo_rotate(c->cr, -angle * M_PI / 180.0);
    cairo_translate(c->cr, -cx, cy);
}

void ogl2_canvas_rect_grow(int* d, const int* r)
{
    if (r[0] >= r[2] || r[1] >= r[3]) return;
    // An empty d is replaced, not merged: growing 0, 0, 0, 0 by 50, 60, 70, 80 would otherwise
    // stretch it to the window's corner.
    if (d[0] >= d[2] || d[1] >= d[3]) {
        std::copy(r, r + 4, d);
        return;
    }
    d[0] = std::min(d[0], r[0]), d[1] = std::min(d[1], r[1]);
    d[2] = std::max(d[2], r[2]), d[3] = std::max(d[3], r[3]);
}

void ogl2_canvas_user_box_to_window(const OverlayCanvas* c, const int* box, int* out)
{
    double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    // All four corners are transformed, since under a rotation any of them can be the extreme one.
    for (int k = 0; k < 4; ++k) {
        double x = box[k & 1 ? 2 : 0], y = -box[k & 2 ? 3 : 1];
        cairo_user_to_device(c->cr, &x, &y);
        y = c->height - y;
        lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
        lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
    }
    // Rounding outward keeps partly covered pixels inside.
    out[0] = int(std::floor(lo[0])), out[1] = int(std::floor(lo[1]));
    out[2] = int(std::ceil(hi[0])), out[3] = int(std::ceil(hi[1]));
}

void ogl2_canvas_clip_shapes(OverlayCanvas* c, int count, const CanvasShape* shapes, double ox, double oy,
                             double scale)
{
    cairo_t* cr = c->cr;
    for (int i = 0; i < count; ++i) {
        const CanvasShape& s = shapes[i];
        const double a = s.angle * M_PI / 180.0;
        cairo_save(cr);
        cairo_matrix_t m;
        // The negated sine in the second place turns counter-clockwise with y down: at 90 degrees
        // (1, 0) becomes (0, -1), upwards.
        cairo_matrix_init(&m, std::cos(a), -std::sin(a), std::sin(a), std::cos(a), (s.cx - ox) * scale,
                          -(s.cy - oy) * scale);
        cairo_transform(cr, &m);
        const double w = s.width * scale, h = s.height * scale;
        cairo_new_path(cr);
        if (s.kind == 0) {
            cairo_rectangle(cr, -w / 2, -h / 2, w, h);
        } else if (w > 0 && h > 0) {
            cairo_save(cr);
            cairo_scale(cr, w / 2, h / 2);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
        }
        // Restoring drops the shape's transform but keeps the path. The clip must come after it,
        // or it would be undone; successive clips intersect, leaving the area common to all
        // shapes.
        cairo_restore(cr);
        cairo_clip(cr);
    }
}
