// The hatch stage: line hatches and picture hatches drawn from the store's hatch chunks
// through the hatch program, which makes the lines or the picture per fragment.
#include <GL/glew.h>

#include "geometry/oglview.h"
#include "model/gpuentry.h"
#include "model/model.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglchunks.h"
#include "ogl2/oglframe.h"
#include "ogl2/oglhatch.h"
#include "ogl2/oglhatchsym.h"
#include "ogl2/oglstate.h"
#include "ogl2/ogltrace.h"
#include "ogl2/ogltrafoblk.h"
#include "ogl2/partgpu.h"

#include <cstring>
#include <initializer_list>

namespace {

using namespace ogl2_chunks;

int lines_counter, fill_counter;
// Replaceable through ogl2_hatch_island_source_set; null turns the marking of islands off.
Ogl2HatchIslandSourceFn island_source = ogl2_hatch_islands_annotations;

// The search starts from null cursors, so a nonzero result means the store holds at least one
// hatch chunk.
bool any_hatch_chunk()
{
    GpuStoreEntry* e = nullptr;
    GpuChunk* c = nullptr;
    const unsigned char* key = nullptr;
    return ogl2_gpu_store_next_chunk(ogl2_gpu_store(), GEOM_HATCH, &e, &c, &key) != 0;
}

// State both hatch passes share: program, units, culling, depth and the offset that
// keeps the hatch in front of its face.
void hatch_begin(const ShaderProgram* p, const DisplayRecord* display, const ViewRenderState* state)
{
    begin_program(p, state);
    // A scale of zero or less counts as 1, which keeps the division valid. A scale of 50 sends the
    // factor 0.02.
    const double scale = display->pen_scale > 0 ? display->pen_scale : 1;
    if (p->uni_factor_mm2ou >= 0) glUniform1f(p->uni_factor_mm2ou, float(1 / scale));
    if (p->uni_mat_texture >= 0) glUniform1i(p->uni_mat_texture, 0);
    if (p->uni_stift_width_px_tex >= 0) glUniform1i(p->uni_stift_width_px_tex, OGL2_UNIT_STIFT_WIDTH_PX);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Less-or-equal lets the hatch pass where its depth equals that of the face already drawn.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    ogl2_polygon_offset_set(state->edge_pen_width);
}

// Turns culling, depth test and polygon offset off and puts the depth function back to GL_LESS.
// Each pass must end with it once hatch_begin has run.
void hatch_end(const ShaderProgram* p)
{
    ogl2_program_hatch_attribs_disable(p);
    end_program(p);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthFunc(GL_LESS);
}

} // namespace

void ogl2_vao_setup_hatch(const ShaderProgram* p, const GpuChunkInfo& c, const int32_t*, int* top)
{
    // The chunk stride covers a whole triangle, so a third of it is one vertex: 156 / 3 = 52
    // bytes, with the last attribute at 40 to 51.
    const int vs = c.stride / 3;
    attrib(p->attr_part_pos, 2, GL_SHORT, true, false, vs, 0, top);
    attrib(p->attr_vertex, 3, GL_FLOAT, false, false, vs, 4, top);
    attrib(p->attr_hatch_indices, 4, GL_UNSIGNED_BYTE, true, false, vs, 16, top);
    attrib(p->attr_normal, 3, GL_FLOAT, false, false, vs, 20, top);
    attrib(p->attr_hatch_values, 2, GL_FLOAT, false, false, vs, 32, top);
    attrib(p->attr_hatch_u0, 3, GL_FLOAT, false, false, vs, 40, top);
}

// Must name the same six attributes that ogl2_vao_setup_hatch sets up, or one stays enabled for
// the next program.
void ogl2_program_hatch_attribs_disable(const ShaderProgram* p)
{
    for (int loc : {p->attr_part_pos, p->attr_vertex, p->attr_hatch_indices, p->attr_normal, p->attr_hatch_values,
                    p->attr_hatch_u0})
        attrib_off(loc);
}

int ogl2_pass_hatch_lines(ProjectModel*, const DisplayRecord* display, const ViewRenderState* state)
{
    ShaderProgram* p = nullptr;
    if (!ogl2_program_hatch2_fill_get(&p)) return 0;
    hatch_begin(p, display, state);
    // Clip distances and line alpha are switched on for this pass alone and must be switched off
    // again before it returns.
    ogl2_clip_distances_enable();
    const double scale = display->pen_scale > 0 ? display->pen_scale : 1;
    if (p->uni_linetype_ref_width_ou >= 0) glUniform1f(p->uni_linetype_ref_width_ou, float(state->pattern_length / scale));
    ogl2_line_alpha_begin(p);
    // Takes the chunks without a texture. The per-chunk callback is empty because there is no
    // picture to bind.
    LoopResult r = chunk_loop(ogl2_gpu_store(), p, state, GEOM_HATCH, GL_TRIANGLES, 3, ogl2_vao_setup_hatch,
                              [](const int32_t* key) { return key[0] == 0; }, [](const int32_t*) {});
    statistics("OpenGL Statistics Schraffur", &lines_counter, r);
    ogl2_line_alpha_end();
    ogl2_clip_distances_disable();
    hatch_end(p);
    return 0;
}

// Picture hatches ignore the clip box: a picture is a fill, not a cut surface.
int ogl2_pass_hatch_fill(ProjectModel*, const DisplayRecord* display, const ViewRenderState* state)
{
    // Leaves before any GL state is touched when the store has no hatch at all.
    if (!any_hatch_chunk()) return 1;
    ShaderProgram* p = nullptr;
    if (!ogl2_program_hatch2_fill_get(&p)) return -1;
    hatch_begin(p, display, state);
    ogl2_clip_block_suspend();
    // The filter admits nonzero textures only, so starting at 0 makes the first chunk bind its
    // picture.
    uint32_t last = 0;
    LoopResult r = chunk_loop(ogl2_gpu_store(), p, state, GEOM_HATCH, GL_TRIANGLES, 3, ogl2_vao_setup_hatch,
                              [](const int32_t* key) { return key[0] != 0; },
                              [&](const int32_t* key) {
                                  // Chunks that follow with the same texture keep the binding and
                                  // the aspect already set.
                                  if (uint32_t(key[0]) == last) return;
                                  last = uint32_t(key[0]);
                                  glActiveTexture(GL_TEXTURE0);
                                  glBindTexture(GL_TEXTURE_2D, last);
                                  float aspect;
                                  // Copies the bits back into a float, the reverse of what
                                  // ogl2_hatch_triangles_build stores in key[1].
                                  std::memcpy(&aspect, &key[1], 4);
                                  if (p->uni_hatch_w2h >= 0) glUniform1f(p->uni_hatch_w2h, aspect);
                              });
    statistics("OpenGL Statistics Schraffur Bitmap", &fill_counter, r);
    if (last) glBindTexture(GL_TEXTURE_2D, 0);
    ogl2_clip_block_resume();
    hatch_end(p);
    return 0;
}

// Returns the previous source so that the caller can put it back later.
Ogl2HatchIslandSourceFn ogl2_hatch_island_source_set(Ogl2HatchIslandSourceFn fn)
{
    Ogl2HatchIslandSourceFn old = island_source;
    island_source = fn;
    return old;
}

// The vertex pointer refers to the local array, so no array buffer may be bound and the vertex
// array must be enabled; ogl2_hatch_islands_mark sees to both. The corners must run round the box,
// as the fan joins them in that order.
void ogl2_hatch_island_quad(void*, const double* corners)
{
    float v[12];
    for (int i = 0; i < 12; ++i) v[i] = float(corners[i]);
    glVertexPointer(3, GL_FLOAT, 0, v);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

void ogl2_hatch_islands_mark(ProjectModel* model, const HatchIslandView& view)
{
    if (!island_source) return;
    // The quads go through the fixed-function matrices and vertex array, so no program may be
    // active.
    glUseProgram(0);
    // The boxes are in eye coordinates, flat on the screen.
    ViewTransform eye = *view.transform;
    // Entries 0, 5, 10 and 15 are the diagonal, which makes the modelview the identity. The
    // combined flag is cleared next because the modelview has changed.
    for (int i = 0; i < 16; ++i) eye.modelview[i] = (i % 5 == 0) ? 1 : 0;
    eye.state &= ~uint32_t(VT_COMBINED_OK);
    ogl2_view_depth_flatten(&eye);
    ogl2_matrix_load(view.rect, &eye);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    // The source gets the real transform, as it needs it to place the boxes; the flattened copy
    // serves only for drawing them.
    island_source(model, view.record, view.transform, view.sheet, view.entity, ogl2_hatch_island_quad, nullptr);
    glDisableClientState(GL_VERTEX_ARRAY);
    // Puts the view's own matrices back for the drawing that follows.
    ogl2_matrix_load(view.rect, view.transform);
}

int ogl2_render_project_schraffuren(ProjectModel* model, const DisplayRecord* display, ViewRenderState* state,
                                   const HatchIslandView* view)
{
    bool any = false;
    // Stops at the first part with hatch flags. If there is none, the function returns without
    // touching the stencil.
    for (int p = 1; p <= model_part_count(model) && !any; ++p) {
        const PartGpuEntry* e = ogl2_part_gpu_entry_get(model, p);
        any = e && (e->hatch_flags & (PART_HATCH_STORE | PART_HATCH_SYMBOL));
    }
    if (!any) return 0;
    ogl2_trace_marker("ogl2_render_project_schraffuren 1");
    // Islands set bit 0x80 without drawing; hatching then keeps off it.
    glEnable(GL_STENCIL_TEST);
    // The test fails for each fragment, so the replace on failure writes 0x80 while colour and
    // depth stay as they are.
    glStencilFunc(GL_NEVER, 0x80, 0x80);
    glStencilMask(0x80);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    ogl2_trace_marker("ogl2_render_project_schraffuren 2");
    if (view && (display->render_flags & RENDER_HATCH_ISLANDS)) ogl2_hatch_islands_mark(model, *view);
    ogl2_trace_marker("ogl2_render_project_schraffuren 3");
    // Compares bit 0x80 alone and keeps the stencil unchanged, so other bits do not affect the
    // line and picture passes.
    glStencilFunc(GL_EQUAL, 0, 0x80);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    ogl2_pass_hatch_lines(model, display, state);
    ogl2_pass_hatch_fill(model, display, state);
    // Symbol hatches need the view for the parts it shows.
    if (view) ogl2_symbol_hatches_draw(model, *display, *state, *view);
    glDisable(GL_STENCIL_TEST);
    // The write mask also limits glClear, so all bits are opened again for later stencil clears.
    glStencilMask(~0u);
    ogl2_trace_marker("ogl2_render_project_schraffuren 4");
    return 0;
}
