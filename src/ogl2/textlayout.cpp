// Text layout: face and em size from the text object, line breaks, one shaped run
// per line, alignment, and the anchor offset of the anchor kind.
#include "ogl2/textlayout.h"

#include "annotation/textparams.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "platform/fontface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

FontShapeResult g_shaped;     // scratch of the last shaped range; UI thread only
FontShapeResult g_paragraph;  // scratch of a paragraph measured for wrapping
TextLayout* g_spare;          // the layout freed last, with its arrays, for the next build

// Room for short texts in every layout block, so that blocks serve any label.
constexpr int text_room_min = 63;

void layout_destroy(TextLayout* l)
{
    mem_heap_free(l->runs);
    mem_heap_free(l->glyphs);
    mem_heap_free(l);
}

// A cleared layout with room for the text: the spare block when it is large enough.
TextLayout* layout_alloc(int length)
{
    if (TextLayout* l = g_spare; l && l->text_capacity >= length) {
        g_spare = nullptr;
        TextLayout keep = *l;
        *l = TextLayout{};
        l->text = keep.text;
        l->text_capacity = keep.text_capacity;
        l->runs = keep.runs;
        l->run_capacity = keep.run_capacity;
        l->glyphs = keep.glyphs;
        l->glyph_capacity = keep.glyph_capacity;
        return l;
    }
    int room = std::max(length, text_room_min);
    auto* l = static_cast<TextLayout*>(mem_heap_calloc(1, sizeof(TextLayout) + (size_t(room) + 1) * sizeof(char16_t)));
    if (!l) return nullptr;
    l->text = reinterpret_cast<char16_t*>(l + 1);
    l->text_capacity = room;
    return l;
}

bool is_break_space(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x3000;
}

int text_length(const char16_t* s)
{
    int n = 0;
    if (s)
        while (s[n]) ++n;
    return n;
}

// Grows a layout table by doubling. 0 or -8001.
template <class T>
int table_reserve(T** items, int* capacity, int n)
{
    if (n <= *capacity) return 0;
    int cap = *capacity ? *capacity * 2 : 8;
    while (cap < n) cap *= 2;
    void* p = mem_heap_realloc(*items, size_t(cap) * sizeof(T));
    if (!p) return -8001;
    *items = static_cast<T*>(p);
    *capacity = cap;
    return 0;
}

// Shapes text[start, end) as the next line's run.
int line_add(TextLayout* l, int start, int end)
{
    if (table_reserve(&l->runs, &l->run_capacity, l->run_count + 1) < 0) return -8001;
    int rc = font_shape(&g_shaped, l->face, l->text, l->length, start, end - start);
    if (rc < 0) return rc;
    if (table_reserve(&l->glyphs, &l->glyph_capacity, l->glyph_count + g_shaped.count) < 0) return -8001;
    double unit = l->em_size / font_face_tables(l->face)->units_per_em;
    TextGlyphRun& r = l->runs[l->run_count];
    r = TextGlyphRun{};
    r.line = l->line_count;
    r.text_start = start;
    r.text_length = end - start;
    r.first_glyph = l->glyph_count;
    r.glyph_count = g_shaped.count;
    r.bidi_level = g_shaped.rtl;
    double width = 0;
    for (int i = 0; i < g_shaped.count; ++i) {
        const FontShapedGlyph& g = g_shaped.glyphs[i];
        // Offsets run along the reading direction, which is leftwards right to left.
        l->glyphs[l->glyph_count + i] =
            TextLayoutGlyph{g.glyph, g.cluster, float(g.advance * unit),
                            {float((g_shaped.rtl ? -g.x_offset : g.x_offset) * unit), float(g.y_offset * unit)}};
        width += g.advance * unit;
    }
    l->glyph_count += g_shaped.count;
    r.width = width;
    r.baseline = l->first_baseline + l->line_count * l->line_height;
    double left = l->alignment == 1 ? (l->max_width - width) / 2 : l->alignment == 2 ? l->max_width - width : 0;
    r.x = r.bidi_level ? left + width : left;
    ++l->run_count;
    ++l->line_count;
    return 0;
}

int trim_end(const char16_t* text, int start, int end)
{
    while (end > start && is_break_space(text[end - 1])) --end;
    return end;
}

// Breaks one paragraph into lines no wider than the layout's width: greedily by
// words, a word wider than the width keeping a line of its own.
int paragraph_wrap(TextLayout* l, int start, int end)
{
    int rc = font_shape(&g_paragraph, l->face, l->text, l->length, start, end - start);
    if (rc < 0) return rc;
    // Advance of every unit: a cluster's advance counts at its first unit.
    int n = end - start;
    double* prefix = static_cast<double*>(mem_heap_calloc(size_t(n) + 1, sizeof(double)));
    if (!prefix) return -8001;
    double unit = l->em_size / font_face_tables(l->face)->units_per_em;
    for (int i = 0; i < g_paragraph.count; ++i) {
        int at = int(g_paragraph.glyphs[i].cluster) - start;
        if (at >= 0 && at < n) prefix[at + 1] += g_paragraph.glyphs[i].advance * unit;
    }
    for (int i = 0; i < n; ++i) prefix[i + 1] += prefix[i];
    auto width_of = [&](int a, int e) { return prefix[e - start] - prefix[a - start]; };

    int line_start = start, pos = start, line_end = -1;  // line_end: end of the line's last word
    while (pos < end && rc >= 0) {
        int word_start = pos;
        while (pos < end && is_break_space(l->text[pos])) ++pos;  // leading spaces stay with the word
        while (pos < end && !is_break_space(l->text[pos])) ++pos;
        int word_end = pos;
        if (line_end >= 0 && width_of(line_start, word_end) > l->max_width) {
            rc = line_add(l, line_start, line_end);
            line_start = word_start;
            while (line_start < word_end && is_break_space(l->text[line_start])) ++line_start;
        }
        line_end = word_end;
    }
    if (rc >= 0) rc = line_add(l, line_start, trim_end(l->text, line_start, end));
    mem_heap_free(prefix);
    return rc;
}

int lines_build(TextLayout* l)
{
    int start = 0;
    while (start <= l->length) {
        int end = start;
        while (end < l->length && l->text[end] != u'\n') ++end;
        int content = end;
        if (content > start && l->text[content - 1] == u'\r') --content;
        int rc = l->max_width > 0 ? paragraph_wrap(l, start, content)
                                  : line_add(l, start, trim_end(l->text, start, content));
        if (rc < 0) return rc;
        start = end + 1;
    }
    return 0;
}

double anchor_offset_of(const TextLayout* l, const FontMetrics& m, int kind)
{
    if (l->line_count == 0) return 0;
    switch (kind) {
    case 12: case 15: case 18: return l->first_baseline;
    case 1: case 4: case 7: return l->top + l->height;
    case 2: case 5: case 8:
        return ((m.text_ascent_leading - m.text_ascent) * l->em_size + l->top + l->height) / 2;
    default: return (m.text_ascent_leading - m.text_ascent) * l->em_size;
    }
}

} // namespace

int ogl2_text_anchor_alignment(int kind)
{
    switch (kind) {
    case 4: case 5: case 6: case 15: return 1;
    case 7: case 8: case 9: case 18: return 2;
    default: return 0;
    }
}

void ogl2_text_layout_free(TextLayout* l)
{
    if (!l) return;
    if (g_spare) layout_destroy(g_spare);
    g_spare = l;
}

void ogl2_text_layouts_release()
{
    if (g_spare) layout_destroy(g_spare);
    g_spare = nullptr;
}

int ogl2_text_layout_build(TextLayout** out, double* width_scale, double* anchor_offset,
                           const TextDrawParams* p, double box_width)
{
    if (!p || !std::isfinite(box_width)) return -8003;
    FontFace* face = nullptr;
    FontMetrics m;
    // A face the machine lacks is laid out in the office face (its metric twin keeps the
    // widths the text was placed with); where that is missing too, in the generic family.
    int found = text_font_create(p->face, p->bold, p->italic, &face, &m);
    if (found == 1) found = text_font_create(u"Arial", p->bold, p->italic, &face, &m);
    if (found < 0) return found == -8001 ? -8001 : -8010;

    // Metrics a font may leave 0 and stored sizes that are 0 or not finite must not
    // reach the layout as infinite or negative sizes.
    double em = p->font_size > math_tolerance ? p->font_size : p->height / m.typo_ascent;
    if (!(em > 0) || !std::isfinite(em)) return -8003;

    // The record and its text in one block; room for one glyph per unit and one run
    // per line to start with.
    int length = text_length(p->text);
    TextLayout* l = layout_alloc(length);
    if (!l) return -8001;
    l->length = length;
    int lines = 1;
    for (int i = 0; i < length; ++i) lines += p->text[i] == u'\n';
    if (length && (table_reserve(&l->runs, &l->run_capacity, lines) < 0 ||
                   table_reserve(&l->glyphs, &l->glyph_capacity, length + 4) < 0)) {
        ogl2_text_layout_free(l);
        return -8001;
    }
    if (l->length) std::memcpy(l->text, p->text, size_t(l->length) * sizeof(char16_t));
    l->text[l->length] = 0;
    l->face = face;
    l->em_size = em;
    l->max_width = box_width > math_tolerance ? box_width : 0;
    l->alignment = ogl2_text_anchor_alignment(p->anchor_kind);
    l->first_baseline = m.text_ascent_leading * em;
    l->line_height = m.line_spacing * em;

    int rc = l->length ? lines_build(l) : 0;
    if (rc < 0) {
        ogl2_text_layout_free(l);
        return rc;
    }
    l->height = l->line_count * l->line_height;

    double scale = 1;
    if (p->width_value > math_tolerance && std::isfinite(p->width_value) && m.avg_char_width > 0)
        scale = p->width_value * m.typo_ascent / m.avg_char_width;
    *out = l;
    if (width_scale) *width_scale = scale;
    if (anchor_offset) *anchor_offset = anchor_offset_of(l, m, p->anchor_kind);
    return 1;
}

int ogl2_text_layout_create(TextLayout** out, double* width_scale, double* anchor_offset,
                            const TextDrawParams* params)
{
    return ogl2_text_layout_build(out, width_scale, anchor_offset, params, params ? params->box_width : 0);
}

int ogl2_text_layout_create_baseline(TextLayout** out, double* width_scale, double* anchor_offset,
                                     const TextDrawParams* params)
{
    return ogl2_text_layout_build(out, width_scale, anchor_offset, params, 0);
}
