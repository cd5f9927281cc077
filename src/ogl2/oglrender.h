// The render of one view: frame preparation, clearing, and the stages of one sample in
// their fixed order, each gated by bits of the render-flag word. The stages themselves
// are passes registered by their modules (faces, edges, points, hatching, floor, axes,
// extras); a stage whose pass is not registered is skipped, and tests register recorders.
#pragma once
#include <cstdint>

#include "geometry/oglview.h"
#include "model/clipbox.h"
#include "ogl2/oglaxes.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglfbo.h"

struct ProjectModel;
struct OverlayCanvas;

// Per render (or per sample) working record.
struct ViewRenderState {
    int abuffer_wanted;     // transparent faces go through the A-buffer
    int clip_box_active;    // a clip box cuts the model
    int measure_markers;    // the model has measuring markers
    int local_coords;       // the project's local coordinate system is active
    int abuffer_samples;    // samples of the framebuffer the A-buffer resolves into
    // What the frame preparation fills for the passes.
    int32_t explode_active;
    double explode[3];
    double pattern_length;
    double depth_range;
    AxisSegment axis_sets[18];  // 3 + 3 + 6 + 3 + 3
    float axis_colors[4][3];
    double edge_pen_width;
    int32_t transparency_split;
    ClipBox clip;
    int32_t call_count;    // of the last visibility update
    int32_t skip_special;  // leave out special parts
};

// 1 when any side of the clip box is active.
inline int ogl2_clip_box_active(const ClipBox& clip) { return (clip.flags & 0x3F) != 0; }

enum Ogl2Pass {
    PASS_FRAME_PREPARE,         // frame preparation of the render
    PASS_AXES_CLIP,             // cut the axis lines into six sets
    PASS_CLIP_BLOCK_UPDATE,
    PASS_SHADOW_PLANE,          // stencil of the shadow plane
    PASS_AXES_DRAW,             // arg: axis set 1..6
    PASS_FLOOR_GRID,            // floor before the faces; arg: 1 with ortho grid lines
    PASS_ABUFFER_CREATE,
    PASS_CLIPBOX_STENCIL,       // arg: mode 0, 1, 2
    PASS_SECT_FACES,            // arg: 1 with colour, 0 stencil only
    PASS_FACES,                 // arg: run 0 opaque, 1 transparent into the A-buffer
    PASS_ABUFFER_RESOLVE,
    PASS_ABUFFER_CLEAR,
    PASS_FLOOR_DEPTH_MARK,
    PASS_DEPTH_CLEAR,
    PASS_DEPTH_PREPASS,         // arg: kind 1 depth only, 2 depth and colour
    PASS_ORTHO_GRID,
    PASS_AXIS_MARKS_ORTHO,
    PASS_HIDDEN_EDGES,          // arg: edge mode 22 or 23
    PASS_HATCH,
    PASS_EDGES_AND_SECTION_LINES,  // arg: edge mode 6 or 7
    PASS_MEASURE_MARKERS,
    PASS_POINTS,                // arg: point mode
    PASS_REFPOINTS,             // arg: point mode
    PASS_AXES_DRAW_DEPTH,
    PASS_FLOOR_AFTER_POINTS,    // arg: 1 with ortho grid lines
    PASS_FLOOR_OVER_MODEL,      // arg: 1 with ortho grid lines
    PASS_EXTRAS,
    PASS_SCENE_OVERLAYS,
    PASS_ABUFFER_FREE,
    PASS_COUNT
};

struct Ogl2PassCall {
    int pass;
    int arg;
    ProjectModel* model;
    DisplayRecord* display;
    FrameBufferBinding* binding;
    OverlayCanvas* canvas;
    const ViewRecord* record;
    const ViewRect* rect;
    ViewTransform* transform;
    ViewAxes* axes;
    ViewRenderState* state;
    int sheet, entity;
};
typedef void (*Ogl2PassFn)(const Ogl2PassCall* call);

// Registers a pass (null: the stage is skipped); returns the previous one.
Ogl2PassFn ogl2_render_pass_set(int pass, Ogl2PassFn fn);

// The stages of one sample into the bound framebuffer; 0.
int render_ogl2_proj_one_sample(ProjectModel* model, DisplayRecord* display, FrameBufferBinding* binding,
                                OverlayCanvas* canvas, const ViewRecord* record, const ViewRect* rect,
                                ViewTransform* transform, ViewAxes* axes, ViewRenderState* state, int sheet,
                                int entity);
// True when the view is drawn as jittered samples added up in a sample target.
inline bool ogl2_render_jittered(const DisplayRecord& d)
{
    return (d.render_flags & RENDER_ANTI_ALIASING) && d.sample_count >= 2;
}
// Renders the view into its target: one sample straight in (the anti-aliasing comes from
// the multisampled framebuffer), or, with anti-aliasing and a sample count of 2 or more,
// jittered samples drawn into the sample target and added up with their weights. The
// record's orthographic window is snapped to the pixels first. 0.
int ogl2_render_view_samples(ProjectModel* model, DisplayRecord* display, FrameBufferBinding* binding,
                             FrameBuffer* fb, RenderTarget* target, OverlayCanvas* canvas, RenderTarget* samples,
                             const ViewRect* rect, ViewRecord* record, ViewTransform* transform, ViewAxes* axes,
                             int sheet, int entity, int call_count);
// Samples per pixel of the framebuffer drawing goes to now (the A-buffer resolves with it).
int ogl2_fbo_bound_samples(const FrameBufferBinding* binding);
