#include "model/facemerge.h"

#include "core/list.h"
#include "geomfix.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/pointtab.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FaceMerge : ::testing::Test {
    ProjectModel m{};
    IntList merged{};
    ~FaceMerge() override
    {
        list_int_free(&merged);
        model_free_all(&m);
    }

    int merge(const std::vector<int>& edges)
    {
        IntList list{};
        for (int e : edges) list_int_append(e, &list);
        const int rc = model_part_faces_merge(&m, 1, &list, &merged);
        list_int_free(&list);
        return rc;
    }

    std::vector<int> merged_faces() { return std::vector<int>(merged.items + 1, merged.items + 1 + merged.count); }
};

}  // namespace

TEST_F(FaceMerge, TwoSquaresBecomeOneFaceAndTheSharedEdgeGoes)
{
    // 6 --5-- 4
    // |   |   |
    // 1 --2-- 3
    FixPart p{6, {{1, 2, 5, 6}, {2, 3, 4, 5}}, {}};
    p.edges = {{1, 2, 1, 0}, {2, 5, 1, 2}, {5, 6, 1, 0}, {6, 1, 1, 0}, {2, 3, 2, 0}, {3, 4, 2, 0}, {4, 5, 2, 0}};
    fix_build(&m, {p}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}});
    ASSERT_EQ(merge({2}), 0);
    EXPECT_EQ(merged_faces(), std::vector<int>{1});
    EXPECT_EQ(model_face_count(&m), 1);
    EXPECT_EQ(fix_face(&m, 1), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(model_edge_count(&m), 6);
    EXPECT_EQ(model_point_count(&m), 6);
    for (int e = 1; e <= 6; ++e) EXPECT_EQ(fix_edge(&m, e).f1, 1) << e;  // the right square's edges follow
    EXPECT_EQ(fix_edge(&m, 2), (FixEdge{5, 6, 1, 0}));

    // Nothing listed: nothing merged.
    EXPECT_EQ(merge({}), 0);
    EXPECT_EQ(merged.count, 1);
}

TEST_F(FaceMerge, ARingAroundAHoleKeepsTheLargerLoopOutside)
{
    // Four trapezoids between the square 1-2-3-4 and the inner square 5-6-7-8.
    FixPart p{8, {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}, {}};
    p.edges = {{1, 2, 1, 0}, {2, 3, 2, 0}, {3, 4, 3, 0}, {4, 1, 4, 0}, {5, 6, 1, 0}, {6, 7, 2, 0},
               {7, 8, 3, 0}, {8, 5, 4, 0}, {2, 6, 1, 2}, {3, 7, 2, 3}, {4, 8, 3, 4}, {1, 5, 4, 1}};
    fix_build(&m, {p}, {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}});
    ASSERT_EQ(merge({12, 9, 10, 11}), 0);
    EXPECT_EQ(fix_face(&m, 1), (std::vector<int>{1, 2, 3, 4, -1, 6, 5, 8, 7, -6}));
    EXPECT_EQ(model_face_count(&m), 1);
    EXPECT_EQ(model_edge_count(&m), 8);
    EXPECT_EQ(model_point_count(&m), 8);
}

TEST_F(FaceMerge, APointLeftWithoutEdgesIsRemoved)
{
    // Four triangles round the centre point 5.
    FixPart p{5, {{1, 2, 5}, {2, 3, 5}, {3, 4, 5}, {4, 1, 5}}, {}};
    p.edges = {{1, 2, 1, 0}, {2, 3, 2, 0}, {3, 4, 3, 0}, {4, 1, 4, 0},
               {1, 5, 4, 1}, {2, 5, 1, 2}, {3, 5, 2, 3}, {4, 5, 3, 4}};
    fix_build(&m, {p}, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0}});
    IntList spokes{}, freed{};
    for (int e : {5, 6, 7, 8}) list_int_append(e, &spokes);
    ASSERT_EQ(model_part_points_freed(&m, &freed, 1, &spokes), 0);
    EXPECT_EQ(std::vector<int>(freed.items + 1, freed.items + 1 + freed.count), std::vector<int>{5});
    list_int_free(&freed);
    list_int_free(&spokes);

    ASSERT_EQ(merge({5, 6, 7, 8}), 0);
    EXPECT_EQ(fix_face(&m, 1), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(model_point_count(&m), 4);
    EXPECT_EQ(model_edge_count(&m), 4);
}

TEST_F(FaceMerge, AnInconsistentGroupChangesNothing)
{
    // The first pair merges, but the second square walks its shared edge the same way
    // as its neighbour: no group is written.
    FixPart p{8, {{1, 2, 5, 6}, {2, 3, 4, 5}, {7, 8, 2, 1}, {2, 1, 7, 8}}, {}};
    p.edges = {{2, 5, 1, 2}, {1, 2, 3, 4}, {5, 6, 1, 0}, {6, 1, 1, 0}};
    fix_build(&m, {p});
    const std::vector<int> before = fix_face(&m, 1);
    EXPECT_EQ(merge({1, 2}), -8005);
    EXPECT_EQ(fix_face(&m, 1), before);
    EXPECT_EQ(model_face_count(&m), 4);
    EXPECT_EQ(model_edge_count(&m), 4);
    EXPECT_EQ(merged.count, 0);

    // An edge with a face on one side only cannot be dissolved; one outside the part neither.
    EXPECT_EQ(merge({3}), -8005);
    EXPECT_EQ(merge({9}), -8002);
}
