// The extent of one laid-out text at its size: left, bottom, right and top.
#pragma once
#include <cstdint>

#include "annotation/textparams.h"

struct TextExtent {
    double x0, y0, x1, y1;
};

void text_extent_get(const TextDrawParams* params, TextExtent* out);
// Width of "MMMMMM" as one upright run (anchor kind 3) in that face, height and width
// value: the block width a new sheet text starts with.
double text_reference_width(const char16_t* face, double height, double width_value);

// The key a measured extent is cached under: equal records give equal keys; the
// alignment, bold and italic flags, the face and the text all enter it.
uint32_t text_extent_key(const TextDrawParams* params);
// The key, and the box width over the text height (over minus the font size when the
// height is 0; 0 when both are), so that an entry made at another scale is recognised.
uint32_t text_extent_key_ratio(const TextDrawParams* params, double* ratio);
