// The pixel format of the GL windows: RGBA8, depth 24, stencil 8, double buffered,
// with as many samples as the display accepts of 4, then 2, then none.
#pragma once

struct FrameBufferBinding;

// Asks accepts(user, samples) for first, then halves while above 2, then 0 (no
// multisampling). 0 and *samples when a format was accepted; -1 when none was. The
// binding gets the multisample flag and the count when more than one sample was taken.
int ogl2_pixel_samples_choose(int (*accepts)(void* user, int samples), void* user, int first, int* samples,
                              FrameBufferBinding* binding);
// Samples asked for first.
int ogl2_context_msaa_samples();
