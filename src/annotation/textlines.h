// The lines of one text as measuring and drawing both see them: broken at line feeds
// and, in a block, wrapped at spaces inside the block's square; widths from the shaped
// advances of the face; each line placed by the anchor kind. Units are ems, y down from
// the anchor, so that a caller scales by its em size alone.
#pragma once

#include "annotation/textparams.h"

struct FontFace;

struct TextLine {
    int start, length;  // units of the text; trailing spaces and a carriage return left out
    double width;       // ems
    double x, top;      // left end and top of the line after placing
};

struct TextLines {
    FontFace* face;
    FontMetrics metrics;
    int count, capacity;
    TextLine* lines;  // owned, core heap
};

// Lays text out in face (wrap <= 0 or not finite: no wrapping). 0, or -8001 / the font
// layer's failure with no lines kept. Free with text_lines_free in every case.
int text_lines_build(TextLines* out, const char16_t* text, FontFace* face, const FontMetrics& metrics, double wrap);
void text_lines_free(TextLines* lines);

// Places the lines about the anchor by its kind and returns the box they take
// (x0, top, x1, bottom; y down). A run is placed against the anchor point (kinds 12, 15
// and 18 put the first baseline on it); a block inside the square of that side, which
// the anchor kind puts about the anchor (a square of 0 or less places it as a run).
void text_format_align_run(TextLines* lines, int anchor_kind, double box[4]);
void text_format_align_block(TextLines* lines, int anchor_kind, double square, double box[4]);

// Columns and rows of anchor kinds: column 0 left, 1 centre, 2 right; row 0 top,
// 1 middle, 2 bottom, 3 first baseline; -1 for kinds outside 1..18 (left, top).
int text_anchor_column(int anchor_kind);
int text_anchor_row(int anchor_kind);
