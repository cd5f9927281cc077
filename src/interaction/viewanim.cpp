#include "interaction/viewanim.h"

#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "geometry/oglview.h"
#include "geometry/quat.h"
#include "interaction/viewcmd.h"
#include "interaction/viewhist.h"
#include "interaction/viewmsg.h"
#include "interaction/viewwin.h"
#include "model/model.h"
#include "ogl2/oglcamera.h"
#include "ogl2/oglpacer.h"
#include "ui2/insession.h"

#include <cstring>

namespace {

// A polling view-drag session around an animation.
struct AnimSession {
    InputSession session{};
    InputEvent event{};
    FramePacer pacer{};

    AnimSession(ViewRef ref, double seconds)
    {
        ViewWindow* w = view_window_of(ref.window);
        ogl2_frame_pacer_start_at(&pacer, seconds, w ? w->frame_period() : 1.0 / 60, view_tick_now(), 1000);
        input_session_push(INPUT_MODE_VIEW_DRAG, &session);
        input_session_busy_add(1);
    }
    ~AnimSession()
    {
        input_event_clear(&event);
        input_session_pop(&session);
    }
    // Waits for the next frame; false when an end code came.
    bool next()
    {
        input_event_clear(&event);
        input_event_wait(&event);
        return !(event.kind & (INPUT_EV_CONFIRM | INPUT_EV_CANCEL)) && !event.cancelled;
    }
    double step() { return ogl2_frame_pacer_step_at(&pacer, view_tick_now()); }
};

}  // namespace

void view_quat_from_angles(GeomQuat* q, double tilt, double turn)
{
    double m[9];
    math_mat3_from_euler(m, turn, 90 - tilt, 0);
    geom_quat_from_matrix(q, m);
}

void view_angles_from_quat(const GeomQuat* q, double* tilt, double* turn)
{
    double m[9], e1, e2, e3;
    geom_quat_to_matrix(m, q);
    math_mat3_to_euler(&e1, &e2, &e3, m);
    *tilt = 90 - e2;
    *turn = e1 + e3;
}

void view_zoom_to_rect(ViewRef ref, double x0, double y0, double x1, double y1, double seconds)
{
    const ViewRecord* live = view_ref_record_get(ref);
    if (!live) return;
    ViewRecord copy = *live;
    const double start[4] = {copy.x0, copy.y0, copy.x1, copy.y1};
    AnimSession anim(ref, seconds);
    while (anim.next()) {
        const double t = anim.step();
        if (t >= 1) break;
        const double s = math_smoothstep(t);
        copy.x0 = math_lerp(start[0], x0, s);
        copy.y0 = math_lerp(start[1], y0, s);
        copy.x1 = math_lerp(start[2], x1, s);
        copy.y1 = math_lerp(start[3], y1, s);
        view_ref_record_set(ref, &copy);
        view_update_now(ref);
    }
}

void view_rotate_animated(ViewRef ref, const ViewRecord* old_record, ViewTransform* transform, double old_tilt,
                          double old_turn, const ViewRecord* new_record, double new_tilt, double new_turn,
                          double seconds)
{
    ProjectModel* model = model_static();
    OrbitPivot pivot{};
    ogl2_view_pivot_weighted(model, transform, &pivot, 0, 0, 0);
    const double pu = pivot.viewport_pos[0], pv = pivot.viewport_pos[1];
    GeomQuat qa, qb;
    view_quat_from_angles(&qa, old_tilt, old_turn);
    view_quat_from_angles(&qb, new_tilt, new_turn);
    const double W0 = old_record->x1 - old_record->x0, H0 = old_record->y1 - old_record->y0;
    const double W1 = new_record->x1 - new_record->x0, H1 = new_record->y1 - new_record->y0;
    ViewTransform at;
    std::memset(&at, 0, sizeof at);
    ogl2_view_angles_apply(model, &at, new_tilt, new_turn);
    double X, Y;
    ogl2_view_extent_project(at.modelview, &pivot, &X, &Y);
    const double nu = W1 != 0 ? (X - new_record->x0) / W1 : 0.5;
    const double nv = H1 != 0 ? (Y - new_record->y0) / H1 : 0.5;

    view_animation_flag_toggle(nullptr, 0);
    if (ViewRecord* live = view_ref_record_get(ref)) {
        live->kind = 5;
        live->flags = 4;
        live->angle_x = old_tilt;
        live->angle_z = old_turn;
    }
    {
        AnimSession anim(ref, seconds);
        ViewRecord step = *old_record;
        step.kind = 5;
        step.flags = 4;
        while (anim.next()) {
            const double t = anim.step();
            if (t >= 1) break;
            GeomQuat q;
            geom_quat_slerp(&q, &qa, &qb, math_smoothstep(t));
            view_angles_from_quat(&q, &step.angle_x, &step.angle_z);
            std::memset(&at, 0, sizeof at);
            ogl2_view_angles_apply(model, &at, step.angle_x, step.angle_z);
            ogl2_view_extent_project(at.modelview, &pivot, &X, &Y);
            const double u = math_lerp(pu, nu, t), v = math_lerp(pv, nv, t);
            const double W = math_lerp(W0, W1, t), H = math_lerp(H0, H1, t);
            step.x0 = X - W * u;
            step.x1 = step.x0 + W;
            step.y0 = Y - H * v;
            step.y1 = step.y0 + H;
            view_ref_record_set(ref, &step);
            view_update_now(ref);
        }
        view_animation_flag_toggle(nullptr, 0);
        view_update_now(ref);
    }
    ogl2_part_points_free(&pivot);
}
