// Least body of text measuring until the text stack measures with the face: the widest
// line by the block-width estimate, one height tall.
#include "annotation/textextent.h"

#include "annotation/texttab.h"

void text_extent_get(const TextDrawParams* p, TextExtent* out)
{
    const double width = text_block_width_max(p->text, p->face, p->height, p->width_value);
    *out = TextExtent{0, 0, width, p->height};
}
