// The extent of one laid-out text at its size: left, bottom, right and top.
#pragma once

#include "annotation/textparams.h"

struct TextExtent {
    double x0, y0, x1, y1;
};

void text_extent_get(const TextDrawParams* params, TextExtent* out);
