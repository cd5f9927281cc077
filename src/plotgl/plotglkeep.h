// What the GL plot device keeps from one sheet drawing to the next, so that a pan or zoom
// does not redo work whose result cannot have changed: the textures of pictures given as
// pixels (keyed by their size and content, never by address), and the unit boxes of runs
// drawn without an owner's extent slot, by which texts off the window are skipped.
// UI thread, shared GL context current.
#pragma once
#include <cstdint>

#include "annotation/textextent.h"

struct ImageInfo;
struct TextDrawParams;

// The texture of a 32-bit picture, made on first use and kept (a bounded number, the
// least recently used dropped). Filter 1 (pixel-exact scaling) takes the picture's own
// pixels sampled nearest, any other filter the resampled mip-mapped texture. 0 when it
// cannot be made.
uint32_t plotdev_gl_picture_texture(const ImageInfo* info, const uint8_t* pixels, int filter);
// A slot for text_draw_gdiplus's culling, filled from the run's box at em 1 (measured
// once per distinct text, face, style and anchor), widened by a quarter em on each side
// for glyphs that reach past their advances.
void plotdev_gl_run_slot(const TextDrawParams* params, TextExtentCache* slot);
// Frees both (exit, a lost context, tests).
void plotdev_gl_keep_release();
// Pictures made into textures and runs measured since the start (tests).
int64_t plotdev_gl_pictures_made();
int64_t plotdev_gl_runs_measured();
