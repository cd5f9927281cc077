#include <gtest/gtest.h>

#include <cmath>

#include "geometry/measure.h"
#include "model/parttab.h"
#include "partfixture.h"

namespace {

struct GeomMeasure : geomtest::PartModel {
    int part = 0;
    int p0 = 0, f0 = 0, e0 = 0;  // first global point, face and edge of the part
    void SetUp() override
    {
        // 1..8 the unit-ish box 4 x 2 x 1; 9..12 two segments for line tests;
        // 13..16 a skew pair.
        part = add_part({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}, {0, 0, 1}, {4, 0, 1}, {4, 2, 1}, {0, 2, 1},
                         {0, 5, 0}, {3, 5, 0}, {-8, 0, 0}, {-12, 0, 0},
                         {0, 0, 3}, {0, 7, 3}, {1, 1, 0}, {5, 1, 0}},
                        {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}},
                        {{1, 2, 0, 0}, {2, 3, 0, 0}, {9, 10, 0, 0}, {1, 11, 0, 0}, {11, 12, 0, 0},
                         {13, 14, 0, 0}, {15, 16, 0, 0}, {4, 2, 0, 0}});
        p0 = model_part_first_point(&model, part);
        f0 = model_part_first_face(&model, part);
        e0 = model_part_first_edge(&model, part);
    }
    int pt(int i) const { return p0 + i - 1; }
    int edge(int i) const { return e0 + i - 1; }
    int face(int i) const { return f0 + i - 1; }
};

}  // namespace

TEST_F(GeomMeasure, EdgeAnglesAndLineDistances)
{
    double angle = -1;
    EXPECT_EQ(geom_edges_angle_shared(&model, edge(1), edge(2), &angle, 0), 0);
    EXPECT_DOUBLE_EQ(angle, 90.0);
    // Edges 1 (1 -> 2) and 4 (1 -> 11) leave point 1 in opposite directions.
    EXPECT_EQ(geom_edges_angle_shared(&model, edge(1), edge(4), &angle, 1), 0);
    EXPECT_DOUBLE_EQ(angle, 180.0);
    EXPECT_EQ(geom_edges_angle_shared(&model, edge(1), edge(4), &angle, 0), 0);
    EXPECT_DOUBLE_EQ(angle, 0.0);

    struct {
        const char* what;
        int a, b, rc, point;
        double distance;
    } lines[] = {
        {"parallel 5 apart", 1, 3, 2, 1, 5.0},
        {"crossing", 1, 8, -1, 0, 0.0},
        {"skew 3 apart", 6, 7, 0, 0, 3.0},
    };
    for (const auto& l : lines) {
        int point = 0;
        double d = -1;
        EXPECT_EQ(geom_edge_lines_distance(&model, edge(l.a), edge(l.b), &point, &d, 1.0), l.rc) << l.what;
        EXPECT_NEAR(d, l.distance, 1e-12) << l.what;
        if (l.point) {
            EXPECT_EQ(point, pt(l.point)) << l.what;
        }
    }
    EXPECT_DOUBLE_EQ(geom_edge_length(&model, edge(2)), 2.0);
    EXPECT_DOUBLE_EQ(geom_point_edge_distance(&model, pt(10), edge(1)), 5.0);
    Vec3OneBased v;
    EXPECT_DOUBLE_EQ(geom_edge_vector(&model, edge(1), v), 4.0);
    EXPECT_EQ(v[1], 1.0);
}

TEST_F(GeomMeasure, FacesAndTriangles)
{
    EXPECT_DOUBLE_EQ(geom_faces_angle(&model, face(1), face(1)), 180.0);
    EXPECT_DOUBLE_EQ(geom_faces_angle(&model, face(1), face(3)), 90.0);
    EXPECT_EQ(geom_faces_angle(&model, face(1), 0), 0.0);
    // Face 2 (top, normal +z): a point below it is behind.
    EXPECT_DOUBLE_EQ(geom_point_face_distance(&model, pt(1), face(2), nullptr), -1.0);
    EXPECT_DOUBLE_EQ(geom_point_face_distance(&model, pt(13), face(2), nullptr), 2.0);
    EXPECT_EQ(geom_face_farthest_vertex(&model, pt(1), face(2)), pt(7));

    const int32_t tri[3] = {pt(1), pt(2), pt(4)}, rev[3] = {pt(1), pt(4), pt(2)};
    const Point3 down{0, 0, -1};
    double t = 0, w[2] = {};
    struct {
        const char* what;
        const int32_t* tri;
        Point3 start;
        int hit;
    } rays[] = {
        {"through the diagonal edge", tri, {2, 1, 5}, 1},
        {"reversed winding", rev, {1, 0.5, 5}, 1},
        {"starting beyond the triangle", tri, {1, 0.5, -1}, 0},
        {"beside it", tri, {3, 1.5, 5}, 0},
    };
    for (const auto& r : rays) EXPECT_EQ(geom_ray_triangle_hit(&model, r.tri, &r.start, &down, &t, w), r.hit) << r.what;
    const Point3 start{2, 1, 5};
    ASSERT_EQ(geom_ray_triangle_hit(&model, tri, &start, &down, &t, w), 1);
    EXPECT_DOUBLE_EQ(t, 5.0);
    EXPECT_DOUBLE_EQ(w[0], 0.0);  // the middle of edge 2-4: no weight on corner 1
    EXPECT_DOUBLE_EQ(w[1], 0.5);
    EXPECT_EQ(geom_triangle_faces_against(&model, tri, &down), 1);
}

TEST_F(GeomMeasure, TurnAngleAndPlaneNormal)
{
    // p-q = 2-1 and r-s = 2-3 meet at 2: a right turn seen from +z.
    int r = pt(3), s = pt(2);
    double angle = -1;
    EXPECT_EQ(geom_edges_turn_angle(&model, pt(1), pt(2), &r, &s, &angle), 0);
    EXPECT_EQ(r, pt(2));
    EXPECT_EQ(s, pt(3));
    EXPECT_NEAR(angle, 90.0, 1e-9);
    // The angle runs from the second edge's far end to the first edge's, on the side
    // the three points span: straight on 180, a corner 90, a 45 degree bend 135, a
    // doubling back 0; the order the edges are given in does not matter.
    const struct {
        int p, q, r, s;
        double angle;
    } turns[] = {{2, 1, 1, 11, 180}, {1, 2, 11, 1, 180}, {2, 1, 2, 16, 135}, {16, 2, 1, 2, 135},
                 {1, 2, 1, 4, 90},   {4, 1, 2, 1, 90},   {2, 1, 2, 3, 90},   {12, 11, 11, 1, 180},
                 {1, 11, 1, 2, 180}, {2, 16, 2, 3, 45}};
    for (const auto& t : turns) {
        int tr = pt(t.r), ts = pt(t.s);
        EXPECT_EQ(geom_edges_turn_angle(&model, pt(t.p), pt(t.q), &tr, &ts, &angle), 0);
        EXPECT_NEAR(angle, t.angle, 1e-9) << t.p << "-" << t.q << " " << t.r << "-" << t.s;
    }
    const int list[5] = {0, pt(1), pt(2), pt(3), pt(4)};
    double nx, ny, nz;
    EXPECT_GE(geom_points_plane_normal(&model, 4, list, &nx, &ny, &nz, 0), 0);
    EXPECT_NEAR(nz, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(geom_points_angle_cos(&model, pt(2), pt(1), pt(4)), 0.0);
}
