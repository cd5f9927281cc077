// Model views on the generic plot devices: which lines a view strokes and in what order,
// the plain pass over the edges, and the annotations drawn with or without lines.
#include "plot/plotviewdraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "album/albumsheet.h"
#include "album/sheetentget.h"
#include "annotation/annview.h"
#include "geometry/oglview.h"
#include "geometry/sheetgeom.h"
#include "model/edgetab.h"
#include "model/model.h"
#include "model/optload.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "plot/hiddenline.h"
#include "plot/plotelem.h"
#include "projfile/pfload.h"
#include "attributes/attrcol.h"
#include "support/albumfix.h"
#include "support/hatchfix.h"
#include "support/modelfix.h"
#include "support/plotrec.h"
#include "support/projscene.h"

using plottest::PlotCall;
using plottest::PlotRecorder;

namespace {

std::vector<std::string> g_annotations;

// Front view: box 1 wide behind, box 2 narrow and taller in front of it. Sheet 1 is
// 8000 x 8000 units; entity 1 the front view at 1:20.
struct ViewDraw : ::testing::Test {
    HeapModel model{1};
    SheetEntity* e = nullptr;

    void SetUp() override
    {
        ProjScene s;
        s.add_box({0, 200, 0}, {600, 100, 300});
        s.add_box({250, 0, 0}, {100, 100, 500});
        const std::string path = pw_write_bytes("", s.writer().build(PwOrder::Little));
        const std::u16string wide(path.begin(), path.end());
        int shown = 0;
        ASSERT_EQ(projfile_load(model, wide.c_str(), 1, 1, 1, 1, 0, &shown), 0);
        opt_read_all(model);  // the hidden-edge pen 17 and line type 4
        entity(2);
    }
    void entity(int kind, int flags = VIEW_DISPLAY_LINES | VIEW_DISPLAY_REMOVE_HIDDEN)
    {
        e = album_fix_entity(model, 1, 1, kind);
        ASSERT_NE(e, nullptr);
        AlbumSheet* s = sheet_get(model, 1);
        s->paper[0] = s->paper[1] = 8000;
        e->scale = 20;
        e->pos[0] = 4000, e->pos[1] = 2500;
        e->display_flags = flags;
        geom_sheet_corners_invalidate(model, 1);
    }
    // The pen and line type of every stroke, in order.
    static std::vector<std::pair<int, int>> strokes(const PlotRecorder& r)
    {
        std::vector<std::pair<int, int>> out;
        int pen = 0, lt = 0;
        for (const PlotCall& c : r.calls) {
            if (c.pos == 14) pen = int(c.args[0]);
            if (c.pos == 15) lt = int(c.args[0]);
            if (c.pos == 18) out.push_back({pen, lt});
        }
        return out;
    }
    void draw(PlotRecorder& r, int path = 0)
    {
        ViewTransform vt;
        ogl2_view_transform_init(&vt);
        geom_sheet_element_extents(model, &vt, 2, 1, 1, nullptr);
        plotdev_view_draw(r.context(), &vt, 2, 1, 1, 0, 2, path);
    }
};

}  // namespace

TEST_F(ViewDraw, HiddenSegmentsOnlyWithBit80AndStrokedFirstInTheHiddenPen)
{
    PlotRecorder plain(model);
    draw(plain);
    const auto without = strokes(plain);
    ASSERT_FALSE(without.empty());
    for (const auto& [pen, lt] : without) EXPECT_NE(pen, 17);

    e->display_flags |= VIEW_DISPLAY_KEEP_HIDDEN;
    PlotRecorder kept(model);
    draw(kept);
    const auto with = strokes(kept);
    size_t hidden = 0;
    while (hidden < with.size() && with[hidden] == std::pair{17, 4}) ++hidden;
    EXPECT_GT(hidden, 0u);
    EXPECT_EQ(with.size() - hidden, without.size()) << "the visible ones follow, as without the bit";
    for (size_t i = hidden; i < with.size(); ++i) EXPECT_NE(with[i].first, 17);
}

TEST_F(ViewDraw, NoLinesWithoutBit4OrPrintingAsRasterButTheAnnotationsAllTheSame)
{
    const AnnotDrawRecorder saved =
        annot_draw_recorder_set([](const char* name, const DrawSink*) { g_annotations.push_back(name); });
    g_annotations.clear();
    PlotRecorder lines(model);
    draw(lines);
    const std::vector<std::string> all = g_annotations;
    EXPECT_FALSE(strokes(lines).empty());
    EXPECT_FALSE(all.empty());

    struct Row {
        const char* what;
        int flags, raster;
    } rows[] = {{"no bit 4", VIEW_DISPLAY_REMOVE_HIDDEN, 0}, {"raster", VIEW_DISPLAY_LINES, 1}};
    for (const Row& row : rows) {
        e->display_flags = row.flags;
        g_annotations.clear();
        PlotRecorder r(model);
        r.context()->print_as_raster = row.raster;
        draw(r);
        EXPECT_TRUE(strokes(r).empty()) << row.what;
        EXPECT_EQ(g_annotations, all) << row.what;
    }
    annot_draw_recorder_set(saved);
}

TEST_F(ViewDraw, WithoutReferencesTheDirectPathShowsEveryPartAPartialViewNone)
{
    RecordList points{}, segments{};
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    hidden_view_prepare(model, 1, 1, 0, 0, &vt, 2, &points, &segments, 1);
    std::vector<int> ids;
    const auto* p = reinterpret_cast<const ViewLinePoint*>(points.items);
    for (int i = 1; i <= points.count; ++i)
        if (std::find(ids.begin(), ids.end(), p[i].part_id) == ids.end()) ids.push_back(p[i].part_id);
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_GT(segments.count, 0);

    entity(-33);
    geom_sheet_element_extents(model, &vt, 2, 1, 1, nullptr);
    ASSERT_EQ(plot_view_lines_build(model, 1, 1, 2, 0, 0, &vt, &points, &segments), 0);
    EXPECT_EQ(points.count, 16) << "one point record per model point";
    EXPECT_EQ(segments.count, 0);
    list_int_free(&points);
    list_int_free(&segments);
}

TEST_F(ViewDraw, PlainPassDrawsASoftEdgeOnlyWhereItsFaceNormalsTurnApartInY)
{
    // Box 1's edges: top-right (top and right faces: normals with no y) and
    // bottom-front (bottom with no y, front towards -y), both made soft.
    const auto edges = projscene_box_edges();
    auto edge_of = [&](int c1, int c2) {
        for (size_t i = 0; i < edges.size(); ++i)
            if ((edges[i][0] == c1 && edges[i][1] == c2) || (edges[i][0] == c2 && edges[i][1] == c1))
                return model_part_first_edge(model, 1) + int(i);
        return 0;
    };
    const int top_right = edge_of(6, 7), bottom_front = edge_of(1, 2);
    for (int edge : {top_right, bottom_front}) {
        int p1 = 0, p2 = 0;
        model_edge_points(model, 1, edge, &p1, &p2);
        model_edge_points_store(model, edge, -p1, p2);
    }
    int items[2] = {0, 1};
    const IntList parts{1, 1, items};
    RecordList segments{};
    plot_view_edges_collect(model, 1, 1, 2, &parts, &segments);
    EXPECT_EQ(segments.count, 11);
    const auto* s = reinterpret_cast<const ViewLineSegment*>(segments.items);
    int p1 = 0, p2 = 0;
    model_edge_points(model, 1, top_right, &p1, &p2);
    for (int i = 1; i <= segments.count; ++i) EXPECT_FALSE(s[i].first == p1 && s[i].second == p2);
    list_int_free(&segments);
}

// The second box's edges carry the pattern phases of their own points: each segment's
// pattern runs over the length of its edge, and an edge that starts a chain starts at
// its first point's position along its line.
TEST_F(ViewDraw, EdgesOfTheSecondPartCarryThePhasesOfTheirOwnPoints)
{
    int items[2] = {0, 2};
    const IntList parts{1, 1, items};
    RecordList segments{};
    plot_view_edges_collect(model, 1, 1, 2, &parts, &segments);
    ASSERT_EQ(segments.count, 12);
    const auto* s = reinterpret_cast<const ViewLineSegment*>(segments.items);
    for (int i = 1; i <= segments.count; ++i) {
        double a[3], b[3];
        model_point_coords(model, 0, s[i].first, &a[0], &a[1], &a[2]);
        model_point_coords(model, 0, s[i].second, &b[0], &b[1], &b[2]);
        const double length = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
        EXPECT_GT(length, 99) << "segment " << i;
        EXPECT_NEAR(std::fabs(s[i].end_distance - s[i].start_distance), length, 1e-9) << "segment " << i;
    }
    list_int_free(&segments);
}

TEST(ViewLinesStroke, SegmentsNamingMissingPointsAreSkipped)
{
    HeapModel model{1};
    PlotRecorder r(model);
    RecordList points{}, segments{};
    for (int i = 0; i < 2; ++i) {
        const ViewLinePoint p{100.0 * i, 50, 0, 0, 0, 0, 0, 0};
        list_rec56_append(&p, &points);
    }
    // A failed append leaves the point list short of what later segments name.
    const ViewLineSegment rows[] = {{1, 2, 3, 1, 0, 0, 0, 0, 0, 2}, {1, 3, 3, 1, 0, 0, 0, 0, 0, 1},
                                    {0, 2, 3, 1, 0, 0, 0, 0, 0, 1}, {-5, 1, 3, 1, 0, 0, 0, 0, 0, 1}};
    for (const ViewLineSegment& s : rows) list_rec48_append(&s, &segments);
    plot_view_lines_stroke(r.context(), &points, &segments, 10);
    ASSERT_EQ(r.at(17).size(), 1u);
    ASSERT_EQ(r.at(18).size(), 1u);
    EXPECT_EQ(r.at(18)[0].args, (std::vector<double>{100, 50, 20}));
    list_int_free(&points);
    list_int_free(&segments);
}

// The plain pass of a partial view showing the second box: after one point record per
// model point come the two ends of each hatch line of its hatched front face, and each
// hatch segment joins its own two, its pattern running over the line's whole length.
TEST_F(ViewDraw, PlainPassHatchLinesJoinTheirOwnEndsAfterTheModelPoints)
{
    const int face = model_part_first_face(model, 2) + 2;
    ASSERT_GT(hatch_fix_lines(model, 20, 0, 3, face, face), 0);
    entity(-33, VIEW_DISPLAY_LINES | VIEW_DISPLAY_HATCH_LINES);
    ASSERT_GT(list_intpair_append(attr_part_pid_get(model, 2), 4, &e->refs), 0);
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    geom_sheet_element_extents(model, &vt, 2, 1, 1, nullptr);
    RecordList points{}, segments{};
    ASSERT_EQ(plot_view_lines_build(model, 1, 1, 2, 0, 0, &vt, &points, &segments), 0);

    const int n = model_point_count(model);
    ASSERT_EQ(n, 16);
    const auto* p = reinterpret_cast<const ViewLinePoint*>(points.items);
    const auto* s = reinterpret_cast<const ViewLineSegment*>(segments.items);
    int lines = 0;
    for (int i = 1; i <= segments.count; ++i) {
        if (s[i].first <= n) continue;  // an edge of the box
        ++lines;
        EXPECT_EQ(s[i].first, n + 2 * lines - 1);
        EXPECT_EQ(s[i].second, n + 2 * lines);
        EXPECT_EQ(s[i].pen, 3);
        ASSERT_LE(s[i].second, points.count);
        const ViewLinePoint &a = p[s[i].first], &b = p[s[i].second];
        // Across the face at one height, from x 250 to 350 on its plane y 0.
        EXPECT_NEAR(std::fmin(a.wx, b.wx), 250, 1e-6);
        EXPECT_NEAR(std::fmax(a.wx, b.wx), 350, 1e-6);
        EXPECT_NEAR(a.wy, 0, 1e-6);
        EXPECT_NEAR(b.wy, 0, 1e-6);
        EXPECT_NEAR(a.wz, b.wz, 1e-6);
        EXPECT_EQ(a.part_id, attr_part_pid_get(model, 2));
        EXPECT_EQ(s[i].start_distance, 0);
        EXPECT_NEAR(s[i].end_distance, 100, 1e-6);
    }
    EXPECT_GT(lines, 10);
    EXPECT_EQ(points.count, n + 2 * lines);
    EXPECT_EQ(segments.count, 12 + lines) << "box 2's edges and the hatch lines";
    list_int_free(&points);
    list_int_free(&segments);
}
