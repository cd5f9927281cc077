/*
 * Fills caller-owned buffers of UTF-16 text, leaving an empty text when the source is null or its
 * conversion fails.
 */
#include "annotation/annstr.h"

#include "core/enc.h"
#include "core/str.h"

#include <cstring>

int ann_copy_fit(char16_t* out, int cap, const char16_t* src)
{
    out[0] = 0;
    if (!src) return 0;
    const size_t n = str_len(src);
    // With cap 4, "abc" needs 4 units and fits; "abcd" needs 5.
    if (n + 1 > size_t(cap)) return 0;
    std::memcpy(out, src, (n + 1) * sizeof(char16_t));
    return n > 0;
}

void ann_copy_cut(char16_t* out, int cap, const char16_t* src)
{
    out[0] = 0;
    if (src) str_copy_bounded(out, src, size_t(cap));
}

void ann_ansi_field(const char* bytes, int width, char16_t* out, int cap)
{
    int n = 0;
    while (n < width && bytes[n]) ++n;
    if (str_ansi_to_wide_into(bytes, n, out, size_t(cap)) != 0) out[0] = 0;
}
