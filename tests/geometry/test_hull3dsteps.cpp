// The steps of the 3-D hull on small meshes: a split, the flip pass (a flip, a
// vertex of degree three absorbed from either side, the tetrahedron it refuses)
// and the orphans handed around the new vertex.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/statics.h"
#include "geometry/hull.h"
#include "geometry/hull3dwork.h"

namespace {

constexpr double t = math_tolerance;

// A work state on points[1..]: the first three make the start's two faces
// (1: corners 1, 2, 3 facing +z when they run counter-clockwise; 2: the back),
// with every conflict list emptied so that each test inserts what it names.
struct Steps {
    std::vector<Point3> p;
    HullWork w;
    explicit Steps(std::vector<Point3> pts) : p(std::move(pts))
    {
        p.push_back({});
        w.p = p.data();
        EXPECT_TRUE(geom_hull_3d_work_alloc(&w, int(p.size()) - 2));
        EXPECT_EQ(geom_hull_3d_start(&w), 0);
        w.head[1] = w.head[2] = 0;
        w.side = 0;
    }
    ~Steps() { geom_hull_3d_work_free(&w); }

    // Splits face f at point v and runs the flip pass, as an insertion does.
    int insert(int f, int v)
    {
        ++w.visit;
        for (int k = 0; k < 3; ++k) {
            w.stamp[w.tri[3 * f + k]] = w.visit;
            geom_hull_3d_stack_push(&w, w.adj[3 * f + k]);
        }
        w.placed[v] = 1;
        geom_hull_3d_split(&w, f, v);
        int last = 3 * f + 2;
        return geom_hull_3d_flip_pass(&w, v, &last);
    }
    std::set<int> vertices() const
    {
        std::set<int> s;
        for (int k = 3; k < 3 * (w.faces + 1); ++k) s.insert(w.tri[k]);
        return s;
    }
    bool has_edge(int a, int b) const
    {
        for (int f = 1; f <= w.faces; ++f)
            for (int k = 0; k < 3; ++k)
                if (w.tri[3 * f + k] == a && w.tri[3 * f + (k + 1) % 3] == b) return true;
        return false;
    }
    // Every half-edge answered by its partner over the same corners, and no
    // point above any face by more than the tolerance.
    void check_closed_convex() const
    {
        for (int f = 1; f <= w.faces; ++f)
            for (int k = 0; k < 3; ++k) {
                const int code = w.adj[3 * f + k], g = code / 3, e = code % 3;
                ASSERT_GE(g, 1);
                ASSERT_LE(g, w.faces);
                EXPECT_EQ(w.adj[code], 3 * f + k);
                EXPECT_EQ(w.tri[3 * f + (k + 1) % 3], w.tri[3 * g + (e + 2) % 3]);
                EXPECT_EQ(w.tri[3 * f + (k + 2) % 3], w.tri[3 * g + (e + 1) % 3]);
            }
        for (int v : vertices())
            for (int f = 1; f <= w.faces; ++f) EXPECT_LE(geom_hull_3d_height(&w, f, v), t) << v << " above " << f;
    }
};

std::vector<Point3> mirrored(std::vector<Point3> p)
{
    for (Point3& q : p) q.x = -q.x;
    return p;
}

// 1 (0,0,0), 2 (4,0,0), 3 (0,4,0) and 4 below them: after 4 is inserted into
// the back face the mesh is the tetrahedron 1 2 3 4.
const std::vector<Point3> tetra{{}, {0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 1, -3}};

}  // namespace

TEST(GeomHull3dSteps, SplitGluesThreeFacesAroundThePoint)
{
    Steps s({{}, {0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 1, 2}});
    ASSERT_EQ(s.insert(1, 4), 0);
    ASSERT_EQ(s.w.faces, 4);
    const int want[5][3] = {{}, {1, 2, 4}, {1, 3, 2}, {2, 3, 4}, {3, 1, 4}};
    for (int f = 1; f <= 4; ++f)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(s.w.tri[3 * f + k], want[f][k]) << f;
    // The new faces meet at their edges through 4; the edge opposite 4 of each
    // keeps the back face's edge that face 1 had there.
    EXPECT_EQ(s.w.adj[3 * 1 + 0], 3 * 3 + 1);
    EXPECT_EQ(s.w.adj[3 * 3 + 0], 3 * 4 + 1);
    EXPECT_EQ(s.w.adj[3 * 4 + 0], 3 * 1 + 1);
    EXPECT_EQ(s.w.adj[3 * 1 + 2], 3 * 2 + 1);
    EXPECT_EQ(s.w.adj[3 * 3 + 2], 3 * 2 + 0);
    EXPECT_EQ(s.w.adj[3 * 4 + 2], 3 * 2 + 2);
    s.check_closed_convex();
}

TEST(GeomHull3dSteps, PassRefusesAPointThatSeesTheWholeTetrahedron)
{
    // Split face 1 at a point at height z: the back face has all three edges on
    // the point's faces (its far vertex closes in from both sides). Kept only
    // while the point lies below it by more than the tolerance.
    const struct {
        double z;
        int rc;
    } rows[] = {{2 * t, 0}, {1.01 * t, 0}, {0.99 * t, -6}, {0, -6}, {-0.5 * t, -6}};
    for (const auto& r : rows) {
        Steps s({{}, {0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 1, r.z}});
        EXPECT_EQ(s.insert(1, 4), r.rc) << r.z / t;
    }
}

TEST(GeomHull3dSteps, EdgeFlipTurnsTheEdgeThePointSeesOver)
{
    // 5 sees face 1 and the face over edge 2-3 (3 2 4), nothing else: the edge
    // 2-3 flips to 5-4. On the plane of 3 2 4 (12x + 12y - 8z = 48) the edge
    // stays: the two faces lie within the tolerance of one plane.
    const struct {
        Point3 v;
        bool flips;
    } rows[] = {{{2.5, 2.5, 0.5}, true}, {{13.0 / 6, 13.0 / 6, 0.5}, false}};
    for (const auto& r : rows) {
        std::vector<Point3> p = tetra;
        p.push_back(r.v);
        Steps s(p);
        ASSERT_EQ(s.insert(2, 4), 0);
        ASSERT_EQ(s.insert(1, 5), 0);
        EXPECT_EQ(s.w.faces, 6);
        EXPECT_EQ(s.has_edge(5, 4) || s.has_edge(4, 5), r.flips) << r.v.x;
        EXPECT_EQ(s.has_edge(2, 3) || s.has_edge(3, 2), !r.flips) << r.v.x;
        EXPECT_EQ(s.vertices(), (std::set<int>{1, 2, 3, 4, 5}));
        s.check_closed_convex();
    }
}

TEST(GeomHull3dSteps, VertexOfDegreeThreeIsAbsorbedFromEitherSide)
{
    // 5 lies beyond 3 on the line from the centre of face 1 2 4 through 3: it
    // sees the three faces around 3, which falls inside. The mirror image runs
    // the same faces the other way round, so the vertex closes in on the other
    // side of the flipped edge.
    std::vector<Point3> p = tetra;
    p.push_back({-5.0 / 3, 23.0 / 3, 1});
    for (const auto& pts : {p, mirrored(p)}) {
        Steps s(pts);
        const int back = pts[2].x > 0 ? 2 : 1;
        ASSERT_EQ(s.insert(back, 4), 0);
        ASSERT_EQ(s.insert(3 - back, 5), 0);
        EXPECT_EQ(s.w.faces, 4);
        EXPECT_EQ(s.vertices(), (std::set<int>{1, 2, 4, 5}));
        s.check_closed_convex();
    }
}

TEST(GeomHull3dSteps, OrphansGoToTheFirstFaceAroundThePointThatTheyLieAbove)
{
    // After the split of face 1 at 4 the faces of 4 run 1, 3, 4 from face 1
    // (across the edge after 4's corner). 5 lies above faces 3 and 4, farther
    // above 4: it goes to 3. 6 and 7 lie above face 1 only, 7 farther; 8 lies
    // inside and is dropped.
    Steps s({{}, {0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 1, 2}, {-1, 6, 0.5}, {2, -0.2, 0.2}, {2, -1, 0.2}, {1, 1, 1}});
    ASSERT_EQ(s.insert(1, 4), 0);
    for (int f : {3, 4}) ASSERT_GT(geom_hull_3d_height(&s.w, f, 5), t);
    ASSERT_GT(geom_hull_3d_height(&s.w, 4, 5), geom_hull_3d_height(&s.w, 3, 5));
    // The list is handed out last added first: 8, 6, 7, 5.
    s.w.orphans = 0;
    for (int i : {5, 7, 6, 8}) s.w.next[i] = s.w.orphans, s.w.orphans = i;
    geom_hull_3d_orphans_place(&s.w, 4, 3 * 1 + 2);
    EXPECT_EQ(s.w.orphans, 0);
    EXPECT_EQ(s.w.head[3], 5);
    EXPECT_EQ(s.w.head[4], 0);
    EXPECT_EQ(s.w.head[1], 7);
    EXPECT_EQ(s.w.next[7], 6);
    EXPECT_EQ(s.w.next[6], 0);
    EXPECT_EQ(s.w.head[2], 0);
}

TEST(GeomHull3d, PointBesideASliverSplitIsKept)
{
    // 4 lies 1.5 tolerances above the start triangle 1 2 3 and outside it, so
    // its split gives three faces almost in the plane; 5, in the plane beside
    // the triangle, lies above none of them by the tolerance and yet is a
    // corner of the hull. 1 ends inside the top (within the tolerance).
    const std::vector<Point3> base{{},          {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 1.5 * t},
                                   {-0.5, -0.5, 0}, {0.2, 0.2, -5}, {}};
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        rng_thread_engine().engine.seed(seed);
        rng_thread_engine().seeded = 1;
        std::vector<Point3> p = base;
        int32_t *tri = nullptr, *adj = nullptr;
        Point3* nrm = nullptr;
        const int count = geom_hull_3d(&tri, &adj, &nrm, 6, p.data());
        std::set<int> v;
        for (int k = 3; k < 3 * (count + 1); ++k) v.insert(tri[k]);
        EXPECT_EQ(count, 6) << seed;
        EXPECT_EQ(v, (std::set<int>{2, 3, 4, 5, 6})) << seed;
        mem_heap_free(tri);
        mem_heap_free(adj);
        mem_heap_free(nrm);
    }
}
