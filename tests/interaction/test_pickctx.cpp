// Pick contexts: the main view stands in for a null window, the tolerance follows the
// clamped option, a cancel still gives a full context, results name entities for
// dimensions, and the point input remembers its view's viewport.
#include "interaction/pickctx.h"

#include <gtest/gtest.h>

#include "interaction/snapfix.h"
#include "ui2/insession.h"

struct PickContextBuild : SnapScene {
    void SetUp() override
    {
        SnapScene::SetUp();
        ProjScene s;
        s.add_box({0, 0, 0}, {600, 560, 720});
        load(s);
    }
};

TEST_F(PickContextBuild, NullWindowPicksInTheMainViewAndItsFirstQuadView)
{
    view.records[0].kind = 1;
    view.records[1].kind = 2;
    for (int v = 0; v < 2; ++v) set_view(v ? 2 : 1, v);
    PickContext ctx{};
    sel_pick_context_build(model, ViewRef{nullptr, 0}, 0, 0.5, 0.5, &ctx, nullptr);
    EXPECT_EQ(ctx.view.window, &view);
    EXPECT_EQ(ctx.view.view, 0);
    EXPECT_EQ(ctx.view_kind, 1);

    view.layout = 2;
    sel_pick_context_build(model, ViewRef{nullptr, 0}, 0, 0.25, 0.5, &ctx, nullptr);
    EXPECT_EQ(ctx.view.view, 1);
    EXPECT_EQ(ctx.view_kind, 2);
    // The front view's working plane is XZ: axes x, z and the normal y.
    EXPECT_EQ(ctx.plane_axes[0], 1);
    EXPECT_EQ(ctx.plane_axes[1], 3);
    EXPECT_EQ(ctx.plane_axes[2], 2);
    const ViewTransform& vt = view.transforms[1];
    EXPECT_DOUBLE_EQ(ctx.x, vt.x0 + 0.25 * (vt.x1 - vt.x0));
    EXPECT_EQ(ctx.snap_x, ctx.x);
    // The cursor's plane point lies on the y = 0 plane under the cursor.
    EXPECT_NEAR(ctx.world.y, 0, 1e-9);
}

TEST_F(PickContextBuild, ToleranceFollowsTheClampedOption)
{
    set_view(1);
    const ViewTransform& vt = view.transforms[0];
    const struct {
        double option, used;
    } cases[] = {{0.0005, 0.001}, {0.02, 0.02}, {0.5, 0.2}};
    for (const auto& c : cases) {
        opt_pick_radius_set(model, c.option);
        EXPECT_DOUBLE_EQ(sel_pick_tolerance(model, &vt), c.used * (vt.x1 - vt.x0) * 0.5) << c.option;
    }
    opt_pick_radius_set(model, 0.02);
}

TEST_F(PickContextBuild, CancelEventStillGivesAFullContext)
{
    set_view(1);
    InputEvent event{};
    event.kind = INPUT_EV_CANCEL;
    event.target = view.ref(0);
    event.x = 0.25;
    event.y = 0.75;
    event.modifiers = 4 | 1;
    PickContext ctx{};
    EXPECT_EQ(sel_pick_context_from_event(model, &event, &ctx, nullptr, 1), 0);
    EXPECT_EQ(ctx.state, -1);
    EXPECT_EQ(ctx.alt, 1);
    EXPECT_EQ(ctx.ctrl, 1);
    EXPECT_EQ(ctx.shift, 0);
    EXPECT_EQ(ctx.view_kind, 1);
    EXPECT_GT(ctx.tolerance, 0);
    const ViewTransform& vt = view.transforms[0];
    EXPECT_DOUBLE_EQ(ctx.y, vt.y0 + 0.75 * (vt.y1 - vt.y0));
}

TEST(PickResultDimRef, FirstMatchingFlagNamesTheEntity)
{
    const struct {
        const char* what;
        uint64_t flags;
        int kind, ref;
    } cases[] = {
        {"point", 0x1 | 0x4, 1, 11},          {"reference point", 0x2, 16, 5},
        {"edge and edge centre", 0xc, 2, 22}, {"edge centre", 0x8, 37, 22},
        {"face", 0x4000000, 3, 33},           {"face centre", 0x8000000, 3, 33},
        {"grid", 0x40, 0, -7},
    };
    for (const auto& c : cases) {
        PickResult r{};
        r.flags = c.flags;
        r.point = 11, r.refpoint = 5, r.edge = 22, r.face = 33;
        int kind = -1, ref = -7;
        sel_result_to_dim_ref(&r, &kind, &ref);
        EXPECT_EQ(kind, c.kind) << c.what;
        EXPECT_EQ(ref, c.ref) << c.what;
    }
}

TEST_F(PickContextBuild, ViewRectInFourViewsIsViewZeros)
{
    view.layout = 2;
    PickContext ctx{};
    ctx.view = view.ref(3);
    pick_view_rect_store(&ctx);
    EXPECT_EQ(ctx.view_rect[2], view.rects[0].width);
    EXPECT_EQ(ctx.view_rect[3], view.rects[0].height);
}

// Four views: the context of the top right view names its own kind where the caller
// gives it, and the main view's (its view 1) where the caller gives none.
TEST_F(PickContextBuild, AContextWithoutAKindTakesTheMainViews)
{
    view.layout = 2;
    view.records[1].kind = 2;
    view.records[2].kind = 3;
    set_view(2, 1);
    set_view(3, 2);
    PickContext ctx{};
    sel_pick_context_build(model, view.ref(2), 0, 0.5, 0.5, &ctx, nullptr);
    EXPECT_EQ(ctx.view.view, 2);
    EXPECT_EQ(ctx.view_kind, 2);
    EXPECT_EQ(ctx.plane_axes[1], 3);
    EXPECT_EQ(ctx.plane_axes[2], 2);
    sel_pick_context_build(model, view.ref(2), 3, 0.5, 0.5, &ctx, nullptr);
    EXPECT_EQ(ctx.view_kind, 3);
    EXPECT_EQ(ctx.plane_axes[0], 2);

    // An event of the 3-D view carries its view's kind, modifiers and cancel.
    InputEvent event{};
    event.kind = INPUT_EV_CANCEL;
    event.target = view.ref(2);
    event.x = 0.5, event.y = 0.25;
    event.modifiers = 2;
    PickContext from{};
    sel_pick_context_from_view_event(model, &event, &from, nullptr);
    EXPECT_EQ(from.view_kind, 3);
    EXPECT_EQ(from.state, -1);
    EXPECT_EQ(from.shift, 1);
    EXPECT_EQ(from.alt, 0);
    const ViewTransform& vt = view.transforms[2];
    EXPECT_DOUBLE_EQ(from.y, vt.y0 + 0.25 * (vt.y1 - vt.y0));
}

// The cursor's working-plane position is where the view ray meets the plane at the
// input's offset: in the top view (x, y) under the cursor, in the front view (x, z),
// and the same point as the context's world point on that plane.
TEST_F(PickContextBuild, CursorPlanePositionIsTheViewRayOnTheWorkingPlane)
{
    const struct {
        int kind;
        double offset;
        int u_axis, v_axis, normal_axis;
    } cases[] = {{1, 0, 0, 1, 2}, {2, 150, 0, 2, 1}, {1, -40, 0, 1, 2}};
    view.layout = 2;
    for (const auto& c : cases) {
        view.records[1].kind = c.kind;
        set_view(2, 0);  // a first view that the context must not use
        set_view(c.kind, 1);
        PointInputParams params{};
        params.plane_offset = c.offset;
        PickContext ctx{};
        sel_pick_context_build(model, view.ref(1), c.kind, 0.25, 0.75, &ctx, &params);
        const ViewTransform& vt = view.transforms[1];
        const double wx = vt.x0 + 0.25 * (vt.x1 - vt.x0), wy = vt.y0 + 0.75 * (vt.y1 - vt.y0);
        const double world[3] = {ctx.world.x, ctx.world.y, ctx.world.z};
        EXPECT_NEAR(ctx.cursor_u, wx, 1e-9) << c.kind;
        EXPECT_NEAR(ctx.cursor_v, wy, 1e-9) << c.kind;
        EXPECT_NEAR(ctx.cursor_u, world[c.u_axis], 1e-9) << c.kind;
        EXPECT_NEAR(ctx.cursor_v, world[c.v_axis], 1e-9) << c.kind;
        EXPECT_NEAR(world[c.normal_axis], c.offset, 1e-9) << c.kind;
        EXPECT_EQ(ctx.plane_u, ctx.cursor_u);
        EXPECT_EQ(ctx.plane_v, ctx.cursor_v);
    }
}
