// Glyph runs of a layout into the atlas, and the positions of their glyphs.
#include "ogl2/glyphrun.h"

#include "ogl2/textlayout.h"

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
