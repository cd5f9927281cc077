// Adapters from the render's stage calls to the model passes.
#include <GL/glew.h>

#include "ogl2/oglpassreg.h"

#include "ogl2/gpustore.h"
#include "ogl2/oglaxesdraw.h"
#include "ogl2/oglaxismarks.h"
#include "ogl2/oglextras.h"
#include "ogl2/oglfloor.h"
#include "ogl2/oglframe.h"
#include "ogl2/oglhatch.h"
#include "ogl2/oglmeasmark.h"
#include "ogl2/oglpass.h"
#include "ogl2/oglrender.h"
#include "ogl2/oglscene.h"
#include "ogl2/oglsection.h"
#include "ogl2/pentex.h"

#include "model/measmark.h"


namespace {

// The A-buffer lives from its create stage to the free stage of the same render.
ABuffer abuffer = {};

void frame_prepare(const Ogl2PassCall* c)
{
    ogl2_render_proj(c->model, c->display, c->record, c->transform, c->sheet, c->entity, c->arg, c->state);
    // The pen colour and width textures were refreshed by the window's paint; the
    // shading and line-type textures by the frame preparation itself.
    c->state->clip_box_active = ogl2_clip_box_active(c->state->clip);
    c->state->measure_markers = c->model && measure_seg_count_get(c->model) > 0;
}

void axes_clip(const Ogl2PassCall* c) { ogl2_axes_clip_state(c->model, c->transform, c->axes, c->state); }

// Sets 1, 2, 5 and 6 of the clipped axis pieces.
void axes_draw(const Ogl2PassCall* c)
{
    const int first = c->arg == 1 ? 0 : c->arg == 2 ? 3 : c->arg == 5 ? 12 : c->arg == 6 ? 15 : -1;
    if (first < 0) return;
    ogl2_axes_draw(c->model, c->rect, c->transform, c->state->axis_sets + first, c->state->axis_colors);
}

void axes_depth(const Ogl2PassCall* c) { ogl2_axes_draw_depth(c->model, c->rect, c->transform, c->state); }

void clip_block(const Ogl2PassCall* c)
{
    ogl2_clip_block_update(&c->state->clip, c->transform);
    ogl2_pen_textures_bind_all();
}

void abuffer_create(const Ogl2PassCall* c)
{
    if (abuffer.width != c->rect->width || abuffer.height != c->rect->height) {
        ogl2_a_buffer_free(abuffer);
        ogl2_a_buffer_create(abuffer, c->rect->width, c->rect->height);
    }
}

void faces(const Ogl2PassCall* c)
{
    ogl2_pass_faces(ogl2_gpu_store(), uint32_t(c->display->render_flags), c->state, abuffer, c->arg,
                    c->state->transparency_split);
}

void abuffer_resolve(const Ogl2PassCall* c)
{
    // Resolve per sample of the framebuffer bound now, not of the window.
    FrameBufferBinding bound = *c->binding;
    bound.window_samples = c->state->abuffer_samples;
    ogl2_a_buffer_resolve(bound, abuffer);
}

void abuffer_clear(const Ogl2PassCall*) { ogl2_a_buffer_clear(abuffer); }
void abuffer_free(const Ogl2PassCall*) { ogl2_a_buffer_free(abuffer); }

void depth_clear(const Ogl2PassCall*)
{
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void depth_prepass(const Ogl2PassCall* c) { ogl2_pass_depth_prepass(ogl2_gpu_store(), c->state, c->arg, nullptr); }

void hidden_edges(const Ogl2PassCall* c)
{
    ogl2_pass_edges(ogl2_gpu_store(), c->state, c->display->pen_scale, c->arg);
}

void edges(const Ogl2PassCall* c) { ogl2_pass_edges_and_section_lines(c->model, c->display, c->state); }
void points(const Ogl2PassCall* c) { ogl2_pass_points(c->display, c->state, c->arg); }
void hatch(const Ogl2PassCall* c)
{
    const HatchIslandView view = {c->rect, c->record, c->transform, c->sheet, c->entity};
    ogl2_render_project_schraffuren(c->model, c->display, c->state, &view);
}
void clip_box_stencil(const Ogl2PassCall* c) { ogl2_pass_clip_box_stencil(c->state, c->arg); }
void section_faces(const Ogl2PassCall* c)
{
    ogl2_pass_section_faces(ogl2_gpu_store(), uint32_t(c->display->render_flags), c->state, c->arg);
}
void extras(const Ogl2PassCall* c)
{
    ogl2_pass_extras(c->model, *c->display, c->canvas, *c->record, *c->rect, *c->transform, c->sheet, c->entity);
}
void shadow_plane(const Ogl2PassCall* c)
{
    ogl2_pass_shadow_plane(ogl2_gpu_store(), c->rect, c->record, c->transform, c->axes, *c->display, c->state);
}
void floor_grid(const Ogl2PassCall* c) { ogl2_pass_floor_grid(c->model, *c->display, c->transform, c->axes, c->arg); }
void floor_depth_mark(const Ogl2PassCall* c) { ogl2_pass_floor_depth_mark(c->model, c->transform, c->axes); }
void floor_after_points(const Ogl2PassCall* c)
{
    ogl2_pass_floor_after_points(c->model, *c->display, c->transform, c->axes, c->arg);
}
void floor_over_model(const Ogl2PassCall* c)
{
    ogl2_pass_floor_over_model(c->model, *c->display, c->transform, c->axes, c->arg);
}
void ortho_grid(const Ogl2PassCall* c)
{
    ogl2_pass_ortho_grid(c->model, *c->display, c->record->kind, c->transform, c->axes);
}
void axis_marks_ortho(const Ogl2PassCall* c)
{
    ogl2_axis_marks_ortho(c->model, *c->rect, *c->record, *c->transform, *c->display, *c->axes);
}
void measure_markers(const Ogl2PassCall* c)
{
    ogl2_pass_measure_markers(c->model, *c->display, c->rect, c->transform);
}
void scene_overlays(const Ogl2PassCall* c)
{
    ogl2_pass_scene_overlays(c->model, *c->display, c->canvas, *c->record, *c->rect, *c->transform, *c->axes);
}
void refpoints(const Ogl2PassCall* c) { ogl2_pass_reference_points(c->display, c->state, c->arg); }

}  // namespace

void ogl2_render_passes_register()
{
    const struct {
        int pass;
        Ogl2PassFn fn;
    } table[] = {
        {PASS_FRAME_PREPARE, frame_prepare},
        {PASS_AXES_CLIP, axes_clip},
        {PASS_CLIP_BLOCK_UPDATE, clip_block},
        {PASS_SHADOW_PLANE, shadow_plane},
        {PASS_AXES_DRAW, axes_draw},
        {PASS_FLOOR_GRID, floor_grid},
        {PASS_ABUFFER_CREATE, abuffer_create},
        {PASS_CLIPBOX_STENCIL, clip_box_stencil},
        {PASS_SECT_FACES, section_faces},
        {PASS_FACES, faces},
        {PASS_ABUFFER_RESOLVE, abuffer_resolve},
        {PASS_ABUFFER_CLEAR, abuffer_clear},
        {PASS_FLOOR_DEPTH_MARK, floor_depth_mark},
        {PASS_DEPTH_CLEAR, depth_clear},
        {PASS_DEPTH_PREPASS, depth_prepass},
        {PASS_ORTHO_GRID, ortho_grid},
        {PASS_AXIS_MARKS_ORTHO, axis_marks_ortho},
        {PASS_HIDDEN_EDGES, hidden_edges},
        {PASS_HATCH, hatch},
        {PASS_EDGES_AND_SECTION_LINES, edges},
        {PASS_MEASURE_MARKERS, measure_markers},
        {PASS_POINTS, points},
        {PASS_REFPOINTS, refpoints},
        {PASS_AXES_DRAW_DEPTH, axes_depth},
        {PASS_FLOOR_AFTER_POINTS, floor_after_points},
        {PASS_FLOOR_OVER_MODEL, floor_over_model},
        {PASS_EXTRAS, extras},
        {PASS_SCENE_OVERLAYS, scene_overlays},
        {PASS_ABUFFER_FREE, abuffer_free},
    };
    for (const auto& row : table) ogl2_render_pass_set(row.pass, row.fn);
}
