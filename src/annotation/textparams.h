// The text records that annotations hand to whoever measures or draws text (passed
// unchanged from a draw sink to a plot device), and the per-em metrics of a face that
// size a text from its height.
#pragma once
#include <cstdint>

// A text run: one text with its face, size, anchor and placement.
struct TextDrawParams {
    const char16_t* text;     // NUL-terminated; null or empty draws nothing
    int32_t anchor_kind;      // 1-9 bottom, middle, top rows of left, centre, right; 12, 15, 18 baseline
    const char16_t* face;     // family name, at most 32 units are used
    double font_size;         // em size in text units; used when above the tolerance
    double height;            // text height: em = height / typographic ascent without a font size
    double width_value;       // average character width relative to the height; above the tolerance it stretches
    uint8_t bold;
    uint8_t italic;
    double angle;             // degrees, counter-clockwise
    int32_t pen;              // 0: not drawn
    int32_t axes_explicit;    // 1: x_axis and y_axis give the direction instead of the angle
    double x_axis[2];
    double y_axis[2];
    double offset_x, offset_y;  // text units, along the text's own axes
    double box_width;         // wrapping width of a laid-out text; 0 or less: no wrapping
};

// A text block: a text that wraps inside a square of its block width.
struct TextBlockParams {
    const char16_t* text;     // NUL-terminated; null or empty draws nothing
    int32_t anchor_kind;      // as for runs
    const char16_t* face;
    double font_size;         // only keys the extent of a block without height
    double height;
    double width_value;
    uint8_t bold;
    uint8_t italic;
    double angle;
    int32_t pen;              // 0: not drawn
    double block_width;       // text units: the side of the square the text wraps in
};

// Places texts on a device: anchors are view units, device y runs down.
struct TextTransform {
    double offset_x, offset_y;    // added to the anchor
    double pixels_per_unit;       // s1: device pixels per view unit
    double pixels_per_text_unit;  // s2: device pixels per text unit (heights, offsets)
    double visible[4];            // min x, min y, max x, max y in view units after the offset
};

// Colour of a pen as red, green and blue in 0..1.
struct PenColorFn {
    void (*color)(int pen, double* r, double* g, double* b, void* user);
    void* user;
};

// Per-em metrics of a face and style.
struct FontMetrics {
    double text_ascent;          // a0: the face's ascent as a text metric
    double text_ascent_leading;  // a1: a0 plus the external leading
    double typo_ascent;          // a2: typographic ascent
    double typo_descent;         // typographic descent (negative below the baseline)
    double avg_char_width;       // w: average character width
    double line_spacing;         // distance of two lines
};

struct FontFace;

// The face that text of a stored face name and style is drawn with (the generic
// sans-serif family's for an unknown name) and its metrics. 0, 1 when the name is unknown
// and the generic family answered, or the font layer's failure.
// The last few answers are kept: labels alternate between a handful of faces.
int text_font_create(const char16_t* face, int bold, int italic, FontFace** out, FontMetrics* metrics);

// Metrics of the face and style that text of that face is drawn with: an unknown face
// answers with the fallback family's; all zero when no face can be had. Cached per
// face (a name of 32 units or more counts as none) and style; a cache that cannot grow
// still answers.
FontMetrics text_metrics_get(const char16_t* face, int bold, int italic);
// Reads them from the font layer, uncached.
void text_metrics_fill(const char16_t* face, int bold, int italic, FontMetrics* out);
// Frees the cache (exit, tests).
void text_metrics_free();
// Slots and entries of the cache.
int text_metrics_cache_slots();
int text_metrics_cache_count();

// Room for a face name as UTF-8: 32 units of at most 3 bytes, and the terminator.
inline constexpr int text_face_family_size = 97;
// A stored face name as the family name the font layer looks up: at most its first
// 32 units, UTF-8, terminated, in out (text_face_family_size bytes).
void text_face_family(const char16_t* face, char* out);
