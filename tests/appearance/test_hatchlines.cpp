// Hatchings of faces as line segments: parallel families cut by the loops, vertices on a
// line, concrete and solid fills, holes and cut-outs, symbol tiles, degenerate spacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "album/albumsheet.h"
#include "appearance/hatchdef.h"
#include "appearance/hatchface.h"
#include "appearance/hatchlines.h"
#include "appearance/hatchpat.h"
#include "appearance/layer.h"
#include "appearance/pen.h"
#include "attributes/partprops.h"
#include "core/memheap.h"
#include "geometry/annregion.h"
#include "support/planview.h"
#include "geometry/partfixture.h"
#include "model/header.h"
#include "model/pointtab.h"
#include "appearance/plotlines.h"

namespace {

using geomtest::P3;

struct Seg {
    double x1, y1, x2, y2;
    int pen, line_type;
};

struct HatchLines : geomtest::PartModel {
    PlotLineList out{};
    ~HatchLines() override { plot_lines_free(&out); }

    // A flat face of one part; returns the face index.
    int face(const std::vector<P3>& pts, const geomtest::Face& refs)
    {
        const int part = add_part(pts, {refs});
        EXPECT_EQ(model_face_hatch_records_load(&model, nullptr), 0);
        return model.faces.count + 0 * part;
    }
    // A definition of the type on the face; returns its index.
    int hatch(int f, int type, double size, double angle, int units = 1, int pen = 3, int line_type = 4)
    {
        int d = 0;
        EXPECT_EQ(hatch_def_add(&model, &d, 1), 0);
        hatch_def_type_set(&model, d, type);
        hatch_def_size_set(&model, d, size);
        hatch_def_angle_set(&model, d, angle);
        hatch_def_units_flag_set(&model, d, units);
        hatch_def_pen_set(&model, d, pen);
        hatch_def_linetype_set(&model, d, line_type);
        hatch_face_def_set(&model, f, hatch_def_id_get(&model, d));
        return d;
    }
    std::vector<Seg> run(int f, int view_kind = 5, int sheet = 0, int entity = 0, const std::vector<double>& regions = {},
                         const ViewTransform* vt = nullptr)
    {
        const int n = model_point_count(&model);
        int capacity = n + 105, count = n;
        auto* pts = static_cast<Point3*>(mem_heap_calloc(size_t(capacity) + 1, sizeof(Point3)));
        for (int i = 1; i <= n; ++i) model_point_get_local(&model, 0, i, &pts[i].x);
        const int last = int(regions.size() / 8) - 1;
        hatch_lines_face(&model, f, 1, &pts, &count, &capacity, last, regions.data(), view_kind, last >= 0, &out,
                         sheet, entity, vt, last + 1);
        mem_heap_free(pts);
        std::vector<Seg> segs;
        for (int i = 1; i <= out.count; ++i) {
            const PlotLine& l = out.items[i];
            EXPECT_EQ(l.face, f);
            EXPECT_EQ(l.face2, f);
            segs.push_back({l.x1, l.y1, l.x2, l.y2, l.pen, l.line_type});
        }
        out.count = 0;
        std::sort(segs.begin(), segs.end(), [](const Seg& a, const Seg& b) { return a.y1 < b.y1; });
        return segs;
    }
};

const std::vector<P3> kUnitSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

}  // namespace

TEST_F(HatchLines, ParallelLinesInsideTheSquareOnly)
{
    const int f = face(kUnitSquare, {1, 2, 3, 4});
    hatch(f, 1, 0.25, 0);
    for (int view : {5, 1}) {
        SCOPED_TRACE(view);
        const std::vector<Seg> s = run(f, view);
        ASSERT_EQ(s.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(s[i].y1, 0.25 * (i + 1), 1e-9);
            EXPECT_NEAR(s[i].y2, s[i].y1, 1e-9);
            EXPECT_NEAR(std::min(s[i].x1, s[i].x2), 0, 1e-9);
            EXPECT_NEAR(std::max(s[i].x1, s[i].x2), 1, 1e-9);
            EXPECT_EQ(s[i].pen, 3);
            EXPECT_EQ(s[i].line_type, 4);
        }
    }
}

TEST_F(HatchLines, TypesSetSpacingAndLineTypes)
{
    // Grids cross; concrete draws solid lines twice the size apart with dashed ones
    // halfway; a solid fill goes 0.75 x its pen's width apart, times the view's scale.
    {
        const int f = face(kUnitSquare, {1, 2, 3, 4});
        hatch(f, 2, 0.5, 0);
        const std::vector<Seg> s = run(f);
        ASSERT_EQ(s.size(), 2u);
        const bool one_vertical = std::fabs(s[0].x1 - s[0].x2) < 1e-9 || std::fabs(s[1].x1 - s[1].x2) < 1e-9;
        EXPECT_TRUE(one_vertical);
    }
    {
        const int f = face(kUnitSquare, {1, 2, 3, 4});
        hatch(f, 7, 0.25, 0);
        const std::vector<Seg> s = run(f);
        ASSERT_EQ(s.size(), 3u);
        EXPECT_NEAR(s[0].y1, 0.25, 1e-9);
        EXPECT_EQ(s[0].line_type, 2);
        EXPECT_NEAR(s[1].y1, 0.5, 1e-9);
        EXPECT_EQ(s[1].line_type, 1);
        EXPECT_NEAR(s[2].y1, 0.75, 1e-9);
        EXPECT_EQ(s[2].line_type, 2);
    }
    {
        const int f = face({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {1, 2, 3, 4});
        hatch(f, 5, 1, 30, 1, 9);
        pen_width_set(&model, 9, 0.5);
        model_unit_set(&model, u"mm");
        ASSERT_EQ(album_sheet_add(&model), 1);
        AlbumSheet* sheet = sheet_get(&model, 1);
        ASSERT_EQ(sheet_entities_reserve(sheet, 1), 0);
        sheet->entity_count = 1;
        sheet_entity(&model, 1, 1)->kind = 5;
        sheet_entity(&model, 1, 1)->scale = 10;
        const std::vector<Seg> s = run(f, 5, 1, 1);
        ASSERT_EQ(s.size(), 2u);
        EXPECT_NEAR(s[0].y1, 3.75, 1e-9);
        EXPECT_NEAR(s[1].y1, 7.5, 1e-9);
        EXPECT_NEAR(s[0].y2, s[0].y1, 1e-9);  // angle 0 whatever the hatching says
        EXPECT_EQ(s[0].line_type, 1);
        album_free(&model);
    }
}

TEST_F(HatchLines, LineThroughAVertexGivesOneSegmentOrNone)
{
    // The line y = 1 runs through the vertex (2, 1) of the triangle.
    const int f = face({{0, 0, 0}, {2, 1, 0}, {0, 2, 0}}, {1, 2, 3});
    hatch(f, 1, 1, 0);
    for (int round = 0; round < 50; ++round) {
        const std::vector<Seg> s = run(f);
        ASSERT_LE(s.size(), 1u);
        for (const Seg& g : s) {
            EXPECT_NEAR(g.y1, 1, 1e-5);
            EXPECT_GE(std::min(g.x1, g.x2), -1e-5);
            EXPECT_LE(std::max(g.x1, g.x2), 2 + 1e-5);
        }
    }
}

// At 45 degrees the middle line of a 2 x 2 square is its diagonal, which runs through two
// corners where the outline crosses it: each corner counts once, on every run and on any
// thread, so all five lines span the square from side to side.
TEST_F(HatchLines, LinesThroughCornersAreCountedOnceEveryRun)
{
    const int f = face({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {1, 2, 3, 4});
    hatch(f, 1, 0.5, 45);
    auto check = [](const std::vector<Seg>& s) {
        ASSERT_EQ(s.size(), 5u);
        int diagonals = 0;
        for (const Seg& g : s) {
            // Each segment runs along (1, 1) with both ends on the square's outline.
            EXPECT_NEAR(g.x2 - g.x1, g.y2 - g.y1, 1e-9);
            for (double c : {g.x1, g.y1, g.x2, g.y2}) {
                EXPECT_GE(c, -1e-9);
                EXPECT_LE(c, 2 + 1e-9);
            }
            if (std::fabs(g.x1 - g.y1) < 1e-9 && std::fabs(std::fabs(g.x2 - g.x1) - 2) < 1e-9) ++diagonals;
        }
        EXPECT_EQ(diagonals, 1);
    };
    for (int round = 0; round < 20; ++round) check(run(f));
    std::vector<Seg> other;
    std::thread([&] { other = run(f); }).join();
    check(other);
}

// The line y = 1 crosses the triangle's outline at its vertex (2, 1): one segment, the
// whole chord.
TEST_F(HatchLines, LineThroughACrossingVertexIsTheWholeChord)
{
    const int f = face({{0, 0, 0}, {2, 1, 0}, {0, 2, 0}}, {1, 2, 3});
    hatch(f, 1, 1, 0);
    const std::vector<Seg> s = run(f);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(std::min(s[0].x1, s[0].x2), 0, 1e-9);
    EXPECT_NEAR(std::max(s[0].x1, s[0].x2), 2, 1e-9);
    EXPECT_NEAR(s[0].y1, 1, 1e-9);
}

TEST_F(HatchLines, NothingInAHoleOrACutOut)
{
    // 0..4 square with the hole 1..3 (clockwise), lines at y = 1, 2, 3.
    const int f = face({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}},
                       {1, 2, 3, 4, -1, 5, 6, 7, 8, -5});
    hatch(f, 1, 0.5, 0);
    for (const Seg& g : run(f)) {
        if (g.y1 > 1 + 1e-9 && g.y1 < 3 - 1e-9) {
            const double a = std::min(g.x1, g.x2), b = std::max(g.x1, g.x2);
            EXPECT_TRUE(b <= 1 + 1e-9 || a >= 3 - 1e-9) << g.y1 << ": " << a << ".." << b;
        }
    }

    // A text box 4..6 inside a 0..10 square; its box grown by 20 % is kept clear.
    const int g = face({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {1, 2, 3, 4});
    hatch(g, 1, 0.5, 0);
    const ViewTransform vt = geomtest::plan_view();
    const std::vector<double> box = {4, 4, 6, 4, 6, 6, 4, 6};
    int inside = 0;
    for (const Seg& s : run(g, 5, 0, 0, box, &vt)) {
        const double a = std::min(s.x1, s.x2), b = std::max(s.x1, s.x2);
        if (s.y1 > 3.8 + 1e-9 && s.y1 < 6.2 - 1e-9) {
            ++inside;
            EXPECT_TRUE(b <= 3.8 + 1e-9 || a >= 6.2 - 1e-9) << s.y1 << ": " << a << ".." << b;
        }
    }
    EXPECT_EQ(inside, 2 * 5);  // y = 4, 4.5, 5, 5.5, 6, each split in two
}

TEST_F(HatchLines, SymbolTilesClippedToTheFace)
{
    int p = 0;
    ASSERT_EQ(hatch_pattern_add(&model, &p, 1), 0);
    HatchPattern* r = hatch_pattern_get(&model, p);
    ASSERT_EQ(hatch_pattern_arrays_alloc(2, 1, 0, 0, 0, 0, r), 0);
    r->vx[1] = 0, r->vy[1] = 0.5, r->vx[2] = 1, r->vy[2] = 0.5;
    r->line_start[1] = 1, r->line_end[1] = 2, r->line_pen[1] = 6;
    r->bounds[1] = 1, r->bounds[3] = 1;  // tile 1 x 1
    const int f = face({{0, 0, 0}, {2.5, 0, 0}, {2.5, 2, 0}, {0, 2, 0}}, {1, 2, 3, 4});
    const int d = hatch(f, 6, 1, 0, 1, 0, 1);
    hatch_def_pattern_id_set(&model, d, r->id);
    std::vector<Seg> s = run(f);
    ASSERT_FALSE(s.empty());
    double length = 0;
    for (const Seg& g : s) {
        EXPECT_EQ(g.pen, 6);  // the definition has none
        for (double x : {g.x1, g.x2}) EXPECT_TRUE(x >= -1e-9 && x <= 2.5 + 1e-9);
        for (double y : {g.y1, g.y2}) EXPECT_TRUE(y >= -1e-9 && y <= 2 + 1e-9);
        length += std::hypot(g.x2 - g.x1, g.y2 - g.y1);
    }
    EXPECT_NEAR(length, 2 * 2.5, 1e-6);  // two rows of lines across the whole width

    r->bounds[1] = 0;
    EXPECT_TRUE(run(f).empty());
}

TEST_F(HatchLines, DegenerateSpacingAndPairing)
{
    const int f = face(kUnitSquare, {1, 2, 3, 4});
    hatch(f, 1, 1e-9, 0);
    EXPECT_TRUE(run(f).empty());

    // Three crossings pair the first two; two equal neighbours drop out.
    Point3 pts[] = {{2, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    const Point3 dir{1, 0, 0};
    ASSERT_EQ(hatch_line_pairs_emit(7, 2, 3, pts, 1, 1, &out, 1, &dir, 5, 0), 0);
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(out.items[1].x1, 0);
    EXPECT_EQ(out.items[1].x2, 1);
    EXPECT_EQ(out.items[1].layer, 2);
    Point3 twins[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0.00005}, {3, 0, 0}};
    out.count = 0;
    hatch_line_pairs_emit(7, 2, 4, twins, 1, 1, &out, 1, &dir, 5, 0);
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(out.items[1].x2, 3);
}

TEST_F(HatchLines, PartsOfAPlanView)
{
    // A floor and a wall of one part, both hatched; a second part without hatchings.
    const int part = add_part({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}},
                              {{1, 2, 3, 4}, {1, 2, 6, 5}});
    const int plain = add_part(kUnitSquare, {{1, 2, 3, 4}});
    ASSERT_EQ(model_face_hatch_records_load(&model, nullptr), 0);
    hatch(1, 1, 0.25, 0);
    hatch(2, 1, 0.25, 0);
    for (int p : {part, plain}) attr_part_layer_set(&model, p, 2);
    layer_visible_set(&model, 2, 1);
    int parts[] = {plain, part};
    const ViewTransform vt = geomtest::plan_view();
    hatch_lines_parts(&model, parts, 2, 1, 0, 0, &vt, &out, 0, 0, 0);
    EXPECT_EQ(parts[0], plain);  // marked while walking, restored after
    EXPECT_EQ(parts[1], part);
    ASSERT_EQ(out.count, 3);  // the wall is seen edge-on
    for (int i = 1; i <= out.count; ++i) {
        EXPECT_EQ(out.items[i].face, 1);
        EXPECT_EQ(out.items[i].z1, 0);
    }
    out.count = 0;
    hatch_lines_parts(&model, parts, 1, 1, 0, 0, &vt, &out, 0, 0, 0);
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(parts[0], plain);
}
