/*
 * Checks that inserting or removing entries in the point, edge, face and face-vertex tables keeps
 * the references between them and the ranges of the parts consistent. The fixture builds small
 * models with fix_build, runs one operation and reads edges, faces and ranges back through the
 * geomfix helpers. Point shifts are also compared with a slow reference version that rewrites a
 * snapshot taken before the call. The last tests compare the bulk reading and writing of part
 * ranges with the one-by-one calls.
 */
#include "model/rangeshift.h"

#include "core/list.h"
#include "geomfix.h"
#include "model/model.h"
#include "model/partrange.h"
#include "model/topo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct RangeTest : ::testing::Test {
    ProjectModel model{};
    ~RangeTest() override { model_free_all(&model); }

    // Part 1: points 1-2; part 2: points 3-12; part 3: points 13-15.
    void three_parts()
    {
        // Each part gives its point count, its faces as point lists and its edges as two points
        // and two faces. All numbers are global and count from 1: part 2 owns faces 2-4 and edges
        // 2-4, part 3 face 5 and edges 5-6. A minus sign on a point reference must survive
        // renumbering, and a face of 0 means none.
        fix_build(&model, {
                              {2, {{1, 2, -1}}, {{1, 2, 1, 0}}},
                              {10, {{3, 4, 5, 6}, {-8, 9, 10}, {11, 12, 4}}, {{-3, 8, 2, 3}, {4, -12, 2, 4}, {9, 10, 3, 0}}},
                              {3, {{13, 14, 15}}, {{13, -15, 5, 0}, {14, 15, 5, 0}}},
                          });
    }

    // A copy of all references and ranges, detached from the model so that it outlives the shift.
    // A ranges entry holds first and last point, first and last face, then first and last edge.
    // The vectors count from 0 while the model counts from 1, hence the - 1 in the index
    // expressions.
    struct Snapshot {
        std::vector<FixEdge> edges;
        std::vector<std::vector<int>> faces;
        std::vector<std::array<int, 6>> ranges;
    };

    Snapshot snap()
    {
        Snapshot s;
        for (int e = 1; e <= model.edges.count; ++e) s.edges.push_back(fix_edge(&model, e));
        for (int f = 1; f <= model.faces.count; ++f) s.faces.push_back(fix_face(&model, f));
        for (int p = 1; p <= model.parts.count; ++p) s.ranges.push_back(fix_ranges(&model, p));
        return s;
    }
};

// The plain rule, applied to every reference of a snapshot; the part in which the gap
// opens keeps its references when the gap lies after its last point.
RangeTest::Snapshot reference_point_gap(const RangeTest::Snapshot& before, int a, int d, int part)
{
    RangeTest::Snapshot s = before;
    const auto& pr = before.ranges[size_t(part - 1)];
    const bool rewrite_part = pr[1] >= a;
    for (size_t p = 0; p < before.ranges.size(); ++p) {
        const auto& r = before.ranges[p];
        if (int(p) + 1 == part && !rewrite_part) continue;
        for (int e = r[4]; e <= r[5]; ++e) {
            FixEdge& x = s.edges[size_t(e - 1)];
            // The remap works on the magnitude and keeps the sign: with a = 13 and d = 2, -15
            // becomes -17. For d < 0 the points a + d to a - 1 are removed and references to them
            // become 0.
            x.p1 = model_ref_remap(x.p1, a, d);
            x.p2 = model_ref_remap(x.p2, a, d);
        }
        for (int f = r[2]; f <= r[3]; ++f)
            for (int& v : s.faces[size_t(f - 1)]) v = model_ref_remap(v, a, d);
    }
    auto map = [&](int i) { return i >= a ? i + d : i; };
    for (size_t p = 0; p < s.ranges.size(); ++p) {
        auto& r = s.ranges[p];
        const auto& o = before.ranges[p];
        // When points are added, the part decides and not the position, since a = 13 is both the
        // end of part 2 and the start of part 3. For {13, 2, 2} part 2 becomes 3-14 and part 3
        // 15-17; mapping the bounds alone would leave the new points in no part.
        if (d > 0) {
            if (int(p) + 1 == part) r[1] = o[1] + d;
            if (int(p) + 1 > part) r[0] = o[0] + d, r[1] = o[1] + d;
        } else {
            // Bounds inside the removed stretch close up on it: a first moves to the first point
            // after the gap, a last to the one before it. For {15, -2, 3} points 13 and 14 go, so
            // part 3 keeps first 13 and its last drops from 15 to 13.
            r[0] = o[0] >= a + d && o[0] < a ? a + d : map(o[0]);
            r[1] = o[1] >= a + d && o[1] < a ? a + d - 1 : map(o[1]);
        }
    }
    return s;
}

} // namespace

TEST_F(RangeTest, PointGapsAgreeWithThePlainRule)
{
    struct Case {
        int a, delta, part;
    } cases[] = {{13, 2, 2}, {5, 2, 2}, {10, -3, 2}, {3, 1, 2}, {16, 4, 3}, {2, 1, 1}, {15, -2, 3}};
    for (const Case& c : cases) {
        // A shift changes the model for good, so each case starts again from a fresh build.
        model_free_all(&model);
        three_parts();
        const Snapshot before = snap();
        ASSERT_EQ(model_point_table_shift(&model, c.a, c.delta, c.part), 0);
        const Snapshot want = reference_point_gap(before, c.a, c.delta, c.part);
        const Snapshot got = snap();
        EXPECT_EQ(got.edges, want.edges) << c.a << " " << c.delta;
        EXPECT_EQ(got.faces, want.faces) << c.a << " " << c.delta;
        EXPECT_EQ(got.ranges, want.ranges) << c.a << " " << c.delta;
        EXPECT_EQ(model.points.count, 15 + c.delta);
    }
}

TEST_F(RangeTest, PointGapExamples)
{
    three_parts();
    ASSERT_EQ(model_point_table_shift(&model, 13, 2, 2), 0);  // append at part 2's end
    EXPECT_EQ(fix_edge(&model, 2), (FixEdge{-3, 8, 2, 3}));
    EXPECT_EQ(fix_edge(&model, 5), (FixEdge{15, -17, 5, 0}));
    double p[3];
    model_point_get(&model, 0, 15, p);
    EXPECT_EQ(p[0], 13.0);  // the point moved with its part
    model_free_all(&model);

    three_parts();
    ASSERT_EQ(model_point_table_shift(&model, 5, 2, 2), 0);
    EXPECT_EQ(fix_edge(&model, 2), (FixEdge{-3, 10, 2, 3}));
    EXPECT_EQ(fix_face(&model, 3), (std::vector<int>{-10, 11, 12}));
    EXPECT_EQ(fix_face(&model, 2), (std::vector<int>{3, 4, 7, 8}));
    model_free_all(&model);

    three_parts();
    ASSERT_EQ(model_point_table_shift(&model, 10, -3, 2), 0);  // removes points 7..9
    // Points 8 and 9 fall in the removed stretch and turn to 0, while 10 moves down to 7. The face
    // keeps its three entries; removing points does not shorten it.
    EXPECT_EQ(fix_face(&model, 3), (std::vector<int>{0, 0, 7}));
    EXPECT_EQ(fix_edge(&model, 3), (FixEdge{4, -9, 2, 4}));
    EXPECT_EQ(fix_face(&model, 2), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(fix_ranges(&model, 3)[0], 10);
}

TEST_F(RangeTest, GapsOutsideTheTableOrPartAreRefused)
{
    three_parts();
    const Snapshot before = snap();
    // With 15 points the valid positions are 1 to 16, where 16 appends. Also refused are a removal
    // that would begin before entry 1 and a part number past the last one.
    EXPECT_EQ(model_point_table_shift(&model, 0, 2, 2), -8002);
    EXPECT_EQ(model_point_table_shift(&model, 17, 2, 2), -8002);
    EXPECT_EQ(model_point_table_shift(&model, 2, -3, 1), -8002);
    EXPECT_EQ(model_point_table_shift(&model, 5, 2, 4), -8002);
    EXPECT_EQ(model_edge_table_shift(&model, 1, -2, 1), -8002);
    EXPECT_EQ(model_face_table_shift(&model, 9, 1, 1), -8002);
    EXPECT_EQ(model_face_vertex_count_change(&model, 1, -1), -8003);
    EXPECT_EQ(model_face_range_remove(&model, 4, 9), -8002);
    EXPECT_EQ(snap().edges, before.edges);
    EXPECT_EQ(snap().ranges, before.ranges);
}

TEST_F(RangeTest, EdgeAndFaceGapsMoveLaterRanges)
{
    three_parts();
    ASSERT_EQ(model_edge_table_shift(&model, 5, 2, 2), 0);  // two new edges at part 2's end
    EXPECT_EQ(fix_ranges(&model, 2)[5], 6);
    EXPECT_EQ(fix_ranges(&model, 3)[4], 7);
    EXPECT_EQ(fix_edge(&model, 7), (FixEdge{13, -15, 5, 0}));
    // A negative delta removes the entries just before the position, here edges 5 and 6, which
    // undoes the insertion above.
    ASSERT_EQ(model_edge_table_shift(&model, 7, -2, 2), 0);
    EXPECT_EQ(fix_edge(&model, 5), (FixEdge{13, -15, 5, 0}));

    ASSERT_EQ(model_face_table_shift(&model, 3, 1, 2), 0);  // a face slot before face 3
    // Face references from 3 upwards rise by one, while 2 and the 0 for no face stay as they are.
    EXPECT_EQ(fix_edge(&model, 2), (FixEdge{-3, 8, 2, 4}));
    EXPECT_EQ(fix_edge(&model, 3), (FixEdge{4, -12, 2, 5}));
    EXPECT_EQ(fix_edge(&model, 5), (FixEdge{13, -15, 6, 0}));
    EXPECT_EQ(model_face_vertex_count(&model, 0, 3), 0);
    EXPECT_EQ(fix_face(&model, 4), (std::vector<int>{-8, 9, 10}));
    EXPECT_EQ(fix_ranges(&model, 2)[3], 5);
    EXPECT_EQ(model_check_part_ranges(&model, 1), -1);  // the new face has no vertices yet
    ASSERT_EQ(model_face_vertex_count_change(&model, 3, 3), 0);
    model_face_vertex_list_write(&model, model_face_vertex_first(&model, 0, 3), 3, std::vector<int>{3, 4, 5}.data());
    EXPECT_EQ(fix_face(&model, 6), (std::vector<int>{13, 14, 15}));
    EXPECT_EQ(model_check_part_ranges(&model, 1), 0);
}

TEST_F(RangeTest, VertexGapAcrossThreeFacesTrimsTheOuterOnes)
{
    // Part 2's faces 2..4 (entries 4..12), after part 1's face 1 (entries 1..3).
    fix_build(&model, {{3, {{1, 2, 3}}, {}}, {9, {{4, 5, 6}, {7, 8, 9}, {10, 11, 12}}, {}}});
    // The stretch takes the last entry of face 2, all of face 3 and the first of face 4. Face 3
    // stays in the table as an empty face, so faces after it keep their numbers.
    ASSERT_EQ(model_face_vertex_gap(&model, 11, -5, 0), 0);  // entries 6..10
    EXPECT_EQ(fix_face(&model, 1), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(fix_face(&model, 2), (std::vector<int>{4, 5}));
    EXPECT_EQ(fix_face(&model, 3), (std::vector<int>{}));
    EXPECT_EQ(fix_face(&model, 4), (std::vector<int>{11, 12}));
    EXPECT_EQ(model_face_vertex_used(&model), 7);
    // Position 6 is now the start of both the empty face 3 and face 4, so the last argument has to
    // name the face that receives the new entries. They start as 0.
    ASSERT_EQ(model_face_vertex_gap(&model, 6, 2, 3), 0);
    EXPECT_EQ(fix_face(&model, 2), (std::vector<int>{4, 5}));
    EXPECT_EQ(fix_face(&model, 3), (std::vector<int>{0, 0}));
    EXPECT_EQ(fix_face(&model, 4), (std::vector<int>{11, 12}));
}

TEST_F(RangeTest, RemovingFacesRenumbersEdgeFaceReferences)
{
    fix_build(&model, {
                          {3, {{1, 2, 3}, {1, 2, 3}}, {}},
                          {6,
                           {{4, 5, 6}, {5, 6, 7}, {6, 7, 8}, {7, 8, 9}, {4, 6, 8}, {5, 7, 9}},
                           {{4, 5, 6, 7}, {5, 6, 4, 0}, {6, 7, 5, 8}}},
                          {3, {{10, 11, 12}}, {{10, 11, 9, 0}}},
                      });
    model_face_ids_ensure(&model);
    for (int f = 1; f <= 9; ++f) model_face_id_set(&model, 0, f, 100 + f);
    // Entry 0 is unused, as the list counts from 1. The faces are global numbers, unsorted and
    // with 6 given twice, so two faces go and not three: 9 - 2 = 7.
    std::vector<int32_t> list = {0, 6, 4, 6};
    ASSERT_EQ(model_part_faces_remove(&model, 2, 3, list.data(), 0), 0);
    EXPECT_EQ(model.faces.count, 7);
    EXPECT_EQ(fix_face(&model, 4), (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(fix_face(&model, 5), (std::vector<int>{4, 6, 8}));
    EXPECT_EQ(fix_face(&model, 6), (std::vector<int>{5, 7, 9}));
    EXPECT_EQ(fix_face(&model, 7), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(model_face_id(&model, 0, 4), 105);
    EXPECT_EQ(model_face_id(&model, 0, 6), 108);
    // Its first face, 6, was removed and its second, 7, is now 5; the remaining face moves into
    // the first place. Edge 2 loses both faces yet stays in the table.
    EXPECT_EQ(fix_edge(&model, 1), (FixEdge{4, 5, 5, 0}));
    EXPECT_EQ(fix_edge(&model, 2), (FixEdge{5, 6, 0, 0}));
    EXPECT_EQ(fix_edge(&model, 3), (FixEdge{6, 7, 4, 6}));
    EXPECT_EQ(fix_edge(&model, 4), (FixEdge{10, 11, 7, 0}));
    // Nine faces of 3 entries made 27; the two removed ones take 6 with them.
    EXPECT_EQ(model_face_vertex_used(&model), 21);
    EXPECT_EQ(fix_ranges(&model, 2)[3], 6);
    EXPECT_EQ(fix_ranges(&model, 3)[2], 7);
    EXPECT_EQ(model_check_part_ranges(&model, 1), 0);
}

TEST_F(RangeTest, FaceAndEdgeRangeRemoval)
{
    three_parts();
    ASSERT_EQ(model_face_range_remove(&model, 3, 3), 0);
    EXPECT_EQ(model.faces.count, 4);
    EXPECT_EQ(fix_face(&model, 3), (std::vector<int>{11, 12, 4}));
    EXPECT_EQ(fix_edge(&model, 3), (FixEdge{4, -12, 2, 3}));
    EXPECT_EQ(fix_edge(&model, 5), (FixEdge{13, -15, 4, 0}));
    EXPECT_EQ(fix_ranges(&model, 2)[3], 3);
    EXPECT_EQ(fix_ranges(&model, 3)[2], 4);
    // Old edge 4 is the only edge left in part 2, so that part's range ends at 2 and part 3 starts
    // at 3.
    ASSERT_EQ(model_edge_range_remove(&model, 2, 3), 0);
    EXPECT_EQ(model.edges.count, 4);
    EXPECT_EQ(fix_edge(&model, 2), (FixEdge{9, 10, 2, 0}));
    EXPECT_EQ(fix_ranges(&model, 2)[5], 2);
    EXPECT_EQ(fix_ranges(&model, 3)[4], 3);
}

TEST_F(RangeTest, PartOfFaceModesInAGap)
{
    fix_build(&model, {{3, {{1, 2, 3}, {1, 2, 3}}, {}}, {3, {{4, 5, 6}, {4, 5, 6}}, {}}, {3, {{7, 8, 9}, {7, 8, 9}}, {}}});
    model_part_last_face_set(&model, 2, 3);  // face 4 belongs to no part
    struct Case {
        // For face 4, in the hole between two parts, mode -1 gives the part before, 1 the part
        // after and 0 none. Inside a range the mode makes no difference, and faces 0 and 7 lie
        // outside the table and give 0.
        int index, mode, part;
    } cases[] = {{4, -1, 2}, {4, 1, 3}, {4, 0, 0}, {3, 0, 2}, {5, 0, 3}, {1, -1, 1}, {7, 0, 0}, {0, 1, 0}};
    for (int round = 0; round < 2; ++round)  // the second round starts from a warm cache
        for (const Case& c : cases)
            EXPECT_EQ(model_part_of_face(&model, c.index, c.mode), c.part) << c.index << " mode " << c.mode;
    IntList faces{}, parts{};
    for (int f : {1, 2, 3, 4, 5, 6}) list_int_append(f, &faces);
    ASSERT_EQ(model_parts_of_faces(&model, &faces, &parts), 0);
    // The result runs parallel to the face list, with 0 for the face in the hole. List items count
    // from 1, hence the + 1.
    EXPECT_EQ(std::vector<int>(parts.items + 1, parts.items + 1 + parts.count), (std::vector<int>{1, 1, 2, 0, 3, 3}));
    list_int_free(&faces);
    list_int_free(&parts);
}

TEST_F(RangeTest, DeepRemovalKeepsFacelessEdgesAndTheirPoints)
{
    fix_build(&model, {
                          {7,
                           {{1, 2, 3, 4}, {4, 3, 5, 7}},
                           {{1, 2, 1, 0}, {2, 3, 1, 0}, {3, 4, 1, 2}, {4, 1, 1, 0}, {3, 5, 2, 0}, {5, 7, 2, 0},
                            {7, 4, 2, 0}, {5, 6, 0, 0}}},
                          {2, {{8, 9, 8}}, {{8, 9, 3, 0}}},
                      });
    std::vector<int32_t> list = {0, 2};
    // Edges 5, 6 and 7 bordered only face 2 and go with it; edge 3 keeps face 1. Edge 8 never had
    // a face, so it stays and holds points 5 and 6, leaving point 7 as the only one removed. Part
    // 2's points 8 and 9 become 7 and 8.
    ASSERT_EQ(model_part_faces_remove_deep(&model, 1, 1, list.data()), 0);
    EXPECT_EQ(model.faces.count, 2);
    EXPECT_EQ(model.points.count, 8);
    EXPECT_EQ(model.edges.count, 6);
    EXPECT_EQ(fix_edge(&model, 3), (FixEdge{3, 4, 1, 0}));
    EXPECT_EQ(fix_edge(&model, 5), (FixEdge{5, 6, 0, 0}));
    EXPECT_EQ(fix_edge(&model, 6), (FixEdge{7, 8, 2, 0}));
    EXPECT_EQ(fix_face(&model, 2), (std::vector<int>{7, 8, 7}));
    EXPECT_EQ(fix_ranges(&model, 1), (std::array<int, 6>{1, 6, 1, 1, 1, 5}));
    EXPECT_EQ(model_check_part_ranges(&model, 1), 0);
}

// The bulk range read gives what the one-by-one read gives, also after shifts that
// leave offsets on the tree's paths and for an emptied range; bad arguments change
// nothing.
TEST_F(RangeTest, RangesReadInBulkAsOneByOne)
{
    three_parts();
    model_part_point_ranges_shift(&model, 2, 3, 5);
    model_part_face_ranges_shift(&model, 3, 3, -1);
    // A last one below the first is how an empty range is stored; both readers must return this
    // pair as it is.
    model_part_range_set(&model, RANGE_EDGES, 2, {4, 3});
    for (PartRangeKind kind : {RANGE_POINTS, RANGE_FACES, RANGE_EDGES}) {
        PartRange bulk[3];
        ASSERT_EQ(model_part_ranges_read(&model, kind, 1, 3, bulk), 0) << kind;
        for (int p = 1; p <= 3; ++p) {
            const PartRange one = model_part_range_of(&model, kind, p);
            EXPECT_EQ(bulk[p - 1].first, one.first) << kind << " " << p;
            EXPECT_EQ(bulk[p - 1].last, one.last) << kind << " " << p;
        }
    }
    PartRange out[2] = {{7, 7}, {7, 7}};
    EXPECT_EQ(model_part_ranges_read(&model, RANGE_POINTS, 0, 1, out), -8002);
    EXPECT_EQ(model_part_ranges_read(&model, RANGE_POINTS, 1, -1, out), -8002);
    // A count of 0 is valid and writes nothing, so the marker 7 is still there.
    EXPECT_EQ(model_part_ranges_read(&model, RANGE_POINTS, 1, 0, out), 0);
    EXPECT_EQ(out[0].first, 7);
}

// The bulk range write stores what the one-by-one setter stores, on paths that carry
// offsets from earlier shifts and across the writer's chunks and the tree's leaves; the
// kinds go the same way; a range past the slots writes nothing.
TEST_F(RangeTest, RangesWrittenInBulkAsOneByOne)
{
    constexpr int kParts = 1200;
    fix_build(&model, std::vector<FixPart>(kParts, FixPart{1, {}, {}}));
    model_part_point_ranges_shift(&model, 300, kParts, 7);
    model_part_edge_ranges_shift(&model, 1, 700, -3);
    // Mixes empty ranges, a first of -1 and ordinary ranges: part 200 gets {0, -1}, 203 gets {-1,
    // 205} and 204 gets {204, 204}.
    const auto want = [](int p) {
        return p % 5 == 0 ? PartRange{0, -1} : PartRange{p % 7 == 0 ? -1 : p, p + p % 3};
    };
    std::vector<PartRange> in;
    std::vector<int32_t> kinds;
    for (int p = 200; p < kParts; ++p) {
        in.push_back(want(p));
        kinds.push_back(p % 9);
    }
    const int n = int(in.size());
    for (PartRangeKind kind : {RANGE_POINTS, RANGE_FACES, RANGE_EDGES}) {
        // Parts 199 and 1200 lie just outside the 1000 written ones and show whether the writer
        // spills over at either end.
        const PartRange before = model_part_range_of(&model, kind, 199);
        const PartRange last = model_part_range_of(&model, kind, kParts);
        ASSERT_EQ(model_part_ranges_write(&model, kind, 200, n, in.data()), 0) << kind;
        for (int p = 200; p < kParts; ++p) {
            const PartRange got = model_part_range_of(&model, kind, p);
            EXPECT_EQ(got.first, want(p).first) << kind << " " << p;
            EXPECT_EQ(got.last, want(p).last) << kind << " " << p;
        }
        EXPECT_EQ(model_part_range_of(&model, kind, 199).last, before.last) << kind;
        EXPECT_EQ(model_part_range_of(&model, kind, kParts).first, last.first) << kind;
        // The count runs far past the slots while the input holds only 1000 ranges, so the refusal
        // has to come before the input is read to its end.
        EXPECT_EQ(model_part_ranges_write(&model, kind, kParts, 1 << 24, in.data()), -8002) << kind;
        EXPECT_EQ(model_part_range_of(&model, kind, kParts).first, last.first) << kind;
    }
    ASSERT_EQ(model_part_kinds_write(&model, 200, n, kinds.data()), 0);
    for (int p = 200; p < kParts; p += 97) EXPECT_EQ(model_part_kind(&model, p), p % 9) << p;
    EXPECT_EQ(model_part_kinds_write(&model, 0, 1, kinds.data()), -8002);
}
