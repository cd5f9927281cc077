#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "album/albumtables.h"
#include "album/albumsheet.h"
#include "support/albumfix.h"
#include "geometry/clip.h"
#include "geometry/localframe.h"
#include "support/framefix.h"
#include "support/planview.h"
#include "geometry/viewproj.h"
#include "model/model.h"
#include "model/modelframe.h"
#include "geometry/oglview.h"

namespace {

using geomtest::plan_view;

}  // namespace

using GeomViewProj = ModelWithFrame;

TEST_F(GeomViewProj, TopViewWorkPlaneIsLocalXY)
{
    const ViewTransform vt = plan_view(VT_ORTHO);
    for (int turned = 0; turned < 2; ++turned) {
        if (turned) turn_frame();
        for (double offset : {0.0, 7.5, -3.0}) {
            // A world point given through its local coordinates.
            const double local[3] = {3, -2, offset};
            double world[3];
            scene_local_to_world(&model, world, local, 1);
            double u = 0, v = 0;
            geom_work_plane_coords(&model, 1, &vt, world[0], world[1], world[2], &u, &v);
            EXPECT_NEAR(u, 3.0, 1e-12) << turned << " " << offset;
            EXPECT_NEAR(v, -2.0, 1e-12) << turned << " " << offset;
        }
    }
}

TEST_F(GeomViewProj, PlaneBehindThePerspectiveEye)
{
    double u = 9, v = 9;
    ViewTransform persp = plan_view(VT_PERSPECTIVE);
    EXPECT_EQ(geom_screen_to_plane(&model, 1, &persp, 0.2, 0.1, 20.0, &u, &v), -2);
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(v, 0.0);
    ViewTransform ortho = plan_view(VT_ORTHO);
    EXPECT_EQ(geom_screen_to_plane(&model, 1, &ortho, 2.0, 1.0, 20.0, &u, &v), 0);
    EXPECT_NEAR(u, 2.0, 1e-12);
    EXPECT_NEAR(v, 1.0, 1e-12);
    // A side view's plane (XZ) seen edge-on from above: parallel.
    EXPECT_EQ(geom_screen_to_plane(&model, 2, &ortho, 2.0, 1.0, 0.0, &u, &v), -1);
    // The 3-D point under the view position, on the working plane at local z = 3.
    turn_frame();
    double x = 0, y = 0, z = 0;
    geom_view_point_on_work_plane(&model, 1, &ortho, 2.0, 1.0, 3.0, &x, &y, &z);
    EXPECT_NEAR(x, 2.0, 1e-12);
    EXPECT_NEAR(y, 1.0, 1e-12);
    EXPECT_NEAR(z, 3.0, 1e-12);
}

// In an oblique view the plane through the point must lie at the point's own local
// coordinate on the normal axis: the local origin is moved off the world's on every
// axis, so a world coordinate taken for it puts the plane elsewhere.
TEST_F(GeomViewProj, WorkPlaneThroughThePointInAnObliqueView)
{
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    const double box[6] = {-200, -200, -200, 200, 200, 200};
    geom_view_apply_kind(&vt, 5, 30, 35, nullptr, box);
    turn_frame();
    model_local_frame(&model)->origin = {100, -40, 50};
    const double local[3] = {3, 7, -2};
    double world[3];
    scene_local_to_world(&model, world, local, 1);
    const struct {
        int kind;
        double u, v;
    } rows[] = {{1, 3, 7}, {5, 3, 7}, {2, 3, -2}, {3, 7, -2}};
    for (const auto& r : rows) {
        double u = 0, v = 0;
        geom_work_plane_coords(&model, r.kind, &vt, world[0], world[1], world[2], &u, &v);
        EXPECT_NEAR(u, r.u, 1e-9) << r.kind;
        EXPECT_NEAR(v, r.v, 1e-9) << r.kind;
    }
}

// The local z axis points up, down or at the viewer: +90, -90, 0; x lies along the
// view's x at azimuth 0 and points up the screen once the view has turned by 90.
TEST(GeomViewScreenAngles, ByElevation)
{
    ProjectModel model{};
    const struct {
        double elevation, azimuth, x, z;
    } rows[] = {{30, 0, 0, 90}, {150, 0, 0, -90}, {90, 0, 0, 0}, {30, 90, 90, 90}};
    for (const auto& r : rows) {
        ViewTransform vt;
        ogl2_view_transform_init(&vt);
        geom_view_apply_kind(&vt, 5, r.elevation, r.azimuth, nullptr, nullptr);
        EXPECT_NEAR(geom_screen_angle_local_x(&model, &vt), r.x, 1e-9) << r.elevation << " " << r.azimuth;
        EXPECT_EQ(geom_screen_angle_local_z(&model, &vt), r.z) << r.elevation << " " << r.azimuth;
    }
    model_free_all(&model);
}

// Model, local and indexed points reach the same view position; the XZ plane hit of a
// front ray in a frame's coordinates drops the middle one; a ray along the plane
// stays at its start.
TEST_F(GeomViewProj, PointsIntoTheViewAndBackOntoPlanes)
{
    const ViewTransform plan = plan_view(VT_ORTHO);
    turn_frame();
    double sx = 0, sy = 0;
    const Vec3OneBased one_x = {0, 1, 0, 0};
    EXPECT_NEAR(geom_local_point_to_screen(&model, &plan, one_x, &sx, &sy), 100.0, 1e-12);
    EXPECT_NEAR(sy, 1.0, 1e-12);
    const Vec3OneBased p = {0, 4, 5, 6};
    EXPECT_EQ(geom_view_project(&plan, p, &sx, &sy), 4.0);
    EXPECT_EQ(sy, 5.0);
    ASSERT_GT(model_part_point_append(&model, 0, 1, 1, 1, 0), 0);
    ASSERT_GT(model_part_point_append(&model, 0, -7, 8, 2, 0), 0);
    EXPECT_EQ(geom_point_to_screen(&model, &plan, 2, &sx, &sy), -7.0);
    EXPECT_EQ(sy, 8.0);
    // Perspective: the pick radius in model units at the eye distance.
    const ViewTransform persp = plan_view(VT_PERSPECTIVE);
    EXPECT_DOUBLE_EQ(geom_view_pick_radius(&model, &persp), 60.0);

    *model_local_frame(&model) = LocalFrame{};
    double x = 0, y = 0, z = 0;
    geom_view_point_on_work_plane(&model, 2, &plan, 2.0, 1.0, 0.0, &x, &y, &z);
    EXPECT_NEAR(x, 2.0, 1e-12);
    EXPECT_NEAR(y, 1.0, 1e-12);
    EXPECT_NEAR(z, 9.0, 1e-12);  // the ray's start, a near distance below the eye
    ViewTransform front;
    ogl2_view_transform_init(&front);
    const double box[6] = {-10, -10, -10, 10, 10, 10};
    geom_view_apply_kind(&front, 2, 0, 0, nullptr, box);
    geom_project_to_screen(&front, 3, 0, 4, &sx, &sy);
    PlaneFrame frame{};
    frame.origin = {1, 5, 1};
    const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(frame.to_plane, id, sizeof id);
    std::memcpy(frame.to_world, id, sizeof id);
    const double pos[2] = {sx, sy};
    Point3 out{9, 9, 9};
    EXPECT_NEAR(geom_view_point_on_frame(&model, pos, &out, &front, &frame), 2.0, 1e-9);
    EXPECT_NEAR(out.x, 2.0, 1e-9);
    EXPECT_EQ(out.y, 0.0);
    EXPECT_NEAR(out.z, 3.0, 1e-9);
}

TEST(GeomViewFrame, ApplyKindSetsTheProjectionOfTheKind)
{
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    const double box[6] = {-1, -1, 0, 1, 1, 1};
    double d[3];
    geom_view_apply_kind(&vt, 1, 0, 0, nullptr, box);
    EXPECT_EQ(vt.kind, VT_ORTHO);
    ogl2_view_dir_get(&vt, d);
    EXPECT_NEAR(d[2], -1, 1e-12);  // plan: looking down
    CameraSettings cam{};
    cam.eye[1] = -10, cam.eye[2] = 0.5;
    cam.target[2] = 0.5;
    cam.aperture = 90;
    cam.eye_distance = 0.1;
    geom_view_apply_kind(&vt, 6, 0, 0, &cam, box);
    EXPECT_EQ(vt.kind, VT_PERSPECTIVE);
    ogl2_view_dir_get(&vt, d);
    EXPECT_NEAR(d[0], 0, 1e-12);
    EXPECT_NEAR(d[1], 1, 1e-12);
    EXPECT_NEAR(d[2], 0, 1e-12);
    // No box: the views still come out finite.
    geom_view_apply_kind(&vt, 5, 30, 45, nullptr, nullptr);
    EXPECT_EQ(vt.kind, VT_ORTHO);
    for (double m : vt.modelview) EXPECT_TRUE(std::isfinite(m));
}

TEST(GeomViewFrame, SheetViewEntityCamera)
{
    const double point[3] = {1, 2, 3}, dir[3] = {4, 5, 6};
    ProjectModel model{};
    SheetEntity* e = album_fix_entity(&model, 1, 2, 6);
    ASSERT_NE(e, nullptr);
    std::memcpy(e->view_point, point, sizeof point);
    std::memcpy(e->view_dir, dir, sizeof dir);
    e->zoom = 2.5;
    CameraSettings cam;
    std::memset(&cam, 0xff, sizeof cam);
    geom_sheet_view_frame(&model, 1, 2, &cam);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(cam.eye[k], point[k]);
        EXPECT_EQ(cam.target[k], dir[k]);
    }
    EXPECT_EQ(cam.aperture, 1.0);
    EXPECT_EQ(cam.eye_distance, 2.5);
    EXPECT_EQ(cam.aspect, 1.0);
    EXPECT_EQ(cam.roll, 0.0);
    // An entity the sheet does not hold: the stored defaults.
    geom_sheet_view_frame(&model, 1, 3, &cam);
    EXPECT_EQ(cam.eye[0], 0.0);
    EXPECT_EQ(cam.target[0], 1.0);
    EXPECT_EQ(cam.eye_distance, 1.0);
    model_free_all(&model);
}

TEST(GeomViewFrame, RecordsByKind)
{
    CameraSettings cam{};
    cam.eye[2] = 9;
    ViewRecord r;
    geom_view_record_build(&r, 6, 0, 0, &cam);
    EXPECT_EQ(r.kind, 6);
    EXPECT_EQ(r.flags & 0x28, 0x28);
    EXPECT_EQ(r.camera.eye[2], 9.0);
    geom_view_record_build(&r, 5, 30, 45, &cam);
    EXPECT_EQ(r.angle_x, 30.0);
    EXPECT_EQ(r.angle_z, 45.0);
    EXPECT_EQ(r.flags & 0x20, 0);
    EXPECT_EQ(r.camera.eye[2], 0.0);
    // Every kind fits nothing; a camera view without a camera block still keeps its aspect.
    geom_view_record_build(&r, 1, 0, 0, nullptr);
    EXPECT_EQ(r.flags & 0x28, 0x08);
    geom_view_record_build(&r, 6, 0, 0, nullptr);
    EXPECT_EQ(r.flags & 0x28, 0x28);
}

TEST_F(GeomViewProj, PickRadiusAnglesAndPlaneCoordinates)
{
    const ViewTransform vt = plan_view(VT_ORTHO);
    EXPECT_DOUBLE_EQ(geom_view_pick_radius(&model, &vt), 6.0);
    EXPECT_EQ(geom_screen_angle_local_x(&model, &vt), 0.0);
    EXPECT_EQ(geom_screen_angle_local_y(&model, &vt), 90.0);
    EXPECT_EQ(geom_screen_angle_local_z(&model, &vt), 0.0);  // seen end-on
    turn_frame();
    EXPECT_EQ(geom_screen_angle_local_x(&model, &vt), 90.0);
    double x = 0, y = 0, z = 0;
    geom_plane_coords_to_point(-3, 1, 2, 5, &x, &y, &z);
    EXPECT_EQ(x, 5.0);
    EXPECT_EQ(y, 1.0);
    EXPECT_EQ(z, 2.0);
    double sx = 0, sy = 0;
    EXPECT_EQ(geom_project_to_screen(nullptr, 4, 5, 6, &sx, &sy), 4.0);
    EXPECT_EQ(sy, 5.0);
}

TEST(GeomViewFrame, CameraBlocksCompare)
{
    CameraSettings a{};
    a.eye[0] = 1, a.target[2] = 5, a.aperture = 54, a.aspect = 1.33;
    CameraSettings b = a;
    b.enabled = 7;
    b.roll = 30;
    EXPECT_EQ(geom_frame_equal(&a, &b), 1);
    b.lens_ratio = 2;
    EXPECT_EQ(geom_frame_equal(&a, &b), 0);
    b = a;
    b.flags = 1;
    EXPECT_EQ(geom_frame_equal(&a, &b), 0);
    a.eye[1] = b.eye[1] = std::numeric_limits<double>::quiet_NaN();
    b.flags = a.flags;
    EXPECT_EQ(geom_frame_equal(&a, &a), 0);
}

TEST(GeomViewFrame, PickWindowPlanes)
{
    ViewTransform vt = plan_view(VT_ORTHO);
    vt.state = 0;
    ogl2_view_projection_update(&vt);
    double planes[6][4];
    // A 2 x 2 window about (5, 0): x from 4 to 6 in the model.
    geom_view_frustum_planes(&vt, 5, 0, 1, planes);
    const Point3 inside{5, 0.5, 0}, left{3.9, 0, 0}, right{6.1, 0, 0};
    auto in = [&](const Point3& p) {
        for (auto& pl : planes)
            if (pl[0] * p.x + pl[1] * p.y + pl[2] * p.z + pl[3] < -1e-9) return false;
        return true;
    };
    EXPECT_TRUE(in(inside));
    EXPECT_FALSE(in(left));
    EXPECT_FALSE(in(right));
    // Reaching past the view's right edge keeps the view's own bound there.
    geom_view_frustum_planes(&vt, 19.5, 0, 1, planes);
    EXPECT_TRUE(in({19.9, 0, 0}));
    EXPECT_FALSE(in({20.1, 0, 0}));
}
