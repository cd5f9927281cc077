// Pen table: colours by kind, widths, defaults from the palettes.
#include "appearance/pen.h"

#include <cmath>
#include <cstdlib>

#include "appearance/pentheme.h"
#include "core/colour.h"
#include "core/mathdeg.h"
#include "model/model.h"

namespace {

// Default colours (components 0..1) for screen and plot, and the width in mm.
struct PaletteEntry {
    double screen[3];
    double plot[3];
    double width;
};

// Pen p of 1..128 takes entry (p - 1) mod 20.
const PaletteEntry palette[PEN_PALETTE_SIZE] = {
    {{0, 1, 1}, {0, 0, 0}, 0.35},
    {{1, 0, 0}, {0, 0, 0}, 0.5},
    {{0, 1, 0.25}, {0, 0, 0}, 0.25},
    {{1, 1, 0}, {0, 0, 0}, 0.18},
    {{1, 0, 1}, {0, 0, 0}, 0.1},
    {{0, 0.5, 1}, {0, 0, 0}, 0.7},
    {{0.9, 0.9, 0.9}, {0, 0, 0}, 1},
    {{1, 0.5, 0}, {0, 0, 0}, 0.7},
    {{1, 0.75, 0}, {0, 0, 0}, 0.35},
    {{1, 0.9, 0.25}, {0, 0, 0}, 0.2},
    {{1, 0.25, 0.25}, {1, 0.25, 0.25}, 0.3},
    {{0.75, 0.25, 0}, {0.75, 0.25, 0}, 0.4},
    {{0.75, 0, 0}, {0.75, 0, 0}, 0.5},
    {{0, 0.5, 0}, {0, 0.5, 0}, 0.6},
    {{0.25, 0.75, 0}, {0.25, 0.75, 0}, 0.7},
    {{0.5, 1, 0.25}, {0.5, 0.75, 0}, 0.8},
    {{0.25, 0.5, 0.5}, {0.25, 0.5, 0.5}, 0.18},
    {{0, 0.5, 0.75}, {0, 0.5, 0.75}, 0.35},
    {{0, 0.25, 1}, {0, 0, 0}, 0.35},
    {{1, 0.7, 0}, {0, 0, 0}, 0.35},
};

PenTable& table(ProjectModel* model) { return model->appearance.pens; }

// Pens that have slots in the plot and width arrays; check this before indexing either.
bool ordinary(int pen) { return pen >= 1 && pen <= PEN_COUNT; }
// Valid indexes of the screen array, slot 0 included.
bool any_pen(int pen) { return pen >= 0 && pen <= PEN_MAX_ID; }

// Needs pen >= 1, since pen 0 would index -1; callers test ordinary() first. Pen 21 takes entry 0
// and pen 128 entry 7.
const PaletteEntry& palette_of(int pen) { return palette[(pen - 1) % PEN_PALETTE_SIZE]; }

void put(const double* c, double* r, double* g, double* b)
{
    *r = c[0];
    *g = c[1];
    *b = c[2];
}

// Saturation x 0.8, lightness pulled toward the middle from above and below.
void dim(double* r, double* g, double* b)
{
    double h, s, l;
    math_rgb_to_hsl(&h, &s, &l, *r, *g, *b);
    s *= 0.8;
    // Lightness 0.9 becomes 0.72 and 0.2 becomes 0.36; exactly 0.5 takes the second branch and
    // becomes 0.6.
    l = l > 0.5 ? 0.8 * l : 1 - 0.8 * (1 - l);
    math_hsl_to_rgb(r, g, b, h, s, l);
}

}  // namespace

int pen_count() { return PEN_COUNT; }
int pen_special_count() { return PEN_SPECIAL_COUNT; }
int pen_max_id() { return PEN_MAX_ID; }
int pen_palette_size() { return PEN_PALETTE_SIZE; }

void pen_screen_color_raw(ProjectModel* model, int pen, double* r, double* g, double* b)
{
    put(table(model).screen[any_pen(pen) ? pen : 1], r, g, b);
}

double pen_screen_color_component(ProjectModel* model, int pen, int component)
{
    if (component < 0 || component > 2) return 0;
    return table(model).screen[any_pen(pen) ? pen : 1][component];
}

int pen_color_get(ProjectModel* model, int pen, int kind, double* r, double* g, double* b)
{
    if (pen == 0) {
        *r = *g = *b = 0;
        return 0;
    }
    // Done before the kind is looked at, so an invalid pen gets pen 1's plot colour too.
    if (!any_pen(pen)) pen = 1;
    // Special pens have no plot slot, so for plot kinds they fall through to their screen colour.
    if (kind != PEN_KIND_SCREEN && kind != PEN_KIND_DIMMED && ordinary(pen)) {
        put(table(model).plot[pen], r, g, b);
        return 0;
    }
    // Fills the outputs before the -1 below, which is how the undimmed colour reaches the caller.
    pen_screen_color_raw(model, pen, r, g, b);
    if (kind != PEN_KIND_DIMMED) return 0;
    if (pen == 1 || (*r < math_tolerance && *g < math_tolerance && *b < math_tolerance)) return -1;
    dim(r, g, b);
    return 0;
}

void pen_screen_color_set(ProjectModel* model, int pen, double r, double g, double b)
{
    // Pen 0 can be read but not written, so no setter here changes its slot.
    if (pen < 1 || pen > PEN_MAX_ID) return;
    double* c = table(model).screen[pen];
    c[0] = r;
    c[1] = g;
    c[2] = b;
}

void pen_screen_color_set_component(ProjectModel* model, int pen, int component, double value)
{
    if (pen < 1 || pen > PEN_MAX_ID || component < 0 || component > 2) return;
    table(model).screen[pen][component] = value;
}

void pen_plot_color_set_component(ProjectModel* model, int pen, int component, double value)
{
    if (!ordinary(pen) || component < 0 || component > 2) return;
    table(model).plot[pen][component] = value;
}

double pen_width_get(ProjectModel* model, int pen)
{
    // Widened to 64 bits first, because the absolute value of the smallest int doesn't fit an int.
    // Pen -3 reads the width of pen 3.
    const int64_t p = std::llabs(int64_t(pen));
    return p >= 1 && p <= PEN_COUNT ? table(model).width[p] : 0.0;
}

void pen_width_set(ProjectModel* model, int pen, double mm)
{
    if (ordinary(pen)) table(model).width[pen] = mm;
}

int pen_width_pixels(ProjectModel* model, int pen, double scale)
{
    double w1 = pen_width_get(model, 1);
    // Keeps the division below away from zero when pen 1 has no width.
    if (w1 < math_tolerance) w1 = 0.35;
    // Adding 0.5 makes the later truncation round to nearest: 0.5 mm against a pen 1 of 0.35 mm at
    // scale 2 gives 3.36, so 3 pixels.
    const double px = pen_width_get(model, pen) / w1 * scale + 0.5;
    // A huge or broken width still gives a drawable line.
    if (!(px >= 1)) return 1;
    // Capped before the cast, as converting a double beyond the int range is undefined.
    return px > 1e6 ? 1000000 : int(px);
}

int pen_line_scale_get(ProjectModel* model)
{
    const int s = table(model).line_scale;
    return s == 0 ? -1 : s;
}

void pen_line_scale_set(ProjectModel* model, int scale) { table(model).line_scale = scale; }

// Pen 0 and numbers outside 1..179 give black, unlike the table getters, which answer invalid pens
// as pen 1.
void pen_default_color_get(int pen, double* r, double* g, double* b)
{
    if (ordinary(pen)) put(palette_of(pen).screen, r, g, b);
    else if (pen_special_index(pen) > 0) pen_theme_color_get(pen_special_index(pen), 12, r, g, b);
    else *r = *g = *b = 0;
}

void pen_default_plot_color_get(int pen, double* r, double* g, double* b)
{
    if (ordinary(pen)) put(palette_of(pen).plot, r, g, b);
    else *r = *g = *b = 0;
}

double pen_default_width_get(int pen) { return ordinary(pen) ? palette_of(pen).width : 0.0; }

void pen_plot_defaults_set(ProjectModel* model)
{
    PenTable& t = table(model);
    // Starts at 1, leaving slot 0 ("no pen") alone.
    for (int p = 1; p <= PEN_COUNT; ++p) {
        pen_default_plot_color_get(p, &t.plot[p][0], &t.plot[p][1], &t.plot[p][2]);
        t.width[p] = pen_default_width_get(p);
    }
}

void pen_defaults_apply(ProjectModel* model)
{
    PenTable& t = table(model);
    // Special pens keep their colours; pen_theme_apply writes those.
    for (int p = 1; p <= PEN_COUNT; ++p) pen_default_color_get(p, &t.screen[p][0], &t.screen[p][1], &t.screen[p][2]);
}

// The index isn't range-checked: 5 gives pen 133, but 52 would give 180, past PEN_MAX_ID.
int pen_special_id(int index) { return index == 0 ? 0 : index + PEN_COUNT; }

// Inverse of pen_special_id: 129 gives 1 and 179 gives 51. The 0 for other pens doubles as a test
// for special pens.
int pen_special_index(int pen) { return pen > PEN_COUNT && pen <= PEN_MAX_ID ? pen - PEN_COUNT : 0; }

int pen_special_id_5() { return pen_special_id(5); }
int pen_special_id_16() { return pen_special_id(16); }

// n = 1 gives index 47, pen 175; n = 5 gives pen 179 and n = 6 is back at 175. Needs n >= 1: 0
// would fold to index 46, outside the cycle.
int pen_special_cycle_id(int n) { return pen_special_id(47 + pen_index_wrap(n, 5) - 1); }
