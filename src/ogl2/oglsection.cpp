// The clip-box stencil, the section caps and the section lines.
#include <GL/glew.h>

#include "ogl2/oglsection.h"

#include "ogl2/oglchunks.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglframe.h"
#include "ogl2/oglpass.h"
#include "ogl2/oglstate.h"

namespace {

using namespace ogl2_chunks;

int sect_faces_counter;

// Colour off, the box's depth written unconditionally (clamped: the box may reach in
// front of the near plane), only where a cap was drawn.
void box_depth_begin()
{
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_DEPTH_CLAMP);
    glStencilFunc(GL_EQUAL, 2, 2);
}

} // namespace

void ogl2_pass_clip_box_stencil(const ViewRenderState* state, int mode)
{
    ShaderProgram* p = nullptr;
    if (!ogl2_program_cube_basic_get(&p)) return;
    ogl2_program_use(p, nullptr);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (mode == CLIPBOX_STENCIL_MARK) {
        glStencilFunc(GL_NEVER, 8, 0);
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
        glStencilMask(8);
    } else if (mode == CLIPBOX_STENCIL_CLOSE) {
        box_depth_begin();
        glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
        glStencilMask(8);
    } else {
        box_depth_begin();
        glEnable(GL_POLYGON_OFFSET_FILL);
        ogl2_polygon_offset_set(state->edge_pen_width);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
    glEnable(GL_STENCIL_TEST);
    ogl2_vertex_index_draw(GL_TRIANGLES, 36);  // the box program makes its corners
    ogl2_program_unuse(p);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_CLAMP);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_STENCIL_TEST);
    glStencilMask(~0u);
    glDisable(GL_CULL_FACE);
}

void ogl2_vao_setup_sect_faces(const ShaderProgram* p, const GpuChunkInfo& c, const int32_t*, int* top)
{
    const int vs = c.stride / 3;
    attrib(p->attr_part_pos, 2, GL_SHORT, true, false, vs, 0, top);
    attrib(p->attr_vertex, 3, GL_FLOAT, false, false, vs, 4, top);
    attrib(p->attr_stift_indizes, 4, GL_UNSIGNED_BYTE, true, false, vs, 16, top);
}

// The solids come in two copies, one all back faces, one all front faces (the geometry
// program turns them): the first counts the surfaces behind the box's front face, the
// second caps where that count is odd, whatever the order of the triangles.
int ogl2_pass_section_faces(GpuObjectStore* store, uint32_t flags, const ViewRenderState* state, int with_colour)
{
    ShaderProgram* p = nullptr;
    if (!ogl2_program_sect_faces_get(&p)) return -1;
    begin_program(p, state);
    if (!with_colour) glDepthFunc(GL_NEVER);
    glEnable(GL_DEPTH_TEST);
    glStencilFuncSeparate(GL_BACK, GL_NEVER, 0, 0);
    glStencilOpSeparate(GL_BACK, GL_INVERT, GL_INVERT, GL_INVERT);
    glStencilMaskSeparate(GL_BACK, 4);
    // Passes where bits 0x8 and 0x4 are both set; sets 0x2 and clears 0x4.
    glStencilFuncSeparate(GL_FRONT, GL_LESS, 10, 12);
    glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_REPLACE, GL_REPLACE);
    glStencilMaskSeparate(GL_FRONT, 6);
    glEnable(GL_STENCIL_TEST);
    if (ogl2_clip_box_active(state->clip)) ogl2_clip_distances_enable_visible();
    ogl2_face_textures_bind(p);
    const bool materials = (flags & RENDER_MATERIALS) != 0;
    glBindBufferBase(GL_UNIFORM_BUFFER, UNI_MATERIAL_BINDING, ogl2_ubo_material_default());
    uint32_t last_buffer = ogl2_ubo_material_default();
    LoopResult r = chunk_loop(store, p, state, GEOM_SOLID, GL_TRIANGLES, 3, ogl2_vao_setup_sect_faces,
                              [](const int32_t*) { return true; },
                              [&](const int32_t* key) {
                                  if (!materials) return;
                                  const uint32_t buffer = key[1] ? uint32_t(key[1]) : ogl2_ubo_material_default();
                                  if (buffer != last_buffer) glBindBufferBase(GL_UNIFORM_BUFFER, UNI_MATERIAL_BINDING, buffer);
                                  last_buffer = buffer;
                              });
    statistics("OpenGL Statistics Sect Faces", &sect_faces_counter, r);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindBufferBase(GL_UNIFORM_BUFFER, UNI_MATERIAL_BINDING, 0);
    ogl2_face_textures_unbind();
    attrib_off(p->attr_stift_indizes);
    end_program(p);
    glStencilMask(~0u);
    glDisable(GL_STENCIL_TEST);
    ogl2_clip_distances_disable();
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    return 0;
}

// The geometry program turns each face triangle that a clip plane cuts into a line.
void ogl2_pass_section_lines(GpuObjectStore* store, const ViewRenderState* state)
{
    ShaderProgram* p = nullptr;
    if (!ogl2_program_sect_lines_get(&p)) return;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_DEPTH_CLAMP);
    ogl2_depth_range_lines();
    begin_program(p, state);
    ogl2_line_alpha_begin(p);
    chunk_loop(store, p, state, GEOM_FACES, GL_TRIANGLES, 3, ogl2_vao_setup_faces, [](const int32_t*) { return true; },
               [](const int32_t*) {});
    ogl2_line_alpha_end();
    end_program(p);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_CLAMP);
    glDepthRange(0, 1);
}
