/*
 * Derives the local, view and plane coordinates of a snapped point in that order, because locking
 * to the plane moves the world point from which the last two are computed.
 */
#include "interaction/snapcoords.h"

#include "geometry/localframe.h"
#include "geometry/viewproj.h"
#include "interaction/pickctx.h"

void geom_local_coords_apply(ProjectModel* model, PickContext* ctx, const PointInputParams* params,
                             const SnapMode* snap)
{
    const double offset = params ? params->plane_offset : 0.0;
    double w[3] = {ctx->world.x, ctx->world.y, ctx->world.z}, l[3];
    scene_world_to_local(model, l, w, 1);
    const int n = ctx->plane_axes[2];
    if (snap && snap->plane_restrict && n >= 1 && n <= 3) {
        // Axes count from 1: with normal axis 3 and offset 2.5, local (4, 7, 9) becomes (4, 7,
        // 2.5).
        l[n - 1] = offset;
        scene_local_to_world(model, w, l, 1);
        ctx->world = {w[0], w[1], w[2]};
    }
    ctx->local = {l[0], l[1], l[2]};
    geom_project_to_screen(&ctx->transform, w[0], w[1], w[2], &ctx->snap_x, &ctx->snap_y);
    geom_screen_to_plane(model, ctx->view_kind, &ctx->transform, ctx->snap_x, ctx->snap_y, offset, &ctx->plane_u,
                         &ctx->plane_v);
}
