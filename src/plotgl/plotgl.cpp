// The OpenGL plot device.
#include <GL/glew.h>

#include "plotgl/plotgl.h"

#include "album/albumsheet.h"
#include "album/sheetent.h"
#include "annotation/drawsink.h"
#include "annotation/textdraw.h"
#include "appearance/img.h"
#include "appearance/pen.h"
#include "core/memheap.h"
#include "model/fmtvalue.h"
#include "model/header.h"
#include "ogl2/glyphsheet.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglplotdisp.h"
#include "ogl2/oglprogtab.h"
#include "ogl2/ogltarget.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/ogltrafoblk.h"
#include "ogl2/pentex.h"
#include "platform/strtab.h"
#include "plotgl/plotglkeep.h"
#include "plot/plotrender.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The cast holds only for contexts that were set up as PlotGlContext, and only while base stays
// its first member.
PlotGlContext* gl(PlotContext* c) { return reinterpret_cast<PlotGlContext*>(c); }

bool vectors_on(PlotContext* c) { return !(gl(c)->pass_flags & PLOTGL_NO_VECTORS); }

// Fixed-function drawing after what the batcher holds, so that the order on the sheet stays.
void fixed_begin(PlotGlContext* c)
{
    // Batched strokes reach the target first; otherwise something drawn directly afterwards would
    // end up beneath older lines.
    if (c->batcher_live) ogl2_batch_flush(&c->batcher);
    glUseProgram(0);
}

// Colour blended over what lies beneath; alpha as coverage, so that the target stays
// premultiplied: the paper under a shade stays opaque, a shade on clear ground keeps its
// own alpha.
void blend_over()
{
    glEnable(GL_BLEND);
    // Worked for a shade of alpha 0.25: over opaque paper the target alpha is 0.25 + 1 * 0.75 = 1,
    // over clear ground it is 0.25 + 0 = 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void sheet_paper(PlotGlContext* c, double* w, double* h) { sheet_paper_size(c->base.model, c->base.sheet, w, h); }

// The soft shadow around the paper: a band of l = a tenth of the shorter side, its shade
// from the built-in shadow corner texture.
void paper_shadow(PlotGlContext* c, double w, double h)
{
    // For a paper of 8400 by 11880 sheet units the band is 840 wide.
    const double l = 0.1 * std::min(w, h);
    // A strip that alternates between outer and inner rim, x, y, u, v per vertex. u is 0 outside
    // and 0.5 at the paper edge; v falls from its corner value to 0 within l of each corner, so
    // the straight stretches have an even shade. The last two vertices repeat the first two to
    // close the ring.
    const double v[26][4] = {
        {-l, -l, 0, 1},       {0, 0, 0.5, 0.5},     {l, -l, 0, 0},      {l, 0, 0.5, 0},      {w - l, -l, 0, 0},
        {w - l, 0, 0.5, 0},   {w + l, -l, 0, 1},    {w, 0, 0.5, 0.5},   {w + l, l, 0, 0},    {w, l, 0.5, 0},
        {w + l, h - l, 0, 0}, {w, h - l, 0.5, 0},   {w + l, h + l, 0, 1}, {w, h, 0.5, 0.5},  {w - l, h + l, 0, 0},
        {w - l, h, 0.5, 0},   {l, h + l, 0, 0},     {l, h, 0.5, 0},     {-l, h + l, 0, 1},   {0, h, 0.5, 0.5},
        {-l, h - l, 0, 0},    {0, h - l, 0.5, 0},   {-l, l, 0, 0},      {0, l, 0.5, 0},      {-l, -l, 0, 1},
        {0, 0, 0.5, 0.5},
    };
    if (!ogl2_builtin_textures.shadow) return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, ogl2_builtin_textures.shadow);
    // Modulated with opaque black, the texture can only contribute its alpha: the colour comes out
    // black whatever the texels hold.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    blend_over();
    glColor4d(0, 0, 0, 1);
    glBegin(GL_TRIANGLE_STRIP);
    for (const auto& p : v) {
        glTexCoord2d(p[2], p[3]);
        glVertex2d(p[0], p[1]);
    }
    glEnd();
    // Texture mode, binding and blending are put back, because the paper is drawn next with plain
    // colour and a texture left on would tint it.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

// The paper on screen with a grid of g sheet units: the plane program fills it in the
// paper colour with grid lines in black at a tenth, its grid coordinates the sheet's own.
// Without that program the paper stays undrawn.
void paper_grid_draw(PlotGlContext* c, double w, double h, double g)
{
    ShaderProgram* p = nullptr;
    if (!ogl2_program_plane_shadow_get(&p)) return;
    ogl2_program_use(p, nullptr);
    float field[8];
    // Both field colours are the paper colour, so neighbouring grid fields look alike and just the
    // lines between them show.
    for (int k = 0; k < 4; ++k) field[k] = field[4 + k] = float(c->paper[k]);
    const float line[4] = {0, 0, 0, 0.1f};
    // A location below 0 means that the linked program has no such uniform, so each one is tested
    // before it is set.
    if (p->FieldColors >= 0) glUniform4fv(p->FieldColors, 2, field);
    if (p->LineColor >= 0) glUniform4fv(p->LineColor, 1, line);
    if (p->LineWidth >= 0) glUniform1f(p->LineWidth, 1.0f);
    // The division relies on g > 0, which paper_draw checks before calling. A grid of 400 units
    // gives 0.0025.
    if (p->RasterSizeInv >= 0) glUniform2f(p->RasterSizeInv, float(1 / g), float(1 / g));
    if (p->uni_clip_sign >= 0) glUniform2f(p->uni_clip_sign, 0, 0);
    // Position and grid coordinate, both the sheet point (x, y, 0, 1).
    const float fw = float(w), fh = float(h);
    // Eight floats per corner: four for the position, four for the grid coordinate. Both hold the
    // same point, which ties the grid to the sheet and not to the window.
    const float quad[4][8] = {{0, 0, 0, 1, 0, 0, 0, 1},
                              {fw, 0, 0, 1, fw, 0, 0, 1},
                              {fw, fh, 0, 1, fw, fh, 0, 1},
                              {0, fh, 0, 1, 0, fh, 0, 1}};
    // With no vertex array and no buffer bound, the attribute pointers below are read as addresses
    // in client memory, here the local quad.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const GLint attrs[2] = {p->attr_vertex, p->attr_texcoord};
    for (int k = 0; k < 2; ++k) {
        if (attrs[k] < 0) continue;
        // The stride is one full row; attribute 0 starts at float 0 of the row and attribute 1 at
        // float 4.
        glVertexAttribPointer(GLuint(attrs[k]), 4, GL_FLOAT, GL_FALSE, sizeof quad[0], quad[0] + 4 * k);
        glEnableVertexAttribArray(GLuint(attrs[k]));
    }
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    // The arrays point into this stack frame, so they are disabled before it ends; a later draw
    // would otherwise read from it.
    for (GLint a : attrs)
        if (a >= 0) glDisableVertexAttribArray(GLuint(a));
    ogl2_program_unuse(p);
}

// The paper in its colour; on screen with a grid when the sheet has one.
void paper_draw(PlotGlContext* c, double w, double h)
{
    const double g = sheet_grid(c->base.model, c->base.sheet);
    // Device kind 0 is the screen. Other kinds get plain paper even if the sheet has a grid.
    if (c->device_kind == 0 && g > 0) {
        paper_grid_draw(c, w, h, g);
        return;
    }
    glColor4dv(c->paper);
    glRectd(0, 0, w, h);
}

// The band between the paper edge and the margins, black at a quarter.
void margin_band(PlotGlContext* c, double w, double h)
{
    double m[4];
    sheet_margins(c->base.model, c->base.sheet, m);
    if (!(m[0] > 0 || m[1] > 0 || m[2] > 0 || m[3] > 0)) return;
    // The margins come as left, bottom, right, top. On a paper 8400 wide, a right margin of 400
    // puts the inner edge at 8000.
    const double l = m[0], b = m[1], r = w - m[2], t = h - m[3];
    // Inner and outer corners alternate around the sheet, and the first pair is repeated to close
    // the band.
    const double v[10][2] = {{l, b}, {0, 0}, {r, b}, {w, 0}, {r, t}, {w, h}, {l, t}, {0, h}, {l, b}, {0, 0}};
    blend_over();
    glColor4d(0, 0, 0, 0.25);
    glBegin(GL_TRIANGLE_STRIP);
    for (const auto& p : v) glVertex2d(p[0], p[1]);
    glEnd();
    glDisable(GL_BLEND);
}

int plotdev_gl_kind(PlotContext* c) { return int(gl(c)->device_kind); }

// Opens the page in a fixed order: target, clear, matrices, batcher, text set-up, then shadow and
// paper. The generic begin comes last, so that whatever it draws lies on the paper.
int plotdev_gl_begin_page(PlotContext* pc, int sheet)
{
    PlotGlContext* c = gl(pc);
    ProjectModel* model = pc->model;
    ViewTransform* vt = c->sheet_transform;
    const double span = vt->x1 - vt->x0;
    // A sheet unit is 0.025 mm. A viewport 1000 pixels wide showing 8000 units covers 200 mm,
    // which makes 5 pixels per millimetre.
    const double pixels_per_mm = span > 0 ? c->viewport.width / (span * 0.025) : 1;
    ogl2_pen_color_texture_bind(model, sheet);
    ogl2_pen_width_texture_bind(model, pixels_per_mm, sheet);
    // Keeps the previous target state in saved; the end of the page restores it from there.
    ogl2_fbo_begin(c->binding, c->fb, c->scene, &c->viewport, 0, 0, &c->saved);
    const ViewRect& r = c->viewport;
    glViewport(r.x, r.y, r.width, r.height);
    // Without a depth test the order of drawing alone decides what covers what.
    glDisable(GL_DEPTH_TEST);
    // Clearing obeys the scissor box, so the test is switched off first; a box left from earlier
    // would keep part of the old picture.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    ogl2_matrix_load(&c->viewport, vt);
    // batcher_live records whether the batcher could be set up. If not, the stroke and fill
    // entries do nothing and nothing is freed later.
    c->batcher_live = ogl2_batch_init_plot(model, &c->batcher, c->viewport, *vt) == 0;
    if (c->canvas) ogl2_canvas_text_context_init(&c->text, c->canvas, &c->viewport, vt);
    // Pixels per sheet unit, and 40 times that per millimetre, as 1 / 0.025 = 40. With 1000 pixels
    // over 8000 units, e is 0.125 and the second scale is 5.
    const double e = span != 0 ? c->viewport.width / span : 1;
    c->text_transform = TextTransform{-vt->x0, -vt->y0, e, 40 * e, {0, 0, span, vt->y1 - vt->y0}};
    // Starts the page with no glyphs left over from an earlier one.
    ogl2_glyph_sheet_clear();
    double w, h;
    sheet_paper(c, &w, &h);
    glUseProgram(0);
    if (c->device_kind == 0) paper_shadow(c, w, h);
    paper_draw(c, w, h);
    return plotdev_begin_page(pc, sheet);
}

void plotdev_gl_end_page(PlotContext* pc, int sheet)
{
    PlotGlContext* c = gl(pc);
    // The generic end runs while the batcher is still alive, so strokes it causes are flushed
    // before the margin band covers the sheet.
    plotdev_end_page(pc, sheet);
    if (c->device_kind == 0) {
        double w, h;
        sheet_paper(c, &w, &h);
        fixed_begin(c);
        margin_band(c, w, h);
        char16_t caption[1200];
        plotdev_gl_sheet_caption(pc->model, sheet, w, h, caption, 1200);
        // The gap under the paper is half a percent of the visible height, so it looks the same at
        // every zoom: 12000 visible units give 60. y grows upwards, hence the minus sign below.
        const double m = (c->sheet_transform->y1 - c->sheet_transform->y0) * 0.005;
        // An inverted box to start with; it is reported as drawn only if the caption call says
        // that it drew something.
        int drawn[4] = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        if (c->canvas &&
            ogl2_canvas_text_draw(pc->model, &c->text, w / 2, -m, caption, 4.2333, pen_special_id(29), 6, 0, 0, drawn))
            plotdev_gl_canvas_dirty_add(c, drawn[0], drawn[1], drawn[2], drawn[3]);
    }
    // The texts over everything else, as the canvas lies over the sheet.
    if (ogl2_glyph_sheet_pending()) {
        // Strokes still held by the batcher have to come out first, or they would cover the
        // glyphs.
        fixed_begin(c);
        ogl2_glyph_sheet_draw();
    }
    if (c->batcher_live) ogl2_batch_free(&c->batcher);
    // Marks the batcher as gone, which keeps plotdev_gl_clear from freeing it again and turns
    // later strokes into no-ops.
    c->batcher_live = 0;
    ogl2_fbo_restore(c->binding, &c->saved, 0);
    // Switches off clip planes 0 to 3, so that a clip still in force does not cut what is drawn
    // after the page.
    for (int i = 0; i < 4; ++i) glDisable(GL_CLIP_PLANE0 + i);
}

// Strokes are cut against the clip stack as they come; texts go onto the canvas (or
// through the glyph atlas, which takes the canvas's clip box), so the canvas follows
// every push and pop.
int plotdev_gl_clip_push(PlotContext* c, const PlotClipShape* shape)
{
    // Strokes held so far belong under the old clip, so they are sent out before the stack
    // changes.
    if (gl(c)->batcher_live) ogl2_batch_flush(&gl(c)->batcher);
    const int depth = plotdev_clip_push(c, shape);
    plotdev_gl_canvas_clip(gl(c), gl(c)->viewport);
    return depth;
}

void plotdev_gl_clip_pop(PlotContext* c, int depth)
{
    // Same order as in the push: flush under the clip that is ending, pop, then bring the canvas
    // in line with what remains.
    if (gl(c)->batcher_live) ogl2_batch_flush(&gl(c)->batcher);
    plotdev_clip_pop(c, depth);
    plotdev_gl_canvas_clip(gl(c), gl(c)->viewport);
}

void plotdev_gl_select_pen(PlotContext* c, int pen)
{
    // The context remembers the pen even in a pass without vectors; just the batcher call depends
    // on the pass.
    c->pen = pen;
    if (vectors_on(c) && gl(c)->batcher_live) ogl2_batch_pen_set(&gl(c)->batcher, pen, 1);
}

void plotdev_gl_set_linetype(PlotContext* c, int line_type)
{
    if (vectors_on(c) && gl(c)->batcher_live) ogl2_batch_line_type_set(&gl(c)->batcher, line_type);
}

void plotdev_gl_move(PlotContext* c, double x, double y, double distance)
{
    // The distance is the position along the line at which the dash pattern is taken up, so a
    // stroke can continue the pattern of the one before.
    if (vectors_on(c) && gl(c)->batcher_live) ogl2_batch_move_to(&gl(c)->batcher, x, y, 0, 1, distance);
}

void plotdev_gl_draw(PlotContext* c, double x, double y, double distance)
{
    if (vectors_on(c) && gl(c)->batcher_live) ogl2_batch_line_to_2d_dist(&gl(c)->batcher, x, y, distance);
}

void plotdev_gl_move_solid(PlotContext* c, double x, double y)
{
    if (!vectors_on(c) || !gl(c)->batcher_live) return;
    // Replaces whatever line type was selected and does not put it back. A caller that wants
    // dashes sets the type before its stroke, as plot_view_lines_stroke does for each segment.
    ogl2_batch_line_type_set(&gl(c)->batcher, 1);
    ogl2_batch_move_to(&gl(c)->batcher, x, y, 0, 1, 0);
}

void plotdev_gl_draw_solid(PlotContext* c, double x, double y)
{
    if (!vectors_on(c) || !gl(c)->batcher_live) return;
    // Set here as well as in the move, so that a line type selected between the two does not
    // affect this line.
    ogl2_batch_line_type_set(&gl(c)->batcher, 1);
    ogl2_batch_line_to(&gl(c)->batcher, x, y, 0, 1);
}

void plotdev_gl_fill_triangle(PlotContext* c, double x1, double y1, double x2, double y2, double x3, double y3,
                      const TriangleFill* fill)
{
    if (vectors_on(c) && gl(c)->batcher_live) ogl2_batch_fill_triangle(&gl(c)->batcher, x1, y1, x2, y2, x3, y3, fill);
}

// Besides the pass flag this needs a canvas with a live cairo context. A context fresh from
// plotdev_gl_init has none, so it draws no texts until a frame supplies one.
bool texts_on(const PlotGlContext* c) { return !(c->pass_flags & PLOTGL_NO_TEXTS) && c->canvas && c->canvas->cr; }

// The canvas's clip as a window box when it is one upright box, as its clip region
// leaves it; false for a turned or shaped clip.
bool canvas_clip_box(const OverlayCanvas* canvas, int32_t* box)
{
    cairo_matrix_t m;
    cairo_get_matrix(canvas->cr, &m);
    // Only a shifted matrix is accepted. With a scale or a turn, the user-space rectangle below
    // would not be a pixel box that can be worked out by adding an offset.
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0) return false;
    // Cairo reports a clip that is not made of rectangles through the list's status; the list must
    // be destroyed in either case.
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(canvas->cr);
    bool ok = list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles <= 1;
    if (ok && list->num_rectangles == 0) {
        // No rectangle means that everything is clipped away. This is still a valid answer: a box
        // of zero size.
        std::fill(box, box + 4, 0);
    } else if (ok) {
        const cairo_rectangle_t& r = list->rectangles[0];
        // The list is in user space, so the matrix's shift is added to get canvas pixels.
        const double x0 = r.x + m.x0, y0 = r.y + m.y0;
        box[0] = int32_t(std::lround(x0));
        // Canvas rows count downwards and window rows upwards. On a canvas 600 high, a clip from
        // row 100 with height 50 has its lower edge at 600 - 150 = 450.
        box[1] = int32_t(std::lround(canvas->height - (y0 + r.height)));
        box[2] = int32_t(std::lround(r.width));
        box[3] = int32_t(std::lround(r.height));
    }
    cairo_rectangle_list_destroy(list);
    return ok;
}

// The glyph sink of screen texts: the canvas's matrix turned into window pixels (y up).
int sheet_glyphs(void* user, cairo_t*, FontFace* face, const double* m, double em_px, int count,
                 const uint32_t* glyphs, const double* xy, const double* rgb)
{
    auto* c = static_cast<PlotGlContext*>(user);
    const double h = c->canvas->height;
    // Negating the y parts and taking the shift from the canvas height mirrors the matrix: a
    // vertical shift of 100 on a canvas 600 high becomes 500.
    const double window[6] = {m[0], -m[1], m[2], -m[3], m[4], h - m[5]};
    // On failure glyphs_taken stays as it was, so the text is not counted as served by the atlas.
    if (ogl2_glyph_sheet_add(face, window, em_px, count, glyphs, xy, rgb, c->text_scissor) < 0) return -1;
    c->glyphs_taken = 1;
    return 0;
}

// Draws a text through draw, on the screen from the glyph atlas where it can serve; true
// when the text's pixels went onto the canvas.
template <class Draw>
bool text_through(PlotGlContext* c, Draw&& draw)
{
    const TextGlyphSink sink{sheet_glyphs, c};
    // The order of the tests matters: the clip box is worked out only on screen, and it writes
    // text_scissor, which the glyph sink passes along with each run.
    const bool atlas =
        c->device_kind == 0 && canvas_clip_box(c->canvas, c->text_scissor) && ogl2_glyph_sheet_ready();
    // The sink lives on this stack frame, so it is taken off the cairo context again right after
    // the draw.
    if (atlas) text_draw_glyph_sink_set(c->canvas->cr, &sink);
    // Reset for every text; otherwise a run served earlier would hide that this one went onto the
    // canvas.
    c->glyphs_taken = 0;
    const bool drawn = draw();
    if (atlas) text_draw_glyph_sink_set(c->canvas->cr, nullptr);
    // False has two meanings, nothing drawn or glyphs taken by the atlas. In both cases the
    // callers add nothing to the canvas's dirty box.
    return drawn && !c->glyphs_taken;
}

void plotdev_gl_text_run(PlotContext* pc, double x, double y, const TextDrawParams* text, TextExtentCache* cache)
{
    PlotGlContext* c = gl(pc);
    if (!texts_on(c) || !text) return;
    // Without an owner's slot a run is still skipped when it misses the window: its box
    // is kept by the device, so that only texts in sight are shaped and filled.
    TextExtentCache own;
    if (!cache) {
        // The slot is filled from the device's own store and lives only for this call, while a
        // cache given by the caller is used directly.
        plotdev_gl_run_slot(text, &own);
        cache = &own;
    }
    TextGraphics g{c->canvas->cr, 0};
    int box[4];
    if (!text_through(c, [&] {
            return text_draw_gdiplus(&g, &c->text_transform, x, y, text, ogl2_pen_color_source(), cache, box) != 0;
        }))
        return;
    int drawn[4];
    // The text's box is in canvas coordinates and the dirty box is kept in window ones, so it is
    // converted before it is added.
    ogl2_canvas_user_box_to_window(c->canvas, box, drawn);
    plotdev_gl_canvas_dirty_add(c, drawn[0], drawn[1], drawn[2], drawn[3]);
}

void plotdev_gl_text_block(PlotContext* pc, double x, double y, const TextBlockParams* text, TextExtentCache* cache)
{
    PlotGlContext* c = gl(pc);
    if (!texts_on(c) || !text) return;
    TextGraphics g{c->canvas->cr, 0};
    // A block reports no bounds: the whole viewport counts as drawn.
    if (text_through(c, [&] {
            return text_draw_record(&g, &c->text_transform, x, y, text, ogl2_pen_color_source(), cache) != 0;
        }))
        plotdev_gl_canvas_dirty_add(c, c->viewport.x, c->viewport.y, c->viewport.x + c->viewport.width,
                                    c->viewport.y + c->viewport.height);
}

int plotdev_gl_image_file(PlotContext* c, double x, double y, double width, double height, double angle,
                  const char16_t* file, int filter)
{
    // Loading comes first, since the lookup only finds what the cache already holds. The result is
    // 0 when the picture was handed on for drawing and -1 when there is no file name or no
    // texture.
    if (!file || ogl2_texture_cache_load(file, TEXCACHE_KIND_PICTURE, 0) < 0) return -1;
    const uint32_t texture = ogl2_texture_cache_lookup(file, TEXCACHE_KIND_PICTURE, nullptr);
    if (!texture) return -1;
    plotdev_gl_textured_quad(gl(c), texture, x, y, width, height, angle, filter);
    return 0;
}

void plotdev_gl_image_pixels(PlotContext* c, double x, double y, double width, double height, double angle,
                     const ImageInfo* info, const uint8_t* pixels, int filter)
{
    // Kept by content: the next drawing of the sheet (a pan, a zoom) finds it again.
    const uint32_t texture = plotdev_gl_picture_texture(info, pixels, filter);
    // A picture that yields no texture is left out without any report, unlike the file variant,
    // which returns -1.
    if (texture) plotdev_gl_textured_quad(gl(c), texture, x, y, width, height, angle, filter);
}

const PlotDevice kGlDevice = [] {
    // Begins as a copy of the generic device, so an entry not assigned below keeps its generic
    // behaviour. The table is built once, during static initialisation.
    PlotDevice d = *plotdev_generic();
    d.kind = plotdev_gl_kind;
    d.begin_page = plotdev_gl_begin_page;
    d.end_page = plotdev_gl_end_page;
    d.view_element = plotdev_gl_view_element;
    d.section_element = plotdev_gl_section_element;
    d.partset_view_element = plotdev_gl_partset_view_element;
    d.clip_push = plotdev_gl_clip_push;
    d.clip_pop = plotdev_gl_clip_pop;
    d.pen = plotdev_gl_select_pen;
    d.line_type = plotdev_gl_set_linetype;
    d.extra_value = nullptr;
    d.move_dashed = plotdev_gl_move;
    d.draw_dashed = plotdev_gl_draw;
    // The clipped and the plain device entries share one pair of functions; this device keeps no
    // separate unclipped path.
    d.move_clipped = plotdev_gl_move_solid;
    d.draw_clipped = plotdev_gl_draw_solid;
    d.device_move = plotdev_gl_move_solid;
    d.device_line = plotdev_gl_draw_solid;
    d.dot = nullptr;
    // Null marks an operation that this device does not offer, so callers must test the entry
    // before using it.
    d.fill_polygon = nullptr;
    d.fill_triangle = plotdev_gl_fill_triangle;
    d.text_run = plotdev_gl_text_run;
    d.text_block = plotdev_gl_text_block;
    d.image_file = plotdev_gl_image_file;
    d.image_pixels = plotdev_gl_image_pixels;
    return d;
}();

// Standard papers in sheet units with their names' string ids, in the order they are tried.
struct Paper {
    // In units of 0.025 mm, upright: 8400 by 11880 is 210 by 297 mm.
    double w, h;
    int id;
};
// 8636 by 11176 and 11176 by 17272 are listed twice with different ids. The search stops at the
// first match, so reordering the rows changes the name shown.
constexpr Paper kPapers[] = {
    {8400, 11880, 11300},  {11880, 16800, 11298}, {16800, 23760, 11296}, {23760, 33640, 11294},
    {33640, 47560, 11292}, {10000, 14120, 11302}, {14120, 20000, 11303}, {20000, 28280, 11304},
    {28280, 40000, 11305}, {40000, 56560, 11306}, {8636, 11176, 11307},  {8636, 14224, 11308},
    {11176, 17272, 11309}, {8636, 11176, 11310},  {11176, 17272, 11311}, {17272, 22352, 11312},
    {22352, 34544, 11313}, {9144, 12192, 11314},  {12192, 18288, 11315}, {18288, 24384, 11316},
    {24384, 36576, 11317}, {36576, 48768, 11318}, {30480, 42672, 11319},
};

// The tolerance is about a millionth of a sheet unit: it absorbs rounding in the arithmetic but no
// real difference in size.
bool near(double a, double b) { return std::fabs(a - b) <= 0x1p-20; }

void append(char16_t* out, int size, int* n, const char16_t* text)
{
    // Stops one short of size to leave room for the terminator: a buffer of 5 takes 4 characters
    // and the rest is cut off. A null text adds nothing. size must be at least 1.
    for (; text && *text && *n < size - 1; ++text) out[(*n)++] = *text;
    out[*n] = 0;
}

void append_int(char16_t* out, int size, int* n, int value)
{
    // Sixteen characters are enough for the longest 32-bit value, -2147483648, which takes eleven
    // and a terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    char16_t wide[16] = {};
    for (int i = 0; digits[i]; ++i) wide[i] = char16_t(digits[i]);
    append(out, size, n, wide);
}

}  // namespace

void plotdev_gl_init(PlotGlContext* c, ProjectModel* model)
{
    // Overwrites the context without freeing anything, so it is meant for raw memory or a context
    // that has been cleared. The base is set up afterwards, or the zeroing would undo it.
    std::memset(static_cast<void*>(c), 0, sizeof *c);
    plotdev_init_base(&c->base, model);
    c->base.device = &kGlDevice;
    c->viewport = ViewRect{0, 0, 1, 1, 1.0};
    // Not the screen by default: shadow, grid, margin band, caption and glyph atlas stay off until
    // plotdev_gl_from_frame sets kind 0.
    c->device_kind = 1;
    c->paper[0] = c->paper[1] = c->paper[2] = c->paper[3] = 1;
    c->view_counter = 1;
}

void plotdev_gl_canvas_dirty_add(PlotGlContext* c, int x0, int y0, int x1, int y1)
{
    const int r[4] = {x0, y0, x1, y1};
    ogl2_canvas_rect_grow(c->canvas_dirty, r);
}

void plotdev_gl_clear(PlotGlContext* c)
{
    // Covers a page that was begun but never ended; after a normal end batcher_live is already 0.
    // The memory of the context itself stays with the caller.
    if (c->batcher_live) ogl2_batch_free(&c->batcher);
    plotdev_free_base(&c->base);
    std::memset(static_cast<void*>(c), 0, sizeof *c);
}

// Call it after plotdev_gl_init, which would wipe these values. The transform and the canvas are
// borrowed from the frame and have to outlive the rendering.
void plotdev_gl_from_frame(PlotGlContext* c, ProjectModel* model, const Ogl2PlotFrame* frame)
{
    c->viewport = frame->rect;
    c->sheet_transform = frame->transform;
    c->binding = frame->binding;
    c->fb = frame->fb;
    c->scene = frame->scene;
    c->samples[0] = frame->samples[0];
    c->samples[1] = frame->samples[1];
    c->canvas = frame->canvas;
    c->device_kind = 0;
    c->display_value = frame->pixel_geometry;
    c->display_flags_removed = 0x9400;
    c->display_flags_added = frame->anti_aliasing;
    c->option_flags = frame->anti_aliasing;
    // Paper takes the screen colour of its special pen, or white if that lookup fails. Its alpha
    // is always 1.
    if (pen_color_get(model, pen_special_id(1), PEN_KIND_SCREEN, &c->paper[0], &c->paper[1], &c->paper[2]) < 0)
        c->paper[0] = c->paper[1] = c->paper[2] = 1;
    c->paper[3] = 1;
}

void plot_gl_sheet_render(ProjectModel* model, const Ogl2PlotFrame* frame, int sheet)
{
    // The context lives on the heap for this one rendering. If there is no memory, the sheet is
    // simply not drawn.
    auto* c = static_cast<PlotGlContext*>(mem_heap_calloc(1, sizeof(PlotGlContext)));
    if (!c) return;
    plotdev_gl_init(c, model);
    plotdev_gl_from_frame(c, model, frame);
    plot_render_sheet(&c->base, sheet);
    // Has to come before the clear, which zeroes the context and the dirty box with it.
    if (frame->canvas_dirty) ogl2_canvas_rect_grow(frame->canvas_dirty, c->canvas_dirty);
    plotdev_gl_clear(c);
    mem_heap_free(c);
}

void plotdev_gl_textured_quad(PlotGlContext* c, uint32_t texture, double x, double y, double width, double height,
                              double angle, int filter)
{
    if (!texture || width == 0 || height == 0) return;
    // The visible part of the picture as fractions of its width and height, starting with the
    // whole and narrowed by each clip.
    double u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    // Slot 0 is not looked at: a depth of 3 tests slots 1 and 2. The minimum keeps the index
    // inside the array when the depth exceeds the number of slots.
    for (int i = 1; i < std::min<int>(c->base.clip_depth, PLOT_CLIP_SLOTS); ++i) {
        const PlotClipShape& s = c->base.clips[i];
        if (s.kind != 0 && s.kind != 1) continue;
        // The clip's centre seen from the picture's corner, turned back by the clip's angle, so
        // that its edges can be compared along the two axes.
        const double a = -s.angle * M_PI / 180, dx = s.cx - x, dy = s.cy - y;
        const double tx = dx * std::cos(a) - dy * std::sin(a), ty = dx * std::sin(a) + dy * std::cos(a);
        // With a picture 200 wide and a clip 200 wide centred 150 from its corner, u0 becomes (150
        // - 100) / 200 = 0.25, while the right side works out at 1.25 and u1 stays 1.
        u0 = std::max(u0, (tx - s.width / 2) / width);
        u1 = std::min(u1, (tx + s.width / 2) / width);
        v0 = std::max(v0, (ty - s.height / 2) / height);
        v1 = std::min(v1, (ty + s.height / 2) / height);
    }
    // A clip that misses the picture leaves nothing of it.
    if (!(u0 < u1) || !(v0 < v1)) return;
    fixed_begin(c);
    const double ca = std::cos(angle * M_PI / 180), sa = std::sin(angle * M_PI / 180);
    const double corner[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The filter is a property of the texture, which is shared through the cache. Nearest is
    // therefore set for this drawing alone and linear is restored below.
    if (filter == 1) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    blend_over();
    glBegin(GL_TRIANGLE_FAN);
    for (const auto& t : corner) {
        glTexCoord2d(t[0], t[1]);
        // The same fractions give texture and sheet position, so cropping hides parts without
        // moving the rest. At 90 degrees and width 200, the corner (1, 0) lands 200 above the
        // origin.
        glVertex2d(x + t[0] * width * ca - t[1] * height * sa, y + t[0] * width * sa + t[1] * height * ca);
    }
    glEnd();
    glDisable(GL_BLEND);
    if (filter == 1) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

// Either orientation matches: 11880 by 8400 finds the same id as 8400 by 11880. 0 stands for a
// size that is not in the table.
int plotdev_gl_paper_string_id(double width, double height)
{
    for (const Paper& p : kPapers)
        if ((near(width, p.w) && near(height, p.h)) || (near(width, p.h) && near(height, p.w))) return p.id;
    return 0;
}

// Builds the name, the paper name or the measured size in brackets, a loaded label and the entity
// count. A buffer that is too small cuts the text off but still leaves it terminated.
void plotdev_gl_sheet_caption(ProjectModel* model, int sheet, double width, double height, char16_t* out, int size)
{
    // Without room for even the terminator the buffer is left untouched.
    if (size <= 0) return;
    char16_t name[1024];
    sheet_name_copy(model, sheet, name, 1024);
    int n = 0;
    out[0] = 0;
    append(out, size, &n, name);
    append(out, size, &n, u" (");
    if (const int id = plotdev_gl_paper_string_id(width, height)) {
        append(out, size, &n, strtab_load(id));
    } else {
        const bool imperial = model_unit_is_imperial(model) != 0;
        const double lengths[2] = {width, height};
        for (int i = 0; i < 2; ++i) {
            // A width of 10000 units is 250 mm, or about 9.84 inches when the model uses imperial
            // units.
            const double mm = lengths[i] * 0.025;
            if (i == 1) append(out, size, &n, u" x ");
            append(out, size, &n, fmt_length_text(model, imperial ? mm / 25.4 : mm, 2, 1, 0, 1, 0));
        }
        append(out, size, &n, imperial ? u" inch" : u" mm");
    }
    append(out, size, &n, u"); ");
    append(out, size, &n, strtab_load(10742));
    append(out, size, &n, u": ");
    append_int(out, size, &n, sheet_entity_count(model, sheet));
}
