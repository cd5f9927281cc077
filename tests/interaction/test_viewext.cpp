/*
 * Checks how views are fitted, turned and driven from outside: extents of a model, small numeric
 * helpers, the orbit and turntable loops, and the navigation properties. The helpers get plain
 * numbers with results worked out by hand. The loops run on a fake main view, with events queued
 * in a ScriptPump and a tick source that advances by itself, so the results don't depend on real
 * time. Many tests share the static model, so they reset its settings first or restore them
 * afterwards.
 */
#include "model/options.h"
#include "appearance/camset.h"
#include "appearance/pen.h"
#include "fakeview.h"
#include "geometry/quat.h"
#include "interaction/nav3d.h"
#include "interaction/viewanim.h"
#include "interaction/viewturn.h"
#include "interaction/viewzoom.h"
#include "model/model.h"
#include "model/partappend.h"
#include "model/parttab.h"
#include "model/refpoint.h"
#include "model/viewhook.h"
#include "appearance/light.h"
#include "appearance/layer.h"
#include "support/modelfix.h"
#include "model/pointtab.h"
#include "geometry/viewproj.h"
#include "geometry/viewext.h"
#include "geometry/viewpens.h"
#include "support/evlogring.h"
#include "support/scriptpump.h"
#include "interaction/viewhist.h"
#include "ui2/accel.h"
#include "ui2/insession.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

TEST(ViewExtents, EmptyModelIsTheAxisMarkCube)
{
    ProjectModel* model = model_static();
    // The start values come first so that the axis mark spacing is 1000 whatever an earlier test
    // stored in the shared model.
    opt_fields_start_values(model);
    ASSERT_EQ(model_part_count(model), 0);
    double box[6];
    view_extents_3d_get(model, 1, box, 13, 0, nullptr, 0, 0);
    const double s = opt_axis_mark_spacing_get(model);
    EXPECT_EQ(s, 1000);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(box[k], 0);
        EXPECT_EQ(box[k + 3], 1000);
    }
    // The rectangle holds the two minima before the two maxima. Only their order is checked, so
    // the view of the cube must have some width and height.
    double rect[4];
    view_extents_2d_get(model, 23, 50, rect, 5, 0, nullptr, 0, 0);
    EXPECT_LT(rect[0], rect[2]);
    EXPECT_LT(rect[1], rect[3]);
}

namespace {

// Part 1 spans 0..100 on x with a reference point at x = 500; part 2 is a light at
// x = -300.
struct FitScene {
    HeapModel m{0};
    FitScene()
    {
        layer_visible_set(m, 1, 1);
        add_part({{0, 0, 0}, {100, 100, 100}});
        model_part_refpoint_append(m, 1, 500, 50, 50, 0);
        const int lamp = add_part({{-300, 50, 50}});
        LightParams light{};
        light.type = 4;
        EXPECT_EQ(scene_light_set(m, lamp, &light), 0);
    }
    // The points belong to the part just appended, and closing acts on the last part, so it has to
    // follow the points and come before the next append. The returned number is what later calls
    // use to name the part.
    int add_part(std::initializer_list<std::array<double, 3>> points)
    {
        const int part = model_part_append_empty(m);
        for (const auto& p : points) model_part_point_append(m, part, p[0], p[1], p[2], 0);
        model_last_part_close(m);
        return part;
    }
    // The x range fitted with these flags.
    std::pair<double, double> x_range(int flags)
    {
        double box[6];
        view_extents_3d_get(m, 2, box, flags, 0, nullptr, 0, 0);
        // The box holds the three minima, then the three maxima, so entries 0 and 3 are the x
        // range.
        return {box[0], box[3]};
    }
};

}  // namespace

TEST(ViewExtents, FitFlagsChooseReferencePointsAndLightsWhileTheModelShows)
{
    FitScene s;
    using Range = std::pair<double, double>;
    // With flag 1 the light at -300 gives the lower end and the reference point at 500 the upper
    // one. Adding 0x10 brings the upper end back to 100, the edge of part 1, while the light still
    // counts.
    EXPECT_EQ(s.x_range(1), (Range{-300, 500}));
    EXPECT_EQ(s.x_range(0x11), (Range{-300, 100})) << "0x10 leaves reference points out";
    EXPECT_EQ(s.x_range(0x19), (Range{-300, 100})) << "padding only widens flat axes";
    // Only the third hook is filled, and it answers 1. The hooks aren't tied to one model, so the
    // former table has to go back after the check or later tests would still see the plot view as
    // showing.
    static const ModelViewHooks plot_showing = {nullptr, nullptr, [] { return 1; }, nullptr, nullptr, nullptr, nullptr};
    const ModelViewHooks* old = model_view_hooks_set(&plot_showing);
    EXPECT_EQ(s.x_range(1), (Range{0, 100})) << "the plot view fits neither lights nor reference points";
    model_view_hooks_set(old);
}

TEST(ViewExtents, PerspectiveZoomAllAimsAtThePartsWithoutLightsOrReferencePoints)
{
    FitScene s;
    view_zoom_all_perspective(s.m);
    double tx, ty, tz;
    scene_camera_target_get(s.m, &tx, &ty, &tz);
    // The middle of part 1 is 50. Counting the light would give -100, the reference point 250, and
    // both together 100, so each mistake would show as a different number.
    EXPECT_EQ(tx, 50) << "neither the light at -300 nor the reference point at 500 counts";
    EXPECT_EQ(ty, 50);
    EXPECT_EQ(tz, 50);
}

TEST(ViewHelpers, CircleSegmentsTickStepsAndMargins)
{
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    vt.x0 = 0, vt.x1 = 200, vt.y0 = 0, vt.y1 = 100;  // a = 100
    // The count rises with the radius, from 12 to 3600. A negative radius is accepted too: -4
    // gives 20, more than 0.5 gives.
    struct Case {
        double r;
        int segments;
    } cases[] = {{0.5, 12}, {-4, 20}, {9.99, 36}, {50, 72}, {100, 360}, {499, 720}, {1000, 3600}};
    for (const Case& c : cases) EXPECT_EQ(view_circle_segments(&vt, c.r), c.segments) << c.r;
    EXPECT_EQ(view_circle_segments(nullptr, 5), 36);
    // The step is the largest power of ten that doesn't exceed the argument: 0.06 gives 0.01 and
    // 0.5 gives 0.1, while 1 and 10 give themselves.
    EXPECT_DOUBLE_EQ(view_tick_step(0.06), 0.01);
    EXPECT_DOUBLE_EQ(view_tick_step(1), 1);
    EXPECT_DOUBLE_EQ(view_tick_step(10), 10);
    EXPECT_DOUBLE_EQ(view_tick_step(0.5), 0.1);
    EXPECT_DOUBLE_EQ(view_extent_margin(0, 200), 1);
}

TEST(ViewHelpers, AxisPensFollowTheColouredAxesSetting)
{
    ProjectModel* model = model_static();
    const int old = opt_axes_coloured_get(model);
    int pens[3];
    opt_axes_coloured_set(model, 1);
    view_axis_pens_get(model, pens);
    EXPECT_EQ(pens[0], pen_special_id(3));
    EXPECT_EQ(pens[1], pen_special_id(4));
    EXPECT_EQ(pens[2], pen_special_id(13));
    // With colours off the three axes share one pen; with colours on each has its own.
    opt_axes_coloured_set(model, 0);
    view_axis_pens_get(model, pens);
    for (int p : pens) EXPECT_EQ(p, pen_special_id(27));
    opt_axes_coloured_set(model, old);
}

TEST(ViewHelpers, QuaternionAnglesRoundTrip)
{
    struct Case {
        double tilt, turn;
    } cases[] = {{23, 50}, {60, 300}, {89, 10}, {-45, 135}, {10, 181}};
    for (const Case& c : cases) {
        GeomQuat q;
        view_quat_from_angles(&q, c.tilt, c.turn);
        // The quaternion has to have length 1 to stand for a pure rotation.
        EXPECT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1, 1e-12);
        double tilt, turn;
        view_angles_from_quat(&q, &tilt, &turn);
        EXPECT_NEAR(tilt, c.tilt, 1e-9);
        // Turns are compared modulo 360, so -60 is accepted for 300: the difference of -360 leaves
        // a remainder of 0.
        EXPECT_NEAR(std::remainder(turn - c.turn, 360), 0, 1e-9);
    }
}

TEST(ViewZoomRect, WindowIsOrderedWhicheverWayItWasDrawn)
{
    double a[4], b[4];
    // From (10, 20) the size 5, -8 covers x 10 to 15 and y 12 to 20. The second call starts at the
    // opposite corner (15, 12) with both signs reversed and must give the same window.
    view_zoom_rect_window(10, 20, 5, -8, a);
    view_zoom_rect_window(15, 12, -5, 8, b);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(a[k], b[k]);
    EXPECT_EQ(a[0], 10);
    EXPECT_EQ(a[3], 20);
}

TEST(ViewTurn, StepsKeysAndPolarClamp)
{
    // 60 frames per second at 0.1 turn per second: 0.6 degrees a step.
    EXPECT_NEAR(view_turn_step_degrees(1.0 / 60, 0.1), 0.6, 1e-12);
    // The state holds the speed, then the angle. Five presses of key 1 add 0.01 each and take the
    // speed from 0.1 to 0.15.
    TurnState s{0.1, 170};
    for (int i = 0; i < 5; ++i) view_turn_key_apply(&s, 1, 1);
    EXPECT_NEAR(s.speed, 0.15, 1e-12);
    // At 2.5 degrees a press, ten presses from 170 would reach 195, but the angle stops at 179.9.
    // Both limits stay short of the poles, where the eye is straight above or below the target and
    // the azimuth is undefined.
    for (int i = 0; i < 10; ++i) view_turn_key_apply(&s, 3, 1);
    EXPECT_EQ(s.angle, 179.9);
    for (int i = 0; i < 100; ++i) view_turn_key_apply(&s, 4, 1);
    EXPECT_EQ(s.angle, 0.01);
    TurnState t{0.1, 0};
    view_turn_key_apply(&t, 4, 0);
    EXPECT_EQ(t.angle, -2.5);  // the turntable's elevation is clamped by the orbit step
}

TEST(ViewTurn, OrbitStartAngleAsGiven)
{
    // Level camera: the start angle is the polar angle and the eye stays where it is.
    const double eye[3] = {100, 0, 0}, target[3] = {0, 0, 0};
    double a, b, r;
    view_orbit_start(eye, target, 0, &a, &b, &r);
    EXPECT_NEAR(a, 0, 1e-12);
    EXPECT_NEAR(b, 90, 1e-12);
    CameraSettings c{};
    view_orbit_place(&c, 0, a, b, r);
    EXPECT_NEAR(c.eye[0], 100, 1e-9);
    EXPECT_NEAR(c.eye[2], 0, 1e-9);
    // Raised camera: 90 - atan(v.z / r), not the polar angle (kept as specified).
    const double high[3] = {100, 0, 100};
    // The eye lies on the same side as before, but with the third argument 1 the azimuth comes out
    // as 180 instead of 0. The distance is sqrt(20000) = 141.4, so b = 90 - 35.26 = 54.74, where
    // the polar angle would be 45.
    view_orbit_start(high, target, 1, &a, &b, &r);
    EXPECT_NEAR(a, 180, 1e-12);
    EXPECT_NEAR(b, 90 - std::atan(100 / std::sqrt(20000.0)) * 180 / M_PI, 1e-9);
}

TEST(ViewTurn, ZoomAllOnAnEmptyModel)
{
    ProjectModel* model = model_static();
    opt_fields_start_values(model);
    // The camera is loaded after the options are reset, so it starts from those values and not
    // from what an earlier test left.
    scene_camera_load_settings(model);
    ASSERT_EQ(model_point_count(model), 0);
    view_zoom_all_perspective(model);
    double tx, ty, tz, ex, ey, ez;
    scene_camera_target_get(model, &tx, &ty, &tz);
    scene_camera_eye_get(model, &ex, &ey, &ez);
    EXPECT_EQ(tx, 0);
    EXPECT_EQ(ty, 0);
    EXPECT_EQ(tz, 0);
    const double aperture = scene_camera_aperture_get(model);
    // An empty model counts as 2000 across. Half of that divided by the tangent of half the
    // aperture is the distance at which it fills the view, and the added half moves the eye clear
    // of the near side. With an aperture of 90 and a factor of 1 this gives 1000 * (1 + 1) = 2000.
    const double h = opt_camera_distance_factor_get(model) * 2000 * 0.5 * (1 / std::tan(aperture / 2 * M_PI / 180) + 1);
    EXPECT_NEAR(std::sqrt(ex * ex + ey * ey + ez * ez), h, 1e-6);
    // The angle is measured from the z axis, so the eye's height is the distance times its cosine.
    const double p = opt_camera_phi_x_get(model) * M_PI / 180;
    EXPECT_NEAR(ez, h * std::cos(p), 1e-6);
    EXPECT_EQ(scene_camera_is_enabled(model), 1);
}

namespace {

// Every reading moves the time on, so a loop gets 10 ms a step only as long as it reads the source
// once a step. A further reading would lengthen the step and change the expected angles.
uint32_t orbit_ticks = 0;
uint32_t orbit_tick() { return orbit_ticks += 10; }

// The orbit and turntable loops of the main view on scripted keys, with a tick count
// that moves 10 ms a reading; the model's camera is restored after it.
struct TurnLoop : ::testing::Test {
    MainFake main;
    ProjectModel* model = model_static();
    // This is a copy, not a pointer to the model's settings, so the changes a test makes don't
    // reach it.
    CameraSettings saved = *scene_camera_settings(model);
    ViewTickFn old_tick = view_tick_source_set(orbit_tick);
    ~TurnLoop() override
    {
        view_tick_source_set(old_tick);
        scene_camera_settings_set(model, &saved);
    }
};

}  // namespace

// Ctrl+Up twice raises the polar angle by 5 degrees while the eye keeps its distance
// from the target; Enter ends the loop, and the view's state is kept in its history.
TEST_F(TurnLoop, KeysTurnThePolarAngleAndTheEndIsRecorded)
{
    FakeView& v = main.view;
    v.records[0].kind = 6;
    scene_camera_target_set(model, 10, 20, 30);
    scene_camera_eye_set(model, 110, 20, 30);  // level: azimuth 0, polar angle 90, distance 100
    v.records[0].camera = *scene_camera_settings(model);
    // The whole script is queued before the loop starts, because the loop returns only after the
    // confirm. A script without one would leave nothing to end it.
    ScriptPump pump;
    const uint8_t ctrl = ACCEL_VIRTKEY | ACCEL_CONTROL;
    for (int i = 0; i < 2; ++i) pump.push([=] { EXPECT_EQ(input_session_key_translate(ctrl, 0x26), 1); });
    pump.push([] { input_session_confirm(INPUT_CONFIRM_ENTER, 0); });
    view_orbit_cmd(model, 0);
    EXPECT_TRUE(pump.empty());
    EXPECT_EQ(input_session_top_get(), nullptr);
    const CameraSettings& c = v.records[0].camera;
    const double d[3] = {c.eye[0] - c.target[0], c.eye[1] - c.target[1], c.eye[2] - c.target[2]};
    EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 100, 1e-9);
    // Two presses take the polar angle from 90 to 95, so the eye sinks below the target: 100 *
    // cos(95) is about -8.72.
    EXPECT_NEAR(d[2], 100 * std::cos(95 * M_PI / 180), 1e-9);
    EXPECT_EQ(c.target[2], 30);
    const CameraSettings* model_camera = scene_camera_settings(model);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(model_camera->eye[k], c.eye[k]) << k;
    // The entry is made after the last key, so it holds the same final camera as the view record
    // and the model.
    ASSERT_NE(v.history.current, nullptr);
    EXPECT_EQ(v.history.current->records[0].camera.eye[2], c.eye[2]);
}

// The turntable turns the axonometric view by step time x speed of a full turn each
// step (10 ms at 0.1 turn per second: 0.36 degrees) and repaints it at once; Ctrl+Right
// adds 0.01 turn per second, Ctrl+Up and Ctrl+Down move the elevation by 2.5 degrees,
// no further than 90.
TEST_F(TurnLoop, TurntableStepsFollowTheTickAndTheKeys)
{
    FakeView& v = main.view;
    ViewRecord& r = v.records[0];
    r.kind = 5;
    r.angle_x = 88.75;
    r.angle_z = 0;
    std::vector<double> turn, tilt;
    // The angles are noted before the message's key acts, so a key shows in the next note. The
    // turn reads 0.36 after the first step at 0.1, then grows by 0.396 a step at 0.11: 0.756,
    // 1.152, 1.548.
    auto note = [&] {
        turn.push_back(r.angle_z);
        tilt.push_back(r.angle_x);
    };
    const uint8_t ctrl = ACCEL_VIRTKEY | ACCEL_CONTROL;
    auto key = [=](uint16_t vk) { EXPECT_GT(input_session_key_translate(ctrl, vk), 0) << vk; };
    // Each message brings one event, and the loop steps once after each.
    ScriptPump pump;
    pump.push([&] { note(), key(0x27); });  // faster
    pump.push([&] { note(), key(0x26); });  // up, past 90
    pump.push([&] { note(), key(0x28); });  // down
    pump.push([&] { note(), input_session_confirm(INPUT_CONFIRM_ENTER, 0); });
    view_turntable_run(model);
    EXPECT_TRUE(pump.empty());
    EXPECT_EQ(input_session_top_get(), nullptr);
    ASSERT_EQ(turn.size(), 4u);
    const double slow = 0.01 * 0.1 * 360, fast = 0.01 * 0.11 * 360;
    const double steps[4] = {slow, fast, fast, fast};
    double z = 0;
    for (int i = 0; i < 4; ++i) {
        z += steps[i];
        EXPECT_NEAR(turn[size_t(i)], z, 1e-9) << i;
    }
    // Up from 88.75 would give 91.25 and is held at 90. Down then starts from 90, not from the
    // unclamped value, and gives 87.5.
    EXPECT_EQ(tilt, (std::vector<double>{88.75, 88.75, 90, 87.5}));
    EXPECT_EQ(v.updates, 4);  // each step painted at once
    EXPECT_EQ(r.kind, 5);
}

// A main view of another kind becomes the axonometric one the turntable turns.
TEST_F(TurnLoop, TurntableTakesTheAxonometricView)
{
    FakeView& v = main.view;
    v.records[0].kind = 1;
    ScriptPump pump;
    pump.push([] { input_session_confirm(INPUT_CONFIRM_ENTER, 0); });
    view_turntable_run(model);
    EXPECT_EQ(v.records[0].kind, 5);
    // Enter is the only message, yet one step is painted before it ends the loop.
    EXPECT_EQ(v.updates, 1);
}

TEST(Nav3d, AffineAndExtentsProperties)
{
    MainFake main;
    FakeView& v = main.view;
    // Looking down the z axis from 1000 above: the model-view matrix is a translation.
    ViewTransform& vt = v.transforms[0];
    // In a 4 by 4 matrix stored by columns, every fifth entry is on the diagonal and entry 14 is
    // the z translation.
    for (int i = 0; i < 16; ++i) vt.modelview[i] = i % 5 == 0 ? 1 : 0;
    vt.modelview[14] = -1000;
    NavValue value{};
    ASSERT_EQ(nav_property_find("view.affine")->get(&value), NAV_OK);
    // The affine places the camera in the model, so it is the inverse of the model-view matrix:
    // the translation of -1000 comes back as +1000 in the fourth row.
    const double row3[4] = {0, 0, 1, 0}, row4[4] = {0, 0, 1000, 1};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(value.m[8 + k], row3[k]);
        EXPECT_EQ(value.m[12 + k], row4[k]);
    }

    ViewRecord& r = v.records[0];
    r.kind = 1, r.x0 = 0, r.x1 = 10, r.y0 = 0, r.y1 = 20;
    NavValue box{};
    box.type = NAV_BOX;
    box.box[0] = 0, box.box[3] = 20, box.box[1] = 0, box.box[4] = 10;
    EXPECT_EQ(nav_view_extents_set(&box), NAV_OK);
    // The setter takes the box's size but keeps the view's centre. The old window is centred on
    // (5, 10), so a box of 20 by 10 gives x -5 to 15 and y 5 to 15, not the box's own corners.
    EXPECT_EQ(r.x0, -5);
    EXPECT_EQ(r.x1, 15);
    EXPECT_EQ(r.y0, 5);
    EXPECT_EQ(r.y1, 15);
    EXPECT_EQ(v.updates, 1);  // outside a transaction a setter repaints at once
    NavValue got{};
    nav_view_extents_get(&got);
    EXPECT_EQ(got.box[3], 15);

    // A perspective view refuses extents whatever the value holds. The affine setter gets the same
    // box and refuses it for its type.
    r.kind = 6;
    EXPECT_EQ(nav_view_extents_set(&box), NAV_NOT_PERMITTED);
    EXPECT_EQ(nav_view_affine_set(&box), NAV_WRONG_TYPE);
    NavValue flag{};
    nav_view_perspective_get(&flag);
    EXPECT_EQ(flag.b, 1);
}

TEST(Nav3d, PerspectiveAffineKeepsTheDistanceAndTransactionsRepaintOnce)
{
    MainFake main;
    FakeView& v = main.view;
    ViewRecord& r = v.records[0];
    r.kind = 6;
    r.camera.eye[0] = 0, r.camera.eye[1] = -300, r.camera.eye[2] = 0;
    r.camera.target[0] = r.camera.target[1] = r.camera.target[2] = 0;
    NavValue begin{};
    begin.type = NAV_LONG;
    begin.l = 1;
    ASSERT_EQ(nav_transaction_set(&begin), NAV_OK);
    NavValue m{};
    m.type = NAV_MATRIX;
    m.m[0] = 1, m.m[6] = -1, m.m[9] = 1;  // z axis of the camera along -y: looking along +y... reversed
    m.m[10] = 0, m.m[8] = 0;
    // The third row is the camera's z axis, and the camera looks along its negative direction, so
    // (0, -1, 0) means looking along +y.
    m.m[9] = -1;  // looking along +y
    m.m[12] = 5, m.m[13] = -50, m.m[14] = 7, m.m[15] = 1;
    ASSERT_EQ(nav_view_affine_set(&m), NAV_OK);
    EXPECT_EQ(v.updates, 0);
    EXPECT_EQ(r.camera.eye[1], -50);
    // The matrix carries no target, so the setter puts it as far ahead as it was before: the old
    // distance is 300, which moves it from the eye at y = -50 to y = 250.
    EXPECT_NEAR(r.camera.target[1] - r.camera.eye[1], 300, 1e-9);
    EXPECT_EQ(r.camera.target[0], 5);
    // The zero left in l by the initialisation closes the transaction, and the repaint held back
    // since it began happens now.
    NavValue end{};
    end.type = NAV_LONG;
    ASSERT_EQ(nav_transaction_set(&end), NAV_OK);
    EXPECT_EQ(v.updates, 1);
    NavValue bad{};
    bad.type = NAV_DOUBLE;
    // The transaction setter answers a wrong type with NAV_NOT_PERMITTED, where the affine setter
    // answers NAV_WRONG_TYPE.
    EXPECT_EQ(nav_transaction_set(&bad), NAV_NOT_PERMITTED);
}

TEST(Nav3d, NoViewAndNoDaemon)
{
    main_view_window_override(nullptr);
    NavValue value{};
    EXPECT_EQ(nav_view_affine_get(&value), NAV_NO_VIEW);
    EXPECT_EQ(nav_view_extents_get(&value), NAV_NO_VIEW);
    // The floor plane doesn't depend on a view, so it is still answered when the view properties
    // fail.
    EXPECT_EQ(nav_floor_plane_get(&value), NAV_OK);
    EXPECT_EQ(value.plane[2], 1);
    int count = 0;
    nav_properties(&count);
    EXPECT_EQ(count, 7);
    // Without a device daemon the connection fails quietly and says so in the log.
    EvlogTestRing ring;
    nav_connect();
    // A machine with a running daemon does connect, so the log is checked only when the connection
    // failed.
    if (!nav_connected()) {
        auto records = ring.records();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.front().message(), 26278);
        EXPECT_EQ(records.front().level, 4);
    }
    nav_disconnect();
    EXPECT_EQ(nav_connected(), 0);
}
