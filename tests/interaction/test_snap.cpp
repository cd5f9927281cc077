// Point snapping on small box scenes: which candidate wins, the strict tolerance,
// points hidden by faces in solid and wire-frame display, reference points, edges,
// the grid against model points and faces along the view ray.
#include "interaction/snap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "appearance/layer.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "geometry/localframe.h"
#include "interaction/snapfix.h"
#include "model/geomcache.h"
#include "model/modelframe.h"
#include "model/modelpick.h"
#include "model/parttab.h"
#include "model/partvis.h"
#include "model/pointtab.h"
#include "model/refpoint.h"
#include "plot/hiddenray.h"
#include "support/failalloc.h"

namespace {

// Box 1 on the floor, box 2 above it, box 3 beside box 2 sharing its corner edge.
ProjScene stacked()
{
    ProjScene s;
    s.add_box({0, 0, 0}, {100, 100, 100}, u"Low");
    s.add_box({0, 0, 200}, {100, 100, 100}, u"High");
    s.add_box({100, 0, 200}, {100, 100, 100}, u"Beside");
    return s;
}

Point3 world_of(ProjectModel* model, int point)
{
    Point3 p;
    model_point_coords(model, 0, point, &p.x, &p.y, &p.z);
    return p;
}

}  // namespace

using Snap = SnapScene;

TEST_F(Snap, NearerPointWinsAndEqualDepthTheLowerPart)
{
    load(stacked());
    set_view(1);
    PickResult r{};
    PickContext ctx = at({0, 0, 300});
    ASSERT_EQ(snap(&ctx, &r, SNAP_POINTS), 1);
    EXPECT_EQ(r.type, PICK_POINT);
    EXPECT_EQ(r.part, 2);  // box 1's corner below is farther from the eye
    EXPECT_NEAR(ctx.world.z, 300, 1e-9);

    // (100, 0, 300) is a corner of box 2 and of box 3 at the same depth.
    ctx = at({100, 0, 300});
    ASSERT_EQ(snap(&ctx, &r, SNAP_POINTS), 1);
    EXPECT_EQ(r.part, 2);
    const Point3 p = world_of(model, r.point);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.z, 300);
}

TEST_F(Snap, CandidateExactlyAtTheToleranceIsNotTaken)
{
    load(stacked());
    set_view(1);
    PickResult r{};
    PickContext ctx = at({0, 0, 300});
    ctx.tolerance = 2;
    const double x = ctx.x;
    ctx.x = x - 2;
    EXPECT_EQ(snap(&ctx, &r, SNAP_POINTS), 0);
    ctx.x = x - 1.999;
    EXPECT_EQ(snap(&ctx, &r, SNAP_POINTS), 1);
}

TEST_F(Snap, HiddenPointsFollowTheDisplayAndAlt)
{
    ProjScene s;
    s.add_box({0, 0, 0}, {100, 100, 100});
    load(s);
    set_view(5);
    // The corner farthest from the eye lies behind the box in an axonometric view.
    int far = 0;
    double far_depth = -1e300;
    for (int i = 1; i <= 8; ++i) {
        const Point3 p = world_of(model, i);
        const double in[3] = {p.x, p.y, p.z};
        double v[3];
        ogl2_view_transform_point(&view.transforms[0], v, in);
        if (v[2] > far_depth) far_depth = v[2], far = i;
    }
    const struct {
        const char* what;
        int solid;
        uint32_t modifiers;
        int found;
    } cases[] = {
        {"solid", RENDER_SOLID, 0, 0},
        {"solid with Alt", RENDER_SOLID, 4, 1},
        {"wire-frame", 0, 0, 1},
        {"wire-frame with Alt", 0, 4, 0},
    };
    for (const auto& c : cases) {
        display(c.solid);
        PickResult r{};
        PickContext ctx = at(world_of(model, far), 0, 0, c.modifiers);
        EXPECT_EQ(snap(&ctx, &r, SNAP_POINTS), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(r.point, far) << c.what;
        }
    }
    // A visible corner is found in solid display.
    display(RENDER_SOLID);
    PickResult r{};
    PickContext ctx = at({0, 0, 100});
    EXPECT_EQ(snap(&ctx, &r, SNAP_POINTS), 1);
}

TEST_F(Snap, ReferencePointsBehindFacesInStandardViewsOnly)
{
    ProjScene s;
    s.add_box({0, 0, 0}, {100, 100, 100});
    load(s);
    const int n = model_part_refpoint_append(model, 1, 50, 50, 50, 0);
    ASSERT_GE(n, 1);
    display(RENDER_SOLID);
    const struct {
        int kind, found;
    } cases[] = {{1, 1}, {-2, 1}, {3, 1}, {5, 0}};
    for (const auto& c : cases) {
        set_view(c.kind);
        view.records[0].kind = c.kind;
        PickResult r{};
        PickContext ctx = at({50, 50, 50});
        EXPECT_EQ(snap(&ctx, &r, SNAP_REF_POINTS | SNAP_POINTS), c.found) << c.kind;
        if (c.found) {
            EXPECT_EQ(r.type, PICK_REF_POINT);
            EXPECT_EQ(r.refpoint, n);
        }
    }
}

TEST_F(Snap, EdgeWhoseFootLiesBeyondAnEndIsNoCandidate)
{
    ProjScene s;
    s.add_box({0, 0, 0}, {100, 100, 100});
    load(s);
    set_view(1);
    PickResult r{};
    PickContext ctx = at({0, 0, 100});
    const double d = ctx.tolerance / 3;
    ctx = at({0, 0, 100}, -d, -d);  // outside the corner, past both edges' ends
    EXPECT_EQ(snap(&ctx, &r, SNAP_EDGES), 0);
    EXPECT_EQ(snap(&ctx, &r, SNAP_EDGES | SNAP_POINTS), 1);
    EXPECT_EQ(r.type, PICK_POINT);

    ctx = at({40, 0, 100}, 0, -d);  // beside the edge along x
    ASSERT_EQ(snap(&ctx, &r, SNAP_EDGES), 1);
    EXPECT_EQ(r.type, PICK_EDGE);
    EXPECT_NEAR(ctx.world.x, 40, 1e-6);
    EXPECT_NEAR(ctx.world.y, 0, 1e-6);
    ctx = at({50, 0, 100}, 0, -d);
    ASSERT_EQ(snap(&ctx, &r, SNAP_EDGES | SNAP_EDGE_CENTRES), 1);
    EXPECT_EQ(r.type, PICK_EDGE_CENTRE);
}

// In perspective the cursor's place along an edge's image is not its place along the
// edge: the snapped point is the edge point whose image the cursor is on.
TEST_F(Snap, EdgePointsInAPerspectiveViewLieUnderTheCursor)
{
    ProjScene s;
    s.add_box({0, 0, 0}, {100, 100, 100});
    load(s);
    // An eye in front of the box, to the left and above it, looking at its middle.
    ViewRecord& rec = view.records[0];
    ogl2_view_record_init(&rec);
    rec.kind = 6;
    rec.camera.enabled = 1;
    const double eye[3] = {-150, -350, 300}, target[3] = {50, 50, 50};
    std::copy(eye, eye + 3, rec.camera.eye);
    std::copy(target, target + 3, rec.camera.target);
    ogl2_view_camera_setup(model, &view.transforms[0], &rec, 1.0, nullptr, nullptr);
    ASSERT_EQ(view.transforms[0].kind, VT_PERSPECTIVE);
    const Point3 on_edges[] = {{25, 0, 100}, {80, 0, 100}, {100, 0, 30}, {100, 70, 100}, {0, 15, 100}};
    for (const Point3& p : on_edges) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y << ", " << p.z);
        PickResult r{};
        PickContext ctx = at(p);
        ASSERT_EQ(snap(&ctx, &r, SNAP_EDGES), 1);
        EXPECT_EQ(r.type, PICK_EDGE);
        EXPECT_NEAR(ctx.world.x, p.x, 1e-6);
        EXPECT_NEAR(ctx.world.y, p.y, 1e-6);
        EXPECT_NEAR(ctx.world.z, p.z, 1e-6);
    }
}

TEST_F(Snap, GridOrderDecidesBetweenGridAndModelPoint)
{
    ProjScene s;
    s.add_box({0, 0, 0}, {100, 100, 100});
    load(s);
    set_view(1);
    display(RENDER_GRID);
    opt_snap_grid_set(model, 1);
    for (int a = 1; a <= 3; ++a) opt_grid_step_set(model, a, 7);
    opt_pick_radius_set(model, 0.2);
    SnapMode sm{};
    for (int order = 0; order < 2; ++order) {
        snap_mode_from_options(model, &sm, 1 - order);
        EXPECT_TRUE(sm.flags & SNAP_GRID);
        sm.flags = SNAP_POINTS | SNAP_GRID | SNAP_AXES;
        PickResult r{};
        PickContext ctx = at({100, 100, 100});
        snap_point_resolve(model, &ctx, &r, nullptr, &sm);
        EXPECT_EQ(r.type, order == 0 ? PICK_GRID : PICK_POINT) << order;
        if (order == 0) {
            EXPECT_NEAR(ctx.world.x, 98, 1e-9);
            EXPECT_NEAR(ctx.world.y, 98, 1e-9);
        }
    }
    snap_mode_free(&sm);
    opt_snap_grid_set(model, 0);
    opt_pick_radius_set(model, 0.02);
}

// Each plane axis rounds by its own grid step.
TEST_F(Snap, TheGridRoundsEachAxisByItsOwnStep)
{
    ProjScene s;
    s.add_box({0, 0, 0}, {500, 500, 100});
    load(s);
    set_view(1);
    display(RENDER_GRID);
    opt_snap_grid_set(model, 1);
    opt_grid_step_set(model, 1, 250);
    opt_grid_step_set(model, 2, 100);
    opt_grid_step_set(model, 3, 50);
    opt_pick_radius_set(model, 0.2);
    SnapMode sm{};
    snap_mode_from_options(model, &sm, 1);
    sm.flags = SNAP_GRID;
    PickResult r{};
    PickContext ctx = at({240, 110, 0});
    snap_point_resolve(model, &ctx, &r, nullptr, &sm);
    EXPECT_EQ(r.type, PICK_GRID);
    EXPECT_NEAR(ctx.world.x, 250, 1e-9);
    EXPECT_NEAR(ctx.world.y, 100, 1e-9);
    snap_mode_free(&sm);
    opt_snap_grid_set(model, 0);
    opt_pick_radius_set(model, 0.02);
}

TEST_F(Snap, TheOriginNamesNothingWithTheAxesHidden)
{
    ProjScene s;
    s.add_box({0, 0, 0}, {100, 100, 100});  // its corner on the origin: points are not asked for
    load(s);
    set_view(1);
    opt_snap_axis_tick_set(model, 1);
    for (bool axes : {true, false}) {
        view.display.render_flags = RENDER_MODEL | (axes ? RENDER_ALL_AXES : 0);
        PickResult r{};
        PickContext ctx = at({0, 0, 0});
        snap(&ctx, &r, SNAP_AXES | SNAP_AXIS_TICKS, 0);
        EXPECT_EQ(r.type, axes ? PICK_AXIS_TICK : 0) << axes;
        EXPECT_EQ(r.flags, axes ? 0x30u : 0u) << axes;
    }
}

// With the grid first (order 0) and axis ticks wanted, the first grid pass takes only
// ticks: a model point on an axis line far from every tick is found, and only where no
// point is does the last pass snap onto the axis line, keeping the cursor's coordinate.
TEST_F(Snap, OnAnAxisLineAPointFarFromTheTicksWinsOverTheLine)
{
    ProjScene s;
    s.add_box({33.5, 0, 0}, {50, 50, 50});
    s.add_box({0, 33.5, 0}, {20, 50, 50});
    load(s);
    set_view(1);
    view.display.render_flags = RENDER_MODEL | RENDER_ALL_AXES;
    opt_snap_axis_tick_set(model, 1);
    opt_pick_radius_set(model, 0.005);
    const struct {
        const char* what;
        Point3 cursor;
        int type;
    } cases[] = {
        {"a corner on the first axis line", {33.5, 0, 0}, PICK_POINT},
        {"a corner on the second axis line", {0, 33.5, 0}, PICK_POINT},
        {"no point there", {63.5, 0, 0}, PICK_AXIS_FIRST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PickResult r{};
        PickContext ctx = at(c.cursor);
        ASSERT_LT(ctx.tolerance, 3.0) << "the ticks lie 10 or 100 apart, 3.5 or more from the cursor";
        snap(&ctx, &r, SNAP_POINTS | SNAP_AXES | SNAP_AXIS_TICKS, 0);
        EXPECT_EQ(r.type, c.type);
        EXPECT_NEAR(ctx.world.x, c.cursor.x, 1e-6);
        EXPECT_NEAR(ctx.world.y, c.cursor.y, 1e-6);
    }
    opt_pick_radius_set(model, 0.02);
}

TEST_F(Snap, FaceIsOnlyTheFirstFrontFacingHit)
{
    load(stacked());
    set_view(1);
    display(RENDER_SOLID);
    PickResult r{};
    // Faces alone make a grid-only mode; points come along, none near the cursor.
    const uint64_t faces = SNAP_FACES | SNAP_POINTS;
    PickContext ctx = at({50, 50, 300});
    ASSERT_EQ(snap(&ctx, &r, faces), 1);
    EXPECT_EQ(r.type, PICK_FACE);
    EXPECT_EQ(r.part, 2);
    EXPECT_NEAR(ctx.world.z, 300, 1e-6);
    EXPECT_NEAR(r.normal[2], 1, 1e-9);

    // An unpickable part in front hides the part behind it.
    const int layer = 9;
    attr_part_layer_set(model, 2, layer);
    layer_pickable_set(model, layer, 0);
    EXPECT_EQ(snap(&ctx, &r, faces), 0);
    layer_pickable_set(model, layer, 1);

    // A hidden part is passed over: the ray goes on to box 1.
    IntList two{};
    list_int_append(2, &two);
    partvis_hide_parts(model, &two, 0);
    list_int_free(&two);
    ASSERT_EQ(snap(&ctx, &r, faces), 1);
    EXPECT_EQ(r.part, 1);
    EXPECT_NEAR(ctx.world.z, 100, 1e-6);
}

// Forced faces bring faces to a shaded wire frame, not face centres: those come only
// where the display offers faces.
TEST_F(Snap, ForcedFacesAreFacesNotFaceCentres)
{
    load(stacked());
    set_view(1);
    PointInputParams params{};
    params.force_faces = 1;
    const struct {
        int display;
        int type;
    } cases[] = {{RENDER_SHADED, PICK_FACE}, {RENDER_SOLID, PICK_FACE_CENTRE}};
    for (const auto& c : cases) {
        display(c.display);
        SnapMode sm{};
        sm.flags = SNAP_FACES | SNAP_FACE_CENTRES | SNAP_POINTS;
        sm.grid_order = 1;
        PickResult r{};
        PickContext ctx = at({50, 50, 300});  // the middle of the high box's top
        ASSERT_EQ(snap_point_resolve(model, &ctx, &r, &params, &sm), 1) << c.display;
        EXPECT_EQ(r.type, c.type) << c.display;
        EXPECT_EQ(r.part, 2) << c.display;
        snap_mode_free(&sm);
    }
}

TEST_F(Snap, BoxTreeQueryFindsTheLinearScansParts)
{
    ProjScene s;
    for (int i = 0; i < 300; ++i) s.add_box({(i % 20) * 150.0, (i / 20) * 150.0, (i % 7) * 40.0}, {100, 100, 100});
    load(s);
    for (int kind : {1, 5}) {
        set_view(kind);
        const ViewTransform& vt = view.transforms[0];
        for (int b : {0, 57, 133, 299}) {
            const SceneBox& sb = s.boxes[b];
            const double c[3] = {sb.origin[0] + 50, sb.origin[1] + 50, sb.origin[2] + 50};
            double v[3];
            ogl2_view_transform_point(&vt, v, c);
            const double x = v[0], y = v[1];
            PickVolume volume;
            IntList parts{};
            ASSERT_EQ(model_pick_boxtree_query(model, &vt, x, y, 20, &volume, &parts), 0);
            std::vector<int> tree(parts.items + 1, parts.items + parts.count + 1), scan;
            for (int p = 1; p <= model_part_count(model); ++p)
                if (!model_box_outside_planes(model, 4, p, &volume, 0, nullptr, nullptr)) scan.push_back(p);
            EXPECT_EQ(tree, scan) << kind << " " << b;
            EXPECT_FALSE(scan.empty());
            list_int_free(&parts);
        }
    }
}

TEST_F(Snap, ScratchThatCannotBeAllocatedKeepsNothing)
{
    load(stacked());
    ASSERT_EQ(model_part_boxtree_build(model), 0);  // only the three stacks are left to fail
    for (long k = 1; k <= 3; ++k) {
        HiddenScratch scratch{};
        {
            FailAlloc fail(k);
            EXPECT_EQ(hidden_scratch_alloc(&scratch, model, 5), -1) << k;
        }
        EXPECT_EQ(scratch.part_stack, nullptr);
        EXPECT_EQ(scratch.tri_stack, nullptr);
        EXPECT_EQ(scratch.occluder_stack, nullptr);
    }
}

// Under the plane restriction of an axonometric view an edge counts only when both its
// ends lie in the plane: the centre of a vertical edge on the plane is not taken.
TEST_F(Snap, OnARestrictedPlaneOnlyEdgesLyingInItCount)
{
    ProjScene s;
    s.add_box({0, 0, 0}, {100, 100, 200});
    load(s);
    set_view(5);
    SnapMode sm{};
    sm.flags = SNAP_EDGE_CENTRES;
    sm.grid_order = 1;
    PickResult r{};
    PickContext ctx = at({100, 0, 100});
    ASSERT_EQ(snap_point_resolve(model, &ctx, &r, nullptr, &sm), 1);
    EXPECT_EQ(r.type, PICK_EDGE_CENTRE);
    snap_mode_plane_set(&sm, 1, 1, 100);
    EXPECT_EQ(snap_mode_plane_get(&sm), 1);
    ctx = at({100, 0, 100});
    EXPECT_EQ(snap_point_resolve(model, &ctx, &r, nullptr, &sm), 0);
    snap_mode_plane_set(&sm, 1, 1, 200);
    ctx = at({50, 0, 200});
    ASSERT_EQ(snap_point_resolve(model, &ctx, &r, nullptr, &sm), 1);
    EXPECT_EQ(r.type, PICK_EDGE_CENTRE);
    EXPECT_NEAR(ctx.world.x, 50, 1e-9);
    snap_mode_plane_off(&sm);
    EXPECT_EQ(snap_mode_plane_get(&sm), 0);
}

// The direction mark: an edge found whose direction in the working plane, modulo 180,
// is within a degree of the mode's angle.
TEST_F(Snap, EdgesAlongTheModesDirectionAreMarked)
{
    ProjScene s;
    s.add_box({0, 0, 0}, {100, 100, 100});
    load(s);
    set_view(1);
    const double d = at({0, 0, 100}).tolerance / 3;
    const struct {
        Point3 p;
        double dx, dy, direction;
        bool marked;
    } cases[] = {
        {{40, 0, 100}, 0, -d, 0, true},    {{40, 0, 100}, 0, -d, 180.5, true}, {{40, 0, 100}, 0, -d, 359.5, true},
        {{40, 0, 100}, 0, -d, 90, false},  {{40, 0, 100}, 0, -d, 1.2, false}, {{0, 40, 100}, -d, 0, 90, true},
        {{0, 40, 100}, -d, 0, 270.8, true}, {{0, 40, 100}, -d, 0, 88.9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y << " at " << c.direction);
        SnapMode sm{};
        sm.flags = SNAP_EDGES | SNAP_EDGE_DIRECTION;
        sm.grid_order = 1;
        sm.direction = c.direction;
        PickResult r{};
        PickContext ctx = at(c.p, c.dx, c.dy);
        ASSERT_EQ(snap_point_resolve(model, &ctx, &r, nullptr, &sm), 1);
        EXPECT_EQ(r.type, PICK_EDGE);
        EXPECT_EQ((r.flags & SNAP_EDGE_DIRECTION) != 0, c.marked);
    }
    // Without the bit nothing is marked.
    PickResult r{};
    PickContext ctx = at({40, 0, 100}, 0, -d);
    ASSERT_EQ(snap(&ctx, &r, SNAP_EDGES), 1);
    EXPECT_EQ(r.flags, SNAP_EDGES);
}

TEST(SnapModeQueries, GridOnlyAndTheExcludedGroupReferencePoint)
{
    const struct {
        uint64_t flags;
        int grid_only;
    } cases[] = {
        {0x70, 1},           {SNAP_GRID | SNAP_FACES, 1}, {SNAP_CORNER_FRAME | SNAP_AXES, 1}, {1ull << 40, 1},
        {1ull << 24, 1},     {SNAP_FIRST_SIDE_EDGES, 1},  {SNAP_POINTS, 0},                  {0x80, 0},
        {1ull << 23, 0},     {SNAP_EDGE_DIRECTION, 0},    {1ull << 29, 0},                   {SNAP_GROUP_REF_POINTS, 0},
        {1ull << 35, 0},     {1ull << 36, 0},
    };
    for (const auto& c : cases) {
        SnapMode sm{};
        sm.flags = c.flags;
        EXPECT_EQ(snap_mode_grid_only(&sm), c.grid_only) << std::hex << c.flags;
    }
    SnapMode sm{};
    sm.group_ref_out[0] = 3, sm.group_ref_out[1] = 2;
    EXPECT_EQ(snap_mode_group_ref_point_excluded(&sm, 3, 2), 1);
    EXPECT_EQ(snap_mode_group_ref_point_excluded(&sm, 3, 1), 0);
    EXPECT_EQ(snap_mode_group_ref_point_excluded(&sm, 2, 2), 0);
}

// The corner frame of a face found: the corner nearest the snapped point and the two
// in-plane directions there, one along a corner edge (the other edge with the axes bit).
TEST_F(Snap, AFaceFoundGetsTheFrameOfItsNearestCorner)
{
    load(stacked());
    set_view(1);
    display(RENDER_SOLID);
    double dirs[2][3] = {};
    for (int axes = 0; axes < 2; ++axes) {
        SCOPED_TRACE(axes);
        PickResult r{};
        PickContext ctx = at({20, 30, 300});
        ASSERT_EQ(snap(&ctx, &r, SNAP_FACES | SNAP_POINTS | SNAP_CORNER_FRAME | (axes ? SNAP_AXES : 0)), 1);
        EXPECT_EQ(r.type, PICK_FACE);
        EXPECT_EQ(r.part, 2);
        ASSERT_TRUE(r.flags & SNAP_CORNER_FRAME);
        const Point3 corner = world_of(model, r.point);
        EXPECT_EQ(corner.x, 0);
        EXPECT_EQ(corner.y, 0);
        EXPECT_EQ(corner.z, 300);
        const double* d1 = r.corner_dir1;
        const double* d2 = r.corner_dir2;
        EXPECT_NEAR(std::fabs(d1[0]) + std::fabs(d1[1]), 1, 1e-9);  // along x or y
        EXPECT_NEAR(d1[2], 0, 1e-9);
        EXPECT_NEAR(d1[0] * d2[0] + d1[1] * d2[1], 0, 1e-9);
        EXPECT_NEAR(d1[0] * d2[1] - d1[1] * d2[0], 1, 1e-9);  // d2 = normal (z) x d1
        std::copy(d1, d1 + 3, dirs[axes]);
    }
    EXPECT_NEAR(dirs[0][0] * dirs[1][0] + dirs[0][1] * dirs[1][1], 0, 1e-9);  // the other edge

    PickResult r{};
    PickContext ctx = at({20, 30, 300});
    ASSERT_EQ(snap(&ctx, &r, SNAP_FACES | SNAP_POINTS), 1);
    EXPECT_FALSE(r.flags & SNAP_CORNER_FRAME);
    EXPECT_EQ(r.point, 0);
}

// With the local system turned a quarter about z the front view looks along its local
// axes: the search measures in the view the user sees, so the corner under the cursor is
// found. A camera rebuilt without the local system would put every candidate elsewhere.
TEST_F(Snap, TheTurnedLocalSystemsViewFindsThePointUnderTheCursor)
{
    ProjScene s;
    s.add_box({0, 0, 0}, {100, 60, 40}, u"Low");
    s.add_box({300, 0, 0}, {100, 60, 40}, u"Far");
    load(s);
    LocalFrame* frame = model_local_frame(model);
    const LocalFrame saved = *frame;
    LocalFrame turned{};
    turned.active = 1;
    turned.origin = {50, 0, 0};
    const double l2w[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    const double w2l[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    std::copy(l2w, l2w + 9, turned.local_to_world);
    std::copy(w2l, w2l + 9, turned.world_to_local);
    *frame = turned;
    set_view(1);
    PickResult r{};
    PickContext ctx = at({400, 60, 40});
    const int found = snap(&ctx, &r, SNAP_POINTS);
    *frame = saved;
    ASSERT_EQ(found, 1);
    EXPECT_EQ(r.part, 2);
    const Point3 p = world_of(model, r.point);
    EXPECT_EQ(p.x, 400);
    EXPECT_EQ(p.y, 60);
}
