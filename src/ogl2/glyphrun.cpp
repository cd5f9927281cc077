// Glyph runs of a layout into the atlas, and the positions of their glyphs.
#include "ogl2/glyphrun.h"

#include "ogl2/glyphatlas.h"
#include "ogl2/textlayout.h"

#include "core/membuf.h"

#include <algorithm>

void ogl2_glyph_run_positions(const TextLayout* layout, const TextGlyphRun* run, double origin_x,
                              double origin_y, float* xy)
{
    double x = origin_x;
    for (int i = 0; i < run->glyph_count; ++i) {
        int k = run->first_glyph + i;
        double advance = layout->advances[k];
        double offset = layout->offsets[2 * k];
        if (run->bidi_level & 1) {
            x -= advance;
            xy[2 * i] = float(x - offset);
        } else {
            xy[2 * i] = float(x + offset);
            x += advance;
        }
        xy[2 * i + 1] = float(layout->offsets[2 * k + 1] - origin_y);
    }
}

namespace {

struct GlyphTextRenderer {
    GlyphRenderer* renderer;
    GlyphRunFn callback;
    void* user;
};

int glyph_run_draw(void* user, const TextLayout* layout, const TextGlyphRun* run, double ox, double oy)
{
    auto* t = static_cast<GlyphTextRenderer*>(user);
    GlyphFace* face = nullptr;
    int rc = ogl2_glyph_face_get(t->renderer, layout->face, &face);
    if (rc < 0) return rc;
    MemBuffer<GlyphRecord*> glyphs(run->glyph_count);
    MemBuffer<float> xy(2 * int64_t(run->glyph_count));
    if (!glyphs.p || !xy.p) return -8001;
    int text_end = run->text_start + run->text_length;
    for (int i = 0; i < run->glyph_count && rc >= 0; ++i) {
        int k = run->first_glyph + i;
        int cluster = int(layout->clusters[k]);
        int n = cluster < text_end ? std::min(3, text_end - cluster) : 0;
        rc = ogl2_glyph_get(t->renderer, face, layout->glyphs[k], layout->text + cluster, n, &glyphs.p[i]);
    }
    if (rc < 0) return rc;
    ogl2_glyph_run_positions(layout, run, ox, oy, xy.p);
    return t->callback(run->glyph_count, glyphs.p, xy.p, layout->em_size, t->user);
}

} // namespace

int ogl2_glyph_text_draw(GlyphRenderer* renderer, const TextLayout* layout, double x, double y,
                         GlyphRunFn callback, void* user)
{
    if (!renderer->ready) return -8003;
    GlyphTextRenderer t{renderer, callback, user};
    return ogl2_text_layout_draw(layout, x, y, glyph_run_draw, &t);
}
