// The printer plot device.
#include "plotgl/plotprdev.h"

#include <cmath>
#include <cstring>

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "album/sheetent.h"
#include "album/sheetentget.h"
#include "annotation/drawsink.h"
#include "annotation/textdraw.h"
#include "appearance/img.h"
#include "appearance/pen.h"
#include "core/pixels.h"
#include "core/memheap.h"
#include "plotgl/plotglraster.h"
#include "plotgl/plotprint.h"

namespace {

// Plots a sheet through cairo to a printer. The device table routes the generic plot calls to the
// functions here: begin_page builds the pen tables and paints raster tiles, strokes then gather in
// one cairo path, and fills, dots, texts and images are drawn at once. The path is shared state,
// so whatever changes pen or clip, or draws something else, must call plotdev_gdi_flush first.
// Sheet y runs up and cairo's y down, so y is negated on the way out. When the sheet prints as a
// raster, the vector calls return early and only texts are still drawn over the tiles. The raster
// hook and its user data are globals shared by every printer context.
PrintRasterFn g_raster = plotdev_gl_raster_tile;
void* g_raster_user = nullptr;

PlotPrinterContext* pr(PlotContext* c) { return reinterpret_cast<PlotPrinterContext*>(c); }

double dev(double v, double s) { return std::trunc(v * s + 0.5); }

// Guards every read of the pen tables. They exist only between begin_page and end_page, and pens
// count from 1.
bool pen_ok(const PlotPrinterContext* c, int pen) { return c->widths && pen >= 1 && pen <= c->pen_count; }

// Reads the table unchecked, so callers test pen_ok first.
void set_colour(PlotPrinterContext* c, int pen)
{
    const double* rgb = c->colours + 3 * pen;
    cairo_set_source_rgb(c->cr, rgb[0], rgb[1], rgb[2]);
}

void plotdev_gdi_pen_rgb(int pen, double* r, double* g, double* b, void* user)
{
    auto* c = static_cast<PlotPrinterContext*>(user);
    // Texts can ask for a pen that is not in the tables; they get a dark grey instead of a read
    // out of bounds.
    if (pen < 0 || !pen_ok(c, pen)) {
        *r = *g = *b = 0.25;
        return;
    }
    *r = c->colours[3 * pen];
    *g = c->colours[3 * pen + 1];
    *b = c->colours[3 * pen + 2];
}

void free_pens(PlotPrinterContext* c)
{
    mem_heap_free(c->widths);
    mem_heap_free(c->colours);
    // Clearing the pointers and the count makes pen_ok refuse every pen until the tables are built
    // again.
    c->widths = c->colours = nullptr;
    c->pen_count = 0;
}

// Transparent tiles of the sheet at the printer's resolution, painted over the paper
// (always blended, so white around the shaded views never hides what lies below).
void plotdev_gdi_raster(PlotPrinterContext* c, int sheet, int raster_only)
{
    // Without a hook or a raster resolution there are no tiles, and the page goes on with its
    // vectors.
    if (!g_raster || !(c->raster_pixels > 0)) return;
    double W = 0, H = 0;
    sheet_paper_size(c->base.model, sheet, &W, &H);
    const double k = c->raster_pixels, s = c->scale;
    if (!(s > 0)) return;
    // Only the part of the paper that lands on the page is rendered: a zoomed sheet
    // reaches far past it. The clip's box is in logical units, (X, Y) = (x s, -y s).
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    cairo_clip_extents(c->cr, &cx0, &cy0, &cx1, &cy1);
    const double x0 = std::fmax(0.0, cx0 / s), x1 = std::fmin(W, cx1 / s);
    // Y is negated, so the clip's lower edge gives the smaller sheet y: with s = 2 and a clip from
    // Y = -200 to 0, y runs from 0 to 100.
    const double y0 = std::fmax(0.0, -cy1 / s), y1 = std::fmin(H, -cy0 / s);
    if (!(x1 > x0 && y1 > y0)) return;
    // Pixel columns and rows of the paper, the rows counted from its top.
    const double from_x = std::floor(x0 * k), to_x = std::ceil(x1 * k);
    // Rounded outward so pixels that are only partly covered are rendered too. At k = 10 and H =
    // 297, y from 0 to 296.95 gives rows 0 to 2970.
    const double from_y = std::floor((H - y1) * k), to_y = std::ceil((H - y0) * k);
    // A page is far below this; beyond it the scale is not one a printer gives.
    if (!(to_x - from_x <= 1e6 && to_y - from_y <= 1e6)) return;
    for (double top = from_y; top < to_y; top += double(PRINT_RASTER_TILE)) {
        for (double left = from_x; left < to_x; left += double(PRINT_RASTER_TILE)) {
            // The last column and row of tiles are cut to what is left, at least one pixel since
            // the edges are whole numbers.
            const int w = int(std::fmin(double(PRINT_RASTER_TILE), to_x - left));
            const int h = int(std::fmin(double(PRINT_RASTER_TILE), to_y - top));
            cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            if (cairo_surface_status(tile) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(tile);
                return;
            }
            // Rows count down from the paper's top while the window is in sheet units with y up.
            // With k = 10, H = 297, top = 0 and h = 100 the window's y runs from 287 to 297.
            const double window[4] = {left / k, H - (top + h) / k, (left + w) / k, H - top / k};
            cairo_surface_flush(tile);
            const int stride = cairo_image_surface_get_stride(tile);
            // The hook writes packed rows; cairo's stride for ARGB32 is 4 x width.
            if (stride == 4 * w &&
                g_raster(c->base.model, sheet, window, w, h, raster_only ? 1 : 3,
                         cairo_image_surface_get_data(tile), g_raster_user) == 0) {
                // The hook wrote straight into the surface's memory, so cairo must be told before
                // it uses the tile. A tile whose hook fails is skipped and the paper stays as it
                // was there.
                cairo_surface_mark_dirty(tile);
                cairo_save(c->cr);
                cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
                cairo_matrix_t m;
                // Logical (X, Y) = (x s, -y s) onto the tile's pixels.
                cairo_matrix_init(&m, k / s, 0, 0, k / s, -window[0] * k, window[3] * k);
                // A pattern matrix maps from drawing space to the pattern: X = x s becomes (x -
                // window[0]) k, the tile's column, and Y = -y s becomes (window[3] - y) k, the row
                // from its top.
                cairo_pattern_set_matrix(p, &m);
                cairo_set_source(c->cr, p);
                cairo_rectangle(c->cr, window[0] * s, -window[3] * s, w / k * s, h / k * s);
                cairo_fill(c->cr);
                cairo_pattern_destroy(p);
                cairo_restore(c->cr);
            }
            cairo_surface_destroy(tile);
        }
    }
}

int plotdev_gdi_begin_page(PlotContext* pc, int sheet)
{
    PlotPrinterContext* c = pr(pc);
    // Drops tables left from an earlier page before new ones are made.
    free_pens(c);
    const int n = pen_max_id();
    // One entry more than the highest pen number, so a pen indexes its entry directly and entry 0
    // stays unused.
    c->widths = static_cast<double*>(mem_heap_calloc(size_t(n) + 1, sizeof(double)));
    c->colours = static_cast<double*>(mem_heap_calloc(size_t(n) + 1, 3 * sizeof(double)));
    if (!c->widths || !c->colours) {
        // If either table is missing both go, so pen_ok never sees a half-made pair.
        free_pens(c);
    } else {
        c->pen_count = n;
        for (int i = 1; i <= n; ++i) {
            c->widths[i] = plotdev_gdi_pen_logical_width(plotdev_gdi_pen_plot_width(pc->model, sheet, i), c->scale,
                                                         c->pen_scale);
            double* rgb = c->colours + 3 * i;
            sheet_pen_colour(pc->model, sheet, i, rgb, rgb + 1, rgb + 2);
            // Colours are brought to the nearest of 256 steps: 0.5 becomes trunc(128) / 255, about
            // 0.502.
            for (int j = 0; j < 3; ++j) rgb[j] = std::trunc(rgb[j] * 255 + 0.5) / 255;
        }
    }
    cairo_set_line_cap(c->cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(c->cr, CAIRO_LINE_JOIN_ROUND);
    c->path_open = 0;
    pc->pen = 1;
    const int r = sheet_print_as_raster(pc->model, sheet) == 1;
    // The tiles are painted before the generic begin_page and before any vector, so they lie
    // underneath.
    if (plotdev_gdi_needs_raster(pc->model, sheet)) plotdev_gdi_raster(c, sheet, r);
    c->raster_only = r;
    pc->print_as_raster = r;
    return plotdev_begin_page(pc, sheet);
}

void plotdev_gdi_end_page(PlotContext* pc, int sheet)
{
    PlotPrinterContext* c = pr(pc);
    // Must come before free_pens and before the pen is reset, because the flush takes the width
    // and colour of the pending strokes from them.
    plotdev_gdi_flush(c);
    plotdev_end_page(pc, sheet);
    cairo_reset_clip(c->cr);
    pc->pen = 0;
    free_pens(c);
}

int plotdev_gdi_clip_push(PlotContext* pc, const PlotClipShape* shape)
{
    // cairo applies the clip in force when the path is stroked, not when it was built. Waiting
    // strokes therefore go out before the clip changes, here and in the pop.
    plotdev_gdi_flush(pr(pc));
    const int depth = plotdev_clip_push(pc, shape);
    print_clip_paths(pc, pr(pc)->cr, pr(pc)->scale);
    return depth;
}

void plotdev_gdi_clip_pop(PlotContext* pc, int depth)
{
    plotdev_gdi_flush(pr(pc));
    plotdev_clip_pop(pc, depth);
    print_clip_paths(pc, pr(pc)->cr, pr(pc)->scale);
}

void plotdev_gdi_select_pen(PlotContext* pc, int pen)
{
    PlotPrinterContext* c = pr(pc);
    // An unknown pen leaves the current one in place, and choosing the same pen again does not
    // break up the path.
    if (c->raster_only || !pen_ok(c, pen) || pen == pc->pen) return;
    // The flush strokes with pc->pen, so it must run before the new pen is stored.
    plotdev_gdi_flush(c);
    pc->pen = pen;
}

// Strokes gather in the path until the pen, the clip or the kind of output changes.
void stroke_to(PlotContext* pc, double x, double y, bool line)
{
    PlotPrinterContext* c = pr(pc);
    if (c->raster_only) return;
    // A flush between move and draw ended the path; the line starts where the pen stood.
    if (line && !cairo_has_current_point(c->cr)) cairo_move_to(c->cr, c->last_x, c->last_y);
    // Stored after the restart above, which still needs the previous point. If a pen change
    // flushes after a draw to (2, 1), a draw to (3, 1) starts again from (2, 1).
    c->last_x = dev(x, c->scale);
    c->last_y = -dev(y, c->scale);
    (line ? cairo_line_to : cairo_move_to)(c->cr, c->last_x, c->last_y);
    c->path_open = 1;
}

void plotdev_gdi_move(PlotContext* pc, double x, double y) { stroke_to(pc, x, y, false); }
void plotdev_gdi_draw(PlotContext* pc, double x, double y) { stroke_to(pc, x, y, true); }

void plotdev_gdi_dot(PlotContext* pc, double x, double y)
{
    PlotPrinterContext* c = pr(pc);
    if (c->raster_only || !pen_ok(c, pc->pen)) return;
    // Needed because the dot is built in the same cairo path; unstroked lines would otherwise be
    // filled along with it.
    plotdev_gdi_flush(c);
    const double r = sheet_pen_width(pc->model, pc->sheet, pc->pen) * 0.5 * 40;
    const double s = c->scale;
    const double x0 = dev(x - r, s), x1 = dev(x + r, s) + 1;
    const double y0 = -dev(y - r, s), y1 = 1 - dev(y + r, s);
    cairo_save(c->cr);
    cairo_translate(c->cr, (x0 + x1) / 2, (y0 + y1) / 2);
    // At least one unit across, so a tiny pen still leaves a mark and the scale never reaches
    // zero, which would put the cairo context into an error state.
    cairo_scale(c->cr, std::fmax(std::fabs(x1 - x0), 1) / 2, std::fmax(std::fabs(y1 - y0), 1) / 2);
    cairo_arc(c->cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring the matrix keeps the path, so the unit circle stays the stretched ellipse while
    // the fill runs in the ordinary drawing space.
    cairo_restore(c->cr);
    set_colour(c, pc->pen);
    cairo_fill(c->cr);
}

// Premultiplied ARGB of BGRA pixels with straight alpha, bottom row first; null when the
// size is not sane.
cairo_surface_t* surface_of(const ImageInfo& info, const uint8_t* pixels)
{
    // The product is taken in 64 bits and may reach 2^28 pixels: 65536 x 4096 still passes, 65536
    // x 4097 does not.
    if (!pixels || info.format != 0 || info.width <= 0 || info.height <= 0 || info.width > 65536 ||
        info.height > 65536 || int64_t(info.width) * info.height > (int64_t(1) << 28))
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, info.width, info.height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int row = 0; row < info.height; ++row) {
        // Turns the picture over, as cairo wants the top row first: with three rows, row 0 reads
        // source row 2.
        const uint8_t* src = pixels + int64_t(info.height - 1 - row) * info.width * 4;
        uint32_t* dst = reinterpret_cast<uint32_t*>(data + int64_t(row) * stride);
        for (int i = 0; i < info.width; ++i) {
            const uint32_t a = src[4 * i + 3];
            // cairo expects colour already multiplied by alpha: red 200 at alpha 128 becomes 25600
            // / 255 = 100.
            const uint32_t r = src[4 * i + 2] * a / 255, g = src[4 * i + 1] * a / 255, b = src[4 * i] * a / 255;
            dst[i] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s);
    // The caller owns the surface and must destroy it.
    return s;
}

void plotdev_gdi_fill_triangle(PlotContext* pc, double x1, double y1, double x2, double y2, double x3, double y3,
                   const TriangleFill* fill)
{
    PlotPrinterContext* c = pr(pc);
    if (c->raster_only || !fill) return;
    plotdev_gdi_flush(c);
    const double s = c->scale;
    const double px[3] = {dev(x1, s), dev(x2, s), dev(x3, s)};
    const double py[3] = {-dev(y1, s), -dev(y2, s), -dev(y3, s)};
    cairo_move_to(c->cr, px[0], py[0]);
    cairo_line_to(c->cr, px[1], py[1]);
    cairo_line_to(c->cr, px[2], py[2]);
    cairo_close_path(c->cr);
    // Without pixels or a texture the triangle is a plain fill in the pen's colour, and the path
    // is used up by it.
    if (!fill->pixels && !fill->texture) {
        if (pen_ok(c, fill->pen)) set_colour(c, fill->pen);
        cairo_fill(c->cr);
        return;
    }
    ImageInfo info{};
    void* loaded = nullptr;
    const uint8_t* pixels = nullptr;
    // Pixels handed in win over a texture name. They remain the caller's, while a loaded texture
    // is kept in loaded and freed at the end.
    if (fill->pixels && fill->image) {
        info = *fill->image;
        pixels = fill->pixels;
    } else if (fill->texture && img_load_plain(fill->texture, 1, &info, &loaded) == 0) {
        pixels = static_cast<const uint8_t*>(loaded);
    }
    cairo_surface_t* img = pixels ? surface_of(info, pixels) : nullptr;
    // The corners' texture coordinates onto their device points: u and v both count image
    // widths (v up), as on the screen, so a picture keeps its proportions.
    cairo_matrix_t uv, to_dev;
    const double u1 = fill->uvw[1][0] - fill->uvw[0][0], v1 = fill->uvw[1][1] - fill->uvw[0][1];
    const double u2 = fill->uvw[2][0] - fill->uvw[0][0], v2 = fill->uvw[2][1] - fill->uvw[0][1];
    // Both matrices start from the same parameters (a, b), with corner 0 at (0, 0), corner 1 at
    // (1, 0) and corner 2 at (0, 1). One leads to texture coordinates, the other to the device.
    cairo_matrix_init(&uv, u1, v1, u2, v2, fill->uvw[0][0], fill->uvw[0][1]);
    cairo_matrix_init(&to_dev, px[1] - px[0], py[1] - py[0], px[2] - px[0], py[2] - py[0], px[0], py[0]);
    if (img && cairo_matrix_invert(&uv) == CAIRO_STATUS_SUCCESS) {
        // device -> (a, b) triangle parameters -> (u, v) -> image pixels.
        cairo_matrix_t pix, m;
        // v is scaled by the width as well and counted from the bottom: in a 200 x 100 image,
        // (0.5, 0.25) falls on pixel (100, 50).
        cairo_matrix_init(&pix, info.width, 0, 0, -info.width, 0, info.height);
        // The inversion in the condition only tested that the texture corners are not degenerate,
        // but it changed uv in place. Inverting again brings back the matrix from parameters to
        // texture coordinates used next.
        cairo_matrix_invert(&uv);
        cairo_matrix_multiply(&m, &uv, &pix);  // params -> pixels
        if (cairo_matrix_invert(&to_dev) == CAIRO_STATUS_SUCCESS) {
            cairo_matrix_t full;
            // cairo_matrix_multiply applies its first matrix first, so a device point goes to the
            // triangle's parameters and then to image pixels.
            cairo_matrix_multiply(&full, &to_dev, &m);
            cairo_pattern_t* p = cairo_pattern_create_for_surface(img);
            cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
            cairo_pattern_set_matrix(p, &full);
            cairo_set_source(c->cr, p);
            cairo_fill(c->cr);
            cairo_pattern_destroy(p);
        }
    }
    // When no image could be used, the triangle is still in the path and would join the next
    // strokes; this drops it.
    cairo_new_path(c->cr);
    if (img) cairo_surface_destroy(img);
    if (loaded) mem_aligned_free(loaded);
}

void plotdev_gdi_fill_polygon(PlotContext* pc, int count, const int* indexes, const double* points,
                              const TriangleFill* fill)
{
    PlotPrinterContext* c = pr(pc);
    // Only plain fills are taken here; pixels and textures are turned away, as are fewer than
    // three corners.
    if (c->raster_only || !fill || fill->pixels || fill->texture || count < 3 || !indexes || !points) return;
    plotdev_gdi_flush(c);
    for (int i = 0; i < count; ++i) {
        // Each index selects an x, y pair; the offset is computed in 64 bits so a large index does
        // not overflow.
        const double* p = points + 2 * int64_t(indexes[i]);
        if (i == 0)
            cairo_move_to(c->cr, dev(p[0], c->scale), -dev(p[1], c->scale));
        else
            cairo_line_to(c->cr, dev(p[0], c->scale), -dev(p[1], c->scale));
    }
    cairo_close_path(c->cr);
    if (pen_ok(c, fill->pen)) set_colour(c, fill->pen);
    cairo_fill(c->cr);
}

// Pixels per text unit follow the scale; the visible box shrinks to every clip shape's
// turned bounds.
TextTransform plotdev_gdi_text_transform(const PlotPrinterContext* c)
{
    TextTransform t{0, 0, c->scale, 40 * c->scale, {-1e300, -1e300, 1e300, 1e300}};
    for (int i = 0; i < c->base.clip_depth && i < PLOT_CLIP_SLOTS; ++i) {
        const PlotClipShape& k = c->base.clips[i];
        const double a = k.angle * M_PI / 180, co = std::fabs(std::cos(a)), si = std::fabs(std::sin(a));
        // Half the size of the upright box around the turned shape: 40 x 20 at 90 degrees gives hw
        // = 10 and hh = 20. An ellipse is treated as its rectangle, so its box may be too large
        // but never too small.
        const double hw = 0.5 * (k.width * co + k.height * si), hh = 0.5 * (k.width * si + k.height * co);
        t.visible[0] = std::fmax(t.visible[0], std::floor(k.cx - hw));
        t.visible[1] = std::fmax(t.visible[1], std::floor(k.cy - hh));
        t.visible[2] = std::fmin(t.visible[2], std::ceil(k.cx + hw));
        t.visible[3] = std::fmin(t.visible[3], std::ceil(k.cy + hh));
    }
    return t;
}

// Texts are drawn also when the sheet prints as a raster: the tiles leave them out.
template <class Params, class Draw>
void draw_text(PlotContext* pc, double x, double y, const Params* text, TextExtentCache* cache, Draw draw)
{
    PlotPrinterContext* c = pr(pc);
    if (!text) return;
    // Pending strokes go out first, so they lie below the text and cannot mix with paths the text
    // drawing builds.
    plotdev_gdi_flush(c);
    TextGraphics g{c->cr, 0};
    text_draw_glyphs_mark(c->cr, 1);
    const TextTransform t = plotdev_gdi_text_transform(c);
    const PenColorFn colours{plotdev_gdi_pen_rgb, c};
    cairo_save(c->cr);
    draw(&g, &t, x, y, text, &colours, cache);
    cairo_restore(c->cr);
}

void plotdev_gdi_text_run(PlotContext* pc, double x, double y, const TextDrawParams* text, TextExtentCache* cache)
{
    // The lambda fills in the extra last argument of text_draw_gdiplus, so both kinds of text
    // share draw_text.
    draw_text(pc, x, y, text, cache,
              [](TextGraphics* g, const TextTransform* t, double x, double y, const TextDrawParams* p,
                 const PenColorFn* colours, TextExtentCache* cache) {
                  text_draw_gdiplus(g, t, x, y, p, colours, cache, nullptr);
              });
}

void plotdev_gdi_text_block(PlotContext* pc, double x, double y, const TextBlockParams* text, TextExtentCache* cache)
{
    draw_text(pc, x, y, text, cache, text_draw_record);
}

// The picture stretched over its rectangle and turned by its angle about the lower left
// corner, as the screen shows it.
void plotdev_gdi_image_pixels(PlotContext* pc, double x, double y, double width, double height, double angle,
                  const ImageInfo* info, const uint8_t* pixels, int filter)
{
    PlotPrinterContext* c = pr(pc);
    // One sum tests all five values, as a NaN or an infinity in any of them makes it non-finite.
    if (c->raster_only || !info || !std::isfinite(x + y + width + height + angle)) return;
    const double s = c->scale;
    const double w = dev(width, s), h = std::fabs(dev(height, s));
    // A picture that rounds to nothing is left out, since a zero scale below could not be
    // inverted.
    if (w == 0 || h == 0) return;
    cairo_surface_t* img = surface_of(*info, pixels);
    if (!img) return;
    plotdev_gdi_flush(c);
    cairo_save(c->cr);
    cairo_translate(c->cr, dev(x, s), -dev(y, s));
    // Negated because cairo's y runs down, where a positive angle would turn clockwise.
    cairo_rotate(c->cr, -angle * M_PI / 180);
    cairo_rectangle(c->cr, 0, -h, w, h);
    // The turn is about the lower left corner, but the image starts at its top left, so the origin
    // moves up by the height after the rectangle is laid down.
    cairo_translate(c->cr, 0, -h);
    cairo_scale(c->cr, w / info->width, h / info->height);
    cairo_set_source_surface(c->cr, img, 0, 0);
    // The filter belongs to the pattern that cairo_set_source_surface has just made, so it must be
    // set after that call.
    cairo_pattern_set_filter(cairo_get_source(c->cr), filter == 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_fill(c->cr);
    cairo_restore(c->cr);
    cairo_surface_destroy(img);
}

// Starts as a copy of the generic device, so entries not replaced here keep the generic behaviour.
// It is built during static initialisation, which means plotdev_generic runs before main.
const PlotDevice kPrinterDevice = [] {
    PlotDevice d = *plotdev_generic();
    d.kind = plotdev_paper_kind;
    d.begin_page = plotdev_gdi_begin_page;
    d.end_page = plotdev_gdi_end_page;
    d.clip_push = plotdev_gdi_clip_push;
    d.clip_pop = plotdev_gdi_clip_pop;
    d.pen = plotdev_gdi_select_pen;
    d.extra_value = nullptr;
    d.move_clipped = plotdev_gdi_move;
    d.draw_clipped = plotdev_gdi_draw;
    d.device_move = plotdev_gdi_move;
    d.device_line = plotdev_gdi_draw;
    d.dot = plotdev_gdi_dot;
    d.fill_triangle = plotdev_gdi_fill_triangle;
    d.fill_polygon = plotdev_gdi_fill_polygon;
    d.text_run = plotdev_gdi_text_run;
    d.text_block = plotdev_gdi_text_block;
    d.image_pixels = plotdev_gdi_image_pixels;
    return d;
}();

}  // namespace

// A null function turns the tiles off. Only the pointer to the user data is kept, so it must stay
// valid as long as the hook is set.
void plotdev_gdi_raster_hook_set(PrintRasterFn fn, void* user)
{
    g_raster = fn;
    g_raster_user = user;
}

const PlotDevice* plotdev_gdi() { return &kPrinterDevice; }

void plotdev_gdi_init(PlotPrinterContext* c, ProjectModel* model, cairo_t* cr, double scale)
{
    // Zeroing leaves raster_pixels at 0, so no tiles are painted until the caller sets a
    // resolution, and leaves the pen tables null for the first begin_page.
    std::memset(c, 0, sizeof(*c));
    plotdev_init_base(&c->base, model);
    c->base.device = &kPrinterDevice;
    c->scale = scale;
    c->pen_scale = 1.0;
    c->pixel_logical = 16;
    c->cr = cr;
}

void plotdev_gdi_free(PlotPrinterContext* c)
{
    plotdev_free_base(&c->base);
    free_pens(c);
    c->scale = c->pen_scale = c->raster_pixels = 0;
    // The cairo context is only borrowed from the caller, so it is let go here and not destroyed.
    c->cr = nullptr;
    c->raster_only = c->path_open = 0;
}

double plotdev_gdi_pen_plot_width(ProjectModel* model, int sheet, int pen)
{
    // Two special pens have fixed plot widths, whatever the sheet's pen table says.
    if (pen == pen_special_id_16()) return 14;
    if (pen == pen_special_id_5()) return 20;
    return sheet_pen_width(model, sheet, pen) * 40;
}

double plotdev_gdi_pen_logical_width(double plot_width, double scale, double pen_scale)
{
    const double w = std::trunc(plot_width * scale * pen_scale + 0.5);
    // Rounded, then never below 1: a plot width of 14 at scale 0.1 gives trunc(1.9) = 1, at scale
    // 0.5 trunc(7.5) = 7.
    return w < 2 ? 1 : w;
}

bool plotdev_gdi_needs_raster(ProjectModel* model, int sheet)
{
    if (sheet_print_as_raster(model, sheet) == 1) return true;
    // Entities count from 1, and a single one with either bit of 0x300 is enough for the sheet to
    // need tiles.
    for (int e = sheet_entity_count(model, sheet); e >= 1; --e)
        if (sheet_entity_display_flags(model, sheet, e) & 0x300) return true;
    return false;
}

void plotdev_gdi_flush(PlotPrinterContext* c)
{
    // Does nothing when no stroke is waiting, so it can be called freely before any change of
    // state.
    if (!c->path_open || !c->cr) return;
    c->path_open = 0;
    const int pen = c->base.pen;
    if (pen_ok(c, pen)) {
        set_colour(c, pen);
        // A printer draws its thinnest pen one dot wide, however far the sheet is zoomed out.
        cairo_set_line_width(c->cr, std::fmax(c->widths[pen], c->pixel_logical));
    }
    // Stroking also empties the path, so the next draw without a move has to restart from last_x
    // and last_y.
    cairo_stroke(c->cr);
}
