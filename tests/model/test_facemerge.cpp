#include "model/facemerge.h"

#include "core/list.h"
#include "geomfix.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/pointtab.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tested part is part 2, after a triangle of its own (part 1: points 1-3, face 1,
// edges 1-3); the cases give part 2's points, faces and edges counted from 1 within it.
constexpr int P = 3, F = 1, E = 3;

struct FaceMerge : ::testing::Test {
    ProjectModel m{};
    IntList merged{};
    ~FaceMerge() override
    {
        list_int_free(&merged);
        model_free_all(&m);
    }

    void build(const FixPart& p, std::vector<std::array<double, 3>> coords = {})
    {
        if (coords.empty())
            for (int i = 1; i <= p.points; ++i) coords.push_back({double(i), 0, 0});
        coords.insert(coords.begin(), {{0, 5, 0}, {1, 5, 0}, {0, 6, 0}});
        fix_build(&m, {FixPart{P, {{1, 2, 3}}, {{1, 2, 1, 0}, {2, 3, 1, 0}, {3, 1, 1, 0}}}, fix_shift(p, P, F)}, coords);
    }

    int merge(const std::vector<int>& edges)
    {
        IntList list{};
        for (int e : edges) list_int_append(E + e, &list);
        const int rc = model_part_faces_merge(&m, 2, &list, &merged);
        list_int_free(&list);
        return rc;
    }

    std::vector<int> merged_faces()
    {
        std::vector<int> v;
        for (int k = 1; k <= merged.count; ++k) v.push_back(merged.items[k] - F);
        return v;
    }
    // Part 2's face f and edge e with their references counted within part 2.
    std::vector<int> face(int f)
    {
        std::vector<int> v = fix_face(&m, F + f);
        for (int& r : v) r += r < 0 ? P : -P;
        return v;
    }
    FixEdge edge(int e)
    {
        const FixEdge r = fix_edge(&m, E + e);
        return {r.p1 + (r.p1 < 0 ? P : -P), r.p2 + (r.p2 < 0 ? P : -P), r.f1 ? r.f1 - F : 0, r.f2 ? r.f2 - F : 0};
    }
    // Part 1 as it was built, and the counts of part 2 from the model's.
    void part1_kept()
    {
        EXPECT_EQ(fix_face(&m, 1), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(fix_edge(&m, 3), (FixEdge{3, 1, 1, 0}));
        EXPECT_EQ(fix_ranges(&m, 1), (std::array<int, 6>{1, P, 1, F, 1, E}));
    }
    int faces() { return model_face_count(&m) - F; }
    int edges() { return model_edge_count(&m) - E; }
    int points() { return model_point_count(&m) - P; }
};

}  // namespace

TEST_F(FaceMerge, TwoSquaresBecomeOneFaceAndTheSharedEdgeGoes)
{
    // 6 --5-- 4
    // |   |   |
    // 1 --2-- 3
    FixPart p{6, {{1, 2, 5, 6}, {2, 3, 4, 5}}, {}};
    p.edges = {{1, 2, 1, 0}, {2, 5, 1, 2}, {5, 6, 1, 0}, {6, 1, 1, 0}, {2, 3, 2, 0}, {3, 4, 2, 0}, {4, 5, 2, 0}};
    build(p, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}});
    ASSERT_EQ(merge({2}), 0);
    EXPECT_EQ(merged_faces(), std::vector<int>{1});
    EXPECT_EQ(faces(), 1);
    EXPECT_EQ(face(1), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(edges(), 6);
    EXPECT_EQ(points(), 6);
    for (int e = 1; e <= 6; ++e) EXPECT_EQ(edge(e).f1, 1) << e;  // the right square's edges follow
    EXPECT_EQ(edge(2), (FixEdge{5, 6, 1, 0}));
    EXPECT_EQ(fix_ranges(&m, 2), (std::array<int, 6>{P + 1, P + 6, F + 1, F + 1, E + 1, E + 6}));
    part1_kept();

    // Nothing listed: nothing merged.
    EXPECT_EQ(merge({}), 0);
    EXPECT_EQ(merged.count, 1);
}

TEST_F(FaceMerge, ARingAroundAHoleKeepsTheLargerLoopOutside)
{
    // Four trapezoids between the square 1-2-3-4 and the inner square 5-6-7-8. The first
    // face starts at an outer corner, or at an inner one so that the hole is walked first.
    for (const std::vector<int>& first : {std::vector<int>{1, 2, 6, 5}, std::vector<int>{6, 5, 1, 2}}) {
        SCOPED_TRACE(first[0]);
        model_free_all(&m);
        m = ProjectModel{};
        FixPart p{8, {first, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}, {}};
        p.edges = {{1, 2, 1, 0}, {2, 3, 2, 0}, {3, 4, 3, 0}, {4, 1, 4, 0}, {5, 6, 1, 0}, {6, 7, 2, 0},
                   {7, 8, 3, 0}, {8, 5, 4, 0}, {2, 6, 1, 2}, {3, 7, 2, 3}, {4, 8, 3, 4}, {1, 5, 4, 1}};
        build(p, {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}});
        ASSERT_EQ(merge({12, 9, 10, 11}), 0);
        EXPECT_EQ(face(1), (std::vector<int>{1, 2, 3, 4, -1, 6, 5, 8, 7, -6}));
        EXPECT_EQ(faces(), 1);
        EXPECT_EQ(edges(), 8);
        EXPECT_EQ(points(), 8);
        part1_kept();
    }
}

TEST_F(FaceMerge, TwoHolesFollowTheOuterLoopEachClosedByTheOuterStart)
{
    // A 5 x 3 grid of unit squares without the cells (1,1) and (3,1); point (i,j) is
    // 6j + i + 1, the squares go row by row, every edge between two squares dissolves.
    const auto pt = [](int i, int j) { return 6 * j + i + 1; };
    std::vector<std::array<double, 3>> coords;
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 5; ++i) coords.push_back({double(i), double(j), 0});
    int cell[5][3] = {};
    FixPart p{24, {}, {}};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 5; ++i) {
            if (j == 1 && (i == 1 || i == 3)) continue;
            p.faces.push_back({pt(i, j), pt(i + 1, j), pt(i + 1, j + 1), pt(i, j + 1)});
            cell[i][j] = int(p.faces.size());
        }
    const auto at = [&cell](int i, int j) { return i < 0 || i > 4 || j < 0 || j > 2 ? 0 : cell[i][j]; };
    std::vector<int> inner;
    const auto side = [&](int a, int b, int f, int g) {
        if (f == 0 && g == 0) return;
        p.edges.push_back({a, b, f ? f : g, f ? g : 0});
        if (f && g) inner.push_back(int(p.edges.size()));
    };
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i < 5; ++i) side(pt(i, j), pt(i + 1, j), at(i, j - 1), at(i, j));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i <= 5; ++i) side(pt(i, j), pt(i, j + 1), at(i - 1, j), at(i, j));
    build(p, coords);
    ASSERT_EQ(merge(inner), 0);
    EXPECT_EQ(face(1), (std::vector<int>{1,  2,  3,  4,  5, 6, 12, 18, 24, 23, 22, 21, 20, 19, 13, 7, -1,
                                         9,  8,  14, 15, -9, -1, 11, 10, 16, 17, -11}));
    EXPECT_EQ(merged_faces(), std::vector<int>{1});
    EXPECT_EQ(faces(), 1);
    EXPECT_EQ(edges(), 24);
    EXPECT_EQ(points(), 24);
    part1_kept();
}

TEST_F(FaceMerge, GroupsMergeApartAndTheSurvivingReferencesFollowTheRemovedFaces)
{
    //  6 -- 7 -- 8 -- 9 -- 10
    //  | 1  : 2  | 3  : 4  |      ':' dissolves
    //  1 -- 2 -- 3 -- 4 -- 5
    FixPart p{10, {{1, 2, 7, 6}, {2, 3, 8, 7}, {3, 4, 9, 8}, {4, 5, 10, 9}}, {}};
    p.edges = {{1, 2, 1, 0}, {2, 3, 2, 0}, {3, 4, 3, 0},  {4, 5, 4, 0},  {7, 6, 1, 0},  {8, 7, 2, 0}, {9, 8, 3, 0},
               {10, 9, 4, 0}, {6, 1, 1, 0}, {2, 7, 1, 2}, {3, 8, 2, 3}, {4, 9, 3, 4}, {5, 10, 4, 0}};
    std::vector<std::array<double, 3>> coords;
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 4; ++i) coords.push_back({double(i), double(j), 0});
    build(p, coords);
    ASSERT_EQ(merge({12, 10}), 0);
    // The second group's kept face 3 moves down past the absorbed face 2.
    EXPECT_EQ(merged_faces(), (std::vector<int>{1, 2}));
    EXPECT_EQ(faces(), 2);
    EXPECT_EQ(face(1), (std::vector<int>{1, 2, 3, 8, 7, 6}));
    EXPECT_EQ(face(2), (std::vector<int>{3, 4, 5, 10, 9, 8}));
    const std::vector<FixEdge> want = {{1, 2, 1, 0}, {2, 3, 1, 0},  {3, 4, 2, 0},  {4, 5, 2, 0},
                                       {7, 6, 1, 0}, {8, 7, 1, 0},  {9, 8, 2, 0},  {10, 9, 2, 0},
                                       {6, 1, 1, 0}, {3, 8, 1, 2},  {5, 10, 2, 0}};
    ASSERT_EQ(edges(), int(want.size()));
    for (int e = 1; e <= edges(); ++e) EXPECT_EQ(edge(e), want[size_t(e - 1)]) << e;
    EXPECT_EQ(points(), 10);
    EXPECT_EQ(fix_ranges(&m, 2), (std::array<int, 6>{P + 1, P + 10, F + 1, F + 2, E + 1, E + 11}));
    part1_kept();
}

TEST_F(FaceMerge, APointLeftWithoutEdgesIsRemoved)
{
    // Four triangles round a centre point c; the corners are the other four points in
    // order. With the centre first, the corners are renumbered down past it.
    for (int c : {5, 1}) {
        SCOPED_TRACE(c);
        model_free_all(&m);
        m = ProjectModel{};
        const int k = c == 1 ? 1 : 0;  // the corners are 1-4 or 2-5
        const int q1 = 1 + k, q2 = 2 + k, q3 = 3 + k, q4 = 4 + k;
        FixPart p{5, {{q1, q2, c}, {q2, q3, c}, {q3, q4, c}, {q4, q1, c}}, {}};
        p.edges = {{q1, q2, 1, 0}, {q2, q3, 2, 0}, {q3, q4, 3, 0}, {q4, q1, 4, 0},
                   {q1, c, 4, 1},  {q2, c, 1, 2},  {q3, c, 2, 3},  {q4, c, 3, 4}};
        std::vector<std::array<double, 3>> coords{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
        coords.insert(coords.begin() + (c - 1), {1, 1, 0});
        build(p, coords);
        IntList spokes{}, freed{};
        for (int e : {5, 6, 7, 8}) list_int_append(E + e, &spokes);
        ASSERT_EQ(model_part_points_freed(&m, &freed, 2, &spokes), 0);
        EXPECT_EQ(std::vector<int>(freed.items + 1, freed.items + 1 + freed.count), std::vector<int>{P + c});
        list_int_free(&freed);
        list_int_free(&spokes);

        ASSERT_EQ(merge({5, 6, 7, 8}), 0);
        EXPECT_EQ(face(1), (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(edge(4), (FixEdge{4, 1, 1, 0}));
        EXPECT_EQ(points(), 4);
        EXPECT_EQ(edges(), 4);
        EXPECT_EQ(fix_ranges(&m, 2), (std::array<int, 6>{P + 1, P + 4, F + 1, F + 1, E + 1, E + 4}));
        double x = -1, y = -1, z = -1;
        model_point_coords(&m, 0, P + 1, &x, &y, &z);
        EXPECT_EQ(x + y, 0);  // the corner (0,0) moved down into the centre's place
        part1_kept();
    }
}

TEST_F(FaceMerge, AnInconsistentGroupChangesNothing)
{
    // The first pair merges, but the second square walks its shared edge the same way
    // as its neighbour: no group is written.
    FixPart p{8, {{1, 2, 5, 6}, {2, 3, 4, 5}, {7, 8, 2, 1}, {2, 1, 7, 8}}, {}};
    p.edges = {{2, 5, 1, 2}, {1, 2, 3, 4}, {5, 6, 1, 0}, {6, 1, 1, 0}};
    build(p);
    const std::vector<int> before = face(1);
    EXPECT_EQ(merge({1, 2}), -8005);
    EXPECT_EQ(face(1), before);
    EXPECT_EQ(faces(), 4);
    EXPECT_EQ(edges(), 4);
    EXPECT_EQ(merged.count, 0);

    // An edge with a face on one side only cannot be dissolved; one outside the part neither.
    EXPECT_EQ(merge({3}), -8005);
    EXPECT_EQ(merge({9}), -8002);
    EXPECT_EQ(merge({-2}), -8002);  // part 1's edge 1
    part1_kept();
}

// Linking gives each record the place in its face after the edge and the direction the
// face walks it; a face that walks one edge twice gets both records, one each way.
TEST_F(FaceMerge, LinkingPlacesEachSideAndRefusesWhatIsNoSurface)
{
    struct Case {
        const char* what;
        std::vector<int> run;  // part 2's face 1
        int records;           // on the edge 2-high of face 1
        int rc;
        int high = 5;
    };
    const Case cases[] = {
        {"walked there and back", {1, 2, 5, 6, 5, 2, 3, 4}, 2, 0},
        {"walked twice one way", {2, 5, 6, 2, 5, 7}, 2, -8005},
        {"walked three times", {2, 5, 2, 5, 2, 5}, 2, -8005},
        {"not walked", {1, 2, 3, 4}, 1, -8005},
        {"a single point, even on an edge of it alone", {2}, 1, -8005, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model_free_all(&m);
        m = ProjectModel{};
        build(FixPart{7, {c.run}, {}});
        std::vector<FaceMergeRecord> r;
        for (int k = 0; k < c.records; ++k) r.push_back({F + 1, F + 1, E + 1, P + 2, P + c.high, 1, -1, 0});
        const int rc = model_face_merge_link(&m, r.data(), int(r.size()));
        EXPECT_EQ(rc, c.rc);
        if (rc < 0 || c.rc < 0) continue;
        const std::vector<int> run = face(1);
        EXPECT_EQ(run[size_t(r[0].position)], 5);
        EXPECT_EQ(r[0].direction, 1);
        EXPECT_EQ(run[size_t(r[1].position)], 2);
        EXPECT_EQ(r[1].direction, -1);
        part1_kept();
    }
}
