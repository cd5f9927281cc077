// Dashes whose phase runs across corners, and strokes clipped to the clip stack, as the
// raw moves, lines and dots they give a device.
#include <gtest/gtest.h>

#include "appearance/linetype.h"
#include "model/model.h"
#include "plot/plotdash.h"
#include "plot/plotdev.h"
#include "support/plotrec.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using plottest::PlotRecorder;

// Raw strokes and dots as (position, x, y), rounded to 1/1000 unit.
using Marks = std::vector<std::vector<double>>;

Marks marks(const PlotRecorder& r)
{
    Marks v;
    for (const auto& c : r.calls)
        if (c.pos >= 21 && c.pos <= 23)
            v.push_back({double(c.pos), std::round(c.args[0] * 1000) / 1000, std::round(c.args[1] * 1000) / 1000});
    return v;
}

// Line types 11 (2, 1), 12 (0, 1) dots and 13 with elements too small to have a period,
// at a base length of 1 mm: (2, 1) repeats every 3 mm, 120 plot units.
struct Dashes : ::testing::Test {
    ProjectModel* m = nullptr;
    Dashes()
    {
        model_create(&m, 0);
        linetype_defaults_set(m);
        linetype_scale_set(m, 1.0);
        const double types[3][2] = {{2, 1}, {0, 1}, {1e-9, 1e-9}};
        for (const auto& t : types) linetype_dashes_set(m, linetype_add(m), 2, t);
    }
    ~Dashes() override
    {
        linetype_table_clear(m);
        model_release(m);
    }
    // A dashed polyline of (x, y, distance) points in a line type.
    Marks polyline(PlotRecorder& r, int type, std::vector<std::vector<double>> points)
    {
        PlotContext* c = r.context();
        c->device->line_type(c, type);
        c->device->move_dashed(c, points[0][0], points[0][1], points[0][2]);
        for (size_t i = 1; i < points.size(); ++i) c->device->draw_dashed(c, points[i][0], points[i][1], points[i][2]);
        return marks(r);
    }
};

Marks line(double x0, double y0, double x1, double y1) { return {{21, x0, y0}, {22, x1, y1}}; }

}  // namespace

TEST_F(Dashes, PatternsRunAlongAndAcrossCorners)
{
    Marks long_dashes;
    for (double x = 0; x < 600; x += 120) long_dashes.push_back({21, x, 0}), long_dashes.push_back({22, x + 80, 0});
    const Marks corner{{21, 0, 0}, {22, 80, 0}, {21, 90, 30}, {22, 90, 90}};
    const struct {
        const char* what;
        int type;
        std::vector<std::vector<double>> points;
        Marks want;
    } rows[] = {
        {"dashes of 80 every 120", 11, {{0, 0, 0}, {600, 0, 600}}, long_dashes},
        {"too fine to show: solid", 11, {{0, 0, 0}, {60, 0, 600}}, line(0, 0, 60, 0)},
        // 1200 units of distance are 10 repeats, 20 elements: 15 units an element is too
        // fine, 25 units an element is dashed (dashes of 33.333 every 50).
        {"elements of 15 units: solid", 11, {{0, 0, 0}, {300, 0, 1200}}, line(0, 0, 300, 0)},
        {"elements of 25 units: dashed", 11, {{0, 0, 0}, {500, 0, 1200}}, [&] {
             Marks v;
             for (int k = 0; k < 10; ++k)
                 v.push_back({21, 50.0 * k, 0}), v.push_back({22, std::round((50.0 * k + 100.0 / 3) * 1000) / 1000, 0});
             return v;
         }()},
        {"the gap straddles the corner", 11, {{0, 0, 0}, {90, 0, 90}, {90, 90, 180}}, corner},
        {"backwards along the pattern", 11, {{0, 0, 610}, {600, 0, 10}}, [&] {
             Marks v{{21, 0, 0}, {22, 10, 0}};
             for (double x = 50; x < 600; x += 120) v.push_back({21, x, 0}), v.push_back({22, std::min(x + 80, 600.0), 0});
             return v;
         }()},
        {"dots at every period", 12, {{0, 0, 0}, {200, 0, 200}}, {{23, 40, 0}, {23, 80, 0}, {23, 120, 0}, {23, 160, 0}}},
        {"no period: solid", 13, {{0, 0, 0}, {100, 0, 100}}, line(0, 0, 100, 0)},
        {"equal distances: solid", 11, {{0, 0, 5}, {600, 0, 5}}, line(0, 0, 600, 0)},
        {"solid line type", 1, {{0, 0, 0}, {600, 0, 600}}, line(0, 0, 600, 0)},
        {"nothing loaded: solid", 0, {{0, 0, 0}, {600, 0, 600}}, line(0, 0, 600, 0)},
    };
    for (const auto& r : rows) {
        PlotRecorder rec(m);
        EXPECT_EQ(polyline(rec, r.type, r.points), r.want) << r.what;
    }
}

// Every built-in line type on paper: over two periods of a straight stroke, each dash of
// the pattern is a stroke from where it begins to where it ends, and each element of
// length 0 a dot, at 40 plot units a millimetre of the base length.
TEST_F(Dashes, EveryBuiltInLineTypeStrokesItsPattern)
{
    for (int type = 2; type <= 10; ++type) {
        const int n = linetype_dash_count(m, type);
        double period = 0;
        for (int j = 0; j < n; ++j) period += 40 * linetype_dash_get(m, type, j);
        const double end = 2 * period;
        Marks want;
        double at = 0;
        for (int repeat = 0; repeat < 2; ++repeat)
            for (int j = 0; j < n; ++j) {
                const double len = 40 * linetype_dash_get(m, type, j);
                if (j % 2 == 0 && len > 0)
                    want.push_back({21, std::round(at * 1000) / 1000, 0}),
                        want.push_back({22, std::round((at + len) * 1000) / 1000, 0});
                else if (j % 2 == 0 && at > 0)
                    want.push_back({23, std::round(at * 1000) / 1000, 0});
                at += len;
            }
        PlotRecorder rec(m);
        EXPECT_EQ(polyline(rec, type, {{0, 0, 0}, {end, 0, end}}), want) << "line type " << type;
    }
}

// A device that clips by itself (a printer) keeps its own pen position: every solid
// stroke must still start where its move went, not where the generic position was left.
TEST_F(Dashes, SolidStrokesStartAtTheirMoveOnADeviceWithItsOwnClippedMoves)
{
    static Marks seen;
    seen.clear();
    PlotRecorder rec(m);
    PlotContext* c = rec.context();
    PlotDevice own = *c->device;
    own.move_clipped = [](PlotContext*, double x, double y) { seen.push_back({19, x, y}); };
    own.draw_clipped = [](PlotContext*, double x, double y) { seen.push_back({20, x, y}); };
    c->device = &own;
    c->device->line_type(c, 1);
    const double strokes[3][4] = {{10, 20, 110, 20}, {0, 50, 0, 150}, {-5, -5, 5, 5}};
    for (const auto& s : strokes) {
        c->device->move_dashed(c, s[0], s[1], 0);
        c->device->draw_dashed(c, s[2], s[3], 100);
    }
    std::vector<double> pen;
    int drawn = 0;
    for (const auto& call : seen) {
        if (call[0] == 19) {
            pen = {call[1], call[2]};
            continue;
        }
        const auto& s = strokes[drawn++];
        EXPECT_EQ(pen, (std::vector<double>{s[0], s[1]})) << "stroke " << drawn;
        EXPECT_EQ((std::vector<double>{call[1], call[2]}), (std::vector<double>{s[2], s[3]}));
    }
    EXPECT_EQ(drawn, 3);
}

TEST_F(Dashes, DotsNeedTheDotPosition)
{
    PlotRecorder rec(m);
    rec.drop(23);
    EXPECT_TRUE(polyline(rec, 12, {{0, 0, 0}, {200, 0, 200}}).empty());
}

TEST_F(Dashes, ClippedStrokesKeepTheGivenEndAsCurrentPoint)
{
    PlotRecorder rec(m);
    PlotContext* c = rec.context();
    const PlotClipShape box{0, 300, 0, 180, 100, 0};
    c->device->clip_push(c, &box);
    c->device->move_clipped(c, 0, 0);
    c->device->draw_clipped(c, 300, 0);  // enters at x = 210
    c->device->draw_clipped(c, 350, 0);
    c->device->draw_clipped(c, 350, 500);  // leaves at y = 50
    EXPECT_EQ(marks(rec), (Marks{{21, 210, 0}, {22, 300, 0}, {21, 300, 0}, {22, 350, 0}, {21, 350, 0}, {22, 350, 50}}));
    rec.calls.clear();
    // Dashes are clipped too, keeping their phase.
    EXPECT_EQ(polyline(rec, 11, {{0, 0, 0}, {600, 0, 600}}), (Marks{{21, 240, 0}, {22, 320, 0}, {21, 360, 0}, {22, 390, 0}}));
}

// A rectangle 200 wide and 100 high about (300, 100), turned: a segment through the
// centre along its width shows 200 units of it, along its height 100; one along the width
// 40 from the centre line crosses it, one 60 from it misses.
TEST(ClipShapes, TurnedRectanglesClipAlongTheirOwnAxes)
{
    const double centre[2] = {300, 100};
    const struct {
        double angle;
        double across;  // the segment's offset from the centre line, in units
        bool width_axis;  // along the width, else along the height
        int seen;
        double t0, t1;
    } rows[] = {
        {30, 0, true, 1, 1.0 / 3, 2.0 / 3},    {30, 0, false, 1, 0.5 - 50.0 / 600, 0.5 + 50.0 / 600},
        {30, 40, true, 1, 1.0 / 3, 2.0 / 3},   {30, 60, true, 0, 0, 0},
        {30, -40, true, 1, 1.0 / 3, 2.0 / 3},  {30, -60, true, 0, 0, 0},
        {90, 0, true, 1, 1.0 / 3, 2.0 / 3},    {90, 0, false, 1, 0.5 - 50.0 / 600, 0.5 + 50.0 / 600},
        {-120, 90, false, 1, 0.5 - 50.0 / 600, 0.5 + 50.0 / 600}, {-120, -110, false, 0, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.angle << " degrees, offset " << r.across << (r.width_axis ? " width" : " height"));
        const double a = r.angle * M_PI / 180;
        const double u[2] = {std::cos(a), std::sin(a)}, v[2] = {-std::sin(a), std::cos(a)};
        // Along one axis from -300 to 300, moved by the offset along the other.
        const double* dir = r.width_axis ? u : v;
        const double* side = r.width_axis ? v : u;
        const double p0[2] = {centre[0] - 300 * dir[0] + r.across * side[0], centre[1] - 300 * dir[1] + r.across * side[1]};
        const double p1[2] = {centre[0] + 300 * dir[0] + r.across * side[0], centre[1] + 300 * dir[1] + r.across * side[1]};
        double t0 = -1, t1 = -1;
        ASSERT_EQ(plot_clip_segment_rotated_rect(&t0, &t1, p0, p1, centre, r.angle, 200, 100), r.seen);
        if (!r.seen) continue;
        EXPECT_NEAR(t0, r.t0, 1e-5);
        EXPECT_NEAR(t1, r.t1, 1e-5);
    }
}

// Rounding puts points of a turned outline a hair outside it. A segment that starts there
// and runs outward shows nothing; one that starts there and runs inward shows whole.
TEST(ClipShapes, SegmentsStartingJustOutsideAnEdgeShowOnlyWhatRunsInside)
{
    const double centre[2] = {300, 100}, half[2] = {100, 50};
    const double angles[] = {0, 30, 90, -120, 197.5};
    const double outside[] = {0, 1e-7, 5e-7, 9e-7};  // below the 2^-20 tolerance
    for (double angle : angles) {
        const double a = angle * M_PI / 180;
        const double u[2] = {std::cos(a), std::sin(a)}, v[2] = {-std::sin(a), std::cos(a)};
        // The four edges by their outward normals and a point along each, off its middle.
        const struct {
            const double* normal;
            double sign, depth;
            const double* along;
            double offset;
        } edges[] = {{u, 1, half[0], v, 10}, {u, -1, half[0], v, -15}, {v, 1, half[1], u, 60}, {v, -1, half[1], u, -55}};
        for (const auto& e : edges) {
            for (double d : outside) {
                for (double slant : {0.0, 0.7, -0.7}) {
                    SCOPED_TRACE(testing::Message() << angle << " degrees, edge depth " << e.depth * e.sign << ", "
                                                    << d << " outside, slant " << slant);
                    double p0[2], out[2], in[2];
                    for (int k = 0; k < 2; ++k) {
                        p0[k] = centre[k] + e.sign * (e.depth + d) * e.normal[k] + e.offset * e.along[k];
                        out[k] = p0[k] + 30 * (e.sign * e.normal[k] + slant * e.along[k]);
                        in[k] = p0[k] + 30 * (-e.sign * e.normal[k] + slant * e.along[k]);
                    }
                    double t0 = -1, t1 = -1;
                    EXPECT_EQ(plot_clip_segment_rotated_rect(&t0, &t1, p0, out, centre, angle, 200, 100), 0);
                    ASSERT_EQ(plot_clip_segment_rotated_rect(&t0, &t1, p0, in, centre, angle, 200, 100), 1);
                    EXPECT_NEAR(t0, 0, 1e-6);
                    EXPECT_DOUBLE_EQ(t1, 1);
                }
            }
        }
    }
}

TEST_F(Dashes, EllipsesShowOnlyWhatCrossesThem)
{
    const PlotClipShape ellipse{1, 0, 0, 200, 100, 0};
    const struct {
        const char* what;
        double x0, y0, x1, y1;
        Marks want;
    } rows[] = {
        {"through the centre", -200, 0, 200, 0, line(-100, 0, 100, 0)},
        {"tangent", -200, 50, 200, 50, {}},
        {"outside", -200, 80, 200, 80, {}},
        {"inside", -10, 0, 10, 0, line(-10, 0, 10, 0)},
    };
    for (const auto& r : rows) {
        PlotRecorder rec(m);
        PlotContext* c = rec.context();
        c->device->clip_push(c, &ellipse);
        c->device->move_clipped(c, r.x0, r.y0);
        c->device->draw_clipped(c, r.x1, r.y1);
        EXPECT_EQ(marks(rec), r.want) << r.what;
    }
    // Turned by 90 degrees the long axis stands upright.
    double t0 = 0, t1 = 0;
    const double p0[2] = {0, -200}, p1[2] = {0, 200}, centre[2] = {0, 0};
    ASSERT_EQ(plot_clip_segment_rotated_ellipse(&t0, &t1, p0, p1, centre, 90, 100, 50), 1);
    EXPECT_NEAR(t0, 0.25, 1e-9);
    EXPECT_NEAR(t1, 0.75, 1e-9);
}

TEST_F(Dashes, OnlyEightShapesClipAndPopsUndoTheirPushes)
{
    PlotRecorder rec(m);
    PlotContext* c = rec.context();
    std::vector<int> depths;
    for (int i = 0; i < 9; ++i) {
        // Each shape narrows the stroke by 10 on the left; the ninth would hide it all.
        const PlotClipShape narrower{0, 500.0 + 10 * i, 0, 1000, 100, 0};
        const PlotClipShape none{0, 5000, 0, 10, 10, 0};
        depths.push_back(c->device->clip_push(c, i < 8 ? &narrower : &none));
    }
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    c->device->move_clipped(c, 0, 0);
    c->device->draw_clipped(c, 1000, 0);
    EXPECT_EQ(marks(rec), line(70, 0, 1000, 0));
    c->device->clip_pop(c, 0);
    c->device->clip_pop(c, 10);
    EXPECT_EQ(c->clip_depth, 8);
    for (int i = 8; i >= 0; --i) c->device->clip_pop(c, depths[size_t(i)]);
    EXPECT_EQ(c->clip_depth, 0);
}
