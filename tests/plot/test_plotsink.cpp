// The plot adapter sink: the turn, scale and shift of what drawers send, and the
// fallbacks for what a device lacks.
#include <gtest/gtest.h>

#include "annotation/dimdrawer.h"
#include "annotation/dimfix.h"
#include "annotation/textparams.h"
#include "geometry/planeframe.h"
#include "model/model.h"
#include "plot/plotsink.h"
#include "support/planview.h"
#include "support/plotrec.h"

#include <cmath>

using plottest::PlotRecorder;

namespace {

struct PlotSink : ::testing::Test {
    ProjectModel m{};
    PlotRecorder rec{&m};
    PlotDrawSink sink{};
    DrawSink* s = &sink.base;
    PlotSink()
    {
        sink_plot_init(&sink, rec.context());
        sink.angle = 90, sink.sine = 1, sink.cosine = 0;
        sink.scale = 2, sink.offset_x = 10, sink.offset_y = 20;
    }
    ~PlotSink() override
    {
        sink_plot_clear(&sink);
        model_free_all(&m);
    }
};

}  // namespace

TEST_F(PlotSink, PointsAndPhasesAreTurnedScaledAndShifted)
{
    s->table->move_phase(s, 1, 0, 0);
    s->table->line_phase(s, 1, 0, 5);
    ASSERT_EQ(rec.at(17).size(), 1u);
    const std::vector<double> line = rec.at(18).at(0).args;
    EXPECT_NEAR(line[0], 10, 1e-12);
    EXPECT_NEAR(line[1], 22, 1e-12);
    EXPECT_NEAR(line[2], 10, 1e-12) << "phase scales";
    // The path walk reaches the device through the same table.
    rec.calls.clear();
    s->table->move_to(s, 0, 0);
    s->table->line_to(s, 3, 0);
    s->table->line_to(s, 3, 4);
    EXPECT_NEAR(rec.at(18).at(1).args[2], 2 * 7, 1e-12);
}

TEST_F(PlotSink, TriangleOutlineWithoutFilledTriangles)
{
    rec.drop(24);
    s->table->set_pen(s, 5);
    s->table->set_line_type(s, 3);
    rec.calls.clear();
    TriangleFill fill{};
    fill.pen = 9;
    fill.edges = 2;
    s->table->triangle(s, 0, 0, 1, 0, 1, 1, &fill);
    // The recorder's generic clipped strokes add device moves and lines: leave them out.
    std::erase_if(rec.calls, [](const plottest::PlotCall& c) { return c.pos == 21 || c.pos == 22; });
    EXPECT_EQ(rec.positions(), (std::vector<int>{14, 15, 19, 20, 14, 15}));
    EXPECT_EQ(rec.calls[0].args[0], 9);
    EXPECT_EQ(rec.calls[1].args[0], 1);
    // Corner 2 (1, 0) and corner 3 (1, 1), turned and placed.
    EXPECT_NEAR(rec.calls[2].args[0], 10, 1e-12);
    EXPECT_NEAR(rec.calls[2].args[1], 22, 1e-12);
    EXPECT_NEAR(rec.calls[3].args[0], 8, 1e-12);
    EXPECT_NEAR(rec.calls[3].args[1], 22, 1e-12);
    EXPECT_EQ(rec.calls[4].args[0], 5) << "pen restored";
    EXPECT_EQ(rec.calls[5].args[0], 3) << "line type restored";
}

TEST_F(PlotSink, PolygonsLeaveTheCallersPoints)
{
    const double points[6] = {1, 0, 0, 1, 1, 1};
    const int first[3] = {0, 1, 2}, second[3] = {2, 1, 0};
    TriangleFill fill{};
    EXPECT_EQ(s->table->polygon(s, 3, first, points, &fill), 1);
    EXPECT_EQ(s->table->polygon(s, 3, second, points, &fill), 1);
    EXPECT_EQ(points[0], 1) << "a shared vertex is not moved twice";
    EXPECT_EQ(points[5], 1);
    rec.drop(25);
    EXPECT_EQ(s->table->polygon(s, 3, first, points, &fill), 0);
    EXPECT_EQ(rec.at(25).size(), 2u);
}

TEST_F(PlotSink, TextsTurnForTheCallOnly)
{
    TextDrawParams p{};
    p.text = u"A";
    p.anchor_kind = 12;
    p.height = 2.5;
    p.angle = 10;
    p.x_axis[0] = 1, p.y_axis[1] = -1;
    PlotContext* c = rec.context();
    static TextDrawParams seen;
    PlotDevice table = *c->device;
    table.text_run = [](PlotContext*, double, double, const TextDrawParams* q, TextExtentCache*) { seen = *q; };
    c->device = &table;
    s->table->text(s, 1, 0, &p, nullptr);
    EXPECT_EQ(seen.angle, 100);
    EXPECT_NEAR(seen.x_axis[0], 0, 1e-12);
    EXPECT_NEAR(seen.x_axis[1], 1, 1e-12);
    EXPECT_EQ(seen.height, 2.5) << "heights do not scale";
    EXPECT_EQ(p.angle, 10);
    EXPECT_EQ(p.x_axis[0], 1);
    EXPECT_EQ(p.y_axis[1], -1);
}

// The dimension drawer's passes reach a sheet through the adapter: a dimension line as a
// dashed stroke between its placed ends, a terminator dot as filled triangles.
TEST(PlotSinkDimensions, PassesReachTheDeviceAtTheirPlacedPoints)
{
    DimFix f;
    PlotRecorder rec(f.m);
    PlotDrawSink sink{};
    sink_plot_init(&sink, rec.context());
    DimDrawCache c{};
    c.dim_lines[0] = DimDrawPrim{1, {0, 0, 0}, {10, 0, 5}, 0, 1, 0};
    c.terms[0] = DimDrawPrim{2, {10, 0, 20}, {10, 0, 20}, 0, 0, 4};
    const Point3 a{0, 0, 0}, b{1, 0, 0}, e{0, 1, 0};
    Point3 q[3];
    geom_plane_frame_3pts(&a, &b, &e, &q[0], &q[1], &q[2], &c.plane);
    const ViewTransform views[2] = {geomtest::plan_view(), geomtest::plan_view()};
    DimStyle style{};
    const DimDrawContext ctx{f.m, 1, {{2, 100, 200, 0}, {0.5, 300, 400, 90}}};

    sink_draw_dim_lines(&ctx, 1, &sink.base, views, &style, &c, &c.plane);
    ASSERT_EQ(rec.at(17).size(), 1u);
    ASSERT_EQ(rec.at(18).size(), 1u);
    EXPECT_NEAR(rec.at(17)[0].args[0], 100, 1e-9);  // the origin, scaled by 2 and moved
    EXPECT_NEAR(rec.at(17)[0].args[1], 200, 1e-9);
    EXPECT_NEAR(rec.at(18)[0].args[0], 300 - 0.5 * 5, 1e-9);  // (10, 5) turned by 90, halved, moved
    EXPECT_NEAR(rec.at(18)[0].args[1], 400 + 0.5 * 10, 1e-9);

    sink_draw_dim_terminators(&ctx, 1, &sink.base, views, &style, &c, &c.plane);
    EXPECT_EQ(rec.at(24).size(), 24u);
    sink_plot_clear(&sink);
}
