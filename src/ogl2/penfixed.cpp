/*
 * Sets fixed-function GL state so that lines take their colour from the pen texture by pen number
 * and have their gaps cut by the alpha of a dash texture on unit 1. The two parts each push a
 * texture matrix that must be popped on the same unit: ogl2_linetype_end undoes
 * ogl2_linetype_begin_fixed, and ogl2_linetype_end_fixed undoes ogl2_pen_color_lookup_fixed.
 * Between begin and end, ogl2_linetype_texture_bind may be called again for each line type or
 * width.
 */
#include <GL/glew.h>

#include "ogl2/penfixed.h"

#include "ogl2/oglstate.h"
#include "ogl2/pentex.h"

namespace {

bool multitexture() { return GLEW_VERSION_1_3 || GLEW_ARB_multitexture; }

}  // namespace

void ogl2_pen_color_lookup_fixed()
{
    glEnable(GL_TEXTURE_1D);
    glBindTexture(GL_TEXTURE_1D, ogl2_pen_texture_name(TEX_UNIT_PEN_COLOR));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    // GL applies the last matrix call first: pen 3 becomes 3.5 and then 3.5 / 256, the centre of
    // texel 3. Without the half, the coordinate would fall on the border between two texels.
    glScaled(1.0 / double(int(PEN_TEXTURE_WIDTH)), 1, 1);
    glTranslated(0.5, 0, 0);
    glMatrixMode(GL_MODELVIEW);
}

float ogl2_pen_gl_line_width(int pen, double extra)
{
    const float w = float(extra) + ogl2_pen_width_get(pen);
    // glLineWidth rejects widths of 0 or less, so those draw at 1, while the caller still gets the
    // unchanged sum.
    glLineWidth(w > 0 ? w : 1.0f);
    return w;
}

void ogl2_linetype_begin_fixed()
{
    if (!multitexture()) return;
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_1D);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    ogl2_fixed_alpha_cut_begin();
    glActiveTexture(GL_TEXTURE0);
}

void ogl2_fixed_alpha_cut_begin()
{
    if (ogl2_multisample_is_on()) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glEnable(GL_SAMPLE_ALPHA_TO_ONE);
        return;
    }
    // Alpha reaches 1 exactly where the texel's alpha is at least one half.
    const float half[4] = {0, 0, 0, 0.5f};
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_ADD);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, half);
    glEnable(GL_ALPHA_TEST);
    // The sum is clamped to 1: a texel alpha of 0.6 gives 1 and passes, 0.4 gives 0.9 and is
    // dropped.
    glAlphaFunc(GL_EQUAL, 1.0f);
}

void ogl2_fixed_alpha_cut_end()
{
    // The multisample state must be the same as at the begin call, or the wrong switches are
    // turned off.
    if (ogl2_multisample_is_on()) {
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glDisable(GL_SAMPLE_ALPHA_TO_ONE);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

void ogl2_linetype_texture_bind(int linetype, double scale, double width)
{
    if (!multitexture()) return;
    glActiveTexture(GL_TEXTURE1);
    const unsigned name = linetype > 1 ? ogl2_linetype_texture_for_width(linetype, width) : 0;
    if (name) {
        glBindTexture(GL_TEXTURE_1D, name);
        glEnable(GL_TEXTURE_1D);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        // The caller's scale takes distances to millimetres; the set's to pattern repeats.
        const double f = scale * ogl2_linetype_pattern_scale(linetype);
        // For a pattern 8 mm long the set's scale is 0.125, so a distance of 16 mm gives 2
        // repeats.
        glScaled(f, f, f);
        glMatrixMode(GL_MODELVIEW);
    } else {
        glDisable(GL_TEXTURE_1D);
    }
    glActiveTexture(GL_TEXTURE0);
}

void ogl2_linetype_end()
{
    if (multitexture()) {
        glActiveTexture(GL_TEXTURE1);
        ogl2_fixed_alpha_cut_end();
        glDisable(GL_TEXTURE_1D);
        glBindTexture(GL_TEXTURE_1D, 0);
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
        glActiveTexture(GL_TEXTURE0);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glMatrixMode(GL_MODELVIEW);
}

void ogl2_linetype_end_fixed()
{
    glBindTexture(GL_TEXTURE_1D, 0);
    glDisable(GL_TEXTURE_1D);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
