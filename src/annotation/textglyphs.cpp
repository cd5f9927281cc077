#include "annotation/textglyphs.h"

#include "annotation/textextent.h"
#include "annotation/textlines.h"
#include "platform/fontface.h"

#include <cmath>

namespace {

struct Layout {
    const char16_t* text;
    const char16_t* face;
    int bold, italic, anchor;
    double em;      // text units per em
    double square;  // blocks: the square in ems
    double stretch;
};

int lines_walk(const Layout& l, FontFace* face, const FontMetrics& m, TextGlyphLineFn fn, void* user)
{
    TextLines lines;
    int rc = text_lines_build(&lines, l.text, face, m, l.square);
    if (rc < 0) {
        text_lines_free(&lines);
        return rc;
    }
    double box[4];
    if (l.square > 0) text_format_align_block(&lines, l.anchor, l.square, box);
    else text_format_align_run(&lines, l.anchor, box);
    int length = 0;
    while (l.text[length]) ++length;
    const int upem = font_face_tables(face)->units_per_em;
    FontShapeResult shaped{};
    for (int i = 0; i < lines.count && rc >= 0 && upem > 0; ++i) {
        const TextLine& t = lines.lines[i];
        if (t.length == 0) continue;
        if ((rc = font_shape(&shaped, face, l.text, length, t.start, t.length)) < 0) break;
        if (shaped.count == 0) continue;
        // Lines are placed y down from the anchor; callers get y up.
        const TextGlyphLine g{face, l.em, l.stretch, t.x, -(t.top + m.text_ascent), l.text, t.start, t.length,
                              shaped.rtl, t.width, shaped.count, shaped.glyphs, upem};
        rc = fn(user, &g);
    }
    font_shape_result_free(&shaped);
    text_lines_free(&lines);
    return rc < 0 ? rc : 0;
}

int walk(Layout l, int use_size, double font_size, double height, double width_value, const TextBlockParams* block,
         TextGlyphLineFn fn, void* user)
{
    if (!l.text || !l.text[0] || !fn) return 0;
    FontFace* face = nullptr;
    FontMetrics m{};
    if (int rc = text_font_create(l.face, l.bold, l.italic, &face, &m); rc < 0) return rc;
    l.em = use_size ? text_em_size(font_size, height, m) : (m.typo_ascent > 0 ? height / m.typo_ascent : 0);
    if (!(l.em > 0) || !std::isfinite(l.em)) return 0;
    l.stretch = text_width_stretch(width_value, m);
    l.square = block ? text_block_square(block, m) : 0;
    return lines_walk(l, face, m, fn, user);
}

}  // namespace

int text_run_glyph_lines(const TextDrawParams* p, TextGlyphLineFn fn, void* user)
{
    const Layout l{p->text, p->face, p->bold, p->italic, p->anchor_kind, 0, 0, 1};
    return walk(l, 1, p->font_size, p->height, p->width_value, nullptr, fn, user);
}

int text_block_glyph_lines(const TextBlockParams* p, TextGlyphLineFn fn, void* user)
{
    const Layout l{p->text, p->face, p->bold, p->italic, p->anchor_kind, 0, 0, 1};
    return walk(l, 0, 0, p->height, p->width_value, p, fn, user);
}
