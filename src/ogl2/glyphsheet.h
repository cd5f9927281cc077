// Texts of a flat sheet drawn from the glyph atlas: while a sheet is drawn, each text's
// glyphs become quads in window pixels, kept in order with the scissor box that clips
// them; at the end of the sheet they are drawn in one go by the glyph program, whose
// fragment stage reads the outline coverage (the bitmap's mip chain at small sizes).
// UI thread, shared GL context current.
#pragma once
#include <cstdint>

struct FontFace;

// True when the glyph atlas and the sheet glyph program are ready for this context; the
// program is built on first use.
bool ogl2_glyph_sheet_ready();
// Forgets the quads gathered so far.
void ogl2_glyph_sheet_clear();
// Adds a text's glyphs: pen origins xy in layout pixels (y down), matrix (xx, yx, xy, yy,
// x0, y0) from layout pixels to window pixels (y up), em size in pixels, colour rgb,
// scissor box x, y, width, height in window pixels. 0, or negative with nothing added
// when the atlas cannot take a glyph.
int ogl2_glyph_sheet_add(FontFace* face, const double* matrix, double em_px, int count, const uint32_t* glyphs,
                         const double* xy, const double* rgb, const int* scissor);
// Draws the gathered quads over the bound framebuffer, in the current viewport, and
// forgets them. Blending, scissor, program and texture units are left off or unbound.
void ogl2_glyph_sheet_draw();
// Quads gathered and not yet drawn (tests).
int ogl2_glyph_sheet_pending();
// Frees the program and the buffer (exit, shared context current).
void ogl2_glyph_sheet_release();
