// A glyph outline as the glyph program reads it: texels of four 16-bit values
// (control x, control y, on-curve x, on-curve y). On-curve values v mean v / 65535 of
// the glyph box's larger side from its lower-left corner; control values mean
// v / 65535 x 4 - 2. A texel with control x 0 starts a contour at its on-curve point;
// every other texel is a quadratic from the previous on-curve point through its
// control point to its own. Lines carry their midpoint as control point; cubics are
// approximated by up to four quadratics.
#pragma once
#include <cstdint>

struct FontFace;

struct GlyphOutline {
    uint16_t* texels;  // 4 values per texel, core heap
    int count;         // texels
    int capacity;
    int status;        // 0, or -8001 once growth failed (later points are dropped)
    double origin[2];  // box corner, design units
    double unit;       // design units of the box's larger side
    double first[2], current[2];
    int open;          // a contour is open
};

// Packs one coordinate: on-curve values clamp to 0..1; control values map from -2..2.
uint16_t ogl2_glyph_pack_on(double v);
uint16_t ogl2_glyph_pack_control(double v);
double ogl2_glyph_unpack_on(uint16_t v);
double ogl2_glyph_unpack_control(uint16_t v);

// Captures the outline of a glyph in its box (lower-left corner, larger side in
// design units). 0, -8001, -8002. The texels are the outline's, freed with
// ogl2_glyph_outline_free.
int ogl2_glyph_outline_capture(GlyphOutline* out, FontFace* face, uint32_t glyph, double left, double bottom,
                               double side);
void ogl2_glyph_outline_free(GlyphOutline* outline);
