// Shaping of one text range with HarfBuzz: glyphs, advances, offsets and clusters.
#include "platform/fontface_internal.h"

#include "core/memheap.h"

namespace {

hb_buffer_t* g_buffer;  // reused between calls; UI thread only

// The typographic features every layout turns on, over the whole range.
const hb_feature_t* layout_features()
{
    static hb_feature_t features[6];
    static bool ready = false;
    if (!ready) {
        const char* tags[6] = {"lnum", "kern", "rlig", "liga", "clig", "calt"};
        for (int i = 0; i < 6; ++i)
            features[i] = hb_feature_t{hb_tag_from_string(tags[i], 4), 1, HB_FEATURE_GLOBAL_START,
                                       HB_FEATURE_GLOBAL_END};
        ready = true;
    }
    return features;
}

int result_reserve(FontShapeResult* r, int n)
{
    if (n <= r->capacity) return 0;
    int cap = r->capacity ? r->capacity : 32;
    while (cap < n) cap *= 2;
    void* p = mem_heap_realloc(r->glyphs, size_t(cap) * sizeof(FontShapedGlyph));
    if (!p) return -8001;
    r->glyphs = static_cast<FontShapedGlyph*>(p);
    r->capacity = cap;
    return 0;
}

} // namespace

int font_shape(FontShapeResult* out, FontFace* face, const char16_t* text, int text_length, int start,
               int length)
{
    if (!face || !text || start < 0 || length < 0 || text_length < start + length) return -8003;
    out->count = 0;
    out->rtl = 0;
    if (length == 0) return 0;
    if (!g_buffer) {
        g_buffer = hb_buffer_create();
        if (!hb_buffer_allocation_successful(g_buffer)) {
            hb_buffer_destroy(g_buffer);
            g_buffer = nullptr;
            return -8001;
        }
    }
    hb_buffer_clear_contents(g_buffer);
    hb_buffer_add_utf16(g_buffer, reinterpret_cast<const uint16_t*>(text), text_length, unsigned(start),
                        length);
    hb_buffer_guess_segment_properties(g_buffer);
    hb_shape(face->hb, g_buffer, layout_features(), 6);
    if (!hb_buffer_allocation_successful(g_buffer)) return -8001;
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(g_buffer, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(g_buffer, nullptr);
    if (result_reserve(out, int(n)) < 0) return -8001;
    // HarfBuzz hands right-to-left glyphs out left to right on the page; the layout
    // keeps glyphs in reading order, as its runs advance in the reading direction.
    bool rtl = hb_buffer_get_direction(g_buffer) == HB_DIRECTION_RTL;
    for (unsigned i = 0; i < n; ++i) {
        unsigned k = rtl ? n - 1 - i : i;
        out->glyphs[i] = FontShapedGlyph{info[k].codepoint, info[k].cluster, pos[k].x_advance, pos[k].x_offset,
                                         pos[k].y_offset};
    }
    out->count = int(n);
    out->rtl = rtl ? 1 : 0;
    return 0;
}

void font_shape_result_free(FontShapeResult* result)
{
    mem_heap_free(result->glyphs);
    *result = FontShapeResult{};
}
