// Texture coordinate projection: the planar basis with texture sizes, the curved kinds
// with the seam fix, the automatic frames of a part's box.
#include "ogl2/ogltexproj.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/model.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "model/refpoint.h"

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

// Reference points give the frame of every kind (three for planar and spherical, four for
// cylindrical); the axis-choice and principal-direction flags set them aside.
TEST(OglTexproj, FramesFromReferencePoints)
{
    ProjectModel* model = model_static();
    ASSERT_EQ(model_part_append(model, 0, 0, 1, 0), 1);
    const int part = model_part_append(model, 0, 0, 1, 0);
    ASSERT_EQ(part, 2);
    const double pts[4][3] = {{10, 20, 0}, {210, 20, 0}, {10, -80, 0}, {10, 20, 50}};
    for (int k = 0; k < 3; ++k) ASSERT_GE(model_part_refpoint_append(model, part, pts[k][0], pts[k][1], pts[k][2], 0), 0);
    auto expect_vec = [](const double* got, double x, double y, double z, const char* what) {
        EXPECT_NEAR(got[0], x, 1e-12) << what;
        EXPECT_NEAR(got[1], y, 1e-12) << what;
        EXPECT_NEAR(got[2], z, 1e-12) << what;
    };
    TextureProjection proj;
    // Planar: origin P3, a = P2 - P1 = (200, 0, 0), b = P1 - P3 = (0, 100, 0).
    const TextureMappingDef planar{1, 0, 0};
    struct FlagCase {
        int flags;
        bool from_points;
    };
    for (const FlagCase& c : {FlagCase{0, true}, FlagCase{TEXPROJ_OUTLINE, true}, FlagCase{TEXPROJ_AXES_13, false},
                              FlagCase{TEXPROJ_AXES_23, false}, FlagCase{TEXPROJ_PRINCIPAL, false}}) {
        SCOPED_TRACE(c.flags);
        ASSERT_EQ(ogl2_texproj_frame(model, part, 0, &planar, c.flags, &proj), 0);
        EXPECT_EQ(proj.kind, 1);
        const bool at_p3 = proj.origin[0] == 10 && proj.origin[1] == -80 && proj.origin[2] == 0;
        EXPECT_EQ(at_p3, c.from_points);
    }
    ASSERT_EQ(ogl2_texproj_frame(model, part, 0, &planar, 0, &proj), 0);
    float uv[3][2];
    ogl2_texproj_triangle_uv(&proj, pts[1], pts[0], pts[2], uv[0], uv[1], uv[2]);
    EXPECT_FLOAT_EQ(uv[0][0], 1.0f);
    EXPECT_FLOAT_EQ(uv[0][1], 1.0f);
    EXPECT_FLOAT_EQ(uv[1][0], 0.0f);
    EXPECT_FLOAT_EQ(uv[1][1], 1.0f);
    EXPECT_FLOAT_EQ(uv[2][0], 0.0f);
    EXPECT_FLOAT_EQ(uv[2][1], 0.0f);

    // Spherical: origin P1, e1 = (P3 - P1) unit, pole n = ((P2 - P1) x e1) unit, e2 = n x e1.
    const TextureMappingDef sphere{2, 0, 0};
    ASSERT_EQ(ogl2_texproj_frame(model, part, 0, &sphere, 0, &proj), 0);
    EXPECT_EQ(proj.kind, 2);
    expect_vec(proj.origin, 10, 20, 0, "sphere origin");
    expect_vec(proj.f1, 0, 0, -1, "pole");
    expect_vec(proj.f2, 0, -1, 0, "reference direction");
    expect_vec(proj.f3, -1, 0, 0, "quarter turn on");

    // Cylindrical wants a fourth point: with three the part's box frame is taken.
    const TextureMappingDef cylinder{3, 0, 0};
    ASSERT_EQ(ogl2_texproj_frame(model, part, 0, &cylinder, 0, &proj), 0);
    expect_vec(proj.f2, -1, 0, 0, "box frame");
    ASSERT_GE(model_part_refpoint_append(model, part, pts[3][0], pts[3][1], pts[3][2], 0), 0);
    ASSERT_EQ(ogl2_texproj_frame(model, part, 0, &cylinder, 0, &proj), 0);
    EXPECT_EQ(proj.kind, 3);
    expect_vec(proj.origin, 10, 20, 0, "cylinder origin");
    expect_vec(proj.f2, 0, -100, 0, "P3 - P1, not normalised");
    expect_vec(proj.f3, 100, 0, 0, "axis x F2");
    expect_vec(proj.f1, 0, 0, 1.0 / 50, "axis over |P4 - P1|");
    model_free_all(model);
}

} // namespace
