// Measuring texts: the box of a run or a block at unit size (em 1, y up, anchor at the
// origin), its scale to text units, the per-owner slots that keep a measured box while
// the text does not change, and the turned corners used for culling and picking.
// Measuring shapes the text with the face that drawing uses, so boxes and drawings agree.
// UI thread only.
#pragma once
#include <cstdint>

#include "annotation/textparams.h"

// Left, bottom, right, top.
struct TextExtent {
    double x0, y0, x1, y1;
};

// A measured box kept by its owner (a dimension's text slot, a text). Zeroed: empty,
// since no key is 0.
struct TextExtentCache {
    int32_t key;
    double ratio;  // blocks: block width / height when measured
    TextExtent box;
};

// The box of a run at em 1: lines stand one line spacing apart, the anchor kind places
// them about the origin (kinds 12, 15, 18: the first baseline on it). A text the font
// layer cannot shape measures as a zero box.
void text_run_measure(const TextDrawParams* params, TextExtent* out);
// To text units: x by k s, y by s (s the em size, k the width stretch).
void text_run_box_scale(const TextDrawParams* params, TextExtent* box);
// Measure and scale.
void text_extent_get(const TextDrawParams* params, TextExtent* out);
// Through the slot: measured again only when the key differs.
void text_run_extent_cached(const TextDrawParams* params, TextExtent* out, TextExtentCache* cache);

// The same for a block: laid out in a square of its block width, lines wrapped at
// spaces (a word wider than the square breaks between characters).
void text_block_measure(const TextBlockParams* params, TextExtent* out);
void text_block_box_scale(const TextBlockParams* params, TextExtent* box);
void text_block_extent_get(const TextBlockParams* params, TextExtent* out);
// Measured again when the key differs or the ratio moved by more than 2^-20 of itself.
void text_block_extent_cached(const TextBlockParams* params, TextExtent* out, TextExtentCache* cache);

// Em size in text units (the font size above the tolerance, else height / typographic
// ascent) and the width stretch k (1 without a width value).
double text_em_size(double font_size, double height, const FontMetrics& m);
double text_width_stretch(double width_value, const FontMetrics& m);
// A block's square in ems of its height (its width taken back by the stretch); 0 when
// the height gives no em.
double text_block_square(const TextBlockParams* params, const FontMetrics& m);

// Width of "MMMMMM" as one upright run (anchor kind 3) in that face, height and width
// value: the block width a new sheet text starts with.
double text_reference_width(const char16_t* face, double height, double width_value);
// Width of a run (anchor kind 3) in text units.
double text_run_width(const char16_t* text, const char16_t* face, double height, double width_value, int bold,
                      int italic);

// Corners (x0, y0), (x1, y0), (x1, y1), (x0, y1) of box turned by angle, times scale,
// moved by (x, y): corners[0..7].
void text_block_corners(double* corners, double scale, double x, double y, const TextExtent* box, double angle);
// The same after moving the box by the params' offset and turning it by their angle, or
// with explicit axes X and Y (Y pointing down the text) taking (u, v) to u X - v Y.
void text_run_corners(double* corners, double scale, double x, double y, const TextExtent* box,
                      const TextDrawParams* params);

// An empty 2D extent {min x, min y, max x, max y}: minimums the largest double,
// maximums its negative.
void extent2_clear(double* extent);
// Eight values: 1, 2, 4 and 7 (1-based) the largest double, 3, 5, 6 and 8 its negative.
void extent4_clear(double* values);

// Runs and blocks measured so far (not those answered from a slot).
int64_t text_measure_count();

// The key a measured extent is cached under: equal records give equal keys; the
// alignment, bold and italic flags, the face and the text all enter it.
uint32_t text_extent_key(const TextDrawParams* params);
// The key, and the box width over the text height (over minus the font size when the
// height is 0; 0 when both are), so that an entry made at another scale is recognised.
uint32_t text_extent_key_ratio(const TextDrawParams* params, double* ratio);
// The same key and ratio for a block (its block width).
uint32_t text_block_extent_key(const TextBlockParams* params, double* ratio);
