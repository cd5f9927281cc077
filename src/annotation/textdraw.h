// Drawing annotation texts onto a cairo context (the view's overlay canvas, a printer's
// page): runs and blocks placed by a TextTransform on top of the context's own
// transform, in a pen's colour, their glyphs filled from the face's outlines so that
// they land where measuring put them. UI thread (or the printing thread), one context
// per caller.
#pragma once

#include "annotation/textextent.h"
#include "annotation/textparams.h"

#include <cstdint>

typedef struct _cairo cairo_t;
struct FontFace;

// A context and the last failure seen on it (cairo's status; drawing goes on).
struct TextGraphics {
    cairo_t* cr;
    int status;
};

// On a context so marked (a printer's page), glyphs are shown with their characters
// where the face allows, so that a printed document keeps its texts as text; elsewhere
// their outlines are filled. A text the clip cuts keeps all its characters, on the
// glyphs the clip leaves whole, drawn unclipped; the cut glyphs' outlines are filled.
void text_draw_glyphs_mark(cairo_t* cr, int on);

// Takes a text's glyphs in place of filling them on the context it is set on (a GPU
// device draws them from its glyph atlas): the face, the glyphs' pen origins in layout
// pixels (x, y pairs, y down), the layout-to-device matrix (xx, yx, xy, yy, x0, y0 as
// cairo orders it), the em size in pixels and the pen's colour. A negative answer
// leaves the text to be filled on the context as before.
struct TextGlyphSink {
    int (*draw)(void* user, cairo_t* cr, FontFace* face, const double* matrix, double em_px, int count,
                const uint32_t* glyphs, const double* xy, const double* rgb);
    void* user;
};
// Sets (or with null clears) the context's glyph sink; the sink must outlive the setting.
void text_draw_glyph_sink_set(cairo_t* cr, const TextGlyphSink* sink);

// Draws a run anchored at view point (x, y). Nothing for pen 0 or an empty text. With a
// cache slot, a run whose turned box lies wholly outside the visible box is skipped.
// With bounds, the drawn box in device pixels relative to the context's own transform:
// {floor min x, floor min(-y), ceil max x, ceil max(-y)}. 1 drawn, else 0 (bounds untouched).
int text_draw_gdiplus(TextGraphics* g, const TextTransform* t, double x, double y, const TextDrawParams* params,
                      const PenColorFn* colours, TextExtentCache* cache, int* bounds);
// Draws a block anchored at (x, y), wrapped inside its square; culled as runs are.
int text_draw_record(TextGraphics* g, const TextTransform* t, double x, double y, const TextBlockParams* params,
                     const PenColorFn* colours, TextExtentCache* cache);
