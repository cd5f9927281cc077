// Point-merge helpers: the representative of a cluster, compaction and renumbering.
#include <cstdlib>

#include "model/edgetab.h"
#include "model/facetab.h"
#include "pftest.h"
#include "geometry/pfmerge.h"

namespace {

PointClusterRecord rec(int position, double value, int kind0, int kind1)
{
    PointClusterRecord r{};
    r.cluster = 0;
    r.position = position;
    r.value = value;
    r.links[0].kind = kind0;
    r.links[1].kind = kind1;
    return r;
}

TEST(PfMerge, ClusterPickTieRules)
{
    struct Case {
        const char* what;
        std::vector<PointClusterRecord> records;
        int direction;
        int chosen;
    };
    const Case cases[] = {
        {"equal values, second links to an edge", {rec(3, 1.0, 0, 0), rec(5, 1.0, 2, 0)}, 1, 5},
        {"equal values, candidate links to an edge", {rec(3, 1.0, 2, 0), rec(5, 1.0, 4, 1)}, 1, 3},
        {"equal values, other first kind", {rec(3, 1.0, 1, 0), rec(5, 1.0 + 0x1p-22, 4, 0)}, 1, 5},
        {"equal values, same kinds", {rec(3, 1.0, 1, 0), rec(5, 1.0, 1, 0)}, 1, 3},
        {"smaller value with a link, d = 1", {rec(3, 2.0, 0, 0), rec(5, 1.0, 1, 0)}, 1, 5},
        {"smaller value with a link, d = -1", {rec(3, 2.0, 0, 0), rec(5, 1.0, 1, 0)}, -1, 3},
        {"larger value, d = 1", {rec(3, 1.0, 0, 0), rec(5, 2.0, 1, 0)}, 1, 3},
        {"smaller value without a link", {rec(3, 2.0, 0, 0), rec(5, 1.0, 0, 0)}, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = c.records;
        points_cluster_pick(int(r.size()), r.data(), c.direction);
        for (const auto& x : r) EXPECT_EQ(x.cluster, c.chosen);
    }
}

// The second of two boxes is merged: its points are 9..16 of the model.
TEST(PfMerge, ResolveGivesEveryPointItsRepresentative)
{
    PfClean clean;
    PfModel m;
    ASSERT_EQ(pf_load(m, projscene_row(2).writer()), 0);
    // Clusters {0, 3} and {1, 6}; the rest alone (whatever number they carry).
    int32_t map[8] = {10, 20, 30, 10, 40, 50, 20, 60};
    ASSERT_EQ(points_clusters_resolve(m, 8, map, model_part_first_point(m, 2), 1, nullptr), 0);
    const int32_t want[8] = {0, 1, 2, 0, 4, 5, 1, 7};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(map[k], want[k]) << k;
}

// Points 2 and 4 of the second box represented by its point 1: the kept ones close up, in
// order, the edge signs survive the renumbering, and the first box keeps its points.
TEST(PfMerge, CompactionKeepsOrderAndRenumbersReferences)
{
    PfClean clean;
    PfModel m;
    ProjScene s = projscene_row(2);
    ASSERT_EQ(pf_load(m, s.writer()), 0);
    ASSERT_EQ(model_part_first_point(m, 2), 9);
    ASSERT_EQ(model_part_first_edge(m, 2), 13);
    model_edge_points_store(m, 13, -12, 13);
    int q1, q2;
    model_edge_points_signed(m, 0, 1, &q1, &q2);
    const int32_t cluster[8] = {0, 0, 2, 0, 4, 5, 6, 7};
    int32_t index[8] = {};
    double values[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    int removed = 0;
    ASSERT_EQ(points_compact(m, 2, cluster, index, &removed, 0, 1, values), 0);
    EXPECT_EQ(removed, 2);
    const int32_t want[8] = {9, 9, 10, 9, 11, 12, 13, 14};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(index[k], want[k]) << k;
    EXPECT_EQ(model_point_count(m), 14);
    EXPECT_EQ(model_part_last_point(m, 2), 14);
    EXPECT_EQ(model_part_last_point(m, 1), 8);
    const int corners[6] = {1, 3, 5, 6, 7, 8};
    for (int i = 1; i <= 6; ++i) {
        double p[3];
        model_point_get(m, 0, 8 + i, p);
        auto c = s.corner(1, corners[i - 1]);
        EXPECT_EQ(p[0], c[0]);
        EXPECT_EQ(p[2], c[2]);
        EXPECT_EQ(model_point_id(m, 0, 8 + i), 8 + corners[i - 1]);
        EXPECT_EQ(values[i - 1], double(corners[i - 1] - 1));
    }
    for (int i = 1; i <= 8; ++i) {
        double p[3];
        model_point_get(m, 0, i, p);
        EXPECT_EQ(p[0], s.corner(0, i)[0]) << i;
        EXPECT_EQ(model_point_id(m, 0, i), i);
    }

    ASSERT_EQ(points_refs_remap(m, 2, index, 8), 0);
    int p1, p2;
    model_edge_points_signed(m, 0, 13, &p1, &p2);
    EXPECT_EQ(p1, -9);
    EXPECT_EQ(p2, 11);
    // The bottom face 9, 12, 11, 10 becomes 9, 9, 10, 9.
    const int bottom[4] = {9, 9, 10, 9};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(model_face_vertex_at(m, 0, 7, k), bottom[k]);
    // Old points 14 to 16 lie beyond the shrunk range and are mapped all the same: the top
    // face 13, 14, 15, 16 becomes 11, 12, 13, 14, and no reference points past the table.
    const int top[4] = {11, 12, 13, 14};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(model_face_vertex_at(m, 0, 8, k), top[k]);
    for (int e = 13; e <= m->edges.count; ++e) {
        model_edge_points_signed(m, 0, e, &p1, &p2);
        EXPECT_LE(std::abs(p1), 14) << e;
        EXPECT_GE(std::abs(p1), 9) << e;
        EXPECT_LE(std::abs(p2), 14) << e;
        EXPECT_GE(std::abs(p2), 9) << e;
    }
    // The first box's references are untouched.
    model_edge_points_signed(m, 0, 1, &p1, &p2);
    EXPECT_EQ(p1, q1);
    EXPECT_EQ(p2, q2);
    const int first_bottom[4] = {1, 4, 3, 2};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(model_face_vertex_at(m, 0, 1, k), first_bottom[k]);
}

}  // namespace
