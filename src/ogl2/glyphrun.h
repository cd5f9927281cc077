// The glyph renderer's text renderer: it walks a text layout, puts every glyph of a
// run into the glyph atlas (rasterising only glyphs it has not seen in that face)
// and hands each run, as glyph records and positions, to a caller's callback.
#pragma once
#include <cstdint>

struct GlyphRecord;
struct GlyphRenderer;
struct TextGlyphRun;
struct TextLayout;

// Receives one run: its glyph records, their positions (x, y pairs, y up) and the
// run's em size. A negative answer stops the drawing and is returned.
typedef int (*GlyphRunFn)(int count, GlyphRecord* const* glyphs, const float* positions, double em_size,
                          void* user);

// Positions of a run's glyphs from its baseline origin (y down): x moves by each
// advance, before the glyph right to left and after it left to right; a glyph sits at
// (x + advance offset, ascender offset - origin y), the advance offset counting
// leftwards right to left.
void ogl2_glyph_run_positions(const TextLayout* layout, const TextGlyphRun* run, double origin_x,
                              double origin_y, float* xy);

// Draws the layout with its top-left corner at (x, y), y down, through the renderer.
// 0, the callback's negative answer, -8001, or -8008 when a glyph cannot be rasterised.
int ogl2_glyph_text_draw(GlyphRenderer* renderer, const TextLayout* layout, double x, double y,
                         GlyphRunFn callback, void* user);
