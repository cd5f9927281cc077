// The radius command on scripted clicks: the circle through three corners, a repeated
// point asked again, collinear points, the cancel that removes what it drew, and a point
// confirmed with a key after the hover snapped it.
#include "interaction/measradius.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "interaction/pickscript.h"
#include "interaction/selsets.h"
#include "model/fmtvalue.h"
#include "model/interstate.h"
#include "model/measlist.h"
#include "model/measmark.h"
#include "model/prompt.h"

namespace {

struct Radius : ScriptedPick {
    void SetUp() override
    {
        ScriptedPick::SetUp();
        ProjScene s;
        for (int i = 0; i < 2; ++i) s.add_box({200.0 * i, 0, 0}, {100, 100, 100});
        load(s);
        set_view(1);
        display(RENDER_SOLID);
    }
    std::u16string hint(double r, double x, double y, double z)
    {
        auto f = [&](double v) { return std::u16string(fmt_length_text_project(model, v)); };
        return u" r = " + f(r) + u";    x = " + f(x) + u", y = " + f(y) + u", z = " + f(z);
    }
};

}  // namespace

TEST_F(Radius, CircleThroughThreeCornersUntilCancelRemovesIt)
{
    std::u16string seen[2];
    int markers = -1, segments = -1, stored = -1;
    click({0, 0, 100});
    click({0, 0, 100});  // the same point: asked again
    click({100, 0, 100});
    click({100, 100, 100});
    check([&] {
        seen[0] = app_hint_text_get();
        markers = sel_marker_points_count(model);
        segments = measure_seg_count_get(model);
        stored = measure_count_get(model);
    });
    click({0, 0, 100});  // collinear: radius 0 at the second point
    click({100, 0, 100});
    click({200, 0, 100});
    check([&] { seen[1] = app_hint_text_get(); });
    cancel();
    measure_radius_cmd(model);

    EXPECT_EQ(seen[0], hint(std::sqrt(5000.0), 50, 50, 100));
    EXPECT_EQ(markers, 4);  // three points and the centre
    EXPECT_EQ(segments, 128);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(seen[1], hint(0, 100, 0, 100));
    EXPECT_TRUE(pump.empty());
    EXPECT_EQ(measure_count_get(model), 0);
    EXPECT_EQ(measure_seg_count_get(model), 0);
    EXPECT_EQ(sel_marker_points_count(model), 0);
    EXPECT_EQ(opt_measure_mode_get(model), 0);
}

// Enter confirms the point the hover snapped, wherever the cursor is: a key carries no
// position of its own, and the view's corner (where one at 0, 0 would lie) holds no point.
// In an axonometric view no pull-back along a view axis could mend a point taken off the
// working plane instead.
TEST_F(Radius, AConfirmTakesThePointTheHoverSnapped)
{
    for (const int kind : {1, 5}) {
        SCOPED_TRACE(kind);
        set_view(kind);
        opt_find_in_picking_set(model, 1);  // the hover snaps as the mouse moves
        opt_max_find_points_set(model, 1000);
        const Point3 hovered{100, 100, 100};
        Point3 got{-1, -1, -1};
        int count = 0;
        click({100, 0, 100});
        hover(hovered);
        confirm();
        check([&] {
            count = sel_marker_points_count(model);
            sel_marker_point_coords(model, count, &got.x, &got.y, &got.z);
        });
        cancel();
        measure_radius_cmd(model);
        EXPECT_TRUE(pump.empty());
        EXPECT_EQ(count, 2);
        EXPECT_NEAR(got.x, hovered.x, 1e-9);
        EXPECT_NEAR(got.y, hovered.y, 1e-9);
        EXPECT_NEAR(got.z, hovered.z, 1e-9);
    }
}

// A key confirms where the cursor is, so the point arrives on the working plane (depth 0);
// in a front view the second and third points, at another depth than the first, are
// pulled back along the view ray onto the model point there.
TEST_F(Radius, PointsAtAnotherDepthInAFrontViewArePulledBackOntoTheModel)
{
    ProjScene s;
    for (int i = 0; i < 2; ++i) s.add_box({200.0 * i, 50, 0}, {100, 100, 100});
    load(s);
    set_view(2);
    display(RENDER_SOLID);
    opt_find_in_picking_set(model, 1);
    opt_max_find_points_set(model, 1000);
    // The model points under the images of three front corners.
    Point3 want[3];
    const Point3 corners[3] = {{0, 50, 100}, {100, 50, 100}, {100, 50, 0}};
    for (int k = 0; k < 3; ++k) {
        PickContext c = at(corners[k]);
        PickResult r{};
        ASSERT_EQ(snap(&c, &r, SNAP_POINTS), 1);
        want[k] = c.world;
        sel_pick_context_items_free(&c);
    }
    ASSERT_GT(std::fabs(want[1].y), 1);  // not on the working plane
    Point3 got[3] = {};
    std::u16string seen;
    click(corners[0]);
    hover(corners[1]);
    confirm();
    hover(corners[2]);
    confirm();
    check([&] {
        for (int k = 0; k < 3; ++k) sel_marker_point_coords(model, k + 1, &got[k].x, &got[k].y, &got[k].z);
        seen = app_hint_text_get();
    });
    cancel();
    measure_radius_cmd(model);
    EXPECT_TRUE(pump.empty());
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(got[k].x, want[k].x, 1e-9);
        EXPECT_NEAR(got[k].y, want[k].y, 1e-9);
        EXPECT_NEAR(got[k].z, want[k].z, 1e-9);
    }
    EXPECT_EQ(seen, hint(std::sqrt(5000.0), 50, want[0].y, 50));
}

// In a top view of boxes 100 high a point delivered on the working plane (z 0) under a
// top corner, after a first point at z 100, is moved onto the model point along the view
// ray, the corner at z 100; a point at the first point's depth stays where it is, and so
// does every point in an axonometric view.
TEST_F(Radius, APointAtAnotherDepthIsPulledBackOntoTheModelAlongTheViewRay)
{
    struct Case {
        int view;
        Point3 cursor, delivered, want;
    } cases[] = {
        {1, {300, 100, 100}, {300, 100, 0}, {300, 100, 100}},  // the second box's corner
        {1, {100, 0, 100}, {100, 0, 0}, {100, 0, 100}},
        {1, {100, 0, 100}, {90, 0, 100}, {90, 0, 100}},        // at the first point's depth
        {5, {100, 0, 100}, {100, 0, 0}, {100, 0, 0}},          // not a view along an axis
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.view << " at " << c.cursor.x << ", " << c.cursor.y);
        set_view(c.view);
        PickContext ctx = at(c.cursor);
        Point3 q = c.delivered;
        measure_radius_depth_pull_back(model, &ctx, 100, &q);
        sel_pick_context_items_free(&ctx);
        EXPECT_NEAR(q.x, c.want.x, 1e-9);
        EXPECT_NEAR(q.y, c.want.y, 1e-9);
        EXPECT_NEAR(q.z, c.want.z, 1e-9);
    }
}
