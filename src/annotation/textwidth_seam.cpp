// Least body of text measuring until the text stack measures with the face: the widest
// line at the face's average character width.
#include "annotation/texttab.h"

#include "annotation/textparams.h"

double text_block_width_max(const char16_t* text, const char16_t* face, double height, double width_factor)
{
    int widest = 0, line = 0;
    for (const char16_t* p = text ? text : u""; ; ++p) {
        if (!*p || *p == u'\n') {
            if (line > widest) widest = line;
            line = 0;
            if (!*p) break;
        } else if (*p != u'\r') {
            ++line;
        }
    }
    double per_char = width_factor > 0 ? width_factor : text_metrics_get(face, 0, 0).avg_char_width;
    if (per_char <= 0) per_char = 0.5;
    return widest * height * per_char;
}
