// Drawing annotation texts onto a cairo context (the view's overlay canvas, a printer's
// page): runs and blocks placed by a TextTransform on top of the context's own
// transform, in a pen's colour, their glyphs filled from the face's outlines so that
// they land where measuring put them. UI thread (or the printing thread), one context
// per caller.
#pragma once

#include "annotation/textextent.h"
#include "annotation/textparams.h"

typedef struct _cairo cairo_t;

// A context and the last failure seen on it (cairo's status; drawing goes on).
struct TextGraphics {
    cairo_t* cr;
    int status;
};

// On a context so marked (a printer's page), glyphs are shown with their characters
// where the face allows, so that a printed document keeps its texts as text; elsewhere
// their outlines are filled.
void text_draw_glyphs_mark(cairo_t* cr, int on);

// Draws a run anchored at view point (x, y). Nothing for pen 0 or an empty text. With a
// cache slot, a run whose turned box lies wholly outside the visible box is skipped.
// With bounds, the drawn box in device pixels relative to the context's own transform:
// {floor min x, floor min(-y), ceil max x, ceil max(-y)}. 1 drawn, else 0 (bounds untouched).
int text_draw_gdiplus(TextGraphics* g, const TextTransform* t, double x, double y, const TextDrawParams* params,
                      const PenColorFn* colours, TextExtentCache* cache, int* bounds);
// Draws a block anchored at (x, y), wrapped inside its square; culled as runs are.
int text_draw_record(TextGraphics* g, const TextTransform* t, double x, double y, const TextBlockParams* params,
                     const PenColorFn* colours, TextExtentCache* cache);
