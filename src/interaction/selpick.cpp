/*
 * Finds the parts meant by a point or a rectangle. The point functions set up a snap mode, let
 * snap_point_resolve fill the result and free the mode again; the rectangle search filters the
 * model's parts and then tests their projected points.
 */
#include "interaction/selpick.h"

#include <algorithm>
#include <cstring>

#include "geometry/viewproj.h"
#include "interaction/snap.h"
#include "model/clipbox.h"
#include "model/modelpick.h"
#include "model/model.h"
#include "model/options.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "model/partvis.h"

namespace {

bool in_rect(double x, double y, const double* c1, const double* c2)
{
    // The x corners may come in either order, but y needs c1 below c2. Corners (8, 1) and (3, 5)
    // cover x 3 to 8 and y 1 to 5, borders included.
    return std::min(c1[0], c2[0]) <= x && x <= std::max(c1[0], c2[0]) && c1[1] <= y && y <= c2[1];
}

// Any point: one point inside the clip box lies in the rectangle; else every point
// does. A part without points is taken.
bool part_in_rect(ProjectModel* model, const ViewTransform* vt, int part, const double* c1, const double* c2,
                  int any_point, const ClipBox* clip)
{
    const int first = model_part_first_point(model, part), n = model_part_point_count(model, part);
    if (n <= 0) return true;
    for (int i = first; i < first + n; ++i) {
        double x, y, p[3];
        geom_point_to_screen(model, vt, i, &x, &y);
        const bool inside = in_rect(x, y, c1, c2);
        // Only points count: an edge crossing the rectangle with no point inside does not make the
        // part found.
        if (any_point) {
            model_point_coords(model, 0, i, &p[0], &p[1], &p[2]);
            if (inside && model_clip_box_contains_xyz(p[0], p[1], p[2], clip)) return true;
        } else if (!inside) {
            return false;
        }
    }
    // Getting here means no point settled it: none qualified for any_point, or none lay outside.
    return !any_point;
}

}  // namespace

int sel_part_pick(ProjectModel* model, PickContext* ctx, PickResult* result, const IntList* include,
                  const IntList* exclude, int part_flag)
{
    // The grid option belongs to the model, so it is switched off for this pick and must be
    // restored before returning.
    const int grid = opt_snap_grid_get(model);
    opt_snap_grid_set(model, 0);
    SnapMode sm{};
    snap_mode_from_options(model, &sm, 0);
    snap_mode_for_part_pick(&sm);
    if (part_flag) snap_mode_add_part_flag(&sm);
    if (include) snap_mode_include_parts(&sm, include);
    if (exclude) snap_mode_exclude_parts(&sm, exclude);
    const PointInputParams params{};
    snap_point_resolve(model, ctx, result, &params, &sm);
    snap_mode_free(&sm);
    opt_snap_grid_set(model, grid);
    const int part = result->part;
    // An unchangeable part gives 0, though result still names it.
    return part > 0 && partvis_part_is_changeable(model, part, 0) ? part : 0;
}

int snap_point_for_cmd(ProjectModel* model, PickContext* ctx)
{
    SnapMode sm{};
    snap_mode_add_light_flag(&sm);
    PickResult result{};
    const PointInputParams params{};
    snap_point_resolve(model, ctx, &result, &params, &sm);
    snap_mode_free(&sm);
    return result.part;
}

int sel_parts_in_rect(ProjectModel* model, const PickContext* ctx, const SnapMode* sm, IntList* out,
                      const double* corner1, const double* corner2, int any_point)
{
    const ClipBox* clip = model_clip_box(model);
    for (int part = model_part_count(model); part >= 1; --part) {
        // The part-level tests come first, sparing rejected parts the projection of their points.
        if (!partvis_part_is_visible(model, part, ctx->view_kind, 0, 0, 1, nullptr) ||
            !partvis_part_is_pickable(model, part) || !partvis_part_is_changeable(model, part, 0) ||
            (sm && snap_mode_part_excluded(sm, part)) || !model_part_box_in_clip_box(model, part, clip, nullptr))
            continue;
        if (part_in_rect(model, &ctx->transform, part, corner1, corner2, any_point, clip) &&
            list_int_append(part, out) < 0)
            return -8001;
    }
    // Parts were collected from the highest number down; sorting makes the list ascending,
    // together with what out already held.
    return list_int_sort_unique(out) < 0 ? -8001 : 0;
}
