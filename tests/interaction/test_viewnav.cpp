#include "model/options.h"
#include "appearance/camset.h"
#include "core/mathdeg.h"
#include "fakeview.h"
#include "interaction/navloop.h"
#include "interaction/viewmsg.h"
#include "interaction/viewnav.h"
#include "model/model.h"
#include "ogl2/oglcamera.h"
#include "support/scriptpump.h"
#include "ui2/insession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

CameraSettings camera_at(double ex, double ey, double ez, double tx, double ty, double tz)
{
    CameraSettings c{};
    c.eye[0] = ex, c.eye[1] = ey, c.eye[2] = ez;
    c.target[0] = tx, c.target[1] = ty, c.target[2] = tz;
    c.aperture = 54;
    return c;
}

double eye_target(const CameraSettings& c)
{
    return std::sqrt(std::pow(c.target[0] - c.eye[0], 2) + std::pow(c.target[1] - c.eye[1], 2) +
                     std::pow(c.target[2] - c.eye[2], 2));
}

}  // namespace

TEST(NavStandardAngles, TableByKind)
{
    struct Case {
        int kind;
        double turn, tilt;
    } cases[] = {{-7, 90, 0}, {-3, 90, 0}, {-2, 180, 0}, {-1, 180, -90}, {0, 0, 0},
                 {1, 0, 90},  {2, 0, 0},   {3, 270, 0},  {9, 270, 0}};
    for (const Case& c : cases) {
        double turn, tilt;
        view_standard_angles(c.kind, &turn, &tilt);
        EXPECT_EQ(turn, c.turn) << c.kind;
        EXPECT_EQ(tilt, c.tilt) << c.kind;
    }
    ViewRecord r;
    ogl2_view_record_init(&r);
    r.kind = 5, r.angle_x = 12, r.angle_z = 34;
    double tilt, turn;
    view_record_angles(&r, &tilt, &turn);
    EXPECT_EQ(tilt, 12);
    EXPECT_EQ(turn, 34);
}

TEST(NavWheel, OneNotchScalesAboutTheCursor)
{
    FakeView v;
    ViewRecord& r = v.records[0];
    r.kind = 1, r.x0 = 0, r.y0 = 0, r.x1 = 10, r.y1 = 10;
    opt_scroll_direction_set(model_static(), -1);  // the built-in setting
    nav_wheel_zoom(v.ref(0), 0.25, 0.5, 1);
    EXPECT_DOUBLE_EQ(r.x0, 0.5);
    EXPECT_DOUBLE_EQ(r.x1, 8.5);
    EXPECT_DOUBLE_EQ(r.y0, 1);
    EXPECT_DOUBLE_EQ(r.y1, 9);
    EXPECT_EQ(v.dirty.back(), 1);
    EXPECT_NE(v.history.current, nullptr);
    nav_wheel_zoom(v.ref(2), 0.5, 0.5, 1);  // a view the layout lacks: nothing
    EXPECT_DOUBLE_EQ(r.x0, 0.5);
}

TEST(NavWheel, PerspectiveApertureStaysWithin2And179)
{
    EXPECT_DOUBLE_EQ(nav_aperture_zoomed(2, -1), 2);
    EXPECT_DOUBLE_EQ(nav_aperture_zoomed(179, 1), 179);
    EXPECT_DOUBLE_EQ(nav_aperture_zoomed(3.5, -1), 3);
    EXPECT_DOUBLE_EQ(nav_aperture_zoomed(176.5, 1), 177);
    const double in = nav_aperture_zoomed(54, -1);
    EXPECT_NEAR(math_tan_deg(in / 2), math_tan_deg(27) * 0.8, 1e-12);
}

TEST(NavSteps, WalkTurnsAndMovesAtItsRates)
{
    // 0.1 view widths right of the press for one second: 72 degrees to the right.
    CameraSettings c = camera_at(0, 0, 5, 0, 100, 5);
    nav_walk_step(&c, 0.1, 0, 1);
    EXPECT_NEAR(math_direction_deg(c.target[0] - c.eye[0], c.target[1] - c.eye[1]), 90 - 72, 1e-9);
    EXPECT_EQ(c.eye[2], 5);
    EXPECT_EQ(c.target[2], 5);
    // A full view height up for 0.1 s: one eye-target distance forward.
    c = camera_at(0, 0, 5, 0, 100, 5);
    nav_walk_step(&c, 0, 1, 0.1);
    EXPECT_NEAR(c.eye[1], 100, 1e-9);
    EXPECT_NEAR(c.target[1], 200, 1e-9);
}

TEST(NavSteps, OrbitDistanceFollowsTheVerticalOffset)
{
    CameraSettings c = camera_at(100, 0, 50, 0, 0, 0);
    const double d0 = eye_target(c);
    nav_orbit_step(&c, d0, 0, -1, 0.05);
    EXPECT_NEAR(eye_target(c), 10 * d0, 1e-9);
    nav_orbit_step(&c, d0, 0, 1, 0.05);
    EXPECT_NEAR(eye_target(c), d0 / 10, 1e-9);
    EXPECT_NEAR(c.eye[2] / eye_target(c), 50 / d0, 1e-12);  // the direction stays
}

TEST(NavSteps, CameraPanMovesEyeAndTargetTogether)
{
    CameraSettings c = camera_at(0, -100, 0, 0, 0, 0);
    nav_camera_pan_step(&c, 2, 2, 0.25, 0);
    // Looking along +y the right vector is +x: the scene follows the cursor right.
    EXPECT_NEAR(c.eye[0], -50, 1e-9);
    EXPECT_NEAR(c.target[0], -50, 1e-9);
    EXPECT_NEAR(eye_target(c), 100, 1e-9);
}

TEST(NavSteps, AutopanAtTheBorderMovesAQuarterViewPerSecond)
{
    ViewRecord r;
    ogl2_view_record_init(&r);
    r.x0 = 0, r.x1 = 8, r.y0 = 0, r.y1 = 4;
    EXPECT_EQ(nav_autopan_step(&r, 0.5, 0.9, 1), 0);
    EXPECT_EQ(nav_autopan_step(&r, 1, 0.5, 1), 1);
    EXPECT_DOUBLE_EQ(r.x0, 2);
    EXPECT_DOUBLE_EQ(r.y0, 0);
    // A quarter view beyond the edge (q = 1.5): 1.25 views per second.
    nav_autopan_step(&r, 0.5, -0.25, 1);
    EXPECT_DOUBLE_EQ(r.y0, -4 * 1.25);
}

// A camera looking along polar angle alpha and heading phi: its direction, right and up
// vectors, and the ray through the cursor at window coordinates (a, b).
struct LookCamera {
    double d[3], R[3], U[3];
    LookCamera(double alpha, double phi)
        : d{math_sin_deg(alpha) * math_cos_deg(phi), math_sin_deg(alpha) * math_sin_deg(phi), math_cos_deg(alpha)},
          R{math_sin_deg(phi), -math_cos_deg(phi), 0},
          U{-math_cos_deg(alpha) * math_cos_deg(phi), -math_cos_deg(alpha) * math_sin_deg(phi), math_sin_deg(alpha)}
    {
    }
    explicit LookCamera(const double* dir)
        : LookCamera(math_acos_deg(std::clamp(dir[2], -1.0, 1.0)), math_direction_deg(dir[0], dir[1]))
    {
    }
    void ray(double a, double b, double* r) const
    {
        const double f = 1 / std::sqrt(1 + a * a + b * b);
        for (int k = 0; k < 3; ++k) r[k] = f * (d[k] + a * R[k] + b * U[k]);
    }
};

// Cameras all round, steep ones looking up or down included: with the cursor where the
// ray shows, the view comes back as it is (the mirrored solution flips it by up to 60
// degrees near the poles).
TEST(NavSteps, LookAroundKeepsTheViewThatShowsTheRayUnderTheCursor)
{
    int failures = 0;
    std::string first;
    for (double alpha = 5; alpha <= 175; alpha += 4)
        for (double phi = 0; phi < 360; phi += 23)
            for (double a : {-0.6, -0.25, 0.0, 0.3, 0.6})
                for (double b : {-0.6, -0.25, 0.0, 0.3, 0.6}) {
                    const LookCamera cam(alpha, phi);
                    double r[3], same[3];
                    cam.ray(a, b, r);
                    nav_look_direction(r, a, b, 0, cam.d, same);
                    double gap = 0;
                    for (int k = 0; k < 3; ++k) gap = std::max(gap, std::fabs(same[k] - cam.d[k]));
                    if (gap > 1e-6 && !failures++)
                        first = "polar " + std::to_string(alpha) + " heading " + std::to_string(phi) + " a " +
                                std::to_string(a) + " b " + std::to_string(b) + ": off by " + std::to_string(gap);
                }
    EXPECT_EQ(failures, 0) << first;
}

// Drags in small steps from the press, each step turning from the view the last one
// left. A ray near the vertical soon leaves what an upright view can show at the cursor
// (the first five rows); the view then stays at the edge of that reach instead of
// flipping to look straight up.
TEST(NavSteps, SmallLookAroundStepsTurnTheViewALittle)
{
    struct Drag {
        double polar, heading, a, b, da, db;
    };
    const Drag drags[] = {
        {160, 30, 0.1, -0.3, 0.001, 0},     {169, 300, 0, -0.15, -0.001, 0},  {150, 200, -0.2, -0.4, 0.001, 0.0005},
        {145, 90, 0.3, -0.5, 0.001, -0.0005}, {20, 45, 0.1, 0.3, 0.001, 0},     {165, 120, -0.3, -0.2, 0, -0.001},
        {90, 10, 0.3, 0.2, 0.001, 0.0005},  {120, 250, -0.4, -0.1, -0.001, 0.001}, {60, 0, 0, 0, 0.0005, 0.0005},
    };
    for (const Drag& g : drags) {
        const LookCamera cam(g.polar, g.heading);
        double r[3], view[3];
        cam.ray(g.a, g.b, r);
        std::copy(cam.d, cam.d + 3, view);
        double widest = 0;
        for (int step = 1; step <= 60; ++step) {
            double next[3];
            nav_look_direction(r, g.a + step * g.da, g.b + step * g.db, 0, view, next);
            widest = std::max(widest, math_acos_deg(std::clamp(next[0] * view[0] + next[1] * view[1] + next[2] * view[2], -1.0, 1.0)));
            std::copy(next, next + 3, view);
        }
        SCOPED_TRACE("polar " + std::to_string(g.polar) + " heading " + std::to_string(g.heading));
        // Near the edge of the reach a step turns the view fastest (about 2 degrees for
        // these steps of a thousandth of the window); a flip turns it by over 100.
        EXPECT_LT(widest, 5.0);
        if (std::fabs(cam.d[2]) > 0.5) {
            EXPECT_EQ(view[2] < 0, cam.d[2] < 0);  // still looking down, or up
        }
    }
}

TEST(NavSteps, AnglePairCounts)
{
    double t1, t2;
    EXPECT_EQ(angle_pair_solve(0, 1, 0, &t1, &t2), 2);  // cos t = 0
    EXPECT_NEAR(std::min(t1, t2), 90, 1e-9);
    EXPECT_NEAR(std::max(t1, t2), 270, 1e-9);
    EXPECT_EQ(angle_pair_solve(0, 1, -1, &t1, &t2), 1);  // cos t = 1
    EXPECT_NEAR(t1, 0, 1e-6);
    EXPECT_EQ(angle_pair_solve(0, 1, 2, &t1, &t2), 0);
    EXPECT_EQ(angle_pair_solve(0, 0, 0, &t1, &t2), 0);
}

TEST(NavDrag, ButtonsThatDoNothing)
{
    FakeView v;
    ProjectModel* model = model_static();
    ViewRecord& r = v.records[0];
    r.kind = 2;
    const ViewRecord before = r;
    EXPECT_EQ(nav_mouse_drag(v.ref(0), 1, 0, 0.5, 0.5), 0);  // left without Alt
    opt_change_locked_set(model, 1);
    EXPECT_EQ(nav_mouse_drag(v.ref(0), 4, 0, 0.5, 0.5), 0);  // right, orthographic, locked
    opt_change_locked_set(model, 0);
    EXPECT_TRUE(ogl2_view_record_equal(&r, &before));
    EXPECT_EQ(nav_mouse_drag(v.ref(3), 2, 0, 0.5, 0.5), 0);  // no record
    EXPECT_EQ(v.history.current, nullptr);
}

TEST(NavDrag, AxoRotationClampsTheTilt)
{
    ViewRecord r;
    ogl2_view_record_init(&r);
    r.kind = 5, r.angle_x = 80, r.angle_z = 350;
    OrbitPivot pivot{};
    pivot.viewport_pos[0] = pivot.viewport_pos[1] = 0.5;
    const double up[2] = {0.05, -0.1};
    ogl2_view_orbit_step(model_static(), &r, up, &pivot, 1, nullptr);
    EXPECT_EQ(r.angle_x, 90);
    EXPECT_NEAR(r.angle_z, 8, 1e-9);
    const double down[2] = {0, 1};
    ogl2_view_orbit_step(model_static(), &r, down, &pivot, 1, nullptr);
    EXPECT_EQ(r.angle_x, -90);
}

// A right drag in an orthographic view turns it into an axonometric one at that view's
// standard angles, stored as the model's too, and the window carries over: views from
// below (kinds -3..-1) run their x along the negated axis and must not come out mirrored.
TEST(NavDrag, RightDragSwitchesAnOrthographicViewToAxonometry)
{
    ProjectModel* model = model_static();
    double old_x, old_z;
    opt_view_angles_get(model, &old_x, &old_z);
    const struct {
        int kind;
        double tilt, turn;
    } cases[] = {{1, 90, 0}, {2, 0, 0}, {3, 0, 270}, {-1, -90, 180}, {-2, 0, 180}, {-3, 0, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        FakeView v;
        ViewRecord& r = v.records[0];
        r.kind = c.kind;
        r.x0 = -100, r.x1 = 300, r.y0 = -50, r.y1 = 150;
        const ViewRef ref = v.ref(0);
        ScriptPump pump;
        pump.push([] { input_on_drag_end(0.5, 0.5, 0, 4, 3); });
        EXPECT_EQ(nav_mouse_drag(ref, 4, 0, 0.5, 0.5), 0);
        EXPECT_EQ(r.kind, 5);
        EXPECT_NEAR(r.angle_x, c.tilt, 1e-9);
        EXPECT_NEAR(r.angle_z, c.turn, 1e-9);
        double ax, az;
        opt_view_angles_get(model, &ax, &az);
        EXPECT_NEAR(ax, c.tilt, 1e-9);
        EXPECT_NEAR(az, c.turn, 1e-9);
        // The window keeps its size the right way round (the rotation that follows
        // centres it on the pivot).
        EXPECT_NEAR(r.x1 - r.x0, 400, 1e-6);
        EXPECT_NEAR(r.y1 - r.y0, 200, 1e-6);
        EXPECT_NE(v.history.current, nullptr) << "the rotation that follows left its history entry";
        // The switch alone: the same part of the plane, the right way round.
        FakeView w;
        ViewRecord& q = w.records[0];
        q.kind = c.kind;
        q.x0 = -100, q.x1 = 300, q.y0 = -50, q.y1 = 150;
        ASSERT_EQ(nav_switch_to_axo(w.ref(0)), 1);
        EXPECT_NEAR(q.x0, -100, 1e-6);
        EXPECT_NEAR(q.x1, 300, 1e-6);
        EXPECT_NEAR(q.y0, -50, 1e-6);
        EXPECT_NEAR(q.y1, 150, 1e-6);
    }
    opt_view_angles_set(model, old_x, old_z);
}

// A quick drag: one motion event far past the press starts the pan, the next thing the
// view hears is the release. Both positions count.
TEST(NavDrag, PanFollowsTheFirstMotionAndTheRelease)
{
    FakeView v;
    ViewRecord& r = v.records[0];
    r.kind = 2;
    r.x0 = 0, r.x1 = 1000, r.y0 = 0, r.y1 = 800;
    const ViewRef ref = v.ref(0);
    ScriptPump pump;
    pump.push([&] {
        EXPECT_DOUBLE_EQ(r.x0, -100) << "the motion that started the drag moved the view";
        input_on_drag_end(0.5, 0.25, 0, 2, 3);
    });
    input_last_mouse_set(&ref, 0.6, 0.5, 0);  // the pointer when the drag started
    EXPECT_EQ(nav_mouse_drag(ref, 2, 0, 0.5, 0.5), 1);
    EXPECT_DOUBLE_EQ(r.x0, 0);
    EXPECT_DOUBLE_EQ(r.x1, 1000);
    EXPECT_DOUBLE_EQ(r.y0, 200);
    EXPECT_DOUBLE_EQ(r.y1, 1000);
    input_last_mouse_clear();
}

// A camera pan names the eye's height beside the cursor while it runs, and puts the
// label away when it ends.
TEST(NavDrag, CameraPanShowsTheEyesHeightBesideTheCursor)
{
    // The pan puts back whatever label was shown before it: none here, whatever tests
    // before this one left.
    view_cursor_label_set(0);
    FakeView v;
    ViewRecord& r = v.records[0];
    r.kind = 6;
    r.camera = camera_at(0, -100, 50, 0, 0, 50);
    ViewTransform& t = v.transforms[0];
    t.x0 = -1, t.x1 = 1, t.y0 = -1, t.y1 = 1;
    const ViewRef ref = v.ref(0);
    std::u16string during;
    int shown = -1;
    ScriptPump pump;
    pump.push([&] {
        char16_t text[256];
        view_cursor_label_text_copy(text);
        during = text;
        shown = view_cursor_label_shown();
        input_on_drag_end(0.5, 0.6, 0, 2, 3);  // released where it was moved to
    });
    input_last_mouse_set(&ref, 0.5, 0.6, 0);
    EXPECT_EQ(nav_mouse_drag(ref, 2, 0, 0.5, 0.5), 1);
    input_last_mouse_clear();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(during.substr(0, 8), u"Height: ") << std::string(during.begin(), during.end());
    EXPECT_NE(r.camera.eye[2], 50) << "the pan moved the eye";
    EXPECT_EQ(scene_camera_settings(model_static())->eye[2], r.camera.eye[2]) << "and stored the camera";
    EXPECT_EQ(view_cursor_label_shown(), 0);
}
