// The elements of a 2-D symbol as its drawing reads them: segment end points and texts
// placed at the symbol's first point, and the segments' pens and line types. Symbols,
// segments and texts count from 1; a symbol number outside the table reads as a symbol
// without elements (false, 0, or the origin).
#pragma once
#include "annotation/symtab.h"

// One text element as the drawing takes it: the stored fields with the height as a
// magnitude and the strings terminated, and the font size 12.
struct SymbolTextElement {
    SymbolText fields;
    int32_t font_size;
};

// End 1 the segment's start, end 2 its end: scale times the stored point plus the
// symbol's first point. False, with *x and *y untouched, for a segment outside
// 1..count or another end.
bool symbol_segment_point(ProjectModel* model, int symbol, int segment, int end, double* x, double* y, double scale);
// Which 1 the symbol's first point, 2 its second; anything else 0, 0.
void symbol_point(ProjectModel* model, int symbol, int which, double* x, double* y);
// 0 for a segment outside 1..count.
int symbol_segment_pen(ProjectModel* model, int symbol, int segment);
int symbol_segment_linetype(ProjectModel* model, int symbol, int segment);
// False, with *out untouched, for a text outside 1..count.
bool symbol_text_get(ProjectModel* model, int symbol, int text, SymbolTextElement* out);
// The view kind the symbol is placed in: the drawing shows it only in views of that kind.
int symbol_view_kind(ProjectModel* model, int symbol);
