// Camera set-up: depth ranges, fitting, orbiting and pivots.
#include "model/options.h"
#include "appearance/camset.h"
#include "appearance/layer.h"
#include "attributes/partprops.h"
#include "core/memheap.h"
#include "geometry/oglrect.h"
#include "geometry/plotxform.h"
#include "model/measmark.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "ogl2/oglcamera.h"
#include "support/albumfix.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

struct ModelGuard {
    ProjectModel* model = nullptr;
    ModelGuard() { EXPECT_EQ(model_create(&model, 0), 0); }
    ~ModelGuard() { model_release(model); }
};

}  // namespace

TEST(OglCamera, EmptyModelGivesUnitDepthAboutTheOrigin)
{
    ModelGuard m;
    for (int kind : {1, 2, -3, 5}) {
        ViewRecord rec;
        ogl2_view_record_init(&rec);
        rec.kind = kind;
        ViewTransform vt;
        ogl2_view_transform_init(&vt);
        ViewRect rect = {0, 0, 100, 100, 1.0};
        ogl2_view_camera_setup(m.model, &vt, &rec, 1.0, &rect, nullptr);
        EXPECT_DOUBLE_EQ(vt.near_dist, -1) << kind;
        EXPECT_DOUBLE_EQ(vt.far_dist, 1) << kind;
        EXPECT_EQ(vt.kind, VT_ORTHO);
    }
}

// The view's measuring markers lie outside the model box: the depth range reaches them,
// the screen-sized ones at the length the transform's scale gives them.
TEST(OglCamera, MeasuringMarkersWidenTheDepthRange)
{
    ModelGuard m;
    MeasureMarkerSeg seg{};
    seg.start = Point3{0, 50, 0}, seg.end = Point3{0, 60, 0};
    ASSERT_EQ(measure_marker_add(m.model, &seg), 1);
    seg.start = Point3{0, -10, 0}, seg.end = Point3{0, -1, 0};  // its length follows the scale
    seg.screen_sized = 1;
    ASSERT_EQ(measure_marker_add(m.model, &seg), 2);
    ViewRecord rec;
    ogl2_view_record_init(&rec);
    rec.kind = 2;  // looking along +y
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ViewRect rect = {0, 0, 100, 100, 1.0};
    ogl2_view_camera_setup(m.model, &vt, &rec, 1.0, &rect, nullptr);
    EXPECT_GT(vt.far_dist, 60);
    EXPECT_LT(vt.far_dist, 60.01);
    EXPECT_LT(vt.near_dist, -10);
    EXPECT_GT(vt.near_dist, -10.01);
    // Without a viewport nothing depends on the scale: the markers are not asked.
    ogl2_view_transform_init(&vt);
    ogl2_view_camera_setup(m.model, &vt, &rec, 1.0, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(vt.far_dist, 1);
}

TEST(OglCamera, FlatBoxEdgeOnInPerspectiveDoublesFarHalvesNear)
{
    const double box[6] = {-5, 10, -5, 5, 10, 5};  // the plane y = 10
    const double eye[3] = {0, 0, 0}, dir[3] = {0, 1, 0};
    double n, f;
    ogl2_box_depth_range(eye, dir, box, 1, &n, &f);
    EXPECT_DOUBLE_EQ(n, 5);
    EXPECT_DOUBLE_EQ(f, 20);
    ogl2_box_depth_range(eye, dir, box, 0, &n, &f);
    EXPECT_DOUBLE_EQ(n, 9);
    EXPECT_DOUBLE_EQ(f, 11);
    // A deep box is padded by its depth / 65535.
    const double deep[6] = {0, 10, 0, 1, 65545, 1};
    ogl2_box_depth_range(eye, dir, deep, 1, &n, &f);
    EXPECT_DOUBLE_EQ(n, 9);
    EXPECT_DOUBLE_EQ(f, 65546);
}

TEST(OglCamera, CameraViewNearClampAndTwoPointPerspective)
{
    ViewRecord rec;
    ogl2_view_record_init(&rec);
    rec.kind = 6;
    rec.flags = 0;
    rec.camera.eye[1] = -10;
    rec.camera.eye[2] = 5;
    rec.camera.aperture = 90;
    rec.camera.eye_distance = 100;  // beyond the box
    const double box[6] = {-1, -1, 0, 1, 1, 1};
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ogl2_view_projection_by_kind(&vt, &rec, 2.0, box, nullptr, nullptr);
    EXPECT_EQ(vt.kind, VT_PERSPECTIVE);
    EXPECT_DOUBLE_EQ(vt.near_dist, 100);
    EXPECT_DOUBLE_EQ(vt.far_dist, 200);
    EXPECT_NEAR(rec.x1, 1, 1e-12);
    EXPECT_NEAR(rec.y1, 0.5, 1e-12);

    // Target below the eye: level view, window shifted down by the slope 5/10.
    rec.camera.eye_distance = 0.1;
    rec.camera.flags = 1;
    ogl2_view_projection_by_kind(&vt, &rec, 2.0, box, nullptr, nullptr);
    double d[3];
    ogl2_view_dir_get(&vt, d);
    EXPECT_NEAR(d[2], 0, 1e-12);
    EXPECT_NEAR(rec.y0, -0.5 - 0.5, 1e-12);
    EXPECT_NEAR(rec.y1, -0.5 + 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(vt.target_distance, 10);
    EXPECT_DOUBLE_EQ(vt.near_min, 0.1);
}

TEST(OglCamera, FitMarginIsMaxExtentOverTwelve)
{
    ModelGuard m;
    ViewRecord rec;
    ogl2_view_record_init(&rec);
    rec.x0 = 0, rec.x1 = 120, rec.y0 = 0, rec.y1 = 60;
    rec.flags = 8;
    ogl2_view_record_fit(m.model, &rec, 0);
    EXPECT_DOUBLE_EQ(rec.x0, -10);
    EXPECT_DOUBLE_EQ(rec.x1, 130);
    EXPECT_DOUBLE_EQ(rec.y0, -10);
    EXPECT_DOUBLE_EQ(rec.y1, 70);
    EXPECT_EQ(rec.flags, 4);

    // A stored x angle below -91 restores the default angles (the document's options).
    opt_axo_angle_x_set(m.model, 23);
    opt_axo_angle_z_set(m.model, 50);
    rec.kind = 5;
    rec.angle_x = -100;
    rec.angle_z = 7;
    ogl2_view_record_fit(m.model, &rec, 0);
    EXPECT_EQ(rec.angle_x, 23);
    EXPECT_EQ(rec.angle_z, 50);
}

// A camera view fitted takes the project's camera (eye, target, lens, aspect, flags) but
// keeps its own roll and distance type, and then fits the whole window into the view.
TEST(OglCamera, FittedCameraViewTakesTheProjectsCameraButKeepsItsRoll)
{
    ModelGuard m;
    CameraSettings project = {};
    project.enabled = 1;
    project.eye[0] = 1, project.eye[1] = -20, project.eye[2] = 3;
    project.target[0] = 4, project.target[1] = 5, project.target[2] = 6;
    project.roll = 0;
    project.aperture = 40;
    project.eye_distance = 7;
    project.aspect = 1.5;
    project.lens_ratio = 0.02;
    project.distance_type = 1;
    project.flags = 1;
    scene_camera_settings_set(m.model, &project);

    ViewRecord rec;
    ogl2_view_record_init(&rec);
    rec.kind = 6;
    rec.flags = 0x28;
    rec.camera.roll = 15;
    rec.camera.distance_type = 3;
    rec.camera.aperture = 90;
    ogl2_view_record_fit(m.model, &rec, 1);
    const CameraSettings& c = rec.camera;
    EXPECT_EQ(rec.flags, 0x24);
    EXPECT_EQ(c.enabled, 1);
    EXPECT_EQ(std::vector<double>(c.eye, c.eye + 3), (std::vector<double>{1, -20, 3}));
    EXPECT_EQ(std::vector<double>(c.target, c.target + 3), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(c.aperture, 40);
    EXPECT_EQ(c.eye_distance, 7);
    EXPECT_EQ(c.aspect, 1.5);
    EXPECT_EQ(c.lens_ratio, 0.02);
    EXPECT_EQ(c.flags, 1);
    EXPECT_EQ(c.roll, 15) << "the view's own roll";
    EXPECT_EQ(c.distance_type, 3) << "the view's own distance type";
}

TEST(OglCamera, OrbitByFullWidthTurns360AndClampStopsElevation)
{
    ModelGuard m;
    ViewRecord rec;
    ogl2_view_record_init(&rec);
    rec.kind = 5;
    rec.x0 = -3, rec.x1 = 5, rec.y0 = -2, rec.y1 = 2;
    OrbitPivot pivot = {};
    pivot.point[0] = 1, pivot.point[1] = 2, pivot.point[2] = 3;
    // Put the pivot at its viewport position in the view before orbiting.
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ogl2_view_modelview_axo(&vt, rec.angle_x, rec.angle_z, nullptr, nullptr);
    double sx, sy;
    EXPECT_EQ(ogl2_view_extent_project(vt.modelview, &pivot, &sx, &sy), 1);
    pivot.viewport_pos[0] = (sx - rec.x0) / (rec.x1 - rec.x0);
    pivot.viewport_pos[1] = (sy - rec.y0) / (rec.y1 - rec.y0);

    ViewRecord before = rec;
    const double full[2] = {1.0, 0.0};
    double step = 0;
    EXPECT_EQ(ogl2_view_orbit_step(m.model, &rec, full, &pivot, 1, &step), 1);
    EXPECT_DOUBLE_EQ(step, 360);
    EXPECT_NEAR(rec.angle_z, before.angle_z, 1e-9);
    EXPECT_NEAR(rec.x0, before.x0, 1e-9);
    EXPECT_NEAR(rec.y1, before.y1, 1e-9);

    const double up[2] = {0, -0.5};
    ogl2_view_orbit_step(m.model, &rec, up, &pivot, 1, &step);
    EXPECT_EQ(rec.angle_x, 90);
    const double down[2] = {0, 1.0};
    ogl2_view_orbit_step(m.model, &rec, down, &pivot, 1, &step);
    EXPECT_EQ(rec.angle_x, -90);
    ogl2_view_orbit_step(m.model, &rec, down, &pivot, 0, &step);
    EXPECT_NEAR(rec.angle_x, 270, 1e-9) << "without clamp the angle wraps to [0, 360)";
}

TEST(OglCamera, PivotVerticesUpToTheLimitThenThePoint)
{
    double id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int count : {100000, 100001}) {
        OrbitPivot pivot = {};
        pivot.vertex_count = count;
        pivot.vertices = static_cast<float*>(mem_heap_calloc(3 * (size_t)count, sizeof(float)));
        ASSERT_NE(pivot.vertices, nullptr);
        pivot.vertices[3] = 10;  // vertex 2 at x 10: extent centre 5
        pivot.point[0] = -7;
        double x, y;
        int rc = ogl2_view_extent_project(id, &pivot, &x, &y);
        EXPECT_EQ(rc, count <= 100000 ? 0 : 1) << count;
        EXPECT_DOUBLE_EQ(x, count <= 100000 ? 5 : -7) << count;
        ogl2_part_points_free(&pivot);
        EXPECT_EQ(pivot.vertices, nullptr);
    }
}

TEST(OglCamera, WeightedPivotWithoutPointsUsesTheAxisSpacing)
{
    ModelGuard m;
    opt_axis_mark_spacing_set(m.model, 1000.0);  // its start value
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    OrbitPivot pivot = {};
    ogl2_view_pivot_weighted(m.model, &vt, &pivot, 0, 0, 0);
    EXPECT_EQ(pivot.point[0], 500);
    EXPECT_EQ(pivot.point[2], 500);
}

// Points weigh exp(-2 (u^2 + v^2)) by their place (u, v) in the window, from -1 to 1; points
// outside the window and parts wholly outside it count for nothing.
TEST(OglCamera, WeightedPivotLeansTowardsTheMiddleOfTheWindow)
{
    ModelGuard m;
    opt_axis_mark_spacing_set(m.model, 1000.0);
    auto part = [&](std::initializer_list<std::array<double, 3>> points) {
        const int first = m.model->points.count + 1;
        for (const auto& p : points) ASSERT_GT(model_part_point_append(m.model, 0, p[0], p[1], p[2], 0), 0);
        const int p = model_part_append_with_data(m.model, 0, 0, 1, first, m.model->points.count, 0, 0, 0, 0);
        ASSERT_GT(p, 0);
        layer_visible_set(m.model, attr_part_layer_get(m.model, p), 1);
    };
    part({{0, 0, 0}, {5, 0, 0}, {12, 0, 0}});  // the middle, half-way right, just beyond the right side
    part({{-4, 300, 0}, {-4, 301, 0}});         // above the window
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ogl2_view_projection_set(&vt, VT_ORTHO, -10, 10, -10, 10, -100, 100);
    OrbitPivot pivot = {};
    ogl2_view_pivot_weighted(m.model, &vt, &pivot, 0, 0, 0);
    const double w = std::exp(-0.5);  // u = 0.5
    EXPECT_NEAR(pivot.point[0], 5 * w / (1 + w), 1e-12);
    EXPECT_NEAR(pivot.point[1], 0, 1e-12);
    EXPECT_NEAR(pivot.point[2], 0, 1e-12);
    EXPECT_NEAR(pivot.viewport_pos[0], (pivot.point[0] + 10) / 20, 1e-12);
    EXPECT_NEAR(pivot.viewport_pos[1], 0.5, 1e-12);
}

// In an exploded album view the pivot weighs every point where the view shows it, moved by
// its part's explode offset, and its viewport position is placed on the sheet as well.
TEST(OglCamera, WeightedPivotOfAnExplodedAlbumView)
{
    ModelGuard m;
    opt_axis_mark_spacing_set(m.model, 1000.0);
    ASSERT_GT(model_part_point_append(m.model, 0, 10, 0, 0, 0), 0);
    const int p = model_part_append_with_data(m.model, 0, 0, 1, 1, 1, 0, 0, 0, 0);
    ASSERT_GT(p, 0);
    layer_visible_set(m.model, attr_part_layer_get(m.model, p), 1);
    SheetEntity* e = album_fix_entity(m.model, 1, 1, 5);
    ASSERT_NE(e, nullptr);
    e->explosion[0] = e->explosion[1] = e->explosion[2] = 0.5;  // the one point moves to x 15
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ogl2_view_projection_set(&vt, VT_ORTHO, -20, 20, -20, 20, -100, 100);
    OrbitPivot pivot = {};
    pivot.sheet_pos[0] = pivot.sheet_pos[1] = 12345;
    ogl2_view_pivot_weighted(m.model, &vt, &pivot, 1, 1, 1);
    EXPECT_DOUBLE_EQ(pivot.point[0], 15);
    EXPECT_DOUBLE_EQ(pivot.viewport_pos[0], 35.0 / 40);
    double sheet[2] = {0, 0};
    plot_viewport_to_sheet(m.model, &vt, pivot.viewport_pos[0], pivot.viewport_pos[1], sheet, 1, 1);
    EXPECT_DOUBLE_EQ(pivot.sheet_pos[0], sheet[0]);
    EXPECT_DOUBLE_EQ(pivot.sheet_pos[1], sheet[1]);
    // Without the explode request the point stays where it is.
    ogl2_view_pivot_weighted(m.model, &vt, &pivot, 1, 1, 0);
    EXPECT_DOUBLE_EQ(pivot.point[0], 10);
}
