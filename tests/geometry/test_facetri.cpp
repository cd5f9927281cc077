/*
 * Checks how a polygon face, given as signed loops of point references, is turned into triangles,
 * along with the steps this is built from: quad splitting, renumbering of references, building of
 * segments, projection to a plane and appending to a bounded list. Most loop tests go through
 * LoopRun, which fills the work buffers, triangulates and keeps the result. Results are judged by
 * triangle count, summed area and orientation instead of by exact triangles, so a different but
 * valid triangulation still passes. The last test repeats the sequence by hand while allocations
 * fail.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/memheap.h"
#include "geometry/facetri.h"
#include "support/failalloc.h"

namespace {

using P3 = std::array<double, 3>;

// One polygon face over a small point table: references are 1-based point
// numbers into pts (signed, loop ends negative); triangles come back relative
// to base.
struct LoopRun {
    std::vector<P3> pts;  // pts[0] unused
    std::vector<std::array<int32_t, 3>> tris;
    int rc = 0;
    int distinct = 0;

    // The order of steps matters. Renumbering rewrites w.refs to compact numbers 1..distinct and
    // leaves the original point number of each in w.distinct, so the coordinates can only be
    // copied afterwards, with slot k taking point w.distinct[k]. Slot 0 of the refs, coordinates
    // and triangles stays unused. A capacity below the number of triangles needed provokes the
    // full-list result.
    LoopRun(const std::vector<P3>& points, const std::vector<int>& refs, P3 normal = {0, 0, 1},
            int capacity = 100)
    {
        pts.push_back({0, 0, 0});
        pts.insert(pts.end(), points.begin(), points.end());
        GeomFaceWork w;
        EXPECT_EQ(0, geom_face_work_alloc(&w, int(refs.size())));
        int count = int(refs.size());
        for (int i = 1; i <= count; ++i) w.refs[i] = refs[i - 1];
        distinct = geom_face_refs_renumber(count, w.refs, w.distinct, w.order);
        for (int k = 1; k <= distinct; ++k)
            for (int i = 0; i < 3; ++i) w.coords[3 * k + i] = pts[w.distinct[k]][i];
        std::vector<std::array<int32_t, 3>> room(capacity + 1);
        // One row more than the capacity, because triangles are stored from row 1. The cast treats
        // each std::array of three integers as a plain int32_t[3] row.
        GeomTriList list{0, capacity, 0, 1, 0, reinterpret_cast<int32_t(*)[3]>(room.data())};
        rc = geom_loops_triangulate(normal.data(), count, distinct, 0, &w, &list);
        tris.assign(room.begin() + 1, room.begin() + 1 + list.count);
        geom_face_work_free(&w);
    }
    // The cross product of two edges, whose length is twice the triangle's area; area() therefore
    // halves its component along n.
    P3 cross(const std::array<int32_t, 3>& t) const
    {
        const P3 &a = pts[t[0]], &b = pts[t[1]], &c = pts[t[2]];
        P3 e{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, f{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        return {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]};
    }
    // Sum of the triangle areas; every triangle must face along the normal.
    double area(const P3& n) const
    {
        double sum = 0;
        for (const auto& t : tris) {
            P3 c = cross(t);
            double d = c[0] * n[0] + c[1] * n[1] + c[2] * n[2];
            EXPECT_GT(d, 0) << t[0] << " " << t[1] << " " << t[2];
            sum += d / 2;
        }
        return sum;
    }
    P3 centroid(const std::array<int32_t, 3>& t) const
    {
        P3 c{0, 0, 0};
        for (int k : t)
            for (int i = 0; i < 3; ++i) c[i] += pts[k][i] / 3;
        return c;
    }
};

// Outer 0..10 x 0..6, hole 3..7 x 2..4 running clockwise.
const std::vector<P3> kFrame = {{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0},
                                {3, 2, 0}, {3, 4, 0}, {7, 4, 0}, {7, 2, 0}};

}  // namespace

TEST(FaceTriQuad, DiagonalFollowsTheTwoHalfNormals)
{
    struct Case {
        const char* name;
        P3 p[4];
        int diagonal;
    } cases[] = {
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1},
        {"dart with reflex P4", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {3, 1, 0}}, 2},
        {"dart with reflex P1", {{3, 3, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, 1},
        {"dart with reflex P3", {{0, 0, 0}, {4, 0, 0}, {1, 1, 0}, {0, 4, 0}}, 1},
        {"folded", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 0}}, 2},
        {"P3 on the line P1 P2 (zero normal)", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}, 2},
        {"skew but same side", {{0, 0, 0}, {1, 0, 0.1}, {1, 1, 0}, {0, 1, 0.1}}, 1},
    };
    // Diagonal 1 joins P1 and P3, diagonal 2 joins P2 and P4. Diagonal 1 is expected only if
    // triangles P1 P2 P3 and P1 P3 P4 have normals on the same side. For the dart with reflex P4
    // their z components are 16 and -8, so the answer is 2; a zero normal, as in the folded case,
    // also gives 2.
    for (const Case& c : cases)
        EXPECT_EQ(c.diagonal, geom_quad_diagonal(c.p[0].data(), c.p[1].data(), c.p[2].data(), c.p[3].data()))
            << c.name;
}

TEST(FaceTriList, FullListRefusesAndFlags)
{
    int32_t room[3][3] = {};
    GeomTriList list{0, 2, 0, 1, 0, room};
    EXPECT_EQ(0, geom_tri_list_append(&list, 1, 2, 3));
    EXPECT_EQ(0, geom_tri_list_append(&list, 1, 3, 4));
    // The third append finds both places taken: it returns -3, records the same value in status
    // and leaves count and the stored rows as they were. Row 2 still ends in 4.
    EXPECT_EQ(-3, geom_tri_list_append(&list, 4, 5, 6));
    EXPECT_EQ(-3, list.status);
    EXPECT_EQ(2, list.count);
    EXPECT_EQ(2, list.current);
    EXPECT_EQ(4, room[2][2]);
}

TEST(FaceTriLoops, RenumberSortsByPointKeepingSigns)
{
    int32_t refs[] = {0, 40, 12, 40, -12, 7, 9, -7};
    int32_t distinct[9], order[9];
    // Each reference becomes the position of its point in the sorted distinct list and keeps its
    // sign: 40 is fourth, so it becomes 4, and -12 becomes -3. The minus must survive because it
    // marks the end of a loop.
    EXPECT_EQ(4, geom_face_refs_renumber(7, refs, distinct, order));
    EXPECT_EQ((std::vector<int32_t>{7, 9, 12, 40}), std::vector<int32_t>(distinct + 1, distinct + 5));
    EXPECT_EQ((std::vector<int32_t>{4, 3, 4, -3, 1, 2, -1}), std::vector<int32_t>(refs + 1, refs + 8));
}

TEST(FaceTriLoops, SegmentsCloseLoopsAndCollapseRepeats)
{
    // Outer 1 2 3 4, then a slit 4-5 walked both ways inside a second loop.
    int32_t refs[] = {0, 1, 2, 3, 4, -1, 4, 5, -4};
    int32_t segs[12][2], order[12];
    unsigned char dup[12];
    // The reference -1 closes the first loop with segment 4-1, and no segment joins it to the
    // second loop. That loop yields 4-5 and 5-4, which collapse into one segment with its
    // duplicate flag set, so 5 segments remain instead of 6.
    int s = geom_loop_segments_build(segs, dup, 8, refs, order);
    ASSERT_EQ(5, s);
    const int want[5][3] = {{1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 1, 0}, {4, 5, 1}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(want[k][0], segs[k + 1][0]) << k;
        EXPECT_EQ(want[k][1], segs[k + 1][1]) << k;
        EXPECT_EQ(want[k][2], dup[k + 1]) << k;
    }
    // Null duplicate flags are allowed.
    EXPECT_EQ(5, geom_loop_segments_build(segs, nullptr, 8, refs, order));
}

TEST(FaceTriLoops, RectangleWithHoleGivesEightTrianglesOutsideTheHole)
{
    LoopRun r(kFrame, {1, 2, 3, 4, -1, 5, 6, 7, 8, -5});
    ASSERT_EQ(0, r.rc);
    ASSERT_EQ(8u, r.tris.size());  // p + 2h - 2 = 8 + 2 - 2
    EXPECT_DOUBLE_EQ(60 - 8, r.area({0, 0, 1}));
    for (const auto& t : r.tris) {
        P3 c = r.centroid(t);
        // The area total alone could hide a triangle over the hole that is offset by a gap
        // elsewhere, so the centroids are tested as well.
        EXPECT_FALSE(c[0] > 3 && c[0] < 7 && c[1] > 2 && c[1] < 4);
    }
}

TEST(FaceTriLoops, TiltedPlaneKeepsTrianglesCounterClockwiseAboutTheNormal)
{
    // The same frame rotated into the plane x + y + z = 0 family via (x, y) -> (x, y, -x - y).
    std::vector<P3> pts;
    for (const P3& p : kFrame) pts.push_back({p[0], p[1], -p[0] - p[1]});
    const double s = 1 / std::sqrt(3.0);
    LoopRun r(pts, {1, 2, 3, 4, -1, 5, 6, 7, 8, -5}, {s, s, s});
    ASSERT_EQ(0, r.rc);
    EXPECT_EQ(8u, r.tris.size());
    // Lifting (x, y) to (x, y, -x - y) stretches areas by sqrt(3). The coordinates are no longer
    // exact after projection, hence the tolerance.
    EXPECT_NEAR((60 - 8) * std::sqrt(3.0), r.area({s, s, s}), 1e-9);
}

TEST(FaceTriLoops, ShapesAndDegenerateInput)
{
    struct Case {
        const char* name;
        std::vector<P3> pts;
        std::vector<int> refs;
        int rc;
        size_t triangles;
        double area;
    } cases[] = {
        {"L shape, no triangle across the notch",
         {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 4, 0}, {0, 4, 0}},
         {1, 2, 3, 4, 5, 6}, 0, 4, 7},
        {"two loops touching at one point, the point referenced twice",
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {2, 5, 0}, {5, 2, 0}},
         {1, 2, 3, 4, -1, 1, 5, 6, -1}, 0, 5, 100 - 10.5},
        {"slit walked in both directions does not cut the face",
         {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 2, 0}},
         {1, 2, 3, 5, 3, 4}, 0, 4, 16},
        {"self-crossing outer loop", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0}, {2, 6, 0}},
         {1, 2, 3, 4, 5}, -2, 0, 0},
        {"vertex of a hole on an outer edge",
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 0, 0}, {6, 3, 0}, {4, 3, 0}},
         {1, 2, 3, 4, -1, 5, 7, 6, -5}, -2, 0, 0},
        {"two distinct points", {{0, 0, 0}, {3, 1, 0}}, {1, 2, 1, 2, 1}, 0, 0, 0},
        {"all points on a line: the closing edge runs over the others",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, {1, 2, 3, 4, 5}, -2, 0, 0},
        {"no references", {}, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The count for a single outline is its number of corners visited minus 2. Loops touching
        // at point 1 act as one outline of 7 corners, giving 5 triangles, and the inner loop
        // removes 10.5 from 100. The slit visits 6 corners, giving 4 triangles, and removes no
        // area. Outlines without a final negative reference are closed implicitly. Crossing or
        // overlapping edges, or a vertex in the middle of another edge, give -2 and an empty list,
        // whereas too few points give 0 with no triangles.
        LoopRun r(c.pts, c.refs);
        EXPECT_EQ(c.rc, r.rc) << c.name;
        if (c.triangles) {
            EXPECT_EQ(c.triangles, r.tris.size()) << c.name;
        }
        EXPECT_DOUBLE_EQ(c.area, r.area({0, 0, 1})) << c.name;
        if (c.rc) {
            EXPECT_TRUE(r.tris.empty()) << c.name;
        }
    }
}

TEST(FaceTriLoops, TriangleCountMatchesLoopFormula)
{
    // A 12-gon with three square holes: p + 2h - 2.
    std::vector<P3> pts;
    std::vector<int> refs;
    for (int k = 0; k < 12; ++k) {
        double a = k * M_PI / 6;
        pts.push_back({20 * std::cos(a), 20 * std::sin(a), 0});
        refs.push_back(k + 1);
    }
    refs.push_back(-1);
    int p = 12, h = 0;
    for (double x : {-9.0, -1.0, 7.0}) {
        int first = int(pts.size()) + 1;
        pts.push_back({x, 0, 0});
        pts.push_back({x, 2, 0});
        pts.push_back({x + 2, 2, 0});
        pts.push_back({x + 2, 0, 0});
        for (int k = 0; k < 4; ++k) refs.push_back(first + k);
        // Repeating the first point with a minus sign closes the hole, whose corners run
        // clockwise, opposite to the outer loop.
        refs.push_back(-first);
        p += 4, ++h;
    }
    LoopRun r(pts, refs);
    ASSERT_EQ(0, r.rc);
    EXPECT_EQ(size_t(p + 2 * h - 2), r.tris.size());
    // The 12-gon consists of 12 triangles of area 20 * 20 * sin(30 degrees) / 2, in total 1200,
    // and each of the three holes takes away 4. With p = 24 and h = 3 the count is 28.
    EXPECT_NEAR(6 * 20 * 20 * std::sin(M_PI / 6) - 12, r.area({0, 0, 1}), 1e-9);
}

TEST(FaceTriLoops, FullListStopsWithMinusThree)
{
    LoopRun r(kFrame, {1, 2, 3, 4, -1, 5, 6, 7, 8, -5}, {0, 0, 1}, 5);
    // The frame needs 8 triangles but only 5 fit. Unlike the -2 result, which leaves the list
    // empty, -3 keeps the triangles already stored.
    EXPECT_EQ(-3, r.rc);
    EXPECT_EQ(5u, r.tris.size());
}

TEST(FaceTriLoops, ProjectionFrameIsRightHandedAndOriginInPlane)
{
    for (P3 n : {P3{0, 0, 1}, P3{0, 0, -1}, P3{1, 0, 0}, P3{0, -1, 0}, P3{0.6, 0, 0.8}, P3{0, 0, 0}}) {
        double pts[3 * 4] = {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10};
        double origin[3], f[9];
        // The zero normal in the list has no direction to normalize, so the finiteness check below
        // guards against a division by its length. The frame is stored by rows, which puts u, v
        // and n at every third element. Slot 0 of pts is unused, so the first point is (1, 2, 3).
        geom_plane_project(n.data(), pts, origin, f, 3);
        // Columns u, v, n: u x v = n for a unit normal.
        double u[3] = {f[0], f[3], f[6]}, v[3] = {f[1], f[4], f[7]};
        double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(n[i], c[i], 1e-12);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(n[i], f[3 * i + 2]);
        // The origin lies in the plane through the first point.
        double d = (origin[0] - 1) * n[0] + (origin[1] - 2) * n[1] + (origin[2] - 3) * n[2];
        EXPECT_NEAR(0, d, 1e-12);
        for (double x : pts) EXPECT_TRUE(std::isfinite(x));
    }
}

TEST(FaceTriLoops, WorkBuffersFailCleanly)
{
    const std::vector<int> refs = {1, 2, 3, 4, -1, 5, 6, 7, 8, -5};
    long failed = 0;
    const long runs = fail_each_allocation([&](long) {
        GeomFaceWork w;
        const int rc = geom_face_work_alloc(&w, int(refs.size()));
        if (rc != 0) {
            EXPECT_EQ(-8001, rc);
            // A failed allocation must leave no buffer behind: every pointer is null, and this
            // path returns without calling the free function.
            EXPECT_TRUE(!w.coords && !w.refs && !w.distinct && !w.order && !w.segs && !w.dup);
            ++failed;
            return;
        }
        const int count = int(refs.size());
        for (int i = 1; i <= count; ++i) w.refs[i] = refs[size_t(i - 1)];
        const int n = geom_face_refs_renumber(count, w.refs, w.distinct, w.order);
        for (int k = 1; k <= n; ++k)
            for (int i = 0; i < 3; ++i) w.coords[3 * k + i] = kFrame[size_t(w.distinct[k] - 1)][size_t(i)];
        std::vector<std::array<int32_t, 3>> room(21);
        GeomTriList list{0, 20, 0, 1, 0, reinterpret_cast<int32_t(*)[3]>(room.data())};
        const double normal[3] = {0, 0, 1};
        const int tr = geom_loops_triangulate(normal, count, n, 0, &w, &list);
        // Freed before the result is examined, so that the early return for a failed triangulation
        // does not leak the buffers.
        geom_face_work_free(&w);
        if (tr != 0) {
            // A failure inside the triangulation is reported as -2, the same code as for bad
            // geometry, and leaves no partial triangles in the list.
            EXPECT_EQ(-2, tr);
            EXPECT_EQ(0, list.count);
            ++failed;
            return;
        }
        // The frame without its hole: eight triangles covering 60 - 8.
        ASSERT_EQ(8, list.count);
        double area = 0;
        for (int t = 1; t <= list.count; ++t) {
            const P3 &a = kFrame[size_t(room[size_t(t)][0] - 1)], &b = kFrame[size_t(room[size_t(t)][1] - 1)],
                     &c = kFrame[size_t(room[size_t(t)][2] - 1)];
            area += ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
        }
        EXPECT_DOUBLE_EQ(52, area);
    });
    // More than one run, and at least one failure, show that the error paths above were really
    // taken.
    EXPECT_GT(runs, 1);
    EXPECT_GT(failed, 0);
}
