#include "model/partmeasure.h"

#include "appearance/layer.h"
#include "appearance/pen.h"
#include "attributes/partprops.h"
#include "geomfix.h"
#include "model/change.h"
#include "model/geomcache.h"
#include "model/gpuentry.h"
#include "model/model.h"
#include "model/parttab.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using P = std::array<double, 3>;

// Unit cube, faces wound outwards: bottom, top, front, back, left, right.
const std::vector<P> cube_points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
FixPart cube(bool open)
{
    FixPart p{8, {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {3, 4, 8, 7}, {1, 5, 8, 4}, {2, 3, 7, 6}}, {}};
    p.edges = {{1, 2, 1, 3}, {2, 3, 1, 6}, {3, 4, 1, 4}, {4, 1, 1, 5}, {5, 6, 2, open ? 0 : 3}, {6, 7, 2, 6},
               {7, 8, 2, 4}, {8, 5, 2, 5}, {1, 5, 3, 5}, {2, 6, 3, 6}, {3, 7, 6, 4}, {4, 8, 4, 5}};
    return p;
}

// Moves the references of a part's faces by d points (fixtures give them from 1).
void shift_refs(ProjectModel* m, int part, int d)
{
    for (int f = model_part_first_face(m, part); f <= model_part_last_face(m, part); ++f) {
        std::vector<int> refs = fix_face(m, f);
        for (int& r : refs) r += d;
        model_face_vertex_list_write(m, model_face_vertex_first(m, 0, f), int(refs.size()), refs.data());
    }
}

struct Measure : ::testing::Test {
    ProjectModel m{};
    ~Measure() override { model_free_all(&m); }
};

}  // namespace

TEST_F(Measure, FaceAreasWithAndWithoutTheHole)
{
    // Part 2: an outer square of side 2 with a hole of side 1 wound against it (face 2),
    // and the plain square (face 3), after a triangle of area 50 (part 1, face 1).
    fix_build(&m,
              {FixPart{3, {{1, 2, 3}}, {}},
               FixPart{8, {{4, 5, 6, 7, -4, 8, 9, 10, 11, -8}, {4, 5, 6, 7}}, {}}},
              {{0, 0, 5}, {10, 0, 5}, {0, 10, 5}, {0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0.5, 0.5, 0},
               {0.5, 1.5, 0}, {1.5, 1.5, 0}, {1.5, 0.5, 0}});
    EXPECT_DOUBLE_EQ(model_face_area(&m, 2, 3, 0), 4.0);
    EXPECT_DOUBLE_EQ(model_face_area(&m, 2, 3, 1), 4.0);
    EXPECT_DOUBLE_EQ(model_face_area(&m, 2, 2, 0), 3.0);
    EXPECT_DOUBLE_EQ(model_face_area(&m, 2, 2, 1), 4.0);
    EXPECT_EQ(model_face_area(&m, 2, 0, 0), 0.0);
    const int32_t pts[] = {0, 4, 5, 6};
    EXPECT_DOUBLE_EQ(model_points_polygon_area(&m, 3, pts), 2.0);
    EXPECT_DOUBLE_EQ(model_part_face_area_sum(&m, 2), 7.0);
    EXPECT_DOUBLE_EQ(model_part_face_area_sum(&m, 1), 50.0);
    EXPECT_EQ(model_part_outline_class(&m, 2), 1);  // the larger face is the plain square
}

TEST_F(Measure, VolumeOfAClosedCubeAndOfAnOpenOne)
{
    fix_build(&m, {cube(false), cube(true)}, [] {
        std::vector<P> v = cube_points;
        v.insert(v.end(), cube_points.begin(), cube_points.end());
        return v;
    }());
    EXPECT_NEAR(model_part_volume(&m, 1), 1.0, 1e-12);
    EXPECT_EQ(model_part_volume(&m, 2), 0.0);
}

TEST_F(Measure, EqualAreasWithTheMainFaceDownAreExchanged)
{
    // The cube is part 2 (faces 2..7), after a triangle of area 50 (part 1, face 1).
    fix_build(&m, {FixPart{3, {{1, 2, 3}}, {{1, 2, 1, 0}}}, fix_shift(cube(false), 3, 1)}, [] {
        std::vector<P> v = {{0, 0, 5}, {10, 0, 5}, {0, 10, 5}};
        v.insert(v.end(), cube_points.begin(), cube_points.end());
        return v;
    }());
    int main_face = 0, opposite = 0;
    EXPECT_EQ(model_part_thickness_pick(&m, 2, &main_face, &opposite, 0), 1);
    EXPECT_EQ(main_face, 3);  // the top, facing +z
    EXPECT_EQ(opposite, 2);
    ASSERT_EQ(model_part_thickness_compute(&m, 2, 0), 0);
    EXPECT_DOUBLE_EQ(model_part_thickness_cached(&m, 2), 1.0);
    EXPECT_DOUBLE_EQ(model_part_main_face_area(&m, 2), 1.0);
    // Plain flags: the CAM depth and the sheet thickness hold it.
    EXPECT_DOUBLE_EQ(attr_part_cam_depth_get(&m, 2), 1.0);
    EXPECT_DOUBLE_EQ(attr_part_props_sheet_thickness_at(&m.part_props, 2), 1.0);
}

TEST_F(Measure, SixFacesTakeTheFirstParallelFaceOthersTheFarthest)
{
    // Big 3x3 at z 0, 2x2 at z 1, 1x1 at z 5, then small upright triangles.
    std::vector<P> pts = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1},
                          {0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}, {0, 0, 0}, {0.1, 0, 0}, {0, 0, 0.1}};
    auto part = [](int faces) {
        FixPart p{15, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}, {}};
        while (int(p.faces.size()) < faces) p.faces.push_back({13, 14, 15});
        return p;
    };
    std::vector<P> twice = pts;
    twice.insert(twice.end(), pts.begin(), pts.end());
    fix_build(&m, {part(6), part(7)}, twice);
    shift_refs(&m, 2, 15);  // the second part's faces on its own points
    int a = 0, b = 0;
    model_part_thickness_pick(&m, 1, &a, &b, 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    model_part_thickness_pick(&m, 2, &a, &b, 0);
    EXPECT_EQ(a, model_part_first_face(&m, 2));
    EXPECT_EQ(b, model_part_first_face(&m, 2) + 2);
}

// The rectangle 3 x 2 is the second part (points 4..7, faces 2 and 3, edges 2..6), after
// a part with a longer edge of its own (10 units).
TEST_F(Measure, LongestEdgeSkipsTheDiagonalOfAFlatFace)
{
    fix_build(&m,
              {FixPart{3, {{1, 2, 3}}, {{1, 2, 1, 0}}},
               FixPart{4, {{4, 5, 6}, {4, 6, 7}}, {{4, 5, 2, 0}, {5, 6, 2, 0}, {6, 7, 3, 0}, {7, 4, 3, 0}, {4, 6, 2, 3}}}},
              {{0, 9, 0}, {10, 9, 0}, {0, 12, 0}, {0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 2, 0}});
    int e = 0;
    EXPECT_DOUBLE_EQ(model_part_longest_edge(&m, 2, &e), 3.0);
    EXPECT_EQ(e, 2);
    EXPECT_DOUBLE_EQ(model_face_longest_edge(&m, 2, 3, &e), 3.0);
    EXPECT_EQ(e, 4);
    EXPECT_DOUBLE_EQ(model_part_longest_edge(&m, 1, &e), 10.0);
    EXPECT_EQ(e, 1);
    const int32_t loop[] = {0, 4, 5, 6, 7};
    EXPECT_EQ(model_loop_longest_side(&m, loop, 4), 1);
    EXPECT_EQ(model_face_edge_position(&m, 3, 4), 2);
}

// An edge's position on a face is that of its point that comes first along the face's
// winding, whichever way the edge is stored, in a hole as in the outline: the second
// part's quad 4, 5, 6, 7 with its first side stored as (5, 4), and its face 8, 9, 10, 11
// with the hole 12, 13, 14, whose closing side (12, 14) starts at the hole's last point;
// three more edges of the part cross face 3 or leave it.
TEST_F(Measure, EdgePositionsFollowTheFacesWinding)
{
    fix_build(&m,
              {FixPart{3, {{1, 2, 3}}, {{1, 2, 1, 0}}},
               FixPart{11,
                       {{4, 5, 6, 7}, {8, 9, 10, 11, -8, 12, 13, 14, -12}},
                       {{5, 4, 2, 0}, {5, 6, 2, 0}, {12, 14, 3, 0}, {9, 10, 3, 0}, {1, 2, 0, 0}, {10, 12, 0, 0},
                        {12, 6, 0, 0}, {6, 13, 0, 0}}}},
              {{0, 9, 0}, {10, 9, 0}, {0, 12, 0}, {0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 2, 0}, {0, 0, 5},
               {9, 0, 5}, {9, 9, 5}, {0, 9, 5}, {3, 3, 5}, {6, 3, 5}, {6, 6, 5}});
    const struct {
        int face, edge, position;
    } rows[] = {
        {2, 2, 1},  // (5, 4) against the winding: 4 comes first
        {2, 3, 2},  // (5, 6) along it
        {3, 4, 8},  // the hole's closing side (14, 12)
        {3, 5, 2},  // (9, 10)
        {3, 6, 0},  // not on the face, and neither is its first point
        // Not sides of the face: where the stored first point stands, if it is on the face.
        {3, 7, 3},  // (10, 12) across the face
        {3, 8, 6},  // (12, 6) from the hole's first point
        {3, 9, 0},  // (6, 13): only the second point is on the face
    };
    for (const auto& r : rows)
        EXPECT_EQ(model_face_edge_position(&m, r.face, r.edge), r.position) << "face " << r.face << " edge " << r.edge;
}

TEST_F(Measure, OutlineClasses)
{
    struct Case {
        const char* what;
        std::vector<P> points;
        std::vector<int> refs;
        int expected;
    } cases[] = {
        {"L shape", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, {1, 2, 3, 4, 5, 6}, 2},
        {"triangle", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {1, 2, 3}, 3},
        {"bend of 170 degrees", {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2.2, 0}, {0, 2, 0}}, {1, 2, 3, 4, 5}, 3},
        {"five corners, three right", {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 3, 0}, {0, 2, 0}}, {1, 2, 3, 4, 5}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The outline is part 2's, after a square of its own (part 1).
        ProjectModel local{};
        std::vector<P> points = {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}};
        points.insert(points.end(), c.points.begin(), c.points.end());
        fix_build(&local, {FixPart{4, {{1, 2, 3, 4}}, {}}, fix_shift(FixPart{int(c.points.size()), {c.refs}, {}}, 4, 1)},
                  points);
        EXPECT_EQ(model_part_outline_class(&local, 2), c.expected);
        EXPECT_EQ(model_part_outline_class(&local, 1), 1);
        model_free_all(&local);
    }
    EXPECT_EQ(model_part_outline_class(&m, 1), -1);
}

TEST_F(Measure, SizesAndAreasFromTheSizeAnalysis)
{
    // Part 2, after a larger part 1 of its own.
    fix_build(&m, {FixPart{2, {{1, 2}}, {}}, FixPart{2, {{3, 4}}, {}}}, {{0, 0, 0}, {10, 7, 1}, {0, 0, 0}, {3, 0.5, 2}});
    EXPECT_DOUBLE_EQ(model_part_size(&m, 2, 1), 3.0);
    EXPECT_DOUBLE_EQ(model_part_size(&m, 2, 3), 0.5);
    EXPECT_DOUBLE_EQ(model_part_size(&m, 1, 1), 10.0);
    EXPECT_EQ(model_part_size(&m, 3, 1), 0.0);
    EXPECT_DOUBLE_EQ(model_part_main_area(&m, 2), 6.0);
    EXPECT_DOUBLE_EQ(model_part_blank_area(&m, 2, 1, 0.5), 3.0 * 5.0);
    EXPECT_EQ(model_part_size_analysis_valid(&m, 2), 1);
    change_part_notify(&m, 2, 0x40000, 0, 0);
    EXPECT_EQ(model_part_size_analysis_valid(&m, 2), 0);
    EXPECT_EQ(model_part_size_analysis_valid(&m, 1), 1);
}

TEST_F(Measure, MainEdgePenAndTheLayerFallback)
{
    // Part 2's edges 2..5, after part 1's one edge in pen 3.
    fix_build(&m, {FixPart{2, {}, {{1, 2, 0, 0}}},
                   FixPart{4, {{3, 4, 5, 6}}, {{3, 4, 1, 0}, {4, 5, 1, 0}, {5, 6, 1, 0}, {6, 3, 1, 0}}},
                   FixPart{1, {}, {}}});
    model_edge_pen_linetype_set(&m, 1, 1, 3, 1);
    const int layer_pen = layer_pen_get(&m, attr_part_layer_get(&m, 2));
    struct Case {
        const char* what;
        int pens[4][2];  // pen, line type per edge
        int expected;    // 0: the layer's pen
    } cases[] = {
        {"no usable edge", {{0, 1}, {5, 0}, {200, 1}, {0, 0}}, 0},
        {"tie: the lower pen", {{7, 1}, {3, 1}, {7, 1}, {3, 1}}, 3},
        {"majority", {{7, 1}, {3, 1}, {7, 1}, {9, 1}}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int e = 1; e <= 4; ++e) model_edge_pen_linetype_set(&m, 2, 1 + e, c.pens[e - 1][0], c.pens[e - 1][1]);
        EXPECT_EQ(model_part_main_edge_pen_compute(&m, 2), c.expected ? c.expected : layer_pen);
    }
    // Cached until the part changes.
    EXPECT_EQ(model_part_main_edge_pen(&m, 2), 7);
    model_edge_pen_linetype_set(&m, 2, 5, 3, 1);
    EXPECT_EQ(model_part_main_edge_pen(&m, 2), 7);
    change_part_notify(&m, 2, 0x4, 0, 0);
    EXPECT_EQ(model_part_main_edge_pen(&m, 2), 3);
    EXPECT_EQ(model_part_main_edge_pen_compute(&m, 1), 3);
    EXPECT_EQ(model_part_main_edge_pen_compute(&m, 3), layer_pen);
}

TEST_F(Measure, PenUsageRecomputesForAnotherSheet)
{
    fix_build(&m, {FixPart{2, {}, {{1, 2, 0, 0}}}, FixPart{2, {}, {{3, 4, 0, 0}}}});
    // A model without the renderer's part entries computes every time; part 1 draws in a
    // lighter pen than part 2.
    model_edge_pen_linetype_set(&m, 1, 1, 3, 1);
    pen_width_set(&m, 3, 0.5);
    model_edge_pen_linetype_set(&m, 2, 2, 4, 1);
    pen_width_set(&m, 4, 1.0);
    EXPECT_EQ(model_parts_pen_usage(&m, 0), 1);  // exactly 1.0 is not heavier
    pen_width_set(&m, 4, 1.5);
    EXPECT_EQ(model_parts_pen_usage(&m, 2), 4);
    EXPECT_EQ(model_pen_usage_sheet(&m), 2);
}

// Enough parts for the passes to split them over threads: each part's value is the
// one its own computation gives, whatever slice it fell in.
std::vector<FixPart> two_edge_parts(int n)
{
    std::vector<FixPart> parts;
    for (int i = 0; i < n; ++i) parts.push_back(FixPart{2, {}, {{2 * i + 1, 2 * i + 2, 0, 0}, {2 * i + 2, 2 * i + 1, 0, 0}}});
    return parts;
}

TEST_F(Measure, MainEdgePensFilledInBulkKeepTheCachedOnes)
{
    const int n = 3000;
    fix_build(&m, two_edge_parts(n));
    for (int i = 1; i <= n; ++i) {
        const int first = model_part_first_edge(&m, i);
        // Every third part has no usable edge and takes its layer's pen.
        model_edge_pen_linetype_set(&m, i, first, 1 + i % 100, i % 3 == 0 ? 0 : 1);
        model_edge_pen_linetype_set(&m, i, first + 1, 1 + i % 100, 1);
        if (i % 3 == 0) model_edge_pen_linetype_set(&m, i, first + 1, 300, 1);
    }
    EXPECT_EQ(model_part_main_edge_pen(&m, 7), 8);  // cached before the bulk pass
    model_edge_pen_linetype_set(&m, 7, model_part_first_edge(&m, 7), 50, 1);
    model_edge_pen_linetype_set(&m, 7, model_part_last_edge(&m, 7), 50, 1);
    model_parts_main_edge_pen_fill(&m);
    for (int i = 1; i <= n; ++i) {
        const int expected = i == 7 ? 8 : model_part_main_edge_pen_compute(&m, i);
        ASSERT_EQ(m.partdata.main_edge_pens.items[i], expected) << i;
    }
    EXPECT_EQ(m.partdata.main_edge_pens.items[3], layer_pen_get(&m, attr_part_layer_get(&m, 3)));
}

TEST(PartPenUsage, TheDocumentsEntriesKeepEachPartsHeaviestPen)
{
    ProjectModel* m = model_static();
    const int n = 3000;
    fix_build(m, two_edge_parts(n));
    for (int p = 1; p <= 128; ++p) pen_width_set(m, p, 0.01 * p);
    pen_width_set(m, 60, 0.5);  // as wide as pen 50
    for (int i = 1; i <= n; ++i) {
        const int first = model_part_first_edge(m, i);
        model_edge_pen_linetype_set(m, i, first, i % 2 ? 60 : 50, 1);
        model_edge_pen_linetype_set(m, i, first + 1, i == 2000 ? 128 : i % 2 ? 50 : 40, 1);
    }
    ASSERT_NE(ogl2_part_gpu_entry_get(m, 1), nullptr);
    EXPECT_EQ(model_parts_pen_usage(m, 0), 128);  // the only pen wider than 1
    for (int i = 1; i <= n; ++i) {
        // The first of two edges as wide as each other names the part's pen.
        const uint32_t expected = i == 2000 ? 128 : i % 2 ? 60 : 50;
        ASSERT_EQ(ogl2_part_gpu_entry_get(m, i)->widest_pen, expected) << i;
    }
    // Kept until the part changes.
    model_edge_pen_linetype_set(m, 2000, model_part_last_edge(m, 2000), 40, 1);
    EXPECT_EQ(model_parts_pen_usage(m, 0), 128);
    change_part_notify(m, 2000, 0x4, 0, 0);
    EXPECT_EQ(model_parts_pen_usage(m, 0), 1);
    EXPECT_EQ(ogl2_part_gpu_entry_get(m, 2000)->widest_pen, 50u);
    model_free_all(m);
}

TEST_F(Measure, TriangleTreesAndThicknessRecords)
{
    fix_build(&m, {FixPart{2, {}, {{1, 2, 0, 0}}}, cube(false)}, [] {
        std::vector<P> v = {{0, 0, 0}, {1, 0, 0}};
        v.insert(v.end(), cube_points.begin(), cube_points.end());
        return v;
    }());
    shift_refs(&m, 2, 2);
    int count = 0;
    const BoxTreeNode3* nodes = nullptr;
    const int32_t* index = nullptr;
    EXPECT_EQ(model_part_tri_boxtree_get(&m, 1, &count, &nodes, &index), -2);
    EXPECT_EQ(model_part_tri_boxtree_get(&m, 1, &count, &nodes, &index), -2);
    EXPECT_EQ(m.parts.tri_boxtrees.items[1].built, 1);
    ASSERT_EQ(model_part_tri_boxtree_get(&m, 2, &count, &nodes, &index), 0);
    EXPECT_GT(count, 0);
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(model_part_boxtree_get(&m, &count, &nodes, &index), 0);
    EXPECT_NE(nodes, nullptr);

    attr_part_workshop_flags_set(&m, 2, 2, 0);
    ASSERT_EQ(model_part_thickness_compute(&m, 2, 0), 0);
    EXPECT_DOUBLE_EQ(model_part_thickness_cached(&m, 2), 1.0);
    EXPECT_EQ(attr_part_cam_depth_get(&m, 2), 0.0);  // flags 2: not written
    ThicknessRecord& from = m.parts.thickness.items[2];
    ThicknessRecord& to = m.parts.thickness.items[1];
    model_part_thickness_move(&to, &from);
    EXPECT_DOUBLE_EQ(model_part_thickness_cached(&m, 1), 1.0);
    EXPECT_EQ(model_part_thickness_cached(&m, 2), 0.0);
    to.thickness = 7;  // stale on purpose: the next compute must not trust it
    model_part_thickness_compute(&m, 1, 0);
    EXPECT_EQ(model_part_thickness_cached(&m, 1), 0.0);  // part 1 has no faces

    // A geometry change drops both trees.
    change_part_notify(&m, 2, 0x10000, 0, 0);
    EXPECT_EQ(m.partdata.parts_tree_nodes, nullptr);
    EXPECT_EQ(m.parts.tri_boxtrees.items[2].nodes, nullptr);
}
