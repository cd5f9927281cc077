// The reference width: six capital Ms measured as one upright run.
#include "annotation/textextent.h"

double text_reference_width(const char16_t* face, double height, double width_value)
{
    TextDrawParams p{};
    p.text = u"MMMMMM";
    p.anchor_kind = 3;
    p.face = face;
    p.height = height;
    p.width_value = width_value;
    TextExtent box{};
    text_extent_get(&p, &box);
    return box.x1 - box.x0;
}
