#include "ogl2/oglcantext.h"

#include "model/options.h"
#include "core/colour.h"
#include "core/enc.h"
#include "geometry/oglview.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/oglstate.h"
#include "ogl2/pentex.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kMmPerInch = 25.4;

// Baseline below the anchor (cairo's y runs down) for an alignment's vertical part.
double baseline_offset(int alignment, const cairo_font_extents_t& fe)
{
    switch (alignment) {
    case 1: case 4: case 7: return -fe.descent;
    case 2: case 5: case 8: return (fe.ascent - fe.descent) / 2;
    case 12: case 15: case 18: return 0;
    default: return fe.ascent;
    }
}

// How many line steps a block of more lines moves up per extra line: the bottom anchor
// holds the last line, the middle one the block's middle, the others the first line.
double block_lift(int alignment)
{
    switch (alignment) {
    case 1: case 4: case 7: return 1;
    case 2: case 5: case 8: return 0.5;
    default: return 0;
    }
}

double left_offset(int alignment, double width)
{
    if ((alignment >= 4 && alignment <= 6) || alignment == 15) return -width / 2;
    if ((alignment >= 7 && alignment <= 9) || alignment == 18) return -width;
    return 0;
}

}  // namespace

void ogl2_canvas_text_context_init(CanvasTextContext* c, OverlayCanvas* canvas, const ViewRect* rect,
                                   const ViewTransform* vt)
{
    *c = {};
    c->canvas = canvas;
    c->x_offset = -vt->x0;
    c->y_offset = -vt->y0;
    c->window_width = vt->x1 - vt->x0;
    c->window_height = vt->y1 - vt->y0;
    c->pixels_per_unit = c->window_width != 0 ? rect->width / c->window_width : 1;
    // An image surface has no resolution of its own: it shows at the screen's.
    const float dpi = ogl2_current_dpi_get();
    c->pixels_per_mm = (dpi > 0 ? dpi : 96) / kMmPerInch;
    c->rect = *rect;
}

namespace {

// The outline a label gets: wide enough in pixels that the text's edge reads against it
// and not against the picture below, black or white, whichever differs more from the text.
struct Halo {
    double width = 0;
    double grey = 0;
};

Halo label_halo(double r, double g, double b, double size)
{
    const double text = math_srgb_luminance(r, g, b);
    Halo halo;
    halo.width = std::max(4.0, 0.2 * size);
    halo.grey = math_luminance_contrast(text, 0) >= math_luminance_contrast(text, 1) ? 0 : 1;
    return halo;
}

// The device rectangle of the text's line box and ink, padded by pad pixels, added to
// dirty (x0, y0, x1, y1 in window pixels, y up).
void dirty_grow(cairo_t* cr, const CanvasTextContext* c, const cairo_font_extents_t& fe,
                const cairo_text_extents_t& te, double left, double base, double pad, int* dirty)
{
    // The line's box and the ink's (glyphs may overhang it), and a pixel of smoothing
    // around: what is erased next paint must cover every pixel drawn.
    const double ink_x = left + te.x_bearing, ink_y = base + te.y_bearing;
    const double xs[2] = {std::min(left, ink_x) - pad, std::max(left + te.x_advance, ink_x + te.width) + pad};
    const double ys[2] = {std::min(base - fe.ascent, ink_y) - pad, std::max(base + fe.descent, ink_y + te.height) + pad};
    for (double px : xs)
        for (double py : ys) {
            double dx = px, dy = py;
            cairo_user_to_device(cr, &dx, &dy);
            // Device rows run from the top; the rectangle counts from the bottom.
            const double gy = c->canvas->height - dy;
            dirty[0] = std::min(dirty[0], int(std::floor(dx)) - 1);
            dirty[1] = std::min(dirty[1], int(std::floor(gy)) - 1);
            dirty[2] = std::max(dirty[2], int(std::ceil(dx)) + 1);
            dirty[3] = std::max(dirty[3], int(std::ceil(gy)) + 1);
        }
}

int text_draw(ProjectModel* model, const CanvasTextContext* c, double x, double y, const char16_t* text, double height,
              int pen, int alignment, int bold, double angle, int* dirty, bool haloed)
{
    if (pen == 0 || !text || !text[0] || !c->canvas || !c->canvas->cr) return 0;
    const double size = height * c->pixels_per_mm;
    if (!(size > 0) || !std::isfinite(size)) return 0;
    cairo_t* cr = c->canvas->cr;
    const std::string utf8 = enc_utf8_from_wide(text);
    const std::string face = enc_utf8_from_wide(opt_screen_font_name_get(model));
    double r, g, b;
    ogl2_pen_color_rgb(pen, &r, &g, &b);

    cairo_save(cr);
    cairo_select_font_face(cr, face.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    r = std::round(r * 255) / 255, g = std::round(g * 255) / 255, b = std::round(b * 255) / 255;
    // View units to the view's pixels; the canvas's world transform holds the view's corner.
    cairo_translate(cr, (x + c->x_offset) * c->pixels_per_unit, -(y + c->y_offset) * c->pixels_per_unit);
    cairo_rotate(cr, -angle * M_PI / 180.0);
    // A line feed starts a line of its own (the font shows it as a box); each line takes
    // the alignment's horizontal anchor, the block its vertical one.
    struct Line {
        std::string text;
        cairo_text_extents_t te;
        double left, base;
    };
    std::vector<Line> lines;
    for (size_t from = 0;;) {
        const size_t end = utf8.find('\n', from);
        Line line;
        line.text = utf8.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
        lines.push_back(line);
        if (end == std::string::npos) break;
        from = end + 1;
    }
    const double first = baseline_offset(alignment, fe) - block_lift(alignment) * double(lines.size() - 1) * fe.height;
    for (size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        cairo_text_extents(cr, line.text.c_str(), &line.te);
        line.left = left_offset(alignment, line.te.x_advance);
        line.base = first + double(i) * fe.height;
    }
    Halo halo;
    if (haloed) {
        // Every line's halo under every line's text: a halo never covers the line above.
        halo = label_halo(r, g, b, size);
        for (const Line& line : lines) {
            cairo_move_to(cr, line.left, line.base);
            cairo_text_path(cr, line.text.c_str());
        }
        cairo_set_source_rgb(cr, halo.grey, halo.grey, halo.grey);
        cairo_set_line_width(cr, halo.width);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, r, g, b);
    for (const Line& line : lines) {
        cairo_move_to(cr, line.left, line.base);
        cairo_show_text(cr, line.text.c_str());
        if (dirty) dirty_grow(cr, c, fe, line.te, line.left, line.base, halo.width / 2, dirty);
    }
    cairo_restore(cr);
    return 1;
}

}  // namespace

int ogl2_canvas_text_draw(ProjectModel* model, const CanvasTextContext* c, double x, double y, const char16_t* text,
                          double height, int pen, int alignment, int bold, double angle, int* dirty)
{
    return text_draw(model, c, x, y, text, height, pen, alignment, bold, angle, dirty, false);
}

int ogl2_canvas_label_draw(ProjectModel* model, const CanvasTextContext* c, double x, double y, const char16_t* text,
                           double height, int pen, int alignment, double angle, int* dirty)
{
    return text_draw(model, c, x, y, text, height, pen, alignment, 0, angle, dirty, true);
}

FontMetrics ogl2_screen_font_metrics(ProjectModel* model, int style)
{
    return text_metrics_get(opt_screen_font_name_get(model), style, 0);
}
