// Pick contexts built from views, events and the last mouse position, and the
// one-field accessors of pick results.
#include "interaction/pickctx.h"

#include <algorithm>
#include <cstring>

#include "geometry/localframe.h"
#include "geometry/oglview.h"
#include "geometry/oglrect.h"
#include "geometry/viewproj.h"
#include "interaction/viewmsg.h"
#include "model/options.h"
#include "ogl2/oglaxes.h"
#include "ogl2/oglplotdisp.h"
#include "ui2/insession.h"

namespace {

void modifiers_take(PickContext* ctx, uint32_t modifiers)
{
    ctx->ctrl = (modifiers & 1) != 0;
    ctx->shift = (modifiers & 2) != 0;
    ctx->alt = (modifiers & 4) != 0;
}

// The modifiers of an event; a cancel event ends the pick (state -1).
void event_state_take(PickContext* ctx, const InputEvent* event)
{
    modifiers_take(ctx, event->modifiers);
    if (event->kind == INPUT_EV_CANCEL) ctx->state = -1;
}

// The kind of the main view: view 1 in a four-view layout, else the single view (or
// view 1 when the single view has none).
int main_kind()
{
    int kind = 0, quad = 0;
    main_view_state_get(&kind, &quad);
    if (quad) return main_view_kind_of(1);
    const int single = main_view_kind_of(0);
    return single ? single : main_view_kind_of(1);
}

// Zeroes the context except its picked-item list, which it owns.
void context_fill(ProjectModel* model, ViewRef view, const ViewRecord* record, const ViewTransform* vt, double x,
                  double y, PickContext* ctx)
{
    const IntPairList items = ctx->items;
    std::memset(ctx, 0, sizeof *ctx);
    ctx->items = items;
    ctx->view = view;
    ctx->transform = *vt;
    ogl2_view_normalized_to_window(vt, x, y, &ctx->x, &ctx->y);
    ctx->snap_x = ctx->x;
    ctx->snap_y = ctx->y;
    ctx->tolerance = sel_pick_tolerance(model, vt);
    if (record) {
        ctx->view_kind = record->kind;
        ctx->elevation = record->angle_x;
        ctx->azimuth = record->angle_z;
        ctx->camera = record->camera;
    }
}

// The cursor's working-plane position and point, from the context's own transform:
// the view ray at the normalised position (u, v) meets the plane of an axes frame
// placed on the context's plane axes at the offset.
void plane_point_place(ProjectModel* model, PickContext* ctx, double u, double v, double offset)
{
    AxisFrame frame;
    ogl2_axis_frame_place(model, &frame, ctx->plane_axes[0], ctx->plane_axes[1], ctx->plane_axes[2], offset);
    ViewPlane plane{};  // the frame's origin already lies at the offset
    std::memcpy(plane.origin, frame.origin, sizeof plane.origin);
    std::memcpy(plane.u, frame.axis1, sizeof plane.u);
    std::memcpy(plane.v, frame.axis2, sizeof plane.v);
    std::memcpy(plane.normal, frame.axis3, sizeof plane.normal);
    ogl2_view_hit_plane_normalized(&ctx->transform, &plane, u, v, &ctx->cursor_u, &ctx->cursor_v);
    ctx->plane_u = ctx->cursor_u;
    ctx->plane_v = ctx->cursor_v;
    double w[3], l[3];
    geom_view_point_on_work_plane(model, ctx->view_kind, &ctx->transform, ctx->x, ctx->y, offset, &w[0], &w[1],
                                  &w[2]);
    scene_world_to_local(model, l, w, 1);
    ctx->world = {w[0], w[1], w[2]};
    ctx->local = {l[0], l[1], l[2]};
}

}  // namespace

double sel_pick_tolerance(ProjectModel* model, const ViewTransform* vt)
{
    const double r = std::clamp(opt_pick_radius_get(model), 0.001, 0.2);
    return r * (vt->x1 - vt->x0) * 0.5;
}

void sel_pick_context_build(ProjectModel* model, ViewRef view, int view_kind, double x, double y,
                            PickContext* ctx, const PointInputParams* params)
{
    const double offset = params ? params->plane_offset : 0.0;
    if (!view.window) {
        view = main_view_ref_get();
        view.view = main_view_is_quad() ? 1 : 0;
    }
    const ViewRecord* record = view_ref_record_get(view);
    const ViewTransform* vt = view_ref_transform_get(view);
    ctx->state = 0;
    if (vt) {
        context_fill(model, view, record, vt, x, y, ctx);
        ctx->view_kind = view_kind;
    } else {
        // No window area to map to: the position stays normalised (rubber bands of
        // windows without a camera still follow it); the kind is the one the context
        // holds.
        ctx->x = ctx->snap_x = x;
        ctx->y = ctx->snap_y = y;
    }
    // A caller that names no kind picks as the main view shows.
    if (ctx->view_kind == 0) ctx->view_kind = main_kind();
    math_plane_axes(ctx->view_kind, &ctx->plane_axes[0], &ctx->plane_axes[1], &ctx->plane_axes[2]);
    if (vt) plane_point_place(model, ctx, x, y, offset);
}

int sel_pick_context_at_cursor(ProjectModel* model, PickContext* ctx, const PointInputParams* params)
{
    ViewRef target;
    input_drag_target_get(&target);
    if (!target.window && target.view == -2) return 0;
    ViewRef last;
    double x, y;
    uint32_t keys;
    input_last_mouse_get(&last, &x, &y, &keys);
    const ViewRecord* record = view_ref_record_get(target);
    sel_pick_context_build(model, target, record ? record->kind : 0, x, y, ctx, params);
    modifiers_take(ctx, keys);
    return 1;
}

int sel_pick_context_from_event(ProjectModel* model, const InputEvent* event, PickContext* ctx,
                                const PointInputParams* params, int window_kind)
{
    if (window_kind == 2) {
        // The plot view's picks are in sheet units, through the sheet window the view
        // shows; an event of no view (a key) is taken in the view the session follows.
        ViewRef target = event->target;
        if (target.view != PLOT_VIEW_ID) input_drag_target_get(&target);
        double x = 0, y = 0;
        if (ogl2_plot_view_camera_setup(target, event->x, event->y, &x, &y, &ctx->transform) < 0) return -1;
        ctx->view = target;
        ctx->x = ctx->snap_x = x;
        ctx->y = ctx->snap_y = y;
        ctx->tolerance = sel_pick_tolerance(model, &ctx->transform);
        event_state_take(ctx, event);
    } else {
        sel_pick_context_from_view_event(model, event, ctx, params);
    }
    return 0;
}

void sel_pick_context_from_view_event(ProjectModel* model, const InputEvent* event, PickContext* ctx,
                                      const PointInputParams* params)
{
    sel_pick_context_build(model, event->target, event_view_kind_get(event), event->x, event->y, ctx, params);
    event_state_take(ctx, event);
}

void sel_pick_context_items_free(PickContext* ctx) { list_intpair_free(&ctx->items); }
int sel_pick_context_confirmed_get(const PickContext* ctx) { return ctx->confirmed; }
void sel_pick_context_confirmed_set(PickContext* ctx, int v) { ctx->confirmed = v; }

void pick_view_rect_store(PickContext* ctx)
{
    ViewRef ref = ctx->view.window ? ctx->view : main_view_ref_get();
    ref.view = 0;
    const ViewRect* r = view_ref_info_get(ref);
    if (!r) return;
    ctx->view_rect[0] = r->x;
    ctx->view_rect[1] = r->y;
    ctx->view_rect[2] = r->width;
    ctx->view_rect[3] = r->height;
}

int sel_result_is_empty(const PickResult* r) { return r->type == 0; }
int sel_result_part_get(const PickResult* r) { return r->part; }
int sel_result_face_get(const PickResult* r) { return r->face; }
int sel_result_edge_get(const PickResult* r) { return r->edge; }
int sel_result_point_get(const PickResult* r) { return r->point; }
int sel_result_group_get(const PickResult* r) { return r->group; }
void sel_result_part_set(PickResult* r, int v) { r->part = v; }
void sel_result_face_set(PickResult* r, int v) { r->face = v; }
void sel_result_edge_set(PickResult* r, int v) { r->edge = v; }
void sel_result_point_set(PickResult* r, int v) { r->point = v; }
void sel_result_ref_point_set(PickResult* r, int v) { r->refpoint = v; }
void sel_result_group_set(PickResult* r, int v) { r->group = v; }
void sel_result_group_ref_point_set(PickResult* r, int v) { r->group_refpoint = v; }

void sel_result_to_dim_ref(const PickResult* r, int* kind, int* ref)
{
    *kind = 0;
    if (r->flags & 0x1) {
        *kind = 1;
        *ref = r->point;
    } else if (r->flags & 0x2) {
        *kind = 16;
        *ref = r->refpoint;
    } else if (r->flags & 0xc) {
        *kind = r->flags & 0x4 ? 2 : 37;
        *ref = r->edge;
    } else if (r->flags & 0xc000000) {
        *kind = 3;
        *ref = r->face;
    }
}
