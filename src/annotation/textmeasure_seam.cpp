// Least body of text measuring until the text stack measures laid-out texts: the
// widest line as the block measure gives it.
#include "annotation/texttab.h"

double text_width_measure(const char16_t* text, const char16_t* face, double height, double width_factor, int, int)
{
    return text_block_width_max(text, face, height, width_factor);
}
