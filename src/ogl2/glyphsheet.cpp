// Sheet texts from the glyph atlas.
#include <GL/glew.h>

#include "ogl2/glyphsheet.h"

#include "ogl2/glyphatlas.h"
#include "ogl2/oglctxgen.h"
#include "ogl2/oglframe.h"
#include "ogl2/oglprogtab.h"
#include "ogl2/oglshader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Per vertex: window x, y; texcoord u, v; layer; red, green, blue.
constexpr int kFloats = 8;
// A pixel's samples reach under a pixel past the glyph box: a pixel's margin keeps the
// antialiased edge inside the quad.
constexpr double kMarginPx = 1.0;

struct Segment {
    const GlyphPage* page;
    int one_tap;  // small glyphs: the single look-up's program
    int scissor[4];
    int first, count;  // vertices, four per glyph
};

struct Sheet {
    unsigned generation = 0;  // of the shared context the GL names belong to
    unsigned program[2] = {};  // the glyph stage; the single look-up of small glyphs
    int viewport_loc[2] = {-1, -1};
    bool failed = false;  // a program would not build in this context
    unsigned buffer = 0;
    std::vector<float> vertices;
    std::vector<Segment> segments;
    std::vector<GlyphRecord*> records;
};

Sheet sheet;

int bind_attribs(unsigned program)
{
    glBindAttribLocation(program, 0, "attr_vertex");
    glBindAttribLocation(program, 1, "attr_texcoord");
    glBindAttribLocation(program, 2, "attr_layer");
    glBindAttribLocation(program, 3, "attr_color");
    glBindFragDataLocation(program, 0, "frag_color");
    return 0;
}

void context_check()
{
    if (sheet.generation == ogl2_shared_context_generation()) return;
    // Names from an older context name nothing now.
    sheet.program[0] = sheet.program[1] = sheet.buffer = 0;
    sheet.failed = false;
    sheet.generation = ogl2_shared_context_generation();
    sheet.vertices.clear();
    sheet.segments.clear();
}

bool program_ready()
{
    context_check();
    if (sheet.program[0] && sheet.program[1]) return true;
    if (sheet.failed) return false;
    const char* fragments[2] = {"ogl2_shader_glyph_f", "ogl2_shader_glyph_small_f"};
    for (int i = 0; i < 2; ++i) {
        const unsigned p = sheet.program[i] ? sheet.program[i]
                                            : ogl2_program_create(OGL2_SHADING_GLYPH_LABEL, "ogl2_shader_glyph_sheet_v",
                                                                  nullptr, fragments[i], bind_attribs);
        sheet.program[i] = p;
        if (!p) {
            sheet.failed = true;
            return false;
        }
        glUseProgram(p);
        glUniform1i(glGetUniformLocation(p, "uni_glyph_bitmap_tex"), OGL2_UNIT_GLYPH_BITMAP);
        glUniform1i(glGetUniformLocation(p, "uni_glyph_grid_tex"), OGL2_UNIT_GLYPH_GRID);
        glUniform1i(glGetUniformLocation(p, "uni_glyph_bezier_tex"), OGL2_UNIT_GLYPH_BEZIER);
        glUniform1i(glGetUniformLocation(p, "uni_pixel_geometry"), 0);
        sheet.viewport_loc[i] = glGetUniformLocation(p, "uni_viewport");
    }
    glUseProgram(0);
    if (!sheet.buffer) glGenBuffers(1, &sheet.buffer);
    return true;
}

// The singular values of the matrix's linear part: the least and the most pixels per
// layout pixel.
void scales(const double* m, double* least, double* most)
{
    const double t = m[0] * m[0] + m[1] * m[1] + m[2] * m[2] + m[3] * m[3];
    const double d = m[0] * m[3] - m[1] * m[2];
    const double root = std::sqrt(std::max(0.0, t * t - 4 * d * d));
    *least = std::sqrt(std::max(0.0, (t - root) / 2));
    *most = std::sqrt(std::max(0.0, (t + root) / 2));
}

// The attributes read from vertex first on.
void attribs_point(int first)
{
    const GLsizei stride = kFloats * sizeof(float);
    const int sizes[4] = {2, 2, 1, 3}, offsets[4] = {0, 2, 4, 5};
    for (int a = 0; a < 4; ++a) {
        const uintptr_t at = (uintptr_t(first) * kFloats + uintptr_t(offsets[a])) * sizeof(float);
        glVertexAttribPointer(GLuint(a), sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(at));
    }
}

// Quads from vertex first on, through the shared index buffer: the attributes start at
// each run's first vertex, as the buffer indexes one run of quads from vertex 0.
void quads_draw(int first, int quads)
{
    for (int done = 0; done < quads; done += QUAD_INDEX_QUADS) {
        attribs_point(first + 4 * done);
        glDrawElements(GL_TRIANGLES, 6 * std::min(int(QUAD_INDEX_QUADS), quads - done), GL_UNSIGNED_INT, nullptr);
    }
}

}  // namespace

bool ogl2_glyph_sheet_ready() { return ogl2_glyph_renderer_get()->ready && program_ready(); }

void ogl2_glyph_sheet_clear()
{
    sheet.vertices.clear();
    sheet.segments.clear();
}

int ogl2_glyph_sheet_add(FontFace* face, const double* m, double em, int count, const uint32_t* glyphs,
                         const double* xy, const double* rgb, const int* scissor)
{
    if (count <= 0) return 0;
    GlyphRenderer* r = ogl2_glyph_renderer_get();
    GlyphFace* gf = nullptr;
    if (!r->ready || !face || !(em > 0) || ogl2_glyph_face_get(r, face, &gf) < 0) return -1;
    // Each glyph is a quad of the shared index buffer.
    if (!ogl2_quad_indices_buffer()) return -1;
    double least, most;
    scales(m, &least, &most);
    if (!(least > 0) || !std::isfinite(most)) return -1;
    // Every glyph first, so that a failure adds nothing and the caller's fill takes over.
    sheet.records.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        if (ogl2_glyph_get(r, gf, glyphs[i], nullptr, 0, &sheet.records[size_t(i)]) < 0) return -1;
    const double margin = kMarginPx / (least * em);  // em units
    const double sx0 = scissor[0], sy0 = scissor[1], sx1 = sx0 + scissor[2], sy1 = sy0 + scissor[3];
    for (int i = 0; i < count; ++i) {
        const GlyphRecord* g = sheet.records[size_t(i)];
        if (g->layer < 0) continue;
        const double side = std::max(g->width, g->height);
        if (!(side > 0)) continue;
        // The fragment stage reads the outline once a bitmap texel covers less than a
        // third of a pixel; below that the single look-up serves.
        const int one_tap = side * em * most <= glyph_bitmap_size / 3.0 ? 1 : 0;
        const double u0 = g->left - margin, v0 = g->bottom - margin;
        const double u1 = g->left + g->width + margin, v1 = g->bottom + g->height + margin;
        const double corner[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        float quad[4 * kFloats];
        double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
        for (int k = 0; k < 4; ++k) {
            const double lx = xy[2 * i] + corner[k][0] * em, ly = xy[2 * i + 1] - corner[k][1] * em;
            const double wx = m[0] * lx + m[2] * ly + m[4], wy = m[1] * lx + m[3] * ly + m[5];
            lo[0] = std::min(lo[0], wx), hi[0] = std::max(hi[0], wx);
            lo[1] = std::min(lo[1], wy), hi[1] = std::max(hi[1], wy);
            const float v[kFloats] = {float(wx),
                                      float(wy),
                                      float((corner[k][0] - g->left) / side),
                                      float((corner[k][1] - g->bottom) / side),
                                      float(g->layer),
                                      float(rgb[0]),
                                      float(rgb[1]),
                                      float(rgb[2])};
            std::memcpy(quad + k * kFloats, v, sizeof v);
        }
        // A glyph outside its clip costs nothing on the GPU.
        if (hi[0] <= sx0 || lo[0] >= sx1 || hi[1] <= sy0 || lo[1] >= sy1) continue;
        Segment* s = sheet.segments.empty() ? nullptr : &sheet.segments.back();
        if (!s || s->page != g->page || s->one_tap != one_tap ||
            std::memcmp(s->scissor, scissor, sizeof s->scissor) != 0) {
            sheet.segments.push_back(Segment{g->page, one_tap, {scissor[0], scissor[1], scissor[2], scissor[3]},
                                             int(sheet.vertices.size() / kFloats), 0});
            s = &sheet.segments.back();
        }
        sheet.vertices.insert(sheet.vertices.end(), quad, quad + 4 * kFloats);
        s->count += 4;
    }
    return 0;
}

void ogl2_glyph_sheet_draw()
{
    context_check();
    if (sheet.segments.empty() || !program_ready()) {
        ogl2_glyph_sheet_clear();
        return;
    }
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    for (int i = 0; i < 2; ++i) {
        glUseProgram(sheet.program[i]);
        glUniform4f(sheet.viewport_loc[i], float(vp[0]), float(vp[1]), float(vp[2]), float(vp[3]));
    }
    glBindBuffer(GL_ARRAY_BUFFER, sheet.buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sheet.vertices.size() * sizeof(float)), sheet.vertices.data(),
                 GL_STREAM_DRAW);
    for (int a = 0; a < 4; ++a) glEnableVertexAttribArray(GLuint(a));
    GLint elements = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ogl2_quad_indices_buffer());
    // Premultiplied coverage over the sheet, as the canvas is composed over it.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    const GlyphPage* bound = nullptr;
    int used = -1;
    for (const Segment& s : sheet.segments) {
        if (s.one_tap != used) glUseProgram(sheet.program[s.one_tap]), used = s.one_tap;
        if (s.page != bound) {
            glActiveTexture(GL_TEXTURE0 + OGL2_UNIT_GLYPH_BITMAP);
            glBindTexture(GL_TEXTURE_2D_ARRAY, s.page->bitmap_tex);
            glActiveTexture(GL_TEXTURE0 + OGL2_UNIT_GLYPH_GRID);
            glBindTexture(GL_TEXTURE_2D_ARRAY, s.page->grid_tex);
            glActiveTexture(GL_TEXTURE0 + OGL2_UNIT_GLYPH_BEZIER);
            glBindTexture(GL_TEXTURE_BUFFER, s.page->buffer_tex);
            bound = s.page;
        }
        glScissor(s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);
        quads_draw(s.first, s.count / 4);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(elements));
    glActiveTexture(GL_TEXTURE0 + OGL2_UNIT_GLYPH_BITMAP);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glActiveTexture(GL_TEXTURE0 + OGL2_UNIT_GLYPH_GRID);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glActiveTexture(GL_TEXTURE0 + OGL2_UNIT_GLYPH_BEZIER);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    for (int a = 0; a < 4; ++a) glDisableVertexAttribArray(GLuint(a));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glUseProgram(0);
    ogl2_glyph_sheet_clear();
}

int ogl2_glyph_sheet_pending()
{
    int n = 0;
    for (const Segment& s : sheet.segments) n += s.count / 4;
    return n;
}

void ogl2_glyph_sheet_release()
{
    if (sheet.generation == ogl2_shared_context_generation()) {
        for (unsigned p : sheet.program)
            if (p) glDeleteProgram(p);
        if (sheet.buffer) glDeleteBuffers(1, &sheet.buffer);
    }
    sheet = Sheet{};
}
