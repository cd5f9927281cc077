// The snapped point of a pick: local point, working-plane lock, view position and
// plane coordinates.
#include "interaction/snapcoords.h"

#include <gtest/gtest.h>

#include <cstring>

#include "geometry/localframe.h"
#include "support/framefix.h"
#include "support/planview.h"
#include "interaction/pickctx.h"
#include "model/model.h"
#include "model/modelframe.h"

namespace {

using geomtest::plan_view;

}  // namespace

using SnapCoords = ModelWithFrame;

TEST_F(SnapCoords, SnappedPointFinishedOnTheWorkingPlane)
{
    turn_frame();
    const double local[3] = {3, -2, 7};
    double world[3];
    scene_local_to_world(&model, world, local, 1);
    PointInputParams params{};
    params.plane_offset = 2.5;
    SnapMode snap{};
    for (int lock = 0; lock < 2; ++lock) {
        snap.plane_restrict = lock;
        PickContext ctx{};
        ctx.view_kind = 1;
        ctx.plane_axes[0] = 1, ctx.plane_axes[1] = 2, ctx.plane_axes[2] = 3;
        ctx.transform = plan_view(VT_ORTHO);
        ctx.world = {world[0], world[1], world[2]};
        geom_local_coords_apply(&model, &ctx, &params, &snap);
        const double z = lock ? 2.5 : 7.0;
        EXPECT_NEAR(ctx.local.x, 3, 1e-12);
        EXPECT_NEAR(ctx.local.y, -2, 1e-12);
        EXPECT_NEAR(ctx.local.z, z, 1e-12);
        EXPECT_NEAR(ctx.world.x, world[0], 1e-12);
        EXPECT_NEAR(ctx.world.y, world[1], 1e-12);
        EXPECT_NEAR(ctx.world.z, z, 1e-12);
        // The plan view shows world x and y; the plane coordinates are local ones.
        EXPECT_NEAR(ctx.snap_x, world[0], 1e-12);
        EXPECT_NEAR(ctx.snap_y, world[1], 1e-12);
        EXPECT_NEAR(ctx.plane_u, 3, 1e-12);
        EXPECT_NEAR(ctx.plane_v, -2, 1e-12);
    }
    // A working plane above a perspective eye is missed: plane coordinates 0.
    PickContext ctx{};
    ctx.view_kind = 1;
    ctx.plane_axes[2] = 3;
    ctx.transform = plan_view(VT_PERSPECTIVE);
    ctx.world = {world[0], world[1], 0.0};
    ctx.plane_u = ctx.plane_v = 5;
    params.plane_offset = 20;
    geom_local_coords_apply(&model, &ctx, &params, nullptr);
    EXPECT_EQ(ctx.plane_u, 0.0);
    EXPECT_EQ(ctx.plane_v, 0.0);
    EXPECT_NEAR(ctx.world.z, 0.0, 1e-12);
}
