#include <gtest/gtest.h>

#include <cmath>

#include "geometry/quat.h"

namespace {

void expect_same_rotation(const GeomQuat& a, const GeomQuat& b)
{
    double ma[9], mb[9];
    geom_quat_to_matrix(ma, &a);
    geom_quat_to_matrix(mb, &b);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(ma[i], mb[i], 1e-12) << i;
}

}  // namespace

TEST(GeomQuat, FromMatrixIncludingHalfTurnFallback)
{
    const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    GeomQuat q;
    geom_quat_from_matrix(&q, id);
    EXPECT_EQ(q.w, 1.0);
    EXPECT_EQ(q.x, 0.0);
    const double half_z[9] = {-1, 0, 0, 0, -1, 0, 0, 0, 1};
    geom_quat_from_matrix(&q, half_z);
    EXPECT_EQ(q.w, 0.0);
    EXPECT_EQ(q.z, 1.0);
    EXPECT_EQ(q.x, 0.0);
    EXPECT_EQ(q.y, 0.0);
    // A general rotation survives the round trip through the matrix.
    const GeomQuat g{0.5, 0.5, -0.5, 0.5};
    double m[9];
    geom_quat_to_matrix(m, &g);
    geom_quat_from_matrix(&q, m);
    EXPECT_NEAR(q.w, g.w, 1e-15);
    EXPECT_NEAR(q.x, g.x, 1e-15);
    EXPECT_NEAR(q.y, g.y, 1e-15);
    EXPECT_NEAR(q.z, g.z, 1e-15);
}

TEST(GeomQuat, AxisAngleRotateAndProduct)
{
    const Point3 z{0, 0, 1};
    Point3 v270, vm90;
    geom_quat_axis_angle(&v270, &z, 270);
    geom_quat_axis_angle(&vm90, &z, -90);
    GeomQuat a, b;
    geom_quat_from_vector(&a, &v270);
    geom_quat_from_vector(&b, &vm90);
    expect_same_rotation(a, b);

    Point3 v90;
    geom_quat_axis_angle(&v90, &z, 90);
    GeomQuat q;
    geom_quat_from_vector(&q, &v90);
    const Point3 x{1, 0, 0};
    Point3 r;
    geom_quat_rotate(&r, &q, &x);
    EXPECT_NEAR(r.x, 0.0, 1e-15);
    EXPECT_NEAR(r.y, 1.0, 1e-15);
    // Two quarter turns make the half turn; the product may overwrite its input.
    geom_quat_multiply(&q, &q, &q);
    geom_quat_rotate(&r, &q, &x);
    EXPECT_NEAR(r.x, -1.0, 1e-15);
    EXPECT_NEAR(r.y, 0.0, 1e-15);
}

// The product turns by its right factor first: a quarter turn about z, then one about x,
// takes x to z; the other order takes x to y. Values from the Hamilton product.
TEST(GeomQuat, ProductTurnsByTheRightFactorFirst)
{
    const double h = std::sqrt(0.5);
    const GeomQuat about_z{h, 0, 0, h}, about_x{h, h, 0, 0};
    GeomQuat xz, zx;
    geom_quat_multiply(&xz, &about_x, &about_z);
    geom_quat_multiply(&zx, &about_z, &about_x);
    EXPECT_NEAR(xz.w, 0.5, 1e-15);
    EXPECT_NEAR(xz.x, 0.5, 1e-15);
    EXPECT_NEAR(xz.y, -0.5, 1e-15);
    EXPECT_NEAR(xz.z, 0.5, 1e-15);
    EXPECT_NEAR(zx.y, 0.5, 1e-15);
    const Point3 x{1, 0, 0}, y{0, 1, 0};
    Point3 r;
    geom_quat_rotate(&r, &xz, &x);
    EXPECT_NEAR(r.x, 0, 1e-15);
    EXPECT_NEAR(r.y, 0, 1e-15);
    EXPECT_NEAR(r.z, 1, 1e-15);
    geom_quat_rotate(&r, &zx, &x);
    EXPECT_NEAR(r.y, 1, 1e-15);
    geom_quat_rotate(&r, &about_x, &y);
    EXPECT_NEAR(r.z, 1, 1e-15) << "a quarter turn about x takes y to z";
}

TEST(GeomQuat, SlerpEndsShortArcAndOppositeSign)
{
    const GeomQuat q{std::sqrt(0.5), 0, 0, std::sqrt(0.5)}, mq{-q.w, -q.x, -q.y, -q.z};
    const GeomQuat id{1, 0, 0, 0};
    GeomQuat r;
    for (double t : {0.0, 0.3, 1.0}) {
        geom_quat_slerp(&r, &q, &mq, t);
        EXPECT_NEAR(r.w, q.w, 1e-15) << t;
        EXPECT_NEAR(r.z, q.z, 1e-15) << t;
    }
    geom_quat_slerp(&r, &id, &q, 0.0);
    EXPECT_EQ(r.w, 1.0);
    geom_quat_slerp(&r, &id, &q, 1.0);
    EXPECT_NEAR(r.w, q.w, 1e-15);
    EXPECT_NEAR(r.z, q.z, 1e-15);
    // Half way between identity and 90 degrees about z is 45 degrees.
    geom_quat_slerp(&r, &id, &q, 0.5);
    EXPECT_NEAR(r.w, std::cos(M_PI / 8), 1e-15);
    EXPECT_NEAR(r.z, std::sin(M_PI / 8), 1e-15);
    // The long way round is folded to the short one through -q1.
    geom_quat_slerp(&r, &id, &mq, 0.5);
    EXPECT_NEAR(r.w, std::cos(M_PI / 8), 1e-15);
    EXPECT_NEAR(r.z, std::sin(M_PI / 8), 1e-15);
}
