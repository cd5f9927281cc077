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

}  // namespace

uint32_t text_extent_key(const TextDrawParams* params)
{
    const int32_t style[3] = {params->anchor_kind, params->bold, params->italic};
    uint32_t key = hash_superfast(style, sizeof style, 0);
    key = text_hash(params->face, key);
    return text_hash(params->text, key);
}

uint32_t text_extent_key_ratio(const TextDrawParams* params, double* ratio)
{
    const double scale = params->height != 0 ? params->height : -params->font_size;
    *ratio = scale != 0 ? params->box_width / scale : 0;
    return text_extent_key(params);
}
