// Text layout of one text object (face, size, alignment, typographic features, line
// breaks, the offset of its anchor line) and the walk of its glyph runs through a
// text renderer, which hands each run to a caller's callback. Shaping is HarfBuzz's
// through the font layer; lines break at line feeds and, when wrapping, at white
// space. Each line is one run in its face; a line's direction is the script guess of
// its text (no bidirectional reordering inside a line).
#pragma once
#include <cstdint>

struct FontFace;
struct TextDrawParams;

// The glyphs of one line, in reading order.
struct TextGlyphRun {
    int line;              // 0-based
    int text_start;        // the run's text in the layout's text
    int text_length;
    int first_glyph;       // into the layout's glyph arrays
    int glyph_count;
    int bidi_level;        // 1 right to left: glyphs advance leftwards from x
    double x;              // baseline origin from the layout's left edge (right end when right to left)
    double baseline;       // baseline below the layout's top
    double width;          // sum of the advances
};

// One shaped glyph of a layout.
struct TextLayoutGlyph {
    uint32_t glyph;
    uint32_t cluster;      // its cluster's first unit, index into the layout's text
    float advance;         // along the reading direction
    float offset[2];       // advance offset (reading direction), ascender offset (up)
};

// A laid-out text in DIPs (text units), y down from the layout's top.
struct TextLayout {
    char16_t* text;        // copy, in the layout's own block
    int length;
    FontFace* face;
    double em_size;
    double max_width;      // box width; 0 when not wrapping
    int alignment;         // 0 leading, 1 centre, 2 trailing
    double top, height;
    double first_baseline, line_height;
    int line_count;
    int run_count;
    TextGlyphRun* runs;
    int glyph_count;
    TextLayoutGlyph* glyphs;
    int run_capacity, glyph_capacity, text_capacity;
};

// Builds the layout of a text object with the given box width (0 or less: no
// wrapping). Returns 1 with the layout handed over (free it with
// ogl2_text_layout_free), the width scale (width value x a2 / w, 1 without width value
// or when w is not positive) and the anchor offset (down from the layout's top).
// -8003 for an em size that is not positive and finite or a box width that is not
// finite, -8010 when no face answers, -8001. On failure nothing is handed out.
int ogl2_text_layout_build(TextLayout** out, double* width_scale, double* anchor_offset,
                           const TextDrawParams* params, double box_width);
int ogl2_text_layout_create(TextLayout** out, double* width_scale, double* anchor_offset,
                            const TextDrawParams* params);
int ogl2_text_layout_create_baseline(TextLayout** out, double* width_scale, double* anchor_offset,
                                     const TextDrawParams* params);
// The block of the layout freed last is kept for the next build, so that laying out
// one label after another allocates nothing; this releases it (exit, tests).
void ogl2_text_layout_free(TextLayout* layout);
void ogl2_text_layouts_release();

// Horizontal alignment of an anchor kind: 0 leading, 1 centre, 2 trailing.
int ogl2_text_anchor_alignment(int anchor_kind);

// A text renderer: called for each run that has glyphs, with the run's baseline origin
// (y down). A negative answer stops the walk and is returned by it.
typedef int (*TextRunDrawFn)(void* user, const TextLayout* layout, const TextGlyphRun* run,
                             double origin_x, double origin_y);
// Draws the layout with its top-left corner at (x, y), y down. 0 or the first negative answer.
int ogl2_text_layout_draw(const TextLayout* layout, double x, double y, TextRunDrawFn draw, void* user);

// What an outline walk hands to the caller for each run.
struct TextRun {
    double height;         // the text object's height
    int32_t pen;           // the text object's pen
    float origin_x, origin_y;  // baseline origin, y down
    const TextLayout* layout;
    const TextGlyphRun* run;
};

// Run callback of the outline walks: negative stops the walk.
typedef int (*TextRunFn)(const TextRun* run, void* user, double origin_x, double origin_y);

// Walks the layout drawn at (origin x, -origin y), so that callbacks see y up through
// ogl2_text_origin_get. 0 or the first negative answer.
int ogl2_text_outline_run(const TextDrawParams* params, const TextLayout* layout, double origin_x,
                          double origin_y, TextRunFn callback, void* user);
// Lays the text out with its box width and walks it with the anchor line on y = 0 and
// the box placed by the anchor's column (x = 0, -box width / 2 or -box width).
int ogl2_text_outline_by_anchor(const TextDrawParams* params, TextRunFn callback, void* user);
// Lays the text out unwrapped and walks it from (x offset, anchor offset + y offset).
int ogl2_text_outline_by_baseline(const TextDrawParams* params, TextRunFn callback, void* user);
int ogl2_text_outline_anchored(const TextDrawParams* params, TextRunFn callback, void* user);
int ogl2_text_outline_aligned(const TextDrawParams* params, TextRunFn callback, void* user);

// Accessors for run callbacks.
void ogl2_text_origin_get(double* x, double* y, const TextRun* run);  // x and minus y
void ogl2_text_string_get(const char16_t** text, int* length, const TextRun* run);
double ogl2_text_height_get(const TextRun* run);
int ogl2_text_count_get(const TextRun* run);  // the text object's pen

// The subpixel order of the window's monitor: 1 RGB, 2 BGR, 0 flat or unknown.
int ogl2_monitor_pixel_geometry(const void* window);
