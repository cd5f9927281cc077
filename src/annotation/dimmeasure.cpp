#include "annotation/dimmeasure.h"

#include "annotation/textextent.h"

void dim_text_measure(const char16_t* text, int anchor_kind, const char16_t* face, double height, double width_ratio,
                      TextExtentCache* slot, double* box)
{
    TextDrawParams p{};
    p.text = text;
    p.anchor_kind = anchor_kind;
    p.face = face;
    p.height = height;
    p.width_value = width_ratio;
    TextExtent e{};
    if (text && text[0]) text_extent_get(&p, &e);
    box[0] = e.x0, box[1] = e.y0, box[2] = e.x1, box[3] = e.y1;
    if (slot) {
        slot->key = int32_t(text_extent_key(&p));
        slot->ratio = 0;
        slot->box = e;
    }
}
