// Boxes of runs and blocks at unit size, their scale to text units, the extent slots
// and the turned corners.
#include "annotation/textextent.h"

#include "annotation/textlines.h"
#include "annotation/texttab.h"
#include "core/mathdeg.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr double kTolerance = 1.0 / (1 << 20);

int64_t g_measures;  // measurements made, for statistics and tests

// Lays the text out in the face of (face, bold, italic), wrapping at wrap ems (0: none),
// places it by anchor kind and returns the box y up. A failure gives a zero box.
void measure(const char16_t* text, const char16_t* face, int bold, int italic, int anchor, double wrap,
             double square, TextExtent* out)
{
    ++g_measures;
    *out = TextExtent{0, 0, 0, 0};
    FontFace* f = nullptr;
    FontMetrics m{};
    if (!text || text_font_create(face, bold, italic, &f, &m) < 0) return;
    TextLines lines;
    if (text_lines_build(&lines, text, f, m, wrap) >= 0) {
        double b[4];
        if (square > 0) text_format_align_block(&lines, anchor, square, b);
        else text_format_align_run(&lines, anchor, b);
        *out = TextExtent{b[0], -b[3], b[2], -b[1]};
    }
    text_lines_free(&lines);
}

void box_scale(TextExtent* box, double sx, double sy)
{
    box->x0 *= sx, box->x1 *= sx;
    box->y0 *= sy, box->y1 *= sy;
}

}  // namespace

double text_block_square(const TextBlockParams* p, const FontMetrics& m)
{
    const double s = p->block_width / text_width_stretch(p->width_value, m) * m.typo_ascent / p->height;
    return std::isfinite(s) && s > 0 ? s : 0;
}

double text_em_size(double font_size, double height, const FontMetrics& m)
{
    if (font_size > kTolerance) return font_size;
    return m.typo_ascent > 0 ? height / m.typo_ascent : 0;
}

double text_width_stretch(double width_value, const FontMetrics& m)
{
    if (!(width_value > kTolerance) || !(m.avg_char_width > 0)) return 1;
    return width_value * m.typo_ascent / m.avg_char_width;
}

void text_run_measure(const TextDrawParams* p, TextExtent* out)
{
    measure(p->text, p->face, p->bold, p->italic, p->anchor_kind, 0, 0, out);
}

void text_run_box_scale(const TextDrawParams* p, TextExtent* box)
{
    const FontMetrics m = text_metrics_get(p->face, p->bold, p->italic);
    const double s = text_em_size(p->font_size, p->height, m);
    box_scale(box, text_width_stretch(p->width_value, m) * s, s);
}

void text_extent_get(const TextDrawParams* p, TextExtent* out)
{
    text_run_measure(p, out);
    text_run_box_scale(p, out);
}

void text_run_extent_cached(const TextDrawParams* p, TextExtent* out, TextExtentCache* cache)
{
    const int32_t key = int32_t(text_extent_key(p));
    if (cache->key != key) {
        text_run_measure(p, &cache->box);
        cache->key = key;
    }
    *out = cache->box;
    text_run_box_scale(p, out);
}

void text_block_measure(const TextBlockParams* p, TextExtent* out)
{
    const FontMetrics m = text_metrics_get(p->face, p->bold, p->italic);
    const double square = text_block_square(p, m);
    measure(p->text, p->face, p->bold, p->italic, p->anchor_kind, square, square, out);
}

void text_block_box_scale(const TextBlockParams* p, TextExtent* box)
{
    const FontMetrics m = text_metrics_get(p->face, p->bold, p->italic);
    const double c = m.typo_ascent > 0 ? p->height / m.typo_ascent : 0;
    box_scale(box, text_width_stretch(p->width_value, m) * c, c);
}

void text_block_extent_get(const TextBlockParams* p, TextExtent* out)
{
    text_block_measure(p, out);
    text_block_box_scale(p, out);
}

void text_block_extent_cached(const TextBlockParams* p, TextExtent* out, TextExtentCache* cache)
{
    double ratio = 0;
    const int32_t key = int32_t(text_block_extent_key(p, &ratio));
    // The ratio of a block keyed by its font size is negative: compare magnitudes.
    if (cache->key != key || !(std::fabs(ratio - cache->ratio) <= std::fabs(cache->ratio) * kTolerance)) {
        text_block_measure(p, &cache->box);
        cache->key = key;
        cache->ratio = ratio;
    }
    *out = cache->box;
    text_block_box_scale(p, out);
}

double text_run_width(const char16_t* text, const char16_t* face, double height, double width_value, int bold,
                      int italic)
{
    TextDrawParams p{};
    p.text = text;
    p.anchor_kind = 3;
    p.face = face;
    p.height = height;
    p.width_value = width_value;
    p.bold = uint8_t(bold ? 1 : 0);
    p.italic = uint8_t(italic ? 1 : 0);
    TextExtent box;
    text_extent_get(&p, &box);
    return box.x1 - box.x0;
}

double text_reference_width(const char16_t* face, double height, double width_value)
{
    return text_run_width(u"MMMMMM", face, height, width_value, 0, 0);
}

// A run measures each line and takes the widest: the run's own width.
double text_block_width_max(const char16_t* text, const char16_t* face, double height, double width_factor)
{
    if (!text || !text[0]) return 0;
    return text_run_width(text, face, height, width_factor, 0, 0);
}

void text_block_corners(double* corners, double scale, double x, double y, const TextExtent* box, double angle)
{
    const double c = math_cos_deg(angle), s = math_sin_deg(angle);
    const double u[4] = {box->x0, box->x1, box->x1, box->x0}, v[4] = {box->y0, box->y0, box->y1, box->y1};
    for (int k = 0; k < 4; ++k) {
        corners[2 * k] = (u[k] * c - v[k] * s) * scale + x;
        corners[2 * k + 1] = (u[k] * s + v[k] * c) * scale + y;
    }
}

void text_run_corners(double* corners, double scale, double x, double y, const TextExtent* box,
                      const TextDrawParams* p)
{
    const TextExtent moved{box->x0 + p->offset_x, box->y0 + p->offset_y, box->x1 + p->offset_x,
                           box->y1 + p->offset_y};
    if (!p->axes_explicit) {
        text_block_corners(corners, scale, x, y, &moved, p->angle);
        return;
    }
    // The y axis points down the text while the box's v points up: the drawing maps
    // (u, v) to u X - v Y, and so must the corners, or axes (1, 0), (0, -1) would mirror.
    const double u[4] = {moved.x0, moved.x1, moved.x1, moved.x0}, v[4] = {moved.y0, moved.y0, moved.y1, moved.y1};
    for (int k = 0; k < 4; ++k) {
        corners[2 * k] = (u[k] * p->x_axis[0] - v[k] * p->y_axis[0]) * scale + x;
        corners[2 * k + 1] = (u[k] * p->x_axis[1] - v[k] * p->y_axis[1]) * scale + y;
    }
}

void extent2_clear(double* e)
{
    e[0] = e[1] = DBL_MAX;
    e[2] = e[3] = -DBL_MAX;
}

void extent4_clear(double* v)
{
    v[0] = v[1] = v[3] = v[6] = DBL_MAX;
    v[2] = v[4] = v[5] = v[7] = -DBL_MAX;
}

int64_t text_measure_count() { return g_measures; }
