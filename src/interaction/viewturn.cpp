#include "interaction/viewturn.h"

#include "model/options.h"
#include "model/prompt.h"
#include "appearance/camset.h"
#include "core/mathdeg.h"
#include "geometry/oglview.h"
#include "interaction/viewcmd.h"
#include "interaction/viewhist.h"
#include "interaction/viewmsg.h"
#include "interaction/viewnav.h"
#include "model/model.h"
#include "model/modelbox.h"
#include "model/pointtab.h"
#include "ogl2/oglcamera.h"
#include "geometry/viewext.h"
#include "ui2/accel.h"
#include "ui2/insession.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

bool may_change(ViewRef ref) { return input_view_action_allowed(&ref, 4) != 0; }

// The main view's view 0 of the kind, switched to it when it shows another.
bool main_view_of_kind(ProjectModel*, int kind, ViewRef* ref)
{
    *ref = main_view_ref_get();
    if (!may_change(*ref)) return false;
    const ViewRecord* r = view_ref_record_get(*ref);
    if (!r || r->kind != kind) {
        if (view_window_kind_set(ref->window, kind, 5, 0) < 0) return false;
        *ref = main_view_ref_get();
    }
    return view_ref_record_get(*ref) && view_ref_transform_get(*ref);
}

// Ctrl with the arrow keys as command events of the session.
void session_keys_install()
{
    // Virtual keys: right 0x27, left 0x25, up 0x26, down 0x28.
    const uint8_t ctrl = ACCEL_VIRTKEY | ACCEL_CONTROL;
    const AccelEntry entries[4] = {{ctrl, 0, 0x27, 1}, {ctrl, 0, 0x25, 2}, {ctrl, 0, 0x26, 3}, {ctrl, 0, 0x28, 4}};
    input_session_accel_set(entries, 4);
}

// Runs step() whenever the tick count moved, until an OK or a cancel.
template <class Key, class Step>
void turn_loop(Key key, Step step)
{
    InputSession session{};
    input_session_push(INPUT_MODE_VIEW_DRAG, &session);
    input_session_busy_add(1);
    session_keys_install();
    NavTickRing ring;
    nav_tick_ring_init(&ring, 4, view_tick_now());
    InputEvent event{};
    for (;;) {
        if (event.kind & (INPUT_EV_CONFIRM | INPUT_EV_CANCEL)) break;
        if (event.kind == INPUT_EV_COMMAND) key(event.value);
        double seconds;
        if (nav_tick_ring_step(&ring, view_tick_now(), &seconds)) step(seconds);
        input_event_clear(&event);
        input_event_wait(&event);
    }
    input_event_clear(&event);
    input_session_pop(&session);
}

void turn_cmd_finish()
{
    const ViewRef ref = main_view_ref_get();
    if (!may_change(ref)) return;
    view_history_record(ref);
    app_prompt_clear();
}

}  // namespace

void view_turn_key_apply(TurnState* s, int value, int orbit)
{
    switch (value) {
    case 1: s->speed += 0.01; break;
    case 2: s->speed -= 0.01; break;
    case 3: s->angle += 2.5; break;
    case 4: s->angle -= 2.5; break;
    default: break;
    }
    if (orbit) s->angle = std::clamp(s->angle, 0.01, 179.9);
}

double view_turn_step_degrees(double step_seconds, double speed) { return step_seconds * speed * 360; }

void view_orbit_start(const double* eye, const double* target, int mode, double* a, double* b, double* r)
{
    const double v[3] = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
    *r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    *a = math_direction_deg(v[0], v[1]);
    // As the start angle is given: 90 - atan(v.z / r), which is the polar angle of E - P
    // only for a level camera; the first step then sets the height this angle gives.
    *b = 90 - math_atan_deg(*r > 0 ? v[2] / *r : 0);
    if (mode == 1) *a = math_angle_norm360(*a + 180);
}

void view_orbit_place(CameraSettings* c, int mode, double a, double b, double r)
{
    const double s[3] = {math_cos_deg(a) * math_sin_deg(b) * r, math_sin_deg(a) * math_sin_deg(b) * r,
                         math_cos_deg(b) * r};
    double* moved = mode == 0 ? c->eye : c->target;
    const double* fixed = mode == 0 ? c->target : c->eye;
    for (int k = 0; k < 3; ++k) moved[k] = fixed[k] + s[k];
}

void view_turntable_cmd(ProjectModel* model)
{
    if (!input_command_admit(4, 0, nullptr)) return;
    app_prompt_set_id(21929);
    view_turntable_run(model);
    turn_cmd_finish();
}

void view_orbit_cmd(ProjectModel* model, int mode)
{
    if (!input_command_admit(4, 0, nullptr)) return;
    app_prompt_set_id(21929);
    view_orbit_run(model, mode);
    turn_cmd_finish();
}

void view_turntable_run(ProjectModel* model)
{
    ViewRef ref;
    if (!main_view_of_kind(model, 5, &ref)) return;
    OrbitPivot pivot{};
    ogl2_view_pivot_weighted(model, view_ref_transform_get(ref), &pivot, 0, 0, 0);
    TurnState state{0.1, 0};
    turn_loop([&](int value) {
        ViewRecord* r = view_ref_record_get(ref);
        if (!r) return;
        state.angle = r->angle_x;
        view_turn_key_apply(&state, value, 0);
        r->angle_x = std::clamp(state.angle, -90.0, 90.0);
    }, [&](double seconds) {
        ViewRecord* r = view_ref_record_get(ref);
        if (!r) return;
        const double delta[2] = {seconds * state.speed, 0};
        ogl2_view_orbit_step(model, r, delta, &pivot, 1, nullptr);
        view_invalidate(ref, 1);
        view_update_now(ref);
    });
    ogl2_part_points_free(&pivot);
}

void view_orbit_run(ProjectModel* model, int mode)
{
    ViewRef ref;
    if (!main_view_of_kind(model, 6, &ref)) return;
    const CameraSettings* cam = scene_camera_settings(model);
    double a, b, r;
    view_orbit_start(cam->eye, cam->target, mode, &a, &b, &r);
    TurnState state{0.1, b};
    turn_loop([&](int value) { view_turn_key_apply(&state, value, 1); }, [&](double seconds) {
        ViewRecord* rec = view_ref_record_get(ref);
        if (!rec) return;
        a = math_angle_norm360(a + view_turn_step_degrees(seconds, state.speed));
        view_orbit_place(&rec->camera, mode, a, state.angle, r);
        scene_camera_settings_set(model, &rec->camera);
        view_invalidate(ref, 1);
        view_update_now(ref);
    });
}

void view_zoom_all_cmd(ProjectModel* model)
{
    view_zoom_all_perspective(model);
    if (main_view_is_quad()) {
        for (int i = 1; i <= 4; ++i)
            if (main_view_kind_of(i) == 6) {
                ui2_main_view_quad_kind_set(i, 6);
                break;
            }
    } else if (main_view_kind_of(0) == 6) {
        ui2_main_view_kind_set(6, 5, 0);
    }
    view_redraw_all(model);
}
