/*
 * Checks the record that links face corners to edges, the search for an edge within a face loop,
 * and the removal of edges and points. A cube with consistent faces is the base case, and variants
 * of it bring out the other states of the record. The build answers 0 when it makes a record, 1
 * when one is already there, and a negative code on failure. The removal tests place a second part
 * behind the changed one, because its numbers have to shift too.
 */
#include <gtest/gtest.h>

#include "support/failalloc.h"
#include "geometry/geompart.h"
#include "geometry/geomtopo.h"
#include "partfixture.h"

using geomtest::Edge;
using geomtest::edges_of;
using geomtest::Face;
using geomtest::P3;
using geomtest::PartModel;

namespace {

const std::vector<P3> kCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// The faces are wound alike, so two neighbours run their shared edge in opposite directions: the
// first goes from 2 to 1, the third from 1 to 2. The state checks rest on this, so keep it when
// editing a loop.
const std::vector<Face> kCubeFaces = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                      {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};

struct Topology : PartModel {
    // Looks the record up anew on every call, so no reference is held while further parts are
    // added.
    const EdgeAdjacency& adj(int part) { return model.parts.adjacency.items[part]; }
};

TEST_F(Topology, ClosedCubeStates)
{
    add_part({{9, 9, 9}}, {});  // part-relative numbers must not be global ones
    const int cube = add_part(kCube, kCubeFaces, edges_of(kCubeFaces));
    ASSERT_EQ(0, geom_face_topology_build(&model, cube));
    EXPECT_EQ(1, adj(cube).state);
    // Six faces with four corners make 24 entries, and in a closed cube with all its edges none
    // may lack an edge.
    ASSERT_EQ(24, adj(cube).count);
    for (int k = 0; k < adj(cube).count; ++k) EXPECT_NE(0, adj(cube).entries[k].edge) << k;
    EXPECT_EQ(1, geom_face_topology_build(&model, cube));

    // Taking 1 off the first point lets p + k stand for cube point k in the model's numbering. The
    // extra part in front makes p equal to 1 here, not 0.
    const int f1 = model_part_first_face(&model, cube), p = model_part_first_point(&model, cube) - 1;
    // The first loop is 1 4 3 2, so 1 to 4 runs forward, 4 to 1 backward, and 1 to 3 is a diagonal
    // that the loop does not contain.
    EXPECT_EQ(1, geom_face_edge_direction(&model, cube, f1, p + 1, p + 4));
    EXPECT_EQ(-1, geom_face_edge_direction(&model, cube, f1, p + 4, p + 1));
    EXPECT_EQ(0, geom_face_edge_direction(&model, cube, f1, p + 1, p + 3));
    EXPECT_NE(0, geom_face_corner_edge(&model, cube, f1, p + 1, p + 4));

    // One face turned round: its edges are run the unexpected way.
    std::vector<Face> turned = kCubeFaces;
    // The same four corners as 1 2 6 5 in reverse order, while the edges still come from the
    // unturned faces.
    turned[2] = {5, 6, 2, 1};
    const int bad = add_part(kCube, turned, edges_of(kCubeFaces));
    ASSERT_EQ(0, geom_face_topology_build(&model, bad));
    EXPECT_EQ(2, adj(bad).state);

    // An edge across the bottom face: its points are not consecutive there.
    std::vector<Edge> across = edges_of(kCubeFaces);
    across.push_back({1, 3, 1, 0});
    const int diag = add_part(kCube, kCubeFaces, across);
    ASSERT_EQ(0, geom_face_topology_build(&model, diag));
    EXPECT_EQ(3, adj(diag).state);

    // Corners without edges.
    const int bare = add_part(kCube, kCubeFaces);
    ASSERT_EQ(0, geom_face_topology_build(&model, bare));
    EXPECT_EQ(3, adj(bare).state);

    // Part numbers run from 1 to the count, so the values just outside both ends are refused.
    EXPECT_EQ(-8002, geom_face_topology_build(&model, 0));
    EXPECT_EQ(-8002, geom_face_topology_build(&model, model.parts.count + 1));

    // A geometry change drops the record.
    change_part_notify(&model, cube, 0, 1, 1);
    EXPECT_EQ(0, adj(cube).state);
    EXPECT_EQ(nullptr, adj(cube).entries);
}

TEST_F(Topology, FailedBuildFreesTheRecord)
{
    const int cube = add_part(kCube, kCubeFaces, edges_of(kCubeFaces));
    // Creating the array beforehand, outside the forced failure, gives adj() something to read
    // after the build has failed.
    ASSERT_EQ(0, model_part_cache_create(&model, PART_CACHE_ADJACENCY));
    {
        // The braces end the forced failure after this one build, so the retry below can allocate
        // again.
        FailAlloc fail(1);
        EXPECT_EQ(-8001, geom_face_topology_build(&model, cube));
    }
    EXPECT_EQ(0, adj(cube).state);
    EXPECT_EQ(nullptr, adj(cube).entries);
    // Points 1 and 4 are neighbours in the first face, but without a record no edge is counted for
    // them.
    EXPECT_EQ(0, geom_face_edge_count(&model, cube, model_part_first_face(&model, cube), 1, 4));
    // Answers 0 and not 1, so the failed attempt was not taken for a finished record.
    EXPECT_EQ(0, geom_face_topology_build(&model, cube));
}

TEST(LoopEdgePosition, PairsAndClosingPair)
{
    // Entry 0 is not used; the loop is 3 7 9 4. The sign of -9 is ignored, so 7 and 9 match at
    // position 2, and 4 and 3 close the loop at position 4. For 3 and 9, which are not neighbours,
    // the result is 0 and the position ends at 4.
    const int32_t refs[] = {0, 3, 7, -9, 4};
    struct Case {
        int a, b, result, position;
    } cases[] = {{3, 7, 1, 1}, {7, 3, -1, 1}, {7, 9, 1, 2}, {4, 3, 1, 4}, {3, 4, -1, 4}, {3, 9, 0, 4}};
    for (const Case& c : cases) {
        int pos = -1;
        EXPECT_EQ(c.result, geom_loop_edge_position(c.a, c.b, &pos, 4, refs)) << c.a << "," << c.b;
        EXPECT_EQ(c.position, pos) << c.a << "," << c.b;
    }
}

TEST_F(Topology, FaceEdgePositionWalksTheStoredLoop)
{
    // No edges are given, so the answer can come from the face loop alone.
    const int part = add_part(kCube, kCubeFaces);
    const int f = model_part_first_face(&model, part);
    int pos = 0;
    EXPECT_EQ(1, geom_face_edge_position(&model, f, 2, 1, &pos));  // closes the loop 1 4 3 2
    EXPECT_EQ(4, pos);
    EXPECT_EQ(-1, geom_face_edge_position(&model, f, 4, 1, &pos));
    EXPECT_EQ(1, pos);
}

TEST_F(Topology, EdgesRemovedByASortedUniqueList)
{
    // The points may all coincide because the checks look at edge numbers and point numbers, not
    // at positions.
    const std::vector<P3> pts(7, P3{0, 0, 0});
    const int part = add_part(pts, {}, {{1, 2, 0, 0}, {2, 3, 0, 0}, {3, 4, 0, 0}, {4, 5, 0, 0}, {5, 6, 0, 0}, {6, 7, 0, 0}});
    const int later = add_part({{1, 1, 1}, {2, 2, 2}}, {}, {{1, 2, 0, 0}});
    // After the unused entry 0 come 5, 3, 5: out of order and with a duplicate. Edges 3 and 5 go
    // once each, leaving 4 of 6.
    const int32_t list[] = {0, 5, 3, 5};
    geom_part_edges_remove(&model, part, 3, list);
    ASSERT_EQ(4, model_part_edge_count(&model, part));
    const int want[4][2] = {{1, 2}, {2, 3}, {4, 5}, {6, 7}};
    for (int e = 1; e <= 4; ++e) {
        int a, b;
        model_edge_points(&model, part, e, &a, &b);
        EXPECT_EQ(want[e - 1][0], a) << e;
        EXPECT_EQ(want[e - 1][1], b) << e;
    }
    // The later part's edge moves from 7 to 5, but its points stay 8 and 9, since removing edges
    // leaves points alone.
    EXPECT_EQ(5, model_part_first_edge(&model, later));
    int a, b;
    model_edge_points(&model, later, 5, &a, &b);
    EXPECT_EQ(8, a);
    EXPECT_EQ(9, b);
}

TEST_F(Topology, PointRemovalRenumbersEveryReference)
{
    std::vector<P3> pts;
    // Each point's x equals its number, so a coordinate read later tells which point it was.
    for (int i = 1; i <= 6; ++i) pts.push_back({double(i), 0, 0});
    const int part = add_part(pts, {{4, 5, 6, -6}, {1, 2, 3}}, {{4, 5, 1, 0}, {6, 1, 1, 2}});
    const int later = add_part({{7, 0, 0}, {8, 0, 0}}, {{1, 2}}, {{1, 2, 1, 0}});
    // Point 4 is listed twice but must be removed once, or the numbers above it would drop by 2.
    int32_t list[] = {0, 4, 4};
    geom_part_points_remove(&model, part, 2, list, 1);

    const int f = model_part_first_face(&model, part);
    // References to the removed point become 0, and higher ones drop by 1 with their sign kept: 4
    // 5 6 -6 turns into 0 4 5 -5.
    const int want_face[] = {0, 4, 5, -5};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(want_face[k], model_face_vertex_at(&model, part, f, k)) << k;
    int a, b;
    model_edge_points_signed(&model, part, 1, &a, &b);
    EXPECT_EQ(0, a);
    EXPECT_EQ(4, b);
    EXPECT_EQ(5, model_part_last_point(&model, part));
    double c[3];
    model_point_get(&model, 0, 4, c);
    // Point 4 now holds what was point 5, hence x = 5.
    EXPECT_EQ(5.0, c[0]);

    EXPECT_EQ(6, model_part_first_point(&model, later));
    EXPECT_EQ(6, model_face_vertex_at(&model, later, model_part_first_face(&model, later), 0));
    model_edge_points(&model, later, model_part_first_edge(&model, later), &a, &b);
    EXPECT_EQ(6, a);
    EXPECT_EQ(7, b);
}

}  // namespace
