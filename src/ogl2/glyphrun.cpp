// Glyph runs of a layout into the atlas, and the positions of their glyphs.
#include "ogl2/glyphrun.h"

#include "ogl2/glyphatlas.h"
#include "ogl2/textlayout.h"

#include <algorithm>

// Turns each run of a text layout into atlas records and pen positions for a callback. The draw
// entry passes the layout walker a small context holding renderer, callback and user pointer; for
// each run, the walker's callback fetches the face, sizes the renderer's scratch arrays, fills in
// the records and then has the positions computed here. Those arrays are reused from run to run,
// so a callback must copy what it keeps.
void ogl2_glyph_run_positions(const TextLayout* layout, const TextGlyphRun* run, double origin_x,
                              double origin_y, float* xy)
{
    double x = origin_x;
    for (int i = 0; i < run->glyph_count; ++i) {
        const TextLayoutGlyph& g = layout->glyphs[run->first_glyph + i];
        double advance = g.advance;
        double offset = g.offset[0];
        if (run->bidi_level & 1) {
            // With x 100, advance 10 and offset 2, right to left places the glyph at 88 and leaves
            // x at 90; left to right gives 102 and 110.
            x -= advance;
            xy[2 * i] = float(x - offset);
        } else {
            xy[2 * i] = float(x + offset);
            x += advance;
        }
        xy[2 * i + 1] = float(g.offset[1] - origin_y);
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
    GlyphRenderer* r = t->renderer;
    GlyphFace* face = nullptr;
    int rc = ogl2_glyph_face_get(r, layout->face, &face);
    if (rc < 0) return rc;
    if (ogl2_glyph_run_scratch(r, run->glyph_count) < 0) return -8001;
    int text_end = run->text_start + run->text_length;
    for (int i = 0; i < run->glyph_count && rc >= 0; ++i) {
        const TextLayoutGlyph& g = layout->glyphs[run->first_glyph + i];
        int cluster = int(g.cluster);
        // At most three text units go along, cut at the run's end: cluster 8 with end 10 passes 2.
        int n = cluster < text_end ? std::min(3, text_end - cluster) : 0;
        rc = ogl2_glyph_get(r, face, g.glyph, layout->text + cluster, n, &r->run_glyphs[i]);
    }
    // One failed glyph drops the whole run before the callback sees it.
    if (rc < 0) return rc;
    ogl2_glyph_run_positions(layout, run, ox, oy, r->run_positions);
    return t->callback(run->glyph_count, r->run_glyphs, r->run_positions, layout->em_size, t->user);
}

} // namespace

int ogl2_glyph_text_draw(GlyphRenderer* renderer, const TextLayout* layout, double x, double y,
                         GlyphRunFn callback, void* user)
{
    if (!renderer->ready) return -8003;
    GlyphTextRenderer t{renderer, callback, user};
    return ogl2_text_layout_draw(layout, x, y, glyph_run_draw, &t);
}
