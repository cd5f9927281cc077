// Pens: screen colour, plot colour and width of the ordinary pens 1..128, and the
// screen colours of the special pens 129..179 that colour the user interface and the
// overlays of the views. The special colours come from colour themes (pentheme.h).
#pragma once
#include <cstdint>

struct ProjectModel;

enum : int {
    PEN_COUNT = 128,
    PEN_SPECIAL_COUNT = 51,
    PEN_MAX_ID = 179,
    PEN_PALETTE_SIZE = 20,
};

// Colour kinds of pen_color_get; any other kind is the plot colour.
enum : int { PEN_KIND_SCREEN = 1, PEN_KIND_DIMMED = 4 };

// The pens of the document (a region of ProjectModel). Index 0 is "no pen": black,
// without plot colour or width.
struct PenTable {
    int32_t theme;                       // theme last applied, 0 = none since start-up
    double screen[PEN_MAX_ID + 1][3];    // red, green, blue 0..1 of pens 0..179
    double width[PEN_COUNT + 1];         // mm
    double plot[PEN_COUNT + 1][3];
    int32_t line_scale;                  // the renderer's line-width scale option
};

int pen_count();
int pen_special_count();
int pen_max_id();
int pen_palette_size();

// Colour of a pen by kind: 0, or -1 for a dimmed colour that cannot be computed
// (pen 1 and black pens: the undimmed colour is left in the outputs, callers use white).
// A pen outside 0..179 answers as pen 1.
int pen_color_get(ProjectModel* model, int pen, int kind, double* r, double* g, double* b);
// Screen colour of pens 0..179; any other number reads pen 1.
void pen_screen_color_raw(ProjectModel* model, int pen, double* r, double* g, double* b);
double pen_screen_color_component(ProjectModel* model, int pen, int component);
// Setters ignore pens outside 1..179 (plot: 1..128) and components outside 0..2.
void pen_screen_color_set(ProjectModel* model, int pen, double r, double g, double b);
void pen_screen_color_set_component(ProjectModel* model, int pen, int component, double value);
void pen_plot_color_set_component(ProjectModel* model, int pen, int component, double value);
// Width in mm of pen |pen| (0 for pens without a width).
double pen_width_get(ProjectModel* model, int pen);
// Ignored unless pen is 1..128.
void pen_width_set(ProjectModel* model, int pen, double mm);
// Width in pixels relative to pen 1 (0.35 mm when pen 1 has none) times scale; at least 1.
int pen_width_pixels(ProjectModel* model, int pen, double scale);
// 0 and -1 both read -1 (fixed one-pixel lines).
int pen_line_scale_get(ProjectModel* model);
void pen_line_scale_set(ProjectModel* model, int scale);

// Default colours and widths of the palettes (pens 1..128) and theme 12 (129..179).
void pen_default_color_get(int pen, double* r, double* g, double* b);
void pen_default_plot_color_get(int pen, double* r, double* g, double* b);
double pen_default_width_get(int pen);
// Plot colours and widths of pens 1..128 from the palettes.
void pen_plot_defaults_set(ProjectModel* model);
// Screen colours of pens 1..128 from the palette (the pen blocks of a file could not be read).
void pen_defaults_apply(ProjectModel* model);

// Special pens: index 1..51 <-> pen 129..179.
int pen_special_id(int index);     // 0 stays 0
int pen_special_index(int pen);    // 0 outside 129..179
int pen_special_id_5();
int pen_special_id_16();
// The five colours used in turn: special pen 47 + ((n - 1) mod 5).
int pen_special_cycle_id(int n);
// Folds a stored pen number into 1..n: ((pen - 1) rem n) + 1 with the remainder taken
// toward zero, so 0 stays 0 ("no pen") and a negative number stays negative (-1 -> -1,
// -n -> 0): the getters take a negative pen by its absolute value or as pen 1. Inline:
// the load folds every edge's pen, and a constant n lets the compiler drop the division.
inline int pen_index_wrap(int pen, int n)
{
    if (n < 1) return 1;
    return int((int64_t(pen) - 1) % n) + 1;
}
