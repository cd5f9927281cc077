// Line breaking and placing of measured and drawn texts.
#include "annotation/textlines.h"

#include "core/membuf.h"
#include "core/memheap.h"
#include "core/str.h"
#include "platform/fontface.h"

#include <algorithm>
#include <cmath>

namespace {

int line_add(TextLines* t, int start, int length, const double* advance)
{
    // The array and capacity are replaced only after the growth has succeeded, so -8001 leaves the
    // lines kept so far for text_lines_free.
    if (t->count == t->capacity) {
        const int cap = t->capacity ? 2 * t->capacity : 8;
        void* p = mem_heap_realloc(t->lines, size_t(cap) * sizeof(TextLine));
        if (!p) return -8001;
        t->lines = static_cast<TextLine*>(p);
        t->capacity = cap;
    }
    TextLine& l = t->lines[t->count++];
    l = TextLine{start, length, 0, 0, 0};
    // Only the kept units are summed, so trimmed spaces do not shift a centred or right-aligned
    // line. An empty line never reads advance, which lets shape_line pass null.
    for (int i = 0; i < length; ++i) l.width += advance[i];
    return 0;
}

bool is_space(char16_t c) { return c == u' ' || c == u'\t'; }

// The line [start, end) without its trailing spaces.
int trimmed_end(const char16_t* text, int start, int end)
{
    while (end > start && is_space(text[end - 1])) --end;
    return end;
}

// One hard line: greedy wrapping on the advances of its units (ems).
int hard_line(TextLines* t, const char16_t* text, int start, int end, const double* adv, double wrap)
{
    int b = start;
    while (true) {
        int brk = -1;  // end of the last piece that may close a line
        double width = 0;
        int i = b;
        for (; i < end; ++i) {
            // Only the first space after a piece marks a break; leading spaces offer none.
            if (is_space(text[i]) && i > b && !is_space(text[i - 1])) brk = i;
            width += adv[i - start];
            // A space never triggers the break, and i > b keeps at least one unit on the line, so
            // the loop advances even when one unit is wider than wrap. With units of 0.5 and a
            // wrap of 2, "aa bb" reaches 2.5 at the last b, falls back to brk = 2 and gives "aa"
            // and "bb".
            if (wrap > 0 && !is_space(text[i]) && width > wrap && i > b) break;
        }
        if (i >= end) {
            const int e = trimmed_end(text, b, end);
            return line_add(t, b, e - b, adv + (b - start));
        }
        // Without a space to break at, a long word is cut before the unit that overflowed.
        const int e = brk > b ? brk : i;
        if (line_add(t, b, trimmed_end(text, b, e) - b, adv + (b - start)) < 0) return -8001;
        b = e;
        while (b < end && is_space(text[b])) ++b;
        if (b >= end) return 0;
    }
}

int shape_line(TextLines* t, const char16_t* text, int length, int start, int end, double wrap)
{
    const int n = end - start;
    if (n == 0) return line_add(t, start, 0, nullptr);
    MemBuffer<double> adv(n);
    if (!adv.p) return -8001;
    FontShapeResult shaped{};
    int rc = font_shape(&shaped, t->face, text, length, start, n);
    if (rc >= 0) {
        const double em = font_face_tables(t->face)->units_per_em;
        for (int g = 0; g < shaped.count; ++g) {
            // Clusters count from the start of the whole text, adv from the start of this line.
            // Glyphs sharing a cluster add up on its unit.
            const int c = int(shaped.glyphs[g].cluster) - start;
            if (c >= 0 && c < n && em > 0) adv.p[c] += shaped.glyphs[g].advance / em;
        }
        rc = hard_line(t, text, start, end, adv.p, wrap);
    }
    font_shape_result_free(&shaped);
    return rc;
}

}  // namespace

int text_lines_build(TextLines* out, const char16_t* text, FontFace* face, const FontMetrics& metrics, double wrap)
{
    *out = TextLines{face, metrics, 0, 0, nullptr};
    if (!std::isfinite(wrap)) wrap = 0;
    const int64_t length = text ? str_len(text) : 0;
    if (length > 0x3fffffff) return -8002;
    int start = 0;
    // The extra step at i == length closes a last line that has no line feed, and gives a null or
    // empty text one empty line.
    for (int i = 0; i <= int(length); ++i) {
        if (i < length && text[i] != u'\n') continue;
        // A trailing line feed adds no line.
        if (i == length && start == length && start > 0) break;
        const int end = i > start && text[i - 1] == u'\r' ? i - 1 : i;
        const int rc = shape_line(out, text, int(length), start, end, wrap);
        if (rc < 0) {
            text_lines_free(out);
            return rc;
        }
        start = i + 1;
    }
    return 0;
}

void text_lines_free(TextLines* lines)
{
    mem_heap_free(lines->lines);
    // A failed text_lines_build has already freed the lines when its caller frees them again, so
    // the pointer must not outlive the array.
    lines->lines = nullptr;
    lines->count = lines->capacity = 0;
}

int text_anchor_column(int kind)
{
    if ((kind >= 1 && kind <= 3) || kind == 12) return 0;
    if ((kind >= 4 && kind <= 6) || kind == 15) return 1;
    if ((kind >= 7 && kind <= 9) || kind == 18) return 2;
    return -1;
}

int text_anchor_row(int kind)
{
    if (kind == 12 || kind == 15 || kind == 18) return 3;
    if (kind < 1 || kind > 9) return -1;
    return 2 - (kind - 1) % 3;
}

void text_format_align_run(TextLines* lines, int anchor_kind, double box[4])
{
    text_format_align_block(lines, anchor_kind, 0, box);
}

void text_format_align_block(TextLines* t, int anchor_kind, double square, double box[4])
{
    const int col = text_anchor_column(anchor_kind), row = text_anchor_row(anchor_kind);
    const double height = t->count * t->metrics.line_spacing;
    const double side = square > 0 ? square : 0;
    // The square's corner (a run: a point) and where the lines start inside it.
    const double rx = col == 1 ? -side / 2 : col == 2 ? -side : 0;
    double top = row == 1 ? -side / 2 : row == 2 ? -side : row == 3 ? -t->metrics.text_ascent : 0;
    // The side cancels out: with side 10 and height 4, -5 + 3 puts the top at -2 and the bottom at
    // 2, centred on the anchor.
    if (row == 1) top += (side - height) / 2;
    if (row == 2) top += side - height;
    box[0] = box[1] = 0;
    box[2] = box[3] = 0;
    for (int i = 0; i < t->count; ++i) {
        TextLine& l = t->lines[i];
        l.x = rx + (col == 1 ? (side - l.width) / 2 : col == 2 ? side - l.width : 0);
        l.top = top + i * t->metrics.line_spacing;
        box[0] = i ? std::min(box[0], l.x) : l.x;
        box[2] = i ? std::max(box[2], l.x + l.width) : l.x + l.width;
    }
    box[1] = top;
    box[3] = top + height;
    // With no lines, a baseline kind would otherwise leave the box at minus the ascent.
    if (t->count == 0) box[0] = box[2] = 0, box[1] = box[3] = 0;
}
