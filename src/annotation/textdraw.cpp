// Runs and blocks on a cairo context: culled by their cached box, placed by two
// matrices (anchor and turn, then stretch and offset), filled glyph by glyph from the
// face's unhinted outlines.
#include "annotation/textdraw.h"

#include "annotation/textlines.h"
#include "core/enc.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "platform/fontface.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Cairo path of a glyph outline: design units (y up) to layout pixels (y down).
struct OutlinePen {
    cairo_t* cr;
    double x, y, scale;  // origin on the baseline, pixels per design unit
    double last_x, last_y;
};

void pen_point(OutlinePen* p, double gx, double gy, double* x, double* y)
{
    *x = p->x + gx * p->scale;
    *y = p->y - gy * p->scale;
}

void outline_move(void* u, double x, double y)
{
    auto* p = static_cast<OutlinePen*>(u);
    pen_point(p, x, y, &p->last_x, &p->last_y);
    cairo_move_to(p->cr, p->last_x, p->last_y);
}

void outline_line(void* u, double x, double y)
{
    auto* p = static_cast<OutlinePen*>(u);
    pen_point(p, x, y, &p->last_x, &p->last_y);
    cairo_line_to(p->cr, p->last_x, p->last_y);
}

void outline_cubic(void* u, double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    auto* p = static_cast<OutlinePen*>(u);
    double a[2], b[2];
    pen_point(p, c1x, c1y, &a[0], &a[1]);
    pen_point(p, c2x, c2y, &b[0], &b[1]);
    pen_point(p, x, y, &p->last_x, &p->last_y);
    cairo_curve_to(p->cr, a[0], a[1], b[0], b[1], p->last_x, p->last_y);
}

// A quadratic segment is the cubic with its control points two thirds of the way.
void outline_conic(void* u, double cx, double cy, double x, double y)
{
    auto* p = static_cast<OutlinePen*>(u);
    double c[2], e[2];
    pen_point(p, cx, cy, &c[0], &c[1]);
    pen_point(p, x, y, &e[0], &e[1]);
    cairo_curve_to(p->cr, p->last_x + 2.0 / 3 * (c[0] - p->last_x), p->last_y + 2.0 / 3 * (c[1] - p->last_y),
                   e[0] + 2.0 / 3 * (c[0] - e[0]), e[1] + 2.0 / 3 * (c[1] - e[1]), e[0], e[1]);
    p->last_x = e[0], p->last_y = e[1];
}

const FontOutlineSink kOutlineSink{outline_move, outline_line, outline_conic, outline_cubic};

// Calls line(l, shaped, glyphs, count) for every placed line with its glyphs' pen
// origins in pixels (y down); em in pixels.
template <class Fn>
void lines_glyphs(const TextLines& t, const char16_t* text, int length, double em, Fn&& line)
{
    const double upem = font_face_tables(t.face)->units_per_em;
    if (!(upem > 0)) return;
    const double scale = em / upem;
    FontShapeResult shaped{};
    std::vector<cairo_glyph_t> glyphs;
    for (int i = 0; i < t.count; ++i) {
        const TextLine& l = t.lines[i];
        if (l.length == 0 || font_shape(&shaped, t.face, text, length, l.start, l.length) < 0) continue;
        // Right-to-left glyphs come first-character first and run leftwards.
        double x = shaped.rtl ? (l.x + l.width) * em : l.x * em;
        const double baseline = (l.top + t.metrics.text_ascent) * em;
        glyphs.resize(size_t(shaped.count));
        for (int g = 0; g < shaped.count; ++g) {
            const FontShapedGlyph& sg = shaped.glyphs[g];
            if (shaped.rtl) x -= sg.advance * scale;
            glyphs[size_t(g)] = cairo_glyph_t{sg.glyph, x + sg.x_offset * scale, baseline - sg.y_offset * scale};
            if (!shaped.rtl) x += sg.advance * scale;
        }
        line(l, shaped, glyphs.data(), shaped.count);
    }
    font_shape_result_free(&shaped);
}

// Adds the outlines of glyphs placed at their pen origins to the path; em in pixels.
void glyphs_path(cairo_t* cr, FontFace* face, const cairo_glyph_t* g, int n, double em)
{
    OutlinePen pen{cr, 0, 0, em / font_face_tables(face)->units_per_em, 0, 0};
    for (int k = 0; k < n; ++k) {
        pen.x = g[k].x, pen.y = g[k].y;
        font_glyph_outline(face, uint32_t(g[k].index), &kOutlineSink, &pen);
    }
}

// Adds the glyphs of every placed line to the path; em in pixels.
void lines_path(cairo_t* cr, const TextLines& t, const char16_t* text, int length, double em)
{
    lines_glyphs(t, text, length, em, [&](const TextLine&, const FontShapeResult&, const cairo_glyph_t* g, int n) {
        glyphs_path(cr, t.face, g, n, em);
    });
}

// The face's file as a cairo face (fontconfig opens it); null for faces whose style is
// faked, which only their outlines show right.
cairo_font_face_t* cairo_face_of(FontFace* face)
{
    const FontFaceId id = font_face_id(face);
    if (!id.path || id.synth) return nullptr;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(id.path));
    FcPatternAddInteger(pattern, FC_INDEX, id.index);
    cairo_font_face_t* f = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    if (cairo_font_face_status(f) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(f);
        return nullptr;
    }
    return f;
}

const cairo_user_data_key_t kShowGlyphs = {};
const cairo_user_data_key_t kGlyphSink = {};

// Hands the lines' glyphs to the context's sink; false when it has none or declines.
bool lines_sink(cairo_t* cr, const TextLines& t, const char16_t* text, int length, double em, const double* rgb)
{
    const auto* sink = static_cast<const TextGlyphSink*>(cairo_get_user_data(cr, &kGlyphSink));
    if (!sink || !sink->draw) return false;
    std::vector<uint32_t> ids;
    std::vector<double> xy;
    lines_glyphs(t, text, length, em, [&](const TextLine&, const FontShapeResult&, const cairo_glyph_t* g, int n) {
        for (int k = 0; k < n; ++k) {
            ids.push_back(uint32_t(g[k].index));
            xy.push_back(g[k].x), xy.push_back(g[k].y);
        }
    });
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double matrix[6] = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    return sink->draw(sink->user, cr, t.face, matrix, em, int(ids.size()), ids.data(), xy.data(), rgb) >= 0;
}

// True when the clip leaves the glyph's ink box whole; with placed, also its pen origin
// and advance (where a reader puts the character). The clip shapes are convex, so
// corners inside mean the whole box is.
bool glyph_inside_clip(cairo_t* cr, const cairo_glyph_t& g, bool placed)
{
    cairo_text_extents_t e;
    cairo_glyph_extents(cr, &g, 1, &e);
    if (placed && !(cairo_in_clip(cr, g.x, g.y) && cairo_in_clip(cr, g.x + e.x_advance, g.y + e.y_advance)))
        return false;
    if (!(e.width > 0 && e.height > 0)) return true;
    for (double dx : {e.x_bearing, e.x_bearing + e.width})
        for (double dy : {e.y_bearing, e.y_bearing + e.height})
            if (!cairo_in_clip(cr, g.x + dx, g.y + dy)) return false;
    return true;
}

// A line whose ink the clip leaves whole goes to inside as it is. Of a line it cuts, the
// glyphs wholly inside go to inside and the others to cut, each in order.
void split_at_clip(cairo_t* cr, const cairo_glyph_t* g, int n, std::vector<cairo_glyph_t>* inside,
                   std::vector<cairo_glyph_t>* cut)
{
    int k = 0;
    while (k < n && glyph_inside_clip(cr, g[k], false)) ++k;
    if (k == n) {
        inside->assign(g, g + n);
        return;
    }
    for (k = 0; k < n; ++k) (glyph_inside_clip(cr, g[k], true) ? inside : cut)->push_back(g[k]);
}

// Shows one line's glyphs with its characters. A reader of a document places a run by
// its whole advance, the part its clip hides included: a run that reaches past the
// paper's edge is dropped, one that reaches over the next cell is read into its text, and
// the clip a document surface writes (cut down to the ink in whole units) may leave the
// run's start outside. So the glyphs wholly inside the clip show as text, with the clip
// lifted, over all the line's characters as one cluster, and the others' outlines are
// filled for the clip to cut: the paper shows the same ink, and the document the whole
// text where it is seen. A line with no glyph wholly inside shows as it is.
void show_line(cairo_t* cr, FontFace* face, const char* utf8, bool rtl, const cairo_glyph_t* g, int n, double em)
{
    std::vector<cairo_glyph_t> shown, cut;
    split_at_clip(cr, g, n, &shown, &cut);
    const bool inside = !shown.empty();
    if (!inside) shown.swap(cut);
    const cairo_text_cluster_t cluster{int(std::strlen(utf8)), int(shown.size())};
    cairo_save(cr);
    if (inside) cairo_reset_clip(cr);
    cairo_show_text_glyphs(cr, utf8, cluster.num_bytes, shown.data(), int(shown.size()), &cluster, 1,
                           rtl ? CAIRO_TEXT_CLUSTER_FLAG_BACKWARD : cairo_text_cluster_flags_t(0));
    cairo_restore(cr);
    if (cut.empty()) return;
    cairo_new_path(cr);
    glyphs_path(cr, face, cut.data(), int(cut.size()), em);
    cairo_fill(cr);
}

// Shows the lines as glyphs with their characters, so that a document keeps them as
// text; false when the face cannot be shown that way.
bool lines_show(cairo_t* cr, const TextLines& t, const char16_t* text, int length, double em)
{
    cairo_font_face_t* f = cairo_face_of(t.face);
    if (!f) return false;
    cairo_set_font_face(cr, f);
    cairo_set_font_size(cr, em);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
    lines_glyphs(t, text, length, em,
                 [&](const TextLine& l, const FontShapeResult& shaped, const cairo_glyph_t* g, int n) {
                     char buf[512];
                     char* utf8 = str_wide_to_utf8_buf(text + l.start, l.length, buf, sizeof buf);
                     if (!utf8) return;
                     show_line(cr, t.face, utf8, shaped.rtl, g, n, em);
                     if (utf8 != buf) mem_heap_free(utf8);
                 });
    cairo_font_face_destroy(f);
    return true;
}

// True when the corners lie wholly outside the visible box.
bool outside(const double* c, const TextTransform* t)
{
    double lo[2] = {c[0], c[1]}, hi[2] = {c[0], c[1]};
    for (int k = 1; k < 4; ++k)
        for (int a = 0; a < 2; ++a) lo[a] = std::min(lo[a], c[2 * k + a]), hi[a] = std::max(hi[a], c[2 * k + a]);
    return lo[0] > t->visible[2] || lo[1] > t->visible[3] || hi[0] < t->visible[0] || hi[1] < t->visible[1];
}

// The pen's colour in whole 8-bit steps, set on the context and left in rgb.
void set_colour(cairo_t* cr, const PenColorFn* colours, int pen, double* rgb)
{
    rgb[0] = rgb[1] = rgb[2] = 0;
    if (colours && colours->color) colours->color(pen, &rgb[0], &rgb[1], &rgb[2], colours->user);
    for (int i = 0; i < 3; ++i) rgb[i] = std::clamp(std::floor(rgb[i] * 255 + 0.5), 0.0, 255.0) / 255;
    cairo_set_source_rgba(cr, rgb[0], rgb[1], rgb[2], 1.0);
}

// The anchor's matrix: turn (or axes) about the anchor placed in device pixels.
cairo_matrix_t anchor_matrix(const TextTransform* t, double x, double y, double c, double s)
{
    cairo_matrix_t a;
    cairo_matrix_init(&a, c, -s, s, c, t->pixels_per_unit * (x + t->offset_x),
                      -t->pixels_per_unit * (y + t->offset_y));
    return a;
}

void bounds_of(const double box[4], double em, const cairo_matrix_t& ab, int* bounds)
{
    double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    const double xs[2] = {box[0] * em, box[2] * em}, ys[2] = {box[1] * em, box[3] * em};
    for (double px : xs)
        for (double py : ys) {
            double dx = px, dy = py;
            cairo_matrix_transform_point(&ab, &dx, &dy);
            lo[0] = std::min(lo[0], dx), hi[0] = std::max(hi[0], dx);
            lo[1] = std::min(lo[1], -dy), hi[1] = std::max(hi[1], -dy);
        }
    bounds[0] = int(std::floor(lo[0])), bounds[1] = int(std::floor(lo[1]));
    bounds[2] = int(std::ceil(hi[0])), bounds[3] = int(std::ceil(hi[1]));
}

struct Placement {
    const char16_t* text;
    const char16_t* face;
    int bold, italic, anchor;
    double em_px;      // em size in pixels
    double square;     // blocks: the square in ems; 0 for runs
    cairo_matrix_t a;  // anchor and turn
    cairo_matrix_t b;  // stretch and offset
};

// Lays out, fills and optionally bounds one text; 1 drawn, 0 when nothing could be.
int draw_placed(TextGraphics* g, const Placement& pl, const PenColorFn* colours, int pen, int* bounds)
{
    FontFace* face = nullptr;
    FontMetrics m{};
    if (!(pl.em_px > 0) || !std::isfinite(pl.em_px) || text_font_create(pl.face, pl.bold, pl.italic, &face, &m) < 0)
        return 0;
    TextLines lines;
    if (text_lines_build(&lines, pl.text, face, m, pl.square) < 0) {
        text_lines_free(&lines);
        return 0;
    }
    double box[4];
    if (pl.square > 0) text_format_align_block(&lines, pl.anchor, pl.square, box);
    else text_format_align_run(&lines, pl.anchor, box);
    cairo_t* cr = g->cr;
    cairo_save(cr);
    cairo_transform(cr, &pl.a);
    cairo_transform(cr, &pl.b);
    double rgb[3];
    set_colour(cr, colours, pen, rgb);
    cairo_new_path(cr);
    int length = 0;
    while (pl.text[length]) ++length;
    if (!lines_sink(cr, lines, pl.text, length, pl.em_px, rgb) &&
        (!cairo_get_user_data(cr, &kShowGlyphs) || !lines_show(cr, lines, pl.text, length, pl.em_px))) {
        lines_path(cr, lines, pl.text, length, pl.em_px);
        cairo_fill(cr);
    }
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) g->status = int(cairo_status(cr));
    cairo_restore(cr);
    if (bounds) {
        cairo_matrix_t ab;
        cairo_matrix_multiply(&ab, &pl.b, &pl.a);  // b first, then a
        bounds_of(box, pl.em_px, ab, bounds);
    }
    text_lines_free(&lines);
    return 1;
}

}  // namespace

void text_draw_glyph_sink_set(cairo_t* cr, const TextGlyphSink* sink)
{
    if (cr) cairo_set_user_data(cr, &kGlyphSink, const_cast<TextGlyphSink*>(sink), nullptr);
}

void text_draw_glyphs_mark(cairo_t* cr, int on)
{
    static int marked = 1;
    if (cr) cairo_set_user_data(cr, &kShowGlyphs, on ? &marked : nullptr, nullptr);
}

int text_draw_gdiplus(TextGraphics* g, const TextTransform* t, double x, double y, const TextDrawParams* p,
                      const PenColorFn* colours, TextExtentCache* cache, int* bounds)
{
    if (!g || !g->cr || p->pen == 0 || !p->text || !p->text[0]) return 0;
    if (cache) {
        TextExtent box;
        double corners[8];
        text_run_extent_cached(p, &box, cache);
        text_run_corners(corners, t->pixels_per_text_unit / t->pixels_per_unit, x + t->offset_x, y + t->offset_y,
                         &box, p);
        if (outside(corners, t)) return 0;
    }
    const FontMetrics m = text_metrics_get(p->face, p->bold, p->italic);
    Placement pl{p->text, p->face, p->bold, p->italic, p->anchor_kind,
                 double(float(text_em_size(p->font_size, p->height, m) * t->pixels_per_text_unit)), 0, {}, {}};
    if (p->axes_explicit) {
        cairo_matrix_init(&pl.a, p->x_axis[0], -p->x_axis[1], p->y_axis[0], -p->y_axis[1],
                          t->pixels_per_unit * (x + t->offset_x), -t->pixels_per_unit * (y + t->offset_y));
    } else {
        pl.a = anchor_matrix(t, x, y, math_cos_deg(p->angle), math_sin_deg(p->angle));
    }
    const double s2 = t->pixels_per_text_unit;
    cairo_matrix_init(&pl.b, text_width_stretch(p->width_value, m), 0, 0, 1, s2 * p->offset_x, -s2 * p->offset_y);
    return draw_placed(g, pl, colours, p->pen, bounds);
}

int text_draw_record(TextGraphics* g, const TextTransform* t, double x, double y, const TextBlockParams* p,
                     const PenColorFn* colours, TextExtentCache* cache)
{
    if (!g || !g->cr || p->pen == 0 || !p->text || !p->text[0]) return 0;
    if (cache) {
        TextExtent box;
        double corners[8];
        text_block_extent_cached(p, &box, cache);
        text_block_corners(corners, t->pixels_per_text_unit / t->pixels_per_unit, x + t->offset_x,
                           y + t->offset_y, &box, p->angle);
        if (outside(corners, t)) return 0;
    }
    const FontMetrics m = text_metrics_get(p->face, p->bold, p->italic);
    const double em = m.typo_ascent > 0 ? p->height / m.typo_ascent : 0;
    Placement pl{p->text, p->face, p->bold, p->italic, p->anchor_kind, em * t->pixels_per_text_unit,
                 text_block_square(p, m), {}, {}};
    pl.a = anchor_matrix(t, x, y, math_cos_deg(p->angle), math_sin_deg(p->angle));
    cairo_matrix_init(&pl.b, text_width_stretch(p->width_value, m), 0, 0, 1, 0, 0);
    return draw_placed(g, pl, colours, p->pen, nullptr);
}
