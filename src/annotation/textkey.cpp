// Keys of measured text extents: one hash chained over the style flags, the face and
// the text, each result seeding the next.
#include "annotation/textextent.h"

#include "core/hash.h"
#include "core/str.h"

namespace {

// The text with its terminator; a null text hashes as the empty one.
uint32_t text_hash(const char16_t* text, uint32_t seed)
{
    const char16_t* t = text ? text : u"";
    return hash_superfast(t, (uint64_t(str_len(t)) + 1) * sizeof(char16_t), seed);
}

uint32_t key_of(int32_t anchor_kind, int32_t bold, int32_t italic, const char16_t* face, const char16_t* text)
{
    const int32_t style[3] = {anchor_kind, bold, italic};
    uint32_t key = hash_superfast(style, sizeof style, 0);
    key = text_hash(face, key);
    return text_hash(text, key);
}

double ratio_of(double width, double height, double font_size)
{
    const double scale = height != 0 ? height : -font_size;
    return scale != 0 ? width / scale : 0;
}

}  // namespace

uint32_t text_extent_key(const TextDrawParams* params)
{
    return key_of(params->anchor_kind, params->bold, params->italic, params->face, params->text);
}

uint32_t text_extent_key_ratio(const TextDrawParams* params, double* ratio)
{
    *ratio = ratio_of(params->box_width, params->height, params->font_size);
    return text_extent_key(params);
}

uint32_t text_block_extent_key(const TextBlockParams* params, double* ratio)
{
    *ratio = ratio_of(params->block_width, params->height, params->font_size);
    return key_of(params->anchor_kind, params->bold, params->italic, params->face, params->text);
}
