#include "interaction/measradius.h"

#include <cmath>
#include <string>

#include "appearance/pen.h"
#include "core/mathdeg.h"
#include "geometry/annregion.h"
#include "geometry/intersect.h"
#include "geometry/planeframe.h"
#include "interaction/pickctx.h"
#include "interaction/pointinput.h"
#include "interaction/selsets.h"
#include "interaction/snap.h"
#include "interaction/viewredraw.h"
#include "model/fmtvalue.h"
#include "model/interstate.h"
#include "model/measlist.h"
#include "model/measmark.h"
#include "model/modelpick.h"
#include "model/options.h"
#include "model/pointtab.h"
#include "model/prompt.h"

namespace {

struct RadiusPass {
    Point3 p[3];
    int count;
    double depth;  // of the first point along the view's normal axis
};

double coord(const Point3& p, int axis) { return axis == 1 ? p.x : axis == 2 ? p.y : p.z; }

bool coincident(const RadiusPass& pass, const Point3& q)
{
    for (int i = 0; i < pass.count; ++i)
        if (geom_hypot3(q.x - pass.p[i].x, q.y - pass.p[i].y, q.z - pass.p[i].z) <= math_tolerance) return true;
    return false;
}

void cancel_cleanup(ProjectModel* model)
{
    measure_markers_clear(model);
    opt_measure_mode_set(model, 0);
    measure_list_clear(model);
    sel_marker_points_clear(model);
    view_redraw_all(model);
}

// Point j of the pass; -1 when the input was cancelled.
int radius_point(ProjectModel* model, const SnapMode* sm, RadiusPass* pass, int aux)
{
    bool refused = false;
    for (;;) {
        app_prompt_set_id(aux ? 7205 : 7206);
        PickContext ctx{};
        PickResult result{};
        PointInputParams params{};
        const uint8_t spec[6] = {};
        const int rc = snap_point_input_simple(model, &ctx, &result, &params, sm, 0, spec, 0);
        sel_pick_context_items_free(&ctx);
        app_hint_clear();
        if (rc < 0) return -1;
        const bool found = !sel_result_is_empty(&result);
        if (refused && !found) continue;
        if (found && pass->count == 0) {
            sel_marker_points_clear(model);
            view_redraw_all(model);
        }
        Point3 q = ctx.world;
        if (coincident(*pass, q)) {
            refused = true;
            continue;
        }
        if (pass->count == 0)
            pass->depth = ctx.plane_axes[2] >= 1 && ctx.plane_axes[2] <= 3 ? coord(q, ctx.plane_axes[2]) : 0;
        else
            measure_radius_depth_pull_back(model, &ctx, pass->depth, &q);
        pass->p[pass->count++] = q;
        sel_marker_point_add(model, q.x, q.y, q.z, 16);
        view_redraw_all(model);
        return 0;
    }
}

void radius_show(ProjectModel* model, const RadiusPass& pass)
{
    double r = 0;
    Point3 c{};
    PlaneFrame frame{};
    geom_circle_3pts_records(&pass.p[0], &pass.p[1], &pass.p[2], &r, &c, &frame);
    std::u16string text = u" r = ";
    text += fmt_length_text_project(model, r);
    text += u";    x = ", text += fmt_length_text_project(model, c.x);
    text += u", y = ", text += fmt_length_text_project(model, c.y);
    text += u", z = ", text += fmt_length_text_project(model, c.z);
    app_hint_set_text(text.c_str());

    const Point3 a{pass.p[0].x - pass.p[1].x, pass.p[0].y - pass.p[1].y, pass.p[0].z - pass.p[1].z};
    const Point3 b{pass.p[2].x - pass.p[1].x, pass.p[2].y - pass.p[1].y, pass.p[2].z - pass.p[1].z};
    Point3 axis{};
    math_cross(&axis, &a, &b);
    // Collinear points have no plane and a zero radius: no circle to draw.
    if (math_normalize_point(&axis) > 0) {
        MeasureSegment templ{};
        templ.pen1 = templ.pen2 = pen_special_id(16);
        templ.style1 = 2, templ.style2 = 1;
        measure_marker_circle_add(model, &c, &axis, r, &templ, 128);
    }
    sel_marker_point_add(model, c.x, c.y, c.z, 16);
    measure_preview_start(model, c.x, c.y, c.z);
    measure_preview_end_set(model, pass.p[0].x, pass.p[0].y, pass.p[0].z);
    measure_preview_text_set(model, fmt_length_text_project(model, r));
    measure_add(model, 3, 16);
    sel_sets_clear_all(model);
}

}  // namespace

void measure_radius_depth_pull_back(ProjectModel* model, const PickContext* ctx, double depth, Point3* q)
{
    const int axis = ctx->plane_axes[2];
    if (ctx->view_kind < -3 || ctx->view_kind > 3 || ctx->view_kind == 0 || axis < 1 || axis > 3) return;
    if (std::fabs(coord(*q, axis) - depth) <= math_tolerance) return;
    IntList parts{};
    PickVolume volume{};
    if (model_pick_boxtree_query(model, &ctx->transform, ctx->x, ctx->y, ctx->tolerance, &volume, &parts) == 0 &&
        parts.count > 0) {
        SnapMode sm{};
        snap_mode_add_points(&sm);
        PickContext again = *ctx;
        again.items = IntPairList{};
        PickResult result{};
        if (snap_mode_include_parts(&sm, &parts) == 0 && snap_point_resolve(model, &again, &result, nullptr, &sm))
            *q = again.world;
        snap_mode_free(&sm);
    }
    list_int_free(&parts);
}

void measure_radius_cmd(ProjectModel* model)
{
    app_hint_clear();
    const int aux = opt_aux_geometry_present_get(model);
    if (model_point_count(model) < 3 && !aux) return;
    opt_measure_mode_set(model, 1);
    SnapMode sm{};
    snap_mode_add_points(&sm);
    snap_mode_add_radius_aux(model, &sm);
    for (;;) {
        RadiusPass pass{};
        while (pass.count < 3)
            if (radius_point(model, &sm, &pass, aux) < 0) {
                cancel_cleanup(model);
                snap_mode_free(&sm);
                return;
            }
        radius_show(model, pass);
        view_redraw_all(model);
        view_refresh_all();
    }
}
