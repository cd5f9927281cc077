#include <gtest/gtest.h>

#include <cmath>

#include "core/list.h"
#include "geometry/normcache.h"
#include "geometry/partaxes.h"
#include "model/change.h"
#include "model/geomcache.h"
#include "model/modelbox.h"
#include "model/partmeasure.h"
#include "model/pointtab.h"
#include "partfixture.h"

using geomtest::box;
using geomtest::edges_of;
using geomtest::Face;
using geomtest::kBoxFaces;
using geomtest::P3;
using geomtest::PartModel;

namespace {

// Each side of the box split into two triangles.
std::vector<Face> box_triangles()
{
    std::vector<Face> out;
    for (const Face& f : kBoxFaces) out.push_back({f[0], f[1], f[2]}), out.push_back({f[0], f[2], f[3]});
    return out;
}

P3 diff(const Point3& a, const Point3& o) { return {a.x - o.x, a.y - o.y, a.z - o.z}; }

void expect_near3(const P3& want, const P3& got, const char* what)
{
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(want[size_t(a)], got[size_t(a)], 1e-6) << what << " axis " << a;
}

struct Axes : PartModel {
    double sizes[3] = {};
    PartFrame frame{};

    int compute(int mode, int part, int hull = 1)
    {
        return geom_part_axes_compute(&model, mode, part, sizes, &frame, nullptr, nullptr, hull);
    }
    // A hexagonal bar of radius r, 500 long along x, its ends shifted along x by mitre
    // times y; its first edge is a long one between two sides.
    int add_hex_bar(double r, double mitre)
    {
        std::vector<P3> pts;
        for (double x : {0.0, 500.0})
            for (int k = 0; k < 6; ++k) {
                const double y = r * std::cos(M_PI * k / 3), z = r * std::sin(M_PI * k / 3);
                pts.push_back({x + mitre * y, y, z});
            }
        std::vector<Face> faces;
        for (int k = 1; k <= 6; ++k) faces.push_back({k, k % 6 + 1, k % 6 + 7, k + 6});
        faces.push_back({6, 5, 4, 3, 2, 1});
        faces.push_back({7, 8, 9, 10, 11, 12});
        std::vector<geomtest::Edge> edges = edges_of(faces);
        for (size_t k = 0; k < edges.size(); ++k)
            if (edges[k].a == 3 && edges[k].b == 9) std::swap(edges[0], edges[k]);
        return add_part(pts, faces, edges);
    }
    void expect_sizes(double a, double b, double c)
    {
        EXPECT_NEAR(a, sizes[0], 1e-6);
        EXPECT_NEAR(b, sizes[1], 1e-6);
        EXPECT_NEAR(c, sizes[2], 1e-6);
    }
};

// The rectangle search of a face without a dominant side or a right corner starts at
// the side marked with pen 19 (on the top face, the main one): a rhombus plate of sides 500 (corners 0, 0; 500, 0; 800,
// 400; 300, 400; 20 thick) behind a small box has two smallest rectangles, 800 by 400
// along either pair of sides, so only the start decides which pair the length runs along.
TEST_F(Axes, SearchStartsAtTheMarkedSideOfAFaceWithoutCorners)
{
    add_part(box(10, 10, 10), kBoxFaces, edges_of(kBoxFaces));
    const double corners[4][2] = {{0, 0}, {500, 0}, {800, 400}, {300, 400}};
    std::vector<P3> pts;
    for (double z : {0.0, 20.0})
        for (const auto& c : corners) pts.push_back({c[0], c[1], z});
    std::vector<Face> faces{{4, 3, 2, 1}, {5, 6, 7, 8}};
    for (int k = 1; k <= 4; ++k) faces.push_back({k, k % 4 + 1, k % 4 + 5, k + 4});
    const std::vector<geomtest::Edge> edges = edges_of(faces);
    const int plate = add_part(pts, faces, edges);
    ASSERT_EQ(plate, 2);
    int first_edge = 0, last_edge = -1;
    model_part_edge_range(&model, plate, &first_edge, &last_edge);
    ASSERT_EQ(last_edge - first_edge + 1, int(edges.size()));
    for (int side = 1; side <= 4; ++side) {
        SCOPED_TRACE("marked side " + std::to_string(side));
        const int a = side, b = side % 4 + 1;
        for (size_t k = 0; k < edges.size(); ++k) {
            const int ea = edges[k].a, eb = edges[k].b;
            const bool marked = (ea == a + 4 && eb == b + 4) || (ea == b + 4 && eb == a + 4);
            model_edge_pen_set(&model, plate, first_edge + int(k), marked ? 19 : 1);
        }
        ASSERT_EQ(1, compute(0, plate));
        expect_sizes(800, 400, 20);
        const P3 along = diff(frame.first_end, frame.origin);
        const double dx = corners[b - 1][0] - corners[a - 1][0], dy = corners[b - 1][1] - corners[a - 1][1];
        const double sine = (along[0] * dy - along[1] * dx) / (std::hypot(along[0], along[1]) * std::hypot(dx, dy));
        EXPECT_NEAR(0, sine, 1e-6) << "the length runs along the marked side";
    }
}

TEST_F(Axes, BoardMarkedAlongAShortSideIsMeasuredAlongIt)
{
    std::vector<geomtest::Edge> edges = edges_of(kBoxFaces);
    const int part = add_part(box(600, 400, 19), kBoxFaces, edges);
    // The edge 1-4 runs along a 400 side of the bottom face, the largest face.
    for (size_t k = 0; k < edges.size(); ++k)
        if (edges[k].a == 1 && edges[k].b == 4) model_edge_pen_set(&model, part, int(k) + 1, 20);
    int main_face = 0;
    EXPECT_EQ(1, geom_part_axes_compute(&model, 1, part, sizes, &frame, &main_face, nullptr, 1));
    EXPECT_EQ(1, frame.method);
    expect_sizes(400, 600, 19);
    // The thickness runs into the part, against the main face's normal.
    double n[3];
    ASSERT_EQ(0, geom_face_normal_get(&model, part, main_face, &n[0], &n[1], &n[2]));
    EXPECT_NEAR(1, std::fabs(n[2]), 1e-9);
    expect_near3({-19 * n[0], -19 * n[1], -19 * n[2]}, diff(frame.third_end, frame.origin), "third");
    EXPECT_NEAR(400, std::hypot(frame.first_end.x - frame.origin.x, frame.first_end.y - frame.origin.y), 1e-6);
    EXPECT_NEAR(0, frame.first_end.x - frame.origin.x, 1e-6);
}

TEST_F(Axes, BoardWithoutMarkerFollowsItsDominantSide)
{
    const int part = add_part(box(100, 1000, 19), kBoxFaces, edges_of(kBoxFaces));
    for (int mode : {0, 1}) {
        EXPECT_EQ(1, compute(mode, part)) << mode;
        expect_sizes(1000, 100, 19);
        expect_near3({0, 1000, 0}, diff(frame.first_end, frame.origin), "first");
    }
}

TEST_F(Axes, TriangleMeshIsAnalysedOnItsMergedHull)
{
    const std::vector<Face> faces = box_triangles();
    const int part = add_part(box(600, 400, 19), faces, edges_of(faces));
    int main_face = -1;
    EXPECT_EQ(1, geom_part_axes_compute(&model, 1, part, sizes, &frame, &main_face, nullptr, 1));
    expect_sizes(600, 400, 19);
    EXPECT_GT(main_face, 0);
    // The analysis works on a model of its own: the part is left as it was.
    EXPECT_EQ(1, model.parts.count);
    EXPECT_EQ(12, model_part_face_count(&model, part));
}

TEST_F(Axes, CoplanarMergeJoinsTheTrianglesOfEachSide)
{
    const std::vector<Face> faces = box_triangles();
    const int part = add_part(box(3, 2, 1), faces, edges_of(faces));
    const int other = add_part(box(1, 1, 1), faces, edges_of(faces));
    IntList list{};
    list_int_append(part, &list);
    EXPECT_EQ(0, geom_parts_coplanar_merge(&model, &list, -1));
    list_int_free(&list);
    EXPECT_EQ(6, model_part_face_count(&model, part));
    EXPECT_EQ(12, model_part_edge_count(&model, part));
    EXPECT_EQ(12, model_part_face_count(&model, other));
}

TEST_F(Axes, TetrahedronFallsBackToItsBoxLargestFirst)
{
    // A regular tetrahedron standing along z: extents 0.816 (x), 0.866 (y), 1 (z).
    const double h = std::sqrt(2.0 / 3.0), s = std::sqrt(3.0);
    const std::vector<P3> pts = {{0, 0, 0}, {0, 0, 1}, {0, s / 2, 0.5}, {h, s / 6, 0.5}};
    const std::vector<Face> faces = {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {3, 1, 4}};
    const int part = add_part(pts, faces, edges_of(faces));
    EXPECT_EQ(3, compute(1, part));
    EXPECT_EQ(3, frame.method);
    expect_sizes(1, s / 2, h);
    expect_near3({0, 0, 1}, diff(frame.first_end, frame.origin), "first");
    expect_near3({0, s / 2, 0}, diff(frame.second_end, frame.origin), "second");
    expect_near3({h, 0, 0}, diff(frame.third_end, frame.origin), "third");
}

TEST_F(Axes, LargePartFarSmallerThanItsHullTakesTheBox)
{
    // A star prism of 2 x 130 corners: its hull holds about twenty times its volume.
    const int n = 260;
    std::vector<P3> pts;
    for (int z : {0, 10})
        for (int k = 0; k < n; ++k) {
            const double r = k % 2 ? 5 : 100, a = 2 * M_PI * k / n;
            pts.push_back({r * std::cos(a), r * std::sin(a), double(z)});
        }
    std::vector<Face> faces(2);
    for (int k = 0; k < n; ++k) faces[0].push_back(n - k), faces[1].push_back(n + 1 + k);
    for (int k = 0; k < n; ++k) {
        const int a = k + 1, b = (k + 1) % n + 1;
        faces.push_back({a, b, b + n, a + n});
    }
    const int part = add_part(pts, faces, edges_of(faces));
    ASSERT_GT(std::fabs(model_part_volume(&model, part)), 1000);
    EXPECT_EQ(3, compute(1, part));
    double lo[3], hi[3];
    ASSERT_EQ(0, model_part_box(&model, part, &lo[0], &hi[0], &lo[1], &hi[1], &lo[2], &hi[2]));
    expect_sizes(hi[0] - lo[0], hi[1] - lo[1], 10);
    expect_near3({lo[0], lo[1], lo[2]}, diff(frame.origin, Point3{0, 0, 0}), "origin");
}

TEST_F(Axes, ProfileIsMeasuredAlongItsLength)
{
    // A hexagonal bar 500 long along x, behind a board: its longest edge lies on neither
    // main face; its square end face is copied into a part of its own for the section.
    add_part(box(600, 400, 19), kBoxFaces, edges_of(kBoxFaces));
    const double r = 20;
    const int part = add_hex_bar(r, 0);
    int main_face = 0;
    EXPECT_EQ(2, geom_part_axes_compute(&model, 0, part, sizes, &frame, &main_face, nullptr, 1));
    EXPECT_EQ(2, frame.method);
    EXPECT_NEAR(500, sizes[0], 1e-6);
    EXPECT_NEAR(2 * r, std::max(sizes[1], sizes[2]), 1e-3);
    EXPECT_NEAR(std::sqrt(3.0) * r, std::min(sizes[1], sizes[2]), 1e-3);
    expect_near3({500, 0, 0}, diff(frame.first_end, frame.origin), "first");
    EXPECT_NEAR(0, frame.origin.x, 1e-6);
    EXPECT_GE(main_face, model_part_first_face(&model, part) + 6);  // an end face
}

// Mitred ends are end faces but not square to the length: the cross-section is the
// whole part's copy pressed onto the plane square to the length, whose largest face is
// the hexagon. The length is the spread of all points along it, mitres included; the
// part behind a board, whose model the analysis leaves as it was.
TEST_F(Axes, MitredProfileIsMeasuredOnItsPressedCopy)
{
    const int board = add_part(box(600, 400, 19), kBoxFaces, edges_of(kBoxFaces));
    const double r = 20, mitre = 0.3;
    const int part = add_hex_bar(r, mitre);
    const int counts[4] = {model.parts.count, model.points.count, model.faces.count, model.edges.count};
    double first[3];
    model_point_get(&model, 0, model_part_first_point(&model, part), first);

    int main_face = 0;
    EXPECT_EQ(2, geom_part_axes_compute(&model, 0, part, sizes, &frame, &main_face, nullptr, 1));
    EXPECT_NEAR(500 + 2 * mitre * r, sizes[0], 1e-6);
    EXPECT_NEAR(2 * r, std::max(sizes[1], sizes[2]), 1e-3);
    EXPECT_NEAR(std::sqrt(3.0) * r, std::min(sizes[1], sizes[2]), 1e-3);
    expect_near3({500 + 2 * mitre * r, 0, 0}, diff(frame.first_end, frame.origin), "first");
    EXPECT_NEAR(-mitre * r, frame.origin.x, 1e-6);
    EXPECT_EQ(main_face, model_part_first_face(&model, part) + 6);  // the first end face
    const int after[4] = {model.parts.count, model.points.count, model.faces.count, model.edges.count};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(counts[k], after[k]) << k;
    double again[3];
    model_point_get(&model, 0, model_part_first_point(&model, part), again);
    for (int a = 0; a < 3; ++a) EXPECT_EQ(first[a], again[a]);
    EXPECT_EQ(1, geom_part_axes_compute(&model, 0, board, sizes, &frame, nullptr, nullptr, 1));
}

TEST_F(Axes, CachedFrameAndBadParts)
{
    const int part = add_part(box(100, 1000, 19), kBoxFaces, edges_of(kBoxFaces));
    const PartFrame* zero = geom_part_axes_get(&model, 0);
    EXPECT_EQ(zero, geom_part_axes_get(&model, part + 1));
    EXPECT_EQ(zero, geom_part_axes_get(&model, -1));
    EXPECT_EQ(0, zero->valid);
    EXPECT_EQ(0, zero->first_end.x);
    int m = -1, q = -1;
    EXPECT_EQ(0, geom_part_thickness_faces_get(&model, 0, &m, &q));
    EXPECT_EQ(0, m + q);
    const int64_t packed = geom_part_thickness_faces_get(&model, part, &m, &q);
    EXPECT_GT(m, 0);
    EXPECT_GT(q, 0);
    EXPECT_EQ(int64_t(m) | int64_t(q) << 32, packed);

    const PartFrame* f = geom_part_axes_get(&model, part);
    ASSERT_NE(zero, f);
    EXPECT_EQ(1, f->valid);
    EXPECT_NEAR(1000, f->first_end.y - f->origin.y, 1e-6);
    // A geometry change clears the record; the next read measures the new shape.
    model_point_set(&model, 0, model_part_first_point(&model, part) + 4, 0, 0, 50);
    model_point_set(&model, 0, model_part_first_point(&model, part) + 5, 100, 0, 50);
    model_point_set(&model, 0, model_part_first_point(&model, part) + 6, 100, 1000, 50);
    model_point_set(&model, 0, model_part_first_point(&model, part) + 7, 0, 1000, 50);
    change_part_notify(&model, part, 0, 1, 1);
    EXPECT_NEAR(50, std::fabs(geom_part_axes_get(&model, part)->third_end.z - f->origin.z), 1e-6);
    // The size analysis is the second mode of the same computation.
    EXPECT_NEAR(1000, model_part_size(&model, part, 1), 1e-6);
    EXPECT_NEAR(50, model_part_size(&model, part, 3), 1e-6);
}

TEST_F(Axes, PartWithoutFacesTakesItsBox)
{
    const int part = add_part({{1, 2, 3}, {4, 2, 3}}, {});
    EXPECT_EQ(3, compute(1, part));
    expect_sizes(3, 0, 0);
    expect_near3({1, 2, 3}, diff(frame.origin, Point3{0, 0, 0}), "origin");
    EXPECT_EQ(3, compute(1, 7));
    expect_sizes(0, 0, 0);
}

}  // namespace
