/*
 * Sets the texture units and alpha state that the model programs draw with. The uniform calls act
 * on the program in use, so p must be current when a bind or begin runs. A uniform location below
 * 0 means the program does not read that input, and its step is skipped. The unbind and end
 * functions take no program and reset their state unconditionally.
 */
#include "ogl2/progbind.h"

#include <GL/glew.h>

#include "ogl2/oglcube.h"
#include "ogl2/oglprogtab.h"
#include "ogl2/oglrender.h"
#include "ogl2/oglstate.h"
#include "ogl2/ogltexcache.h"

void ogl2_face_textures_bind(const ShaderProgram* p)
{
    // Built here, not at start-up: the first picture (pen colours) samples no cube map.
    const uint32_t cube = p->uni_reflection_cube >= 0 ? ogl2_reflection_cube_for_draw() : 0;
    if (p->uni_mat_texture >= 0) glUniform1i(p->uni_mat_texture, OGL2_UNIT_MAT_TEXTURE);
    if (p->uni_dither_texture >= 0 && ogl2_builtin_textures.dither) {
        glActiveTexture(GL_TEXTURE0 + OGL2_UNIT_DITHER);
        glBindTexture(GL_TEXTURE_2D, ogl2_builtin_textures.dither);
        glUniform1i(p->uni_dither_texture, OGL2_UNIT_DITHER);
    }
    if (cube) {
        glActiveTexture(GL_TEXTURE0 + OGL2_UNIT_REFLECTION_CUBE);
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
        glUniform1i(p->uni_reflection_cube, OGL2_UNIT_REFLECTION_CUBE);
    }
    // Leaves unit 0 active, so that a later glBindTexture lands on the material unit.
    glActiveTexture(GL_TEXTURE0);
}

void ogl2_face_textures_unbind()
{
    glActiveTexture(GL_TEXTURE0 + OGL2_UNIT_DITHER);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0 + OGL2_UNIT_REFLECTION_CUBE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void ogl2_line_alpha_begin(const ShaderProgram* p)
{
    // The renderer's own switch: GL's multisample flag starts on and stays on over
    // single-sample targets, where alpha to coverage drops nothing.
    if (ogl2_multisample_is_on()) {
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glEnable(GL_SAMPLE_ALPHA_TO_ONE);
        if (p->uni_alpha_offset >= 0) glUniform1f(p->uni_alpha_offset, 0.0f);
    } else {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_EQUAL, 1.0f);
        if (p->uni_alpha_offset >= 0) glUniform1f(p->uni_alpha_offset, 0.5f);
    }
}

void ogl2_line_alpha_end()
{
    // Both variants are switched off, so the end holds even if the multisample switch changed
    // since the begin.
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDisable(GL_SAMPLE_ALPHA_TO_ONE);
    glDisable(GL_ALPHA_TEST);
}

void ogl2_line_program_begin(const ShaderProgram* p, const ViewRenderState* state, double scale)
{
    // A pattern length of 10 at scale 4 gives 2.5; a scale of 0 or less counts as 1 and gives 10.
    if (p->uni_linetype_ref_width_ou >= 0)
        glUniform1f(p->uni_linetype_ref_width_ou, float(state->pattern_length / (scale > 0 ? scale : 1)));
    ogl2_line_alpha_begin(p);
}
