// View transforms and records: matrices against hand values, rays, planes, fits, snaps.
#include "geometry/oglmatrix.h"
#include "geometry/oglrect.h"
#include "geometry/oglview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kEps = 1e-12;

// The index in the message is the position in the flat array of 16, which runs column by column.
void expect_matrix(const double* m, const double (&want)[16], const char* what)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], want[i], 1e-12) << what << " element " << i;
}

// Sets the window and depth range on a fresh transform. Tests that read a matrix from it run one
// of the update functions first.
ViewTransform ortho(double x0, double x1, double y0, double y1, double n, double f)
{
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ogl2_view_projection_set(&vt, VT_ORTHO, x0, x1, y0, y1, n, f);
    return vt;
}

}  // namespace

TEST(OglLookAt, ScreenAxesOfSpecialCases)
{
    // The second case has no viewing direction at all, and the first looks along z, where z cannot
    // serve as up. Both need a fixed fallback. With roll 90 the old up axis becomes right, and the
    // old right axis, negated, becomes up.
    struct Case {
        const char* what;
        double eye[3], target[3], roll;
        double right[3], up[3], back[3];
    } cases[] = {
        {"straight down: screen x is +x", {0, 0, 10}, {0, 0, 0}, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"eye == target: backward is +y", {1, 2, 3}, {1, 2, 3}, 0, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"level along +y", {0, -5, 0}, {0, 0, 0}, 0, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {"level along +y, roll 90", {0, -5, 0}, {0, 0, 0}, 90, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        double m[16];
        ogl2_matrix_look_at(m, c.eye, c.target, c.roll);
        for (int k = 0; k < 3; ++k) {
            // Element 4 k + r is column k, row r, so the three screen axes are the rows of the
            // rotation part.
            EXPECT_NEAR(m[4 * k + 0], c.right[k], kEps) << c.what;
            EXPECT_NEAR(m[4 * k + 1], c.up[k], kEps) << c.what;
            EXPECT_NEAR(m[4 * k + 2], c.back[k], kEps) << c.what;
        }
        // The eye maps to the origin of eye space.
        ViewTransform vt;
        ogl2_view_transform_init(&vt);
        // Only the modelview is filled in, so the eye has to be recovered from that matrix alone,
        // by undoing its rotation and translation.
        std::copy(m, m + 16, vt.modelview);
        double eye[3];
        ogl2_view_eye_point(&vt, eye);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(eye[k], c.eye[k], 1e-9) << c.what;
    }
}

TEST(OglProjection, MatricesAgainstHandValues)
{
    ViewTransform vt = ortho(-2, 2, -1, 1, 1, 11);
    ogl2_view_projection_update(&vt);
    // Width 4 gives 2 / 4 = 0.5 and height 2 gives 1. The depth range of 10 gives -2 / 10 = -0.2
    // and the offset -(11 + 1) / 10 = -1.2.
    const double o[16] = {0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.2, 0, 0, 0, -1.2, 1};
    expect_matrix(vt.projection, o, "ortho");

    // Frustum of the window at distance 1, divided by near (2).
    ogl2_view_projection_set(&vt, VT_PERSPECTIVE, -1, 1, -0.5, 0.5, 2, 10);
    ogl2_view_projection_update(&vt);
    // With near 2 and far 10 the usual depth terms are -12 / 8 = -1.5 and -40 / 8 = -5. All
    // elements are halved, including the -1 that produces w. The scale has no effect on a point
    // once it is divided by w.
    const double f[16] = {0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.5 / 2, -0.5, 0, 0, -5.0 / 2, 0};
    expect_matrix(vt.projection, f, "frustum");

    ogl2_view_projection_set(&vt, VT_PERSPECTIVE_INFINITE, -1, 1, -0.5, 0.5, 2, 10);
    // The far distance passed in, 10, is replaced by infinity. The depth terms go to their limits
    // -1 and -4, which become -0.5 and -2 after the division by near.
    EXPECT_TRUE(std::isinf(vt.far_dist));
    ogl2_view_projection_update(&vt);
    const double inf[16] = {0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.5, -0.5, 0, 0, -2, 0};
    expect_matrix(vt.projection, inf, "infinite");

    // A point at the near plane maps to depth -1 in clip space.
    double p[4] = {0, 0, -2, 1};
    ogl2_vec4_transform(p, vt.projection);
    EXPECT_NEAR(p[2] / p[3], -1, kEps);
}

TEST(OglProjection, JitterShiftsTheWindowAndStateBitsFollow)
{
    // Jitter is a fraction of the window size. In the first case the width is 2, so 0.25 moves
    // both x limits by 0.5, from -1 and 1 to -0.5 and 1.5.
    struct Case {
        const char* what;
        double w0, w1, h0, h1;  // window
        double jx, jy;
        double x0, x1, y0, y1;  // shifted window
    } cases[] = {
        {"quarter right, quarter down", -1, 1, -1, 1, 0.25, -0.25, -0.5, 1.5, -1.5, 0.5},
        {"x only", -1, 1, -1, 1, 0.5, 0, 0, 2, -1, 1},
        {"y only", -1, 1, -1, 1, 0, 0.5, -1, 1, 0, 2},
        // Fractions of the window: x by its width, y by its height.
        {"wide window", -2, 2, -1, 1, 0.25, 0.25, -1, 3, -0.5, 1.5},
        {"tall window", -1, 1, -3, 3, -0.5, 0.5, -2, 0, 0, 6},
    };
    for (const Case& c : cases) {
        ViewTransform vt = ortho(c.w0, c.w1, c.h0, c.h1, -1, 1);
        ogl2_view_combined_update(&vt);
        // Updating the combined matrix brings the projection up to date as well, so both bits are
        // set before the jitter.
        ASSERT_EQ(vt.state, VT_PROJECTION_OK | VT_COMBINED_OK);
        ogl2_view_jitter_add(&vt, c.jx, c.jy);
        // Moving the window makes both matrices stale. A bit left set here would let a later
        // update keep the old matrix.
        EXPECT_EQ(vt.state, 0u) << c.what;
        ogl2_view_projection_update(&vt);
        ViewTransform want = ortho(c.x0, c.x1, c.y0, c.y1, -1, 1);
        ogl2_view_projection_update(&want);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(vt.projection[i], want.projection[i], kEps) << c.what;
    }
}

// The picture turns counter-clockwise about the viewing axis: at 90 degrees the model's x
// axis points up on the screen.
TEST(OglProjection, RotationTurnsThePictureCounterClockwise)
{
    struct Case {
        double degrees;
        double x, y;  // where the model's x axis lands
    } cases[] = {{0, 1, 0}, {90, 0, 1}, {30, std::sqrt(3.0) / 2, 0.5}, {-90, 0, -1}, {180, -1, 0}};
    for (const Case& c : cases) {
        ViewTransform vt = ortho(-1, 1, -1, 1, -1, 1);
        vt.rotation = c.degrees;
        // The rotation is written straight into the struct, so the state bits are cleared by hand
        // to have the matrices computed again.
        vt.state = 0;
        ogl2_view_combined_update(&vt);
        double p[4] = {1, 0, 0, 1};
        ogl2_vec4_transform(p, vt.combined);
        EXPECT_NEAR(p[0] / p[3], c.x, kEps) << c.degrees;
        EXPECT_NEAR(p[1] / p[3], c.y, kEps) << c.degrees;
    }
}

TEST(OglProjection, DefaultImageAndFlatten)
{
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    EXPECT_EQ(vt.kind, VT_ORTHO);
    // A fresh transform has only the combined bit set, not the projection bit.
    EXPECT_EQ(vt.state, VT_COMBINED_OK);
    EXPECT_EQ(vt.near_dist, -1);
    EXPECT_EQ(vt.far_dist, 1);
    vt = ortho(-1, 1, -1, 1, 0, 10);
    ogl2_view_depth_flatten(&vt);
    ogl2_view_combined_update(&vt);
    double p[4] = {0.3, 0.2, -7, 1};
    ogl2_vec4_transform(p, vt.combined);
    // Depth must be exactly 0 for a point at z = -7, while x and y pass through unchanged.
    EXPECT_EQ(p[2], 0);
    EXPECT_NEAR(p[0], 0.3, kEps);
}

TEST(OglTransformPoint, PerspectiveDividesOnlyInFrontOfTheEye)
{
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    double eye[3] = {0, 0, 0}, target[3] = {0, 10, 0};
    ogl2_view_modelview_look_at(&vt, eye, target, 0);
    ogl2_view_projection_set(&vt, VT_PERSPECTIVE, -1, 1, -1, 1, 0.1, 100);
    double q[3];
    // Seen along +y the point has x = 2, height 1 and distance 4, so it lands at (2 / 4, 1 / 4)
    // and the third value keeps the distance.
    const double ahead[3] = {2, 4, 1};
    ogl2_view_transform_point(&vt, q, ahead);
    EXPECT_NEAR(q[0], 0.5, kEps);
    EXPECT_NEAR(q[1], 0.25, kEps);
    EXPECT_NEAR(q[2], 4, kEps);
    // At distance 0 a division would give infinity, so x and y come back undivided.
    const double at_eye_plane[3] = {2, 0, 1};
    ogl2_view_transform_point(&vt, q, at_eye_plane);
    EXPECT_NEAR(q[0], 2, kEps);
    EXPECT_NEAR(q[1], 1, kEps);
    EXPECT_NEAR(q[2], 0, kEps);
    // Without a transform the point is copied as it is, so q[1] is the input's 4.
    ogl2_view_transform_point(nullptr, q, ahead);
    EXPECT_EQ(q[1], 4);
}

TEST(OglStandardViews, DirectionsAndUpOfEveryKind)
{
    // A negative kind looks the opposite way with the same up axis. Kinds 1 and -1 look along z,
    // so their up axis is +y, while the others use +z.
    struct Case {
        int kind;
        double dir[3], up[3];
    } cases[] = {
        {1, {0, 0, -1}, {0, 1, 0}}, {2, {0, 1, 0}, {0, 0, 1}},  {3, {-1, 0, 0}, {0, 0, 1}},
        {-1, {0, 0, 1}, {0, 1, 0}}, {-2, {0, -1, 0}, {0, 0, 1}}, {-3, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        ViewTransform vt;
        ogl2_view_transform_init(&vt);
        ogl2_view_modelview_standard(&vt, c.kind, nullptr, nullptr);
        // The combined matrix contains the modelview, so replacing the modelview must clear its
        // bit.
        EXPECT_EQ(vt.state & VT_COMBINED_OK, 0u);
        double d[3], u[3];
        ogl2_view_dir_get(&vt, d);
        ogl2_view_up_get(&vt, u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(d[k], c.dir[k], kEps) << "kind " << c.kind;
            EXPECT_NEAR(u[k], c.up[k], kEps) << "kind " << c.kind;
        }
    }
    // Axonometric with both angles 0 looks along +y with z up.
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ogl2_view_modelview_axo(&vt, 0, 0, nullptr, nullptr);
    double d[3];
    ogl2_view_dir_get(&vt, d);
    EXPECT_NEAR(d[1], 1, kEps);
    ogl2_view_modelview_axo(&vt, 90, 0, nullptr, nullptr);  // tilted to look straight down
    ogl2_view_dir_get(&vt, d);
    EXPECT_NEAR(d[2], -1, kEps);
}

TEST(OglPlaneHit, ParallelBehindAndOrthographic)
{
    // The last number moves the plane along its normal: above is the plane z = 20, which lies
    // behind the perspective eye at z = 10.
    ViewPlane floor = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0};
    ViewPlane wall = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0};
    ViewPlane above = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 20};

    // Perspective eye at z 10 looking down.
    ViewTransform persp;
    ogl2_view_transform_init(&persp);
    double eye[3] = {0, 0, 10}, target[3] = {0, 0, 0};
    ogl2_view_modelview_look_at(&persp, eye, target, 0);
    ogl2_view_projection_set(&persp, VT_PERSPECTIVE, -1, 1, -1, 1, 1, 100);
    double a = 7, b = 7;
    // Screen positions run from 0 to 1 across the window, so 0.75 is window x = -1 + 0.75 * 2 =
    // 0.5. That holds at distance 1, and the floor is 10 away, giving 5.
    EXPECT_EQ(ogl2_view_hit_plane_normalized(&persp, &floor, 0.75, 0.5, &a, &b), 0);
    EXPECT_NEAR(a, 5, 1e-9);  // window x 0.5 at depth 10
    EXPECT_NEAR(b, 0, 1e-9);
    // -2 is a plane met only behind the eye, -1 a ray parallel to the plane. Both set the outputs
    // to 0, so the result can't be told from a hit at the plane's origin without the return code.
    EXPECT_EQ(ogl2_view_hit_plane_normalized(&persp, &above, 0.5, 0.5, &a, &b), -2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    a = b = 7;
    EXPECT_EQ(ogl2_view_hit_plane_normalized(&persp, &wall, 0.5, 0.5, &a, &b), -1);
    EXPECT_EQ(a, 0);

    // An orthographic ray hits planes behind the near plane as well.
    ViewTransform vt = ortho(-1, 1, -1, 1, 0, 5);
    ogl2_view_modelview_standard(&vt, 1, nullptr, nullptr);
    // Position (1, 0) is the lower right corner of the window, so the hit is at (1, -1).
    EXPECT_EQ(ogl2_view_hit_plane_normalized(&vt, &above, 1, 0, &a, &b), 0);
    EXPECT_NEAR(a, 1, kEps);
    EXPECT_NEAR(b, -1, kEps);
}

TEST(OglAspectFit, FlagsDecideWhatGrows)
{
    // The starting window is the square from -1 to 1. Flag 4 only enlarges it, flag 1 keeps the
    // width and sets the height to 2 / 2 = 1, flag 0 keeps the height and flag 8 changes nothing.
    struct Case {
        const char* what;
        int flags;
        double aspect;
        double want[4];  // x0, y0, x1, y1
    } cases[] = {
        {"show all, 2:1 widens", 4, 2.0, {-2, -1, 2, 1}},
        {"show all, 1:2 heightens", 4, 0.5, {-1, -2, 1, 2}},
        {"keep width", 1, 2.0, {-1, -0.5, 1, 0.5}},
        {"keep height", 0, 0.5, {-0.5, -1, 0.5, 1}},
        {"none", 8, 3.0, {-1, -1, 1, 1}},
    };
    for (const Case& c : cases) {
        ViewRecord r;
        ogl2_view_record_init(&r);
        r.flags = c.flags;
        ogl2_view_record_aspect_fit(&r, c.aspect);
        EXPECT_DOUBLE_EQ(r.x0, c.want[0]) << c.what;
        EXPECT_DOUBLE_EQ(r.y0, c.want[1]) << c.what;
        EXPECT_DOUBLE_EQ(r.x1, c.want[2]) << c.what;
        EXPECT_DOUBLE_EQ(r.y1, c.want[3]) << c.what;
    }
}

TEST(OglPixelSnap, LineWidthPicksCentreOrCorner)
{
    // A line one pixel wide is sharp when it runs through pixel centres, a line two pixels wide
    // when it runs along pixel borders. The expected fractions are therefore 0.5 and 0.
    for (double lw : {1.0, 2.0}) {
        ViewTransform vt = ortho(0, 100, 0, 50, -1, 1);
        ViewRecord rec;
        ogl2_view_record_init(&rec);
        rec.x0 = 0, rec.x1 = 100, rec.y0 = 0, rec.y1 = 50;
        ViewRect rect = {0, 0, 200, 100, 2.0};
        const double origin[3] = {10.3, 20.2, 0};
        ogl2_view_pixel_snap_width(lw, &rect, &rec, &vt, origin);
        double q[3], u, v;
        ogl2_view_transform_point(&vt, q, origin);
        ogl2_view_window_to_normalized(&vt, q[0], q[1], &u, &v);
        // A window of 100 by 50 on 200 by 100 pixels has 2 pixels per unit. Unsnapped, the origin
        // would fall at pixel (20.6, 40.4).
        double px = u * 200, py = v * 100;
        double frac = lw == 1.0 ? 0.5 : 0.0;
        EXPECT_NEAR(px - std::floor(px), frac, 1e-9) << lw;
        EXPECT_NEAR(py - std::floor(py), frac, 1e-9) << lw;
        // Record and transform must hold the same shifted window, and the cleared state shows that
        // the matrices have to be computed again.
        EXPECT_DOUBLE_EQ(rec.x0, vt.x0);
        EXPECT_DOUBLE_EQ(rec.y1, vt.y1);
        EXPECT_EQ(vt.state, 0u);
    }
}

TEST(OglViewRecord, EqualityRules)
{
    ViewRecord a, b;
    ogl2_view_record_init(&a);
    EXPECT_EQ(a.kind, 1);
    EXPECT_EQ(a.flags, 4);
    EXPECT_EQ(a.angle_x, 23.0);
    EXPECT_EQ(a.angle_z, 50.0);
    EXPECT_EQ(a.camera.aperture, -315.0);
    EXPECT_EQ(a.camera.eye_distance, 0.1);
    a.x0 = 0.0;
    b = a;
    // Comparing bytes would give the wrong answer for both special values: 0.0 and -0.0 differ in
    // their bits, while a copied NaN has the same bits.
    b.x0 = -0.0;
    EXPECT_EQ(ogl2_view_record_equal(&a, &b), 1) << "-0.0 equals 0.0";
    b.x0 = std::numeric_limits<double>::quiet_NaN();
    a.x0 = b.x0;
    EXPECT_EQ(ogl2_view_record_equal(&a, &b), 0) << "NaN equals nothing";
    a.x0 = b.x0 = 0;
    b.flags = 8;
    EXPECT_EQ(ogl2_view_record_equal(&a, &b), 0) << "flags differ";
    b = a;
    b.angle_x = 10;
    EXPECT_EQ(ogl2_view_record_equal(&a, &b), 1) << "angles count only for kind 5";
    a.kind = b.kind = 5;
    EXPECT_EQ(ogl2_view_record_equal(&a, &b), 0);
    // At this point b still has the other angle_x, and now differs in window and roll as well. For
    // kind 6 none of these count, but the eye position below does.
    a.kind = b.kind = 6;
    b.x0 = 99;
    b.camera.roll = 30;
    EXPECT_EQ(ogl2_view_record_equal(&a, &b), 1) << "camera: window and roll not compared";
    b.camera.eye[2] = 1;
    EXPECT_EQ(ogl2_view_record_equal(&a, &b), 0);

    int kinds[5];
    ogl2_view_kinds_default(kinds);
    EXPECT_EQ(kinds[0], 5);
    EXPECT_EQ(kinds[4], 5);
    EXPECT_EQ(kinds[1], 1);
}
