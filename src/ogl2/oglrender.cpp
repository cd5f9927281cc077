// The stage sequence of one view's render.
#include <GL/glew.h>

#include "ogl2/oglrender.h"

#include "core/timeline.h"

#include "geometry/localframe.h"
#include "ogl2/oglmarks.h"
#include "ogl2/oglprogtab.h"
#include "ogl2/oglstate.h"
#include "ogl2/ogltrace.h"
#include "ogl2/ogltrafoblk.h"
#include "ogl2/ogljitter.h"
#include "ogl2/pentex.h"

#include <cstdio>
#include <cstdlib>

namespace {

Ogl2PassFn passes[PASS_COUNT] = {};

void pass_mark(int pass, int arg)
{
    if (timeline_level() >= 2) glFinish();
    char label[48];
    std::snprintf(label, sizeof label, "pass %d (%d)", pass, arg);
    timeline_mark(label);
}

struct Stages {
    Ogl2PassCall call;
    void run(int pass, int arg = 0)
    {
        if (!passes[pass]) return;
        call.pass = pass;
        call.arg = arg;
        passes[pass](&call);
        if (timeline_level()) pass_mark(pass, arg);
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
    ogl2_trace_marker("render_ogl2_proj _one_sample 1");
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
    ogl2_trace_marker("render_ogl2_proj _one_sample 2");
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
    ogl2_trace_marker("render_ogl2_proj _one_sample 3");
    if ((f & 0xC1) == 0xC1) s.run(PASS_HIDDEN_EDGES, (f & RENDER_EDGES) ? 23 : 22);
    ogl2_trace_marker("render_ogl2_proj _one_sample 4");
    if ((f & 0x2001) == 0x2001) s.run(PASS_HATCH);
    ogl2_trace_marker("render_ogl2_proj _one_sample 5");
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
    ogl2_trace_marker("render_ogl2_proj _one_sample 8");
    if (A) s.run(PASS_AXES_DRAW, 5);
    if (floor) s.run(PASS_FLOOR_OVER_MODEL, G);
    if (A) s.run(PASS_AXES_DRAW, 6);
    ogl2_trace_marker("render_ogl2_proj _one_sample 8 a");
    if (!state->local_coords) s.run(PASS_EXTRAS);
    if (display->render_mode == RENDER_MODE_VIEW) s.run(PASS_SCENE_OVERLAYS);
    s.run(PASS_ABUFFER_FREE);
    return 0;
}

namespace {

// Clears the bound target's view rectangle: colour, depth and stencil.
void clear_view()
{
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace

int ogl2_render_view_samples(ProjectModel* model, DisplayRecord* display, FrameBufferBinding* binding,
                             FrameBuffer* fb, RenderTarget* target, OverlayCanvas* canvas, RenderTarget* samples,
                             const ViewRect* rect, ViewRecord* record, ViewTransform* transform, ViewAxes* axes,
                             int sheet, int entity, int call_count)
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
    if (model) {
        ogl2_view_pixel_snap(model, rect, record, transform, axes->origin);
        ogl2_axes_setup(model, axes, record, transform, uint32_t(display->render_flags));
    }

    const int anti_aliasing = (display->render_flags & RENDER_ANTI_ALIASING) ? 1 : 0;
    if (ogl2_render_jittered(*display) && samples) {
        // Jittered samples added up with their weights. Each sample's offset is taken
        // from the unjittered transform: the table's offsets are from the pixel centre.
        const ViewTransform saved = *transform;
        for (int i = 0; i < display->sample_count; ++i) {
            double dx, dy, weight;
            if (ogl2_jitter_sample(display->sample_count, i, dx, dy, weight) < 0) break;
            RenderTargetSave save = {};
            ogl2_fbo_begin(binding, fb, samples, rect, 0, 0, &save);
            glEnable(GL_FRAMEBUFFER_SRGB);
            glStencilMask(~0u);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            clear_view();
            *transform = saved;
            ogl2_view_jitter_add(transform, dx / rect->width, dy / rect->height);
            ogl2_matrix_load(rect, transform);
            state.abuffer_samples = ogl2_fbo_bound_samples(binding);
            render_ogl2_proj_one_sample(model, display, binding, canvas, record, rect, transform, axes, &state,
                                        sheet, entity);
            ogl2_fbo_restore(binding, &save, 0);
            glDisable(GL_FRAMEBUFFER_SRGB);
            RenderTargetSave add = {};
            ogl2_fbo_begin(binding, fb, target, rect, 0, i > 0 ? 1 : 0, &add);
            ogl2_target_blit(samples, rect->x, rect->y, rect->width, rect->height, 0, weight, i == 0 ? 0 : 2);
            ogl2_fbo_restore(binding, &add, 0);
        }
        *transform = saved;
        ogl2_matrix_load(rect, transform);
    } else {
        RenderTargetSave save = {};
        ogl2_fbo_begin(binding, fb, target, rect, anti_aliasing, 0, &save);
        glEnable(GL_FRAMEBUFFER_SRGB);
        const bool window_ms = anti_aliasing && (binding->flags & FBB_MULTISAMPLED);
        if (window_ms) ogl2_multisample_enable();
        clear_view();
        ogl2_matrix_load(rect, transform);
        // The A-buffer resolves per sample of what is bound now, not of the window.
        state.abuffer_samples = ogl2_fbo_bound_samples(binding);
        render_ogl2_proj_one_sample(model, display, binding, canvas, record, rect, transform, axes, &state, sheet,
                                    entity);
        if (window_ms) ogl2_multisample_disable();
        ogl2_fbo_restore(binding, &save, 0);
        glDisable(GL_FRAMEBUFFER_SRGB);
    }
    ogl2_pen_textures_unbind_all();
    ogl2_program_unbind_object_textures();
    ogl2_mark_tables_free();  // built for this view only
    ogl2_gpu_timer_end();
    return 0;
}
