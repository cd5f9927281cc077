// The stage sequence of one view's render.
#include <GL/glew.h>

#include "ogl2/oglrender.h"

#include "geometry/localframe.h"
#include "ogl2/oglmarks.h"
#include "ogl2/oglprogtab.h"
#include "ogl2/oglstate.h"
#include "ogl2/ogltrafoblk.h"
#include "ogl2/pentex.h"

#include <cstdlib>

namespace {

Ogl2PassFn passes[PASS_COUNT] = {};

struct Stages {
    Ogl2PassCall call;
    void run(int pass, int arg = 0)
    {
        if (!passes[pass]) return;
        call.pass = pass;
        call.arg = arg;
        passes[pass](&call);
    }
};

}  // namespace

Ogl2PassFn ogl2_render_pass_set(int pass, Ogl2PassFn fn)
{
    if (pass < 0 || pass >= PASS_COUNT) return nullptr;
    Ogl2PassFn old = passes[pass];
    passes[pass] = fn;
    return old;
}

int ogl2_fbo_bound_samples(const FrameBufferBinding* b)
{
    if (b->bound && b->bound_kind == 2) return b->bound->samples;
    if (b->bound && b->bound_kind == 1) return 1;
    return b->window_samples;
}

int render_ogl2_proj_one_sample(ProjectModel* model, DisplayRecord* display, FrameBufferBinding* binding,
                                OverlayCanvas* canvas, const ViewRecord* record, const ViewRect* rect,
                                ViewTransform* transform, ViewAxes* axes, ViewRenderState* state, int sheet,
                                int entity)
{
    Stages s = {{0, 0, model, display, binding, canvas, record, rect, transform, axes, state, sheet, entity}};
    const int f = display->render_flags;
    const int k = std::abs(record->kind);
    const bool with_model = f & RENDER_MODEL;
    const bool floor = with_model && (f & (RENDER_GRID | RENDER_SHADOW_PLANE));
    const bool A = (f & RENDER_ALL_AXES) && k > 3;
    const bool M = (f & (RENDER_ALL_AXES | RENDER_SMALL_AXES)) && k <= 3;
    const int G = (f & RENDER_GRID) && display->render_mode == RENDER_MODE_VIEW && k <= 3 ? 1 : 0;
    auto floor_before_faces = [&] {
        if (A) s.run(PASS_AXES_DRAW, 1);
        if (floor) s.run(PASS_FLOOR_GRID, G);
        if (A) s.run(PASS_AXES_DRAW, 2);
    };

    if (A) s.run(PASS_AXES_CLIP);
    s.run(PASS_CLIP_BLOCK_UPDATE);
    if ((f & 0x201) == 0x201) s.run(PASS_SHADOW_PLANE);
    if ((f & (RENDER_SHADED | RENDER_SOLID)) != RENDER_SHADED) floor_before_faces();
    if (state->abuffer_wanted) s.run(PASS_ABUFFER_CREATE);
    if ((f & 0x101) == 0x101) {
        if (state->clip_box_active) {
            s.run(PASS_CLIPBOX_STENCIL, 0);
            s.run(PASS_SECT_FACES, 1);
            s.run(PASS_CLIPBOX_STENCIL, 1);
        }
        if ((f & (RENDER_TRANSPARENCY | RENDER_XRAY)) != (RENDER_TRANSPARENCY | RENDER_XRAY)) s.run(PASS_FACES, 0);
        if (!(f & RENDER_SOLID)) floor_before_faces();
        if ((f & RENDER_TRANSPARENCY) && state->abuffer_wanted) {
            s.run(PASS_FACES, 1);
            s.run(PASS_ABUFFER_RESOLVE);
            s.run(PASS_ABUFFER_CLEAR);
        }
        if ((f & 0x205e) != RENDER_SOLID) {
            if (f & (RENDER_GRID | RENDER_SHADOW_PLANE)) s.run(PASS_FLOOR_DEPTH_MARK);
            s.run(PASS_DEPTH_CLEAR);
        }
    }
    if (with_model && (f & RENDER_SOLID) && (f & 0x201e)) {
        if (state->clip_box_active) {
            if (!(f & RENDER_SHADED)) {
                s.run(PASS_CLIPBOX_STENCIL, 0);
                s.run(PASS_SECT_FACES, 0);
                s.run(PASS_CLIPBOX_STENCIL, 1);
            }
            s.run(PASS_CLIPBOX_STENCIL, 2);
        }
        s.run(PASS_DEPTH_PREPASS, (f & RENDER_SHADED) ? 1 : 2);
    }
    if (G) s.run(PASS_ORTHO_GRID);
    if (M) s.run(PASS_AXIS_MARKS_ORTHO);
    if ((f & 0xC1) == 0xC1) s.run(PASS_HIDDEN_EDGES, (f & RENDER_EDGES) ? 23 : 22);
    if ((f & 0x2001) == 0x2001) s.run(PASS_HATCH);
    if (with_model) s.run(PASS_EDGES_AND_SECTION_LINES, (f & RENDER_EDGES) ? 7 : 6);
    if (state->measure_markers) s.run(PASS_MEASURE_MARKERS);
    if (with_model) {
        const int shape = (f & RENDER_POINT_SHAPE) ? 8 : 0;
        if (f & (RENDER_POINTS | RENDER_MARKED)) s.run(PASS_POINTS, 4 + ((f & RENDER_POINTS) ? 1 : 0) + shape);
        if (f & (RENDER_REFPOINTS | RENDER_MARKED))
            s.run(PASS_REFPOINTS, 4 + ((f & RENDER_REFPOINTS) ? 2 : 0) + shape);
    }
    if (A) s.run(PASS_AXES_DRAW_DEPTH);
    if (floor) s.run(PASS_FLOOR_AFTER_POINTS, G);
    if (A) s.run(PASS_AXES_DRAW, 5);
    if (floor) s.run(PASS_FLOOR_OVER_MODEL, G);
    if (A) s.run(PASS_AXES_DRAW, 6);
    if (!state->local_coords) s.run(PASS_EXTRAS);
    if (display->render_mode == RENDER_MODE_VIEW) s.run(PASS_SCENE_OVERLAYS);
    s.run(PASS_ABUFFER_FREE);
    return 0;
}

int ogl2_render_view_samples(ProjectModel* model, DisplayRecord* display, FrameBufferBinding* binding,
                             FrameBuffer* fb, RenderTarget* target, OverlayCanvas* canvas, RenderTarget*,
                             const ViewRect* rect, const ViewRecord* record, ViewTransform* transform,
                             ViewAxes* axes, int sheet, int entity, int call_count)
{
    ViewRenderState state = {};
    state.local_coords = model ? scene_local_coords_active(model) : 0;
    Stages prepare = {{0, call_count, model, display, binding, canvas, record, rect, transform, axes, &state, sheet,
                       entity}};
    prepare.run(PASS_FRAME_PREPARE, call_count);
    ogl2_gpu_timer_collect();
    ogl2_gpu_timer_begin();
    glViewport(rect->x, rect->y, rect->width, rect->height);
    glScissor(rect->x, rect->y, rect->width, rect->height);
    ogl2_pen_textures_bind_all();
    glClearStencil(0);
    glClearColor(0, 0, 0, 0);
    glHint(GL_FRAGMENT_SHADER_DERIVATIVE_HINT, GL_NICEST);
    ogl2_multisample_disable();
    if (model) ogl2_axes_setup(model, axes, record, transform, uint32_t(display->render_flags));

    const int anti_aliasing = (display->render_flags & RENDER_ANTI_ALIASING) ? 1 : 0;
    RenderTargetSave save = {};
    ogl2_fbo_begin(binding, fb, target, rect, anti_aliasing, 0, &save);
    glEnable(GL_FRAMEBUFFER_SRGB);
    const bool window_ms = anti_aliasing && (binding->flags & FBB_MULTISAMPLED);
    if (window_ms) ogl2_multisample_enable();
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ogl2_matrix_load(rect, transform);
    // The A-buffer resolves per sample of what is bound now, not of the window.
    state.abuffer_samples = ogl2_fbo_bound_samples(binding);
    render_ogl2_proj_one_sample(model, display, binding, canvas, record, rect, transform, axes, &state, sheet,
                                entity);
    if (window_ms) ogl2_multisample_disable();
    ogl2_fbo_restore(binding, &save, 0);
    glDisable(GL_FRAMEBUFFER_SRGB);
    ogl2_pen_textures_unbind_all();
    ogl2_program_unbind_object_textures();
    ogl2_gpu_timer_end();
    ogl2_mark_tables_free();  // built for this view only
    return 0;
}
