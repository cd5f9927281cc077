// Drawing dimensions into a recording sink.
#include <gtest/gtest.h>

#include <cmath>

#include "annotation/dimdrawer.h"
#include "appearance/pen.h"
#include "core/mathdeg.h"
#include "dimfix.h"
#include "geometry/oglview.h"
#include "geometry/planeframe.h"
#include "geometry/viewproj.h"
#include "model/header.h"
#include "model/options.h"
#include "model/viewhook.h"
#include "support/evlogring.h"
#include "support/planview.h"

namespace {

// Shared setup for tests that draw through dim_draw_all: a model with four corner points, one view
// record with its matching transform, and a sink that records each call so a test can inspect
// operations and their values.
struct Scene {
    DimFix f;
    RecSink rec;
    ViewRecord view{};
    ViewTransform vt = geomtest::plan_view();
    Scene()
    {
        f.points({{0, 0, 0}, {100, 0, 0}, {0, 50, 0}, {100, 50, 0}});
        model_unit_set(f.m, u"mm");
        model_scale_set(f.m, 1);
        opt_show_dims_set(f.m, 1);
        ogl2_view_record_init(&view);
        // Dimensions made without a fourth argument to dim() show in a view of kind 1; in kinds 3
        // and 5 they draw nothing.
        view.kind = 1;
    }
    void draw()
    {
        // Calls from an earlier draw are dropped first, so counts and pen lists describe the
        // latest draw alone and a test may draw repeatedly after changing the model.
        rec.calls.clear();
        dim_draw_all(f.m, rec.sink(), &view, &vt, 0, 0);
    }
    std::vector<int> pens() const
    {
        std::vector<int> v;
        for (const SinkCall& c : rec.calls)
            if (c.op == "pen") v.push_back(int(c.v[0]));
        return v;
    }
};

TEST(DimDrawer, HighestSlotFirstInItsOwnPens)
{
    Scene s;
    const int a = s.f.dim(6, {1, 2}, 10), b = s.f.dim(6, {3, 4}, 10);
    dim_line_pen_set(s.f.m, a, 11, 0);
    dim_line_pen_set(s.f.m, b, 12, 0);
    s.draw();
    const std::vector<int> pens = s.pens();
    ASSERT_EQ(pens.size(), 6u);  // lines, extension lines, terminators; texts carry theirs
    EXPECT_EQ(pens[0], 12);
    // Each dimension sets three pens, so indexes 0 to 2 belong to b, which was created last and is
    // drawn first, and index 3 is the first pen of a.
    EXPECT_EQ(pens[3], 11);
    EXPECT_EQ(s.rec.count("text"), 2);
    EXPECT_EQ(s.rec.count("triangle"), 4);  // two arrow heads each

    // A dimension line of y = 10 in the plan view, drawn from x = 0 to 100 less the text gap.
    bool at_line = false;
    for (const SinkCall& c : s.rec.calls)
        if (c.op == "line" && std::fabs(c.v[1] - 10) < 1e-9) at_line = true;
    EXPECT_TRUE(at_line);

    // Only a is marked, and it is drawn second: pens 3 to 5 must turn to the special pen while
    // those of b stay as they were.
    dim_mark_swap(s.f.m, a, 1, 0);
    s.draw();
    const std::vector<int> marked = s.pens();
    EXPECT_EQ(pen_special_id_16(), 144);
    EXPECT_NE(marked[0], 144);
    for (size_t i = 3; i < marked.size(); ++i) EXPECT_EQ(marked[i], 144);
    std::vector<int> text_pens;
    for (const SinkCall& c : s.rec.calls)
        if (c.op == "text") text_pens.push_back(int(c.v[2]));
    EXPECT_EQ(text_pens, (std::vector<int>{2, 144}));  // the text pen of the style, then marked
}

TEST(DimDrawer, MarkTwoLeavesOutTheTerminatorsOfOneSide)
{
    Scene s;
    const int d = s.f.dim(6, {1, 2}, 10);
    dim_mark_swap(s.f.m, d, 2, 0);
    dim_param_end_side_set(s.f.m, d, 0, 0);
    s.draw();
    ASSERT_EQ(s.rec.count("triangle"), 1);
    // Set 0 has its tip at the second end of the line.
    const SinkCall* tri = nullptr;
    for (const SinkCall& c : s.rec.calls)
        if (c.op == "triangle") tri = &c;
    EXPECT_NEAR(tri->v[2], 100, 1e-9);
    EXPECT_EQ(tri->v[6], 7) << "an arrow head's outline is all three sides";
    dim_param_end_side_set(s.f.m, d, 0, 1);
    s.draw();
    EXPECT_EQ(s.rec.count("triangle"), 1);
    // Side 5 matches neither end, so both arrow heads return although mark 2 is still set; sides 0
    // and 1 each leave one.
    dim_param_end_side_set(s.f.m, d, 0, 5);
    s.draw();
    EXPECT_EQ(s.rec.count("triangle"), 2);
}

// The model's XY plane as a drawing plane: plane (x, z) is model (x, y).
void xy_plane(PlaneFrame* plane)
{
    const Point3 a{0, 0, 0}, b{1, 0, 0}, e{0, 1, 0};
    Point3 q[3];
    // The call also fills three plane points, which are needed as arguments but not used here;
    // only the frame is kept.
    geom_plane_frame_3pts(&a, &b, &e, &q[0], &q[1], &q[2], plane);
}

// Calls the terminator stage directly with a hand-filled cache, so no geometry build takes part
// and the disc depends on the primitive and the view alone.
TEST(DimDrawer, DotsAreDiscsOfTwentyFourTriangles)
{
    DimFix f;
    DimDrawCache c{};
    // Start and end coincide at the disc's centre. The last value, 4, acts as the diameter: the
    // rim is expected at distance 2 from the centre.
    c.terms[0] = DimDrawPrim{2, {10, 0, 20}, {10, 0, 20}, 0, 0, 4};
    xy_plane(&c.plane);
    ViewTransform views[2] = {geomtest::plan_view(), geomtest::plan_view()};
    DimStyle style{};
    RecSink rec;
    const DimDrawContext ctx{f.m, 0, {}};
    sink_draw_dim_terminators(&ctx, 1, rec.sink(), views, &style, &c, &c.plane);
    ASSERT_EQ(rec.count("triangle"), 24);
    double centre[2];
    const double q[3] = {10, 0, 20};
    geom_plane_point_to_screen(q, centre, &views[0], &c.plane);
    for (const SinkCall& call : rec.calls) {
        if (call.op != "triangle") continue;
        EXPECT_NEAR(call.v[0], centre[0], 1e-9);
        EXPECT_NEAR(std::hypot(call.v[2] - centre[0], call.v[3] - centre[1]), 2, 1e-9);
        // The value is a bit mask of triangle sides: 7 marks all three, as for an arrow head,
        // while 2 marks just the side opposite the first corner, which is the centre. The spokes
        // therefore stay without outline.
        EXPECT_EQ(call.v[6], 2) << "the outline of a fan is its rim";
    }
}

TEST(DimDrawer, ViewsOfAnotherKindDrawNothing)
{
    Scene s;
    s.f.dim(6, {1, 2}, 10);
    for (int kind : {3, 5}) {
        s.view.kind = kind;
        s.draw();
        EXPECT_EQ(s.rec.count("line"), 0) << kind;
        EXPECT_EQ(s.rec.count("text"), 0) << kind;
    }
}

// Dimensions stand on the model: while the main view hides it, none is drawn, in the
// view or on a sheet.
TEST(DimDrawer, NothingWhileTheMainViewHidesTheModel)
{
    Scene s;
    s.f.dim(6, {1, 2}, 10);
    // Static, so that the lambda below can read it without a capture.
    static int shown;
    ModelViewHooks hooks{};
    hooks.main_model_shown = [] { return shown; };
    // The setter hands back the previous hooks, which are put back at the end because this object
    // is local to the test. The check in the loop is an EXPECT, which does not return early, so a
    // failure cannot skip the restore.
    const ModelViewHooks* old = model_view_hooks_set(&hooks);
    for (int on : {1, 0}) {
        shown = on;
        s.draw();
        EXPECT_EQ(s.rec.count("line") > 0, on == 1) << on;
    }
    model_view_hooks_set(old);
}

TEST(DimDrawer, DisplayFilterSelectsParameterDimensions)
{
    DimFix f;
    const int plain = f.dim(6, {}), param = f.dim(6, {});
    dim_flag_param_set(f.m, param, 1);
    struct Row {
        int filter, dim, hides;
    };
    // A result of 1 means hidden: filter 0 hides neither dimension, 1 hides the parameter one and
    // 2 hides the plain one.
    for (Row r : {Row{0, plain, 0}, {0, param, 0}, {1, plain, 0}, {1, param, 1}, {2, plain, 1}, {2, param, 0}})
        EXPECT_EQ(dim_param_filter(f.m, r.dim, r.filter), r.hides) << r.filter << " " << r.dim;
}

TEST(DimDrawer, StaleCachesRebuildOnlyBeyondTheTolerance)
{
    Scene s;
    // The fourth argument has to agree with the view kind set below, or the dimension would not be
    // drawn and its cache would not be built.
    const int d = s.f.dim(6, {1, 2}, 10, 5);
    s.view.kind = 5;
    s.view.angle_x = 30, s.view.angle_z = 40;
    geom_view_apply_kind(&s.vt, 5, 30, 40, &s.view.camera, nullptr);
    s.draw();
    DimDrawCache* c = dim_draw_cache_get(s.f.m, 0, d);
    ASSERT_EQ(c->computed, 1);
    c->text_rotation = 55;  // survives only while nothing is rebuilt
    // Only the record's angle changes, by a quarter of the tolerance, while the transform stays
    // the same. The planted 55 must survive, so the cache was reused.
    s.view.angle_x = 30 + math_tolerance / 4;
    s.draw();
    EXPECT_EQ(c->text_rotation, 55);
    // Half a degree is well beyond the tolerance: the rebuild resets the planted rotation to 0 and
    // stores the new angle.
    s.view.angle_x = 30.5;
    s.draw();
    EXPECT_EQ(c->text_rotation, 0);
    EXPECT_EQ(c->view_angle1, 30.5);
}

TEST(DimDrawer, PerspectiveViewsKeepTheirCameraBlock)
{
    Scene s;
    const int d = s.f.dim(6, {1, 2}, 10, 6);
    s.view.kind = 6;
    s.view.camera.eye[2] = 500;
    s.view.camera.aperture = 54;
    geom_view_apply_kind(&s.vt, 6, 0, 0, &s.view.camera, nullptr);
    s.draw();
    DimDrawCache* c = dim_draw_cache_get(s.f.m, 0, d);
    ASSERT_EQ(c->computed, 1);
    c->text_rotation = 55;
    s.draw();
    EXPECT_EQ(c->text_rotation, 55);  // two paints, one build
    // Only the eye distance changes, from 500 to 600, with the transform left alone; a difference
    // in the camera block is enough to force the rebuild.
    s.view.camera.eye[2] = 600;
    s.draw();
    EXPECT_EQ(c->text_rotation, 0);
}

TEST(DimDrawer, TracesItsThreeStages)
{
    Scene s;
    s.f.dim(6, {1, 2}, 10);
    // Created after the dimension and before the draw, so that the ring is in place when the
    // stages are traced.
    EvlogTestRing ring;
    s.draw();
    std::vector<std::string> stages;
    // Each match is inserted at the front, which turns the ring's newest-first records into
    // drawing order. Records with another field count or another first field are skipped.
    for (const EvlogRecord& r : ring.records())
        if (r.fields.size() == 2 && r.fields[0].text8 == "OpenGL Marker") stages.insert(stages.begin(), r.fields[1].text8);
    EXPECT_EQ(stages, (std::vector<std::string>{"ed_zeichne _masse 1", "ed_zeichne _masse 2", "ed_zeichne _masse 5"}));
}

// A plot dimension: each end lands on the sheet through the placement of its view.
TEST(DimDrawer, PlotDimensionEndsFollowTheirOwnPlacement)
{
    DimFix f;
    DimDrawCache c{};
    // The start uses view 0 and the end view 1, so a single line exercises both placements.
    c.dim_lines[0] = DimDrawPrim{1, {0, 0, 0}, {10, 0, 5}, 0, 1, 0};
    xy_plane(&c.plane);
    const ViewTransform views[2] = {geomtest::plan_view(), geomtest::plan_view()};
    DimStyle style{};
    RecSink rec;
    // Each placement holds scale, sheet x, sheet y and rotation in degrees. The start (0, 0) lands
    // at (100, 200). The end (10, 5) turns to (-5, 10), is halved to (-2.5, 5) and lands at
    // (297.5, 405).
    const DimDrawContext ctx{f.m, 1, {{2, 100, 200, 0}, {0.5, 300, 400, 90}}};
    sink_draw_dim_lines(&ctx, 1, rec.sink(), views, &style, &c, &c.plane);
    // The line is recorded as a move to its start followed by a line to its end, so collecting
    // both operations gives the two ends in order.
    std::vector<std::vector<double>> ends;
    for (const SinkCall& call : rec.calls)
        if (call.op == "move" || call.op == "line") ends.push_back(call.v);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR(ends[0][0], 100, 1e-9);  // the origin, scaled by 2 and moved
    EXPECT_NEAR(ends[0][1], 200, 1e-9);
    EXPECT_NEAR(ends[1][0], 300 - 0.5 * 5, 1e-9);  // (10, 5) turned by 90, halved, moved
    EXPECT_NEAR(ends[1][1], 400 + 0.5 * 10, 1e-9);
}

}  // namespace
