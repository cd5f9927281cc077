// The printer's raster tiles through the GL plot device.
#include <GL/glew.h>

#include "plotgl/plotglraster.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/oglview.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglfbo.h"
#include "plotgl/plotgl.h"
#include "plot/plotrender.h"

namespace {

// A failed query leaves v at 0; chunk_side then returns 0 and the tile ends with
// PLOTGL_RASTER_NO_TARGET.
int gl_limit(GLenum name)
{
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

// The chunk side: the driver's texture, renderbuffer and viewport limits, and no larger
// than the tile needs.
int chunk_side(int width, int height, int limit)
{
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    // The targets are square, so one side must respect every limit at once. A positive limit can
    // only lower PLOTGL_RASTER_CHUNK, while 0 or less leaves it as it is.
    int side = std::min({limit > 0 ? std::min(limit, PLOTGL_RASTER_CHUNK) : PLOTGL_RASTER_CHUNK, gl_limit(GL_MAX_TEXTURE_SIZE), gl_limit(GL_MAX_RENDERBUFFER_SIZE),
                         int(dims[0]), int(dims[1])});
    // Doubles until the tile's longer side fits: 600 x 400 gives 1024 when side allows it. With
    // side 3000 and a tile 5000 wide, need stops at 4096 and the final minimum brings it back to
    // 3000.
    int need = 1;
    while (need < std::max(width, height) && need < side) need *= 2;
    return std::min(side, need);
}

// The sheet's part inside one chunk on transparent paper, as the page shows it: device
// kind 1, the print pass flags, anti-aliased.
void chunk_render(ProjectModel* model, int sheet, PlotGlTargets& t, const double* window, int w, int h,
                  int pass_flags)
{
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    // The window comes as x0, y0, x1, y1, but the projection takes both x bounds before the y
    // bounds.
    ogl2_view_projection_set(&vt, VT_ORTHO, window[0], window[2], window[1], window[3], -1, 1);
    // The canvas is reused from chunk to chunk; texts left by the previous one would show up in
    // this one.
    ogl2_canvas_clear_rect(&t.canvas, 0, 0, t.width, t.height);
    ogl2_canvas_clip_region(&t.canvas, 0, 0, w, h);
    PlotGlContext c;
    // Zeroes the context and sets defaults, so it has to run before every assignment below, the
    // attaching of targets included.
    plotdev_gl_init(&c, model);
    c.viewport = ViewRect{0, 0, w, h, double(w) / h};
    c.sheet_transform = &vt;
    plotdev_gl_targets_attach(&c, &t);
    c.display_flags_removed = 0x1A;
    c.display_flags_added = 0x800;
    c.option_flags = 0x800;
    c.pass_flags = pass_flags;
    // Replaces the opaque white that the initialisation sets. Colour is zeroed along with alpha
    // because cairo's ARGB32 holds premultiplied pixels.
    c.paper[0] = c.paper[1] = c.paper[2] = c.paper[3] = 0;
    plot_render_sheet(&c.base, sheet);
    plotdev_gl_clear(&c);
}

// The chunk's pixels (GL rows from the bottom) into the tile at (x, y), then what the
// canvas holds over them.
void chunk_read(PlotGlTargets& t, std::vector<uint8_t>& buffer, uint8_t* pixels, int width, int x, int y, int w,
                int h, cairo_t* tile_cr)
{
    const size_t tw = size_t(t.scene.texture_width), th = size_t(t.scene.texture_height);
    // glGetTexImage returns the whole texture, so the buffer needs room for all of it even when an
    // edge chunk uses only w x h.
    buffer.resize(tw * th * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, t.scene.texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, buffer.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // Turns the rows over: with y = 200 and h = 100, GL row 0 lands in tile row 299 and row 99 in
    // tile row 200. The source steps by the texture's width, the target by the tile's.
    for (int r = 0; r < h; ++r)
        std::memcpy(pixels + (size_t(y) + size_t(h - 1 - r)) * size_t(width) * 4 + size_t(x) * 4,
                    buffer.data() + size_t(r) * tw * 4, size_t(w) * 4);
    // The canvas's bitmap rows run from the top: the chunk's lowest GL row is its last.
    cairo_surface_flush(t.canvas.surface);
    cairo_save(tile_cr);
    // With a canvas 1024 high and h = 600, the chunk fills canvas rows 424 to 1023; shifting the
    // surface up by 424 puts row 424 on tile row y.
    cairo_set_source_surface(tile_cr, t.canvas.surface, x, y - (t.canvas.height - h));
    cairo_rectangle(tile_cr, x, y, w, h);
    cairo_fill(tile_cr);
    cairo_restore(tile_cr);
}

}  // namespace

// Returns 0, or -1 when a target or the canvas cannot be had. The made flag is set before those
// checks, so after a failure the caller still releases the partial set with
// plotdev_gl_targets_free. The frame buffer is sized first because resizing the targets uses it.
int plotdev_gl_targets_make(PlotGlTargets* t, int width, int height)
{
    std::memset(static_cast<void*>(t), 0, sizeof *t);
    t->width = width, t->height = height;
    ogl2_framebuffer_create(&t->fb);
    ogl2_fbo_resize(&t->fb, width, height);
    ogl2_target_create(&t->scene);
    for (RenderTarget& r : t->samples) ogl2_target_create(&r);
    ogl2_canvas_create(&t->canvas, width, height);
    t->made = 1;
    if (!(t->fb.flags & FB_SINGLE_COMPLETE) || ogl2_target_resize(&t->scene, width, height, &t->fb) < 0) return -1;
    for (RenderTarget& r : t->samples)
        if (ogl2_target_resize(&r, width, height, &t->fb) < 0) return -1;
    return t->canvas.cr && cairo_status(t->canvas.cr) == CAIRO_STATUS_SUCCESS ? 0 : -1;
}

// A second call does nothing, since made is reset at the end.
void plotdev_gl_targets_free(PlotGlTargets* t)
{
    if (!t->made) return;
    ogl2_canvas_free(&t->canvas);
    for (RenderTarget& r : t->samples) ogl2_target_free(&r);
    ogl2_target_free(&t->scene);
    ogl2_fbo_free(&t->fb);
    t->made = 0;
}

// The context only borrows these pointers, so t must outlive the drawing.
void plotdev_gl_targets_attach(PlotGlContext* c, PlotGlTargets* t)
{
    c->binding = &t->binding;
    c->fb = &t->fb;
    c->scene = &t->scene;
    c->samples[0] = &t->samples[0];
    c->samples[1] = &t->samples[1];
    c->canvas = &t->canvas;
}

int plotdev_gl_raster_tile(ProjectModel* model, int sheet, const double* window, int width, int height,
                           int pass_flags, uint8_t* pixels, void* user)
{
    if (!model || !window || !pixels || width <= 0 || height <= 0 || width > 65536 || height > 65536)
        return PLOTGL_RASTER_BAD_TILE;
    const double span_x = window[2] - window[0], span_y = window[3] - window[1];
    // Rejects NaN, infinite, empty and reversed windows before they reach the projection.
    if (!std::isfinite(span_x) || !std::isfinite(span_y) || !(span_x > 0) || !(span_y > 0))
        return PLOTGL_RASTER_BAD_TILE;
    if (ogl2_shared_context_make_current() != 0) return PLOTGL_RASTER_NO_CONTEXT;
    const auto* options = static_cast<const PlotGlRasterOptions*>(user);
    const int side = chunk_side(width, height, options ? options->chunk : 0);
    if (side <= 0) return PLOTGL_RASTER_NO_TARGET;
    PlotGlTargets t;
    if (plotdev_gl_targets_make(&t, side, side) < 0) {
        plotdev_gl_targets_free(&t);
        return PLOTGL_RASTER_NO_TARGET;
    }

    // Done only once context and targets exist, so the error returns above leave the caller's
    // pixels untouched. The size_t factors matter: 65536 x 65536 x 4 overflows an int.
    std::memset(pixels, 0, size_t(width) * size_t(height) * 4);
    cairo_surface_t* tile = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, 4 * width);
    cairo_t* cr = cairo_create(tile);
    std::vector<uint8_t> buffer;
    // Chunks row by row from the top; each covers its share of the tile's window.
    for (int y = 0; y < height; y += side) {
        for (int x = 0; x < width; x += side) {
            const int w = std::min(side, width - x), h = std::min(side, height - y);
            // Pixel rows count down from the top while sheet y grows upwards. For y from 0 to 30,
            // height 3000 and side 2048, the first chunk covers 9.52 to 30 and the second 0 to
            // 9.52. Both get the shared edge from the same expression, so they meet without a gap.
            const double chunk_window[4] = {
                window[0] + span_x * x / width,
                window[3] - span_y * (y + h) / height,
                window[0] + span_x * (x + w) / width,
                window[3] - span_y * y / height,
            };
            chunk_render(model, sheet, t, chunk_window, w, h, pass_flags);
            cairo_surface_flush(tile);
            chunk_read(t, buffer, pixels, width, x, y, w, h, cr);
        }
    }
    // Completes pending cairo drawing in the caller's pixels, which outlive the surface.
    cairo_surface_flush(tile);
    cairo_destroy(cr);
    cairo_surface_destroy(tile);
    plotdev_gl_targets_free(&t);
    return 0;
}
