// The batcher's line program and the line state it leaves set between runs.
#include <GL/glew.h>

#include "ogl2/primline.h"

#include <cstring>

#include "geometry/oglview.h"
#include "ogl2/oglctxgen.h"
#include "ogl2/oglprogtab.h"
#include "ogl2/oglshader.h"
#include "ogl2/pentex.h"

namespace {

struct LineProgram {
    GLuint program;
    bool tried;
    GLint dash_scale, dashed, coverage;
    unsigned generation;  // of the shared context the program and the line state belong to
};
LineProgram prog{};

// What is set while the line state is; the uniforms live in the program and keep their
// values across ends.
struct LineState {
    bool on;
    GLuint pen, dash;
    float width;
    int coverage;
    double projection[16], modelview[16];
    double saved_projection[16], saved_modelview[16];
    GLint before_unit0, before_unit1;
    GLfloat before_width;
    GLboolean before_coverage, before_one;
};
LineState live{};
struct Uniforms {
    float scale;
    int dashed, coverage;
};
Uniforms sent{};

// The sources come from the resources like every other program's (the shader folder
// overrides them); the log names the lines program's table entry.
GLuint build()
{
    static_assert(PEN_TEXTURE_WIDTH == 256, "the vertex stage divides by the pen texture's width");
    return ogl2_program_create(OGL2_SHADING_LINES1, "ogl2_shader_batch_line_v", nullptr, "ogl2_shader_batch_line_f",
                               nullptr);
}

// A context made again (tests, a restart of the views) no longer knows the program nor
// the state set in the old one; asking the new context whether the name is a program is
// no test, since it gives names out again and may have given this one to another program.
void context_check()
{
    const unsigned generation = ogl2_shared_context_generation();
    if (prog.generation == generation) return;
    prog = LineProgram{};
    prog.generation = generation;
    live = LineState{};
}

bool ready()
{
    if (prog.tried) return prog.program != 0;
    prog.tried = true;
    prog.program = build();
    if (!prog.program) return false;
    glUseProgram(prog.program);
    glUniform1i(glGetUniformLocation(prog.program, "pens"), 0);
    glUniform1i(glGetUniformLocation(prog.program, "dashes"), 1);
    prog.dash_scale = glGetUniformLocation(prog.program, "dash_scale");
    prog.dashed = glGetUniformLocation(prog.program, "dashed");
    prog.coverage = glGetUniformLocation(prog.program, "coverage");
    sent = Uniforms{};
    glUniform1f(prog.dash_scale, 0);
    glUniform1i(prog.dashed, 0);
    glUniform1i(prog.coverage, 0);
    glUseProgram(0);
    return true;
}

void matrices_load(const double* projection, const double* modelview)
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(modelview);
}

bool same(const double* a, const double* b) { return std::memcmp(a, b, 16 * sizeof(double)) == 0; }

void begin(const PrimLineDraw& d)
{
    live = LineState{};
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_1D, &live.before_unit1);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_1D, &live.before_unit0);
    glGetFloatv(GL_LINE_WIDTH, &live.before_width);
    live.before_coverage = glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE);
    live.before_one = glIsEnabled(GL_SAMPLE_ALPHA_TO_ONE);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(prog.program);
    glBindTexture(GL_TEXTURE_1D, live.pen = d.pen_texture);
    glLineWidth(live.width = d.width);
    live.coverage = -1;
    std::memcpy(live.projection, d.working->projection, sizeof live.projection);
    std::memcpy(live.modelview, d.working->modelview, sizeof live.modelview);
    matrices_load(live.projection, live.modelview);
    live.on = true;
}

// Only what differs from the state set.
void update(const PrimLineDraw& d)
{
    if (d.pen_texture != live.pen) glBindTexture(GL_TEXTURE_1D, live.pen = d.pen_texture);
    if (d.dash_texture && d.dash_texture != live.dash) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_1D, live.dash = d.dash_texture);
        glActiveTexture(GL_TEXTURE0);
    }
    if (d.width != live.width) glLineWidth(live.width = d.width);
    if (d.coverage != live.coverage) {
        const GLboolean on = d.coverage ? GL_TRUE : live.before_coverage, one = d.coverage ? GL_TRUE : live.before_one;
        on ? glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE) : glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        one ? glEnable(GL_SAMPLE_ALPHA_TO_ONE) : glDisable(GL_SAMPLE_ALPHA_TO_ONE);
        live.coverage = d.coverage;
    }
    if (!same(d.working->projection, live.projection) || !same(d.working->modelview, live.modelview)) {
        std::memcpy(live.projection, d.working->projection, sizeof live.projection);
        std::memcpy(live.modelview, d.working->modelview, sizeof live.modelview);
        matrices_load(live.projection, live.modelview);
    }
    std::memcpy(live.saved_projection, d.saved->projection, sizeof live.saved_projection);
    std::memcpy(live.saved_modelview, d.saved->modelview, sizeof live.saved_modelview);
    const Uniforms u{d.dash_texture ? float(d.dash_scale) : sent.scale, d.dash_texture != 0, d.coverage};
    if (u.dashed != sent.dashed) glUniform1i(prog.dashed, u.dashed);
    if (u.coverage != sent.coverage) glUniform1i(prog.coverage, u.coverage);
    if (u.scale != sent.scale) glUniform1f(prog.dash_scale, u.scale);
    sent = u;
}

}  // namespace

int ogl2_prim_lines_draw(const PrimLineDraw& d, int n)
{
    context_check();
    if (!live.on) {
        if (!ready()) return 0;
        begin(d);
    }
    update(d);
    glDrawArrays(GL_LINES, 0, n);
    return 1;
}

void ogl2_prim_line_state_end()
{
    context_check();
    if (!live.on) return;
    live.on = false;
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_1D, GLuint(live.before_unit1));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_1D, GLuint(live.before_unit0));
    glLineWidth(live.before_width);
    if (live.coverage > 0) {
        live.before_coverage ? glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE) : glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        live.before_one ? glEnable(GL_SAMPLE_ALPHA_TO_ONE) : glDisable(GL_SAMPLE_ALPHA_TO_ONE);
    }
    matrices_load(live.saved_projection, live.saved_modelview);
}

int ogl2_prim_line_state_is_set()
{
    context_check();
    return live.on ? 1 : 0;
}

void ogl2_prim_line_program_free()
{
    ogl2_prim_line_state_end();
    if (prog.program) glDeleteProgram(prog.program);
    prog = LineProgram{};
    prog.generation = ogl2_shared_context_generation();
}
