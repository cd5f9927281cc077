// The shaped glyph runs of a text as drawing lays them out, handed one line at a time to
// a callback: for writers that place glyphs or line texts themselves (file devices)
// rather than filling outlines. UI thread (or the printing thread).
#pragma once
#include <cstdint>

#include "annotation/textparams.h"

struct FontFace;
struct FontShapedGlyph;

// One line of a laid-out text. Positions are in ems of the text, x along the text's
// axis, y up, relative to the anchor (the run's offset not included); multiply x by the
// stretch and both by the em size to reach text units.
struct TextGlyphLine {
    FontFace* face;
    double em;       // text units per em
    double stretch;  // width factor of the glyphs (1 without a width value)
    double x;        // left end of the line
    double baseline;
    const char16_t* text;  // the whole text; the line is text[start, start + length)
    int start, length;
    int rtl;  // glyphs run leftwards from x + width
    double width;
    int count;
    const FontShapedGlyph* glyphs;  // logical order, design units
    int units_per_em;
};

// 0 goes on with the next line; a negative value stops and is returned.
typedef int (*TextGlyphLineFn)(void* user, const TextGlyphLine* line);

// Lays the run or block out as text_draw_gdiplus and text_draw_record do and calls fn
// for every line that has glyphs. 0, a callback's stop value, or the font layer's
// failure; nothing is called for an empty text or one without a usable size.
int text_run_glyph_lines(const TextDrawParams* params, TextGlyphLineFn fn, void* user);
int text_block_glyph_lines(const TextBlockParams* params, TextGlyphLineFn fn, void* user);
