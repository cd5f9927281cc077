// How the dimension code measures its texts: the one place that reaches the text
// measuring, so that it can follow the text stack.
#pragma once
#include "annotation/dimtab.h"

// The box {min x, min y, max x, max y} of text at height h in its own frame; the
// slot (optional) remembers it.
void dim_text_measure(const char16_t* text, int anchor_kind, const char16_t* face, double height, double width_ratio,
                      TextExtentCache* slot, double* box);
