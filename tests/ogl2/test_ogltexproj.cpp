// Texture coordinate projection: the planar basis with texture sizes, the curved kinds
// with the seam fix, the automatic frames of a part's box.
#include "ogl2/ogltexproj.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/model.h"
#include "model/pointtab.h"

namespace {

TEST(OglTexproj, PlanarSizesRepeat)
{
    TextureProjection proj{};
    proj.kind = 1;
    const double o[3] = {0, 0, 0}, a[3] = {1000, 0, 0}, b[3] = {0, 1000, 0}, sizes[2] = {500, 500};
    ASSERT_EQ(ogl2_texproj_planar_basis(o, a, b, sizes, &proj), 0);
    const double p0[3] = {0, 0, 0}, p1[3] = {1000, 0, 0}, p2[3] = {1000, 1000, 0};
    float uv[3][2];
    ogl2_texproj_triangle_uv(&proj, p0, p1, p2, uv[0], uv[1], uv[2]);
    EXPECT_FLOAT_EQ(uv[1][0], 2.0f) << "a 1000 face with 500 textures repeats twice";
    EXPECT_FLOAT_EQ(uv[2][1], 2.0f);
    const double skew[3] = {2000, 0, 0};
    EXPECT_EQ(ogl2_texproj_planar_basis(o, a, skew, nullptr, &proj), -1) << "parallel axes";
    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(ogl2_texproj_planar_basis(o, zero, b, nullptr, &proj), -1);
}

TEST(OglTexproj, SeamFixAndFixedCorners)
{
    // Spherical u of the corners at angles 0.95, 0.02 and 0.98 of a turn about the pole.
    TextureProjection proj{2, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    auto at = [](double turn, double* p) {
        p[0] = std::cos(turn * 2 * 3.141592653589793), p[1] = std::sin(turn * 2 * 3.141592653589793), p[2] = 0;
    };
    double p[3][3];
    at(0.95, p[0]), at(0.02, p[1]), at(0.98, p[2]);
    float uv[3][2];
    ogl2_texproj_triangle_uv(&proj, p[0], p[1], p[2], uv[0], uv[1], uv[2]);
    EXPECT_NEAR(uv[0][0], -0.05f, 1e-5) << "atan2 gives the turn as -0.05";
    EXPECT_NEAR(uv[1][0], 0.02f, 1e-5) << "within half a turn of corner 0";
    EXPECT_NEAR(uv[2][0], -0.02f, 1e-5);
    EXPECT_NEAR(uv[0][1], 0.5f, 1e-6) << "on the equator";

    at(0.45, p[0]), at(-0.45, p[1]);
    ogl2_texproj_triangle_uv(&proj, p[0], p[1], p[2], uv[0], uv[1], uv[2]);
    EXPECT_NEAR(uv[1][0], 0.55f, 1e-5) << "moved up by a whole turn";

    TextureProjection none{};
    ogl2_texproj_triangle_uv(&none, p[0], p[1], p[2], uv[0], uv[1], uv[2]);
    EXPECT_EQ(uv[1][0], 1.0f);
    EXPECT_EQ(uv[2][1], 1.0f);
}

TEST(OglTexproj, AutomaticFramesOfAPart)
{
    ProjectModel* model = model_static();
    TextureProjection proj;
    EXPECT_EQ(ogl2_texproj_frame(model, 1, 1, nullptr, 0, &proj), 1);
    TextureMappingDef bad{4, 0, 0};
    EXPECT_EQ(ogl2_texproj_frame(model, 1, 1, &bad, 0, &proj), 1);
    EXPECT_EQ(proj.kind, 0);
    // A part without triangles: zero box, cylinder at the origin with height unit 1.
    TextureMappingDef cyl{3, 0, 0};
    EXPECT_EQ(ogl2_texproj_frame(model, 1, 1, &cyl, 0, &proj), 0);
    EXPECT_EQ(proj.kind, 3);
    EXPECT_DOUBLE_EQ(proj.f1[2], 1.0);
    EXPECT_DOUBLE_EQ(proj.origin[0], 0.0);
    // A cylinder 2 high from z = 1: v = 0.5 at mid-height.
    TextureProjection c{3, {0, 0, 1}, {0, 0, 0.5}, {-1, 0, 0}, {0, -1, 0}};
    const double mid[3] = {1, 0, 2};
    float uv[2];
    ogl2_texproj_cylindrical_uv(&c, mid, uv);
    EXPECT_FLOAT_EQ(uv[1], 0.5f);
    EXPECT_FLOAT_EQ(uv[0], 0.5f) << "half a turn from the reference direction";
}

} // namespace
