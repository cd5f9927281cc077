#include "interaction/navloop.h"

#include "model/options.h"
#include "appearance/camset.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "geometry/oglview.h"
#include "geometry/viewproj.h"
#include "interaction/viewhist.h"
#include "interaction/viewmsg.h"
#include "interaction/viewnav.h"
#include "model/fmtvalue.h"
#include "model/model.h"
#include "ogl2/oglcamera.h"
#include "ui2/insession.h"
#include "platform/strtab.h"

#include <cmath>
#include <string>

namespace {

constexpr uint64_t kDragMove = 7ull << 13;
constexpr uint64_t kDragEnd = 7ull << 16;
// Events that carry a pointer position of the drag: moves and the release.
constexpr uint64_t kDragAt = kDragMove | kDragEnd;

bool allowed(ViewRef ref, int action) { return input_view_action_allowed(&ref, action) != 0; }

// One loop: on_event gets every event that does not confirm, the drag end as the
// last position; on_end may keep the loop going past a drag end (true). The drag
// starts at the press point (x, y): when the pointer already lies beyond it, on_event
// gets that position first, as a move.
template <class OnEvent, class OnEnd>
void drag_loop(ViewRef ref, int button, double x, double y, bool polling, OnEvent on_event, OnEnd on_end)
{
    InputSession session{};
    input_session_push(INPUT_MODE_VIEW_DRAG, &session);
    InputDragSpec spec;
    input_drag_spec_init(&spec, 0, 1);
    input_drag_begin(&ref, (uint32_t)button, &spec);
    if (polling) input_session_busy_add(1);
    InputEvent event{};
    ViewRef at;
    double ax, ay;
    input_last_mouse_get(&at, &ax, &ay, nullptr);
    if (at.window == ref.window && at.view == ref.view && (ax != x || ay != y)) {
        event.kind = uint64_t(button) << 13;
        event.target = ref;
        event.x = ax, event.y = ay;
        event.button = button;
        on_event(event);
    }
    for (;;) {
        input_event_clear(&event);
        input_event_wait(&event);
        if (event.kind & INPUT_EV_CANCEL) break;
        if (event.kind & kDragEnd) {
            on_event(event);
            if (!on_end(event)) break;
            continue;
        }
        if (event.kind & INPUT_EV_CONFIRM) {
            input_session_code_clear();
            continue;
        }
        on_event(event);
    }
    input_event_clear(&event);
    input_session_pop(&session);
    view_history_record(ref);
}

template <class OnEvent>
void drag_loop(ViewRef ref, int button, double x, double y, bool polling, OnEvent on_event)
{
    drag_loop(ref, button, x, y, polling, on_event, [](const InputEvent&) { return false; });
}

void camera_stepped(ViewRef ref, ViewRecord* record, bool update)
{
    scene_camera_set_from(model_static(), &record->camera);
    view_invalidate(ref, 1);
    if (update) view_update_now(ref);
}

void height_label_show(const ViewRecord* record)
{
    ProjectModel* model = model_static();
    const int unit = opt_length_unit_get(model);
    std::u16string text = strtab_load(22402);
    const size_t at = text.find(u"%s");
    const char16_t* value = fmt_length_text_plain(model, record->camera.eye[2], unit >= 3 ? unit - 2 : 0);
    if (at != std::u16string::npos) text.replace(at, 2, value ? value : u"");
    view_cursor_label_text_set(text.c_str());
}

}  // namespace

void nav_loop_window_pan(ViewRef ref, int button, double x, double y)
{
    if (!allowed(ref, 8)) return;
    double last[2] = {x, y};
    drag_loop(ref, button, x, y, false, [&](const InputEvent& e) {
        if (!(e.kind & kDragAt)) return;
        ViewRecord* record = view_ref_record_get(ref);
        if (!record) return;
        nav_window_pan_step(record, e.x - last[0], e.y - last[1]);
        last[0] = e.x, last[1] = e.y;
        view_invalidate(ref, 1);
        view_update_now(ref);
    });
}

void nav_loop_camera_pan(ViewRef ref, int button, double x, double y)
{
    if (!allowed(ref, 4)) return;
    view_cursor_label_set(1);
    view_cursor_label_clear();
    double last[2] = {x, y};
    drag_loop(ref, button, x, y, false, [&](const InputEvent& e) {
        if (!(e.kind & kDragAt)) return;
        ViewRecord* record = view_ref_record_get(ref);
        const ViewTransform* vt = view_ref_transform_get(ref);
        if (!record || !vt) return;
        nav_camera_pan_step(&record->camera, vt->x1 - vt->x0, vt->y1 - vt->y0, e.x - last[0], e.y - last[1]);
        last[0] = e.x, last[1] = e.y;
        // The refresh at the start of the next wait repaints it.
        camera_stepped(ref, record, false);
        height_label_show(record);
    });
    view_cursor_label_set(0);
}

void nav_loop_walk(ViewRef ref, int button, double x, double y)
{
    if (!allowed(ref, 4)) return;
    double offset[2] = {0, 0};
    NavTickRing ring;
    nav_tick_ring_init(&ring, 16, view_tick_now());
    drag_loop(ref, button, x, y, true, [&](const InputEvent& e) {
        if (e.kind & kDragMove) offset[0] = e.x - x, offset[1] = e.y - y;
        double dt;
        if (!nav_tick_ring_step(&ring, view_tick_now(), &dt)) return;
        ViewRecord* record = view_ref_record_get(ref);
        if (!record) return;
        nav_walk_step(&record->camera, offset[0], offset[1], dt);
        camera_stepped(ref, record, true);
    });
}

void nav_loop_orbit(ViewRef ref, int button, double x, double y)
{
    if (!allowed(ref, 4)) return;
    const ViewRecord* start = view_ref_record_get(ref);
    if (!start) return;
    const CameraSettings& c = start->camera;
    const double d0 = std::sqrt((c.target[0] - c.eye[0]) * (c.target[0] - c.eye[0]) +
                                (c.target[1] - c.eye[1]) * (c.target[1] - c.eye[1]) +
                                (c.target[2] - c.eye[2]) * (c.target[2] - c.eye[2]));
    double offset[2] = {0, 0};
    uint32_t last = view_tick_now();
    bool rebound = false;
    auto on_event = [&](const InputEvent& e) {
        if (e.kind & kDragMove) offset[0] = e.x - x, offset[1] = e.y - y;
        const uint32_t now = view_tick_now();
        double dt = (now - last) / 1000.0;
        last = now;
        dt = dt < 0 ? 0 : dt > 0.1 ? 0.1 : dt;
        ViewRecord* record = view_ref_record_get(ref);
        if (!record) return;
        nav_orbit_step(&record->camera, d0, offset[0], offset[1], dt);
        camera_stepped(ref, record, true);
    };
    // The first drag end outside the view keeps the orbit going on the middle button.
    auto on_end = [&](const InputEvent& e) {
        if (rebound || (e.x >= 0 && e.x <= 1 && e.y >= 0 && e.y <= 1)) return false;
        rebound = true;
        InputDragSpec spec;
        input_drag_spec_init(&spec, 0, 1);
        input_drag_begin(&ref, 2, &spec);
        return true;
    };
    drag_loop(ref, button, x, y, true, on_event, on_end);
}

void nav_loop_look(ViewRef ref, int button, double x, double y)
{
    if (!allowed(ref, 4)) return;
    const ViewTransform* vt = view_ref_transform_get(ref);
    if (!vt) return;
    double origin[3], r[3];
    ogl2_view_ray_at_normalized(vt, origin, r, x, y);
    const double n = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (n < math_tolerance) return;
    for (double& k : r) k /= n;
    drag_loop(ref, button, x, y, false, [&](const InputEvent& e) {
        if (!(e.kind & kDragAt)) return;
        ViewRecord* record = view_ref_record_get(ref);
        const ViewTransform* t = view_ref_transform_get(ref);
        if (!record || !t) return;
        CameraSettings& c = record->camera;
        const int two_point = c.flags & 1;
        double a, b;
        if (two_point) a = (t->x1 - t->x0) * (e.x - 0.5), b = (t->y1 - t->y0) * (e.y - 0.5);
        else ogl2_view_normalized_to_window(t, e.x, e.y, &a, &b);
        const double dist = std::sqrt((c.target[0] - c.eye[0]) * (c.target[0] - c.eye[0]) +
                                      (c.target[1] - c.eye[1]) * (c.target[1] - c.eye[1]) +
                                      (c.target[2] - c.eye[2]) * (c.target[2] - c.eye[2]));
        if (dist < math_tolerance) return;  // no direction to turn
        double current[3], d[3];
        for (int k = 0; k < 3; ++k) current[k] = (c.target[k] - c.eye[k]) / dist;
        nav_look_direction(r, a, b, two_point, current, d);
        for (int k = 0; k < 3; ++k) c.target[k] = c.eye[k] + dist * d[k];
        camera_stepped(ref, record, true);
    });
}

void nav_loop_axo_rotate(ViewRef ref, int button, double x, double y)
{
    if (!allowed(ref, 4)) return;
    ViewTransform* vt = view_ref_transform_get(ref);
    if (!vt) return;
    ProjectModel* model = model_static();
    OrbitPivot pivot{};
    ogl2_view_pivot_weighted(model, vt, &pivot, 0, 0, 0);
    double last[2] = {x, y};
    drag_loop(ref, button, x, y, false, [&](const InputEvent& e) {
        if (!(e.kind & kDragAt)) return;
        ViewRecord* record = view_ref_record_get(ref);
        if (!record) return;
        const double delta[2] = {e.x - last[0], e.y - last[1]};
        last[0] = e.x, last[1] = e.y;
        ogl2_view_orbit_step(model, record, delta, &pivot, 1, nullptr);
        view_invalidate(ref, 1);
        view_update_now(ref);
    });
    ogl2_part_points_free(&pivot);
}

int nav_switch_to_axo(ViewRef ref)
{
    if (!allowed(ref, 4)) return 0;
    ViewRecord* record = view_ref_record_get(ref);
    if (!record) return 0;
    ProjectModel* model = model_static();
    const int old_kind = record->kind;
    double turn, tilt;
    view_standard_angles(old_kind, &turn, &tilt);
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ogl2_view_camera_for_kind(model, &vt, 5, tilt, turn, scene_camera_settings(model));
    // The old window carried over through the in-plane axes of the old kind. A view from
    // below (kinds -3..-1) runs its window's x along the negated first axis: taken as it
    // stands, the carried window would show the picture mirrored.
    int u, v, n;
    math_plane_axes(old_kind, &u, &v, &n);
    const double flip = old_kind < 0 ? -1 : 1;
    const double corners[2][2] = {{record->x0, record->y0}, {record->x1, record->y1}};
    double out[2][2];
    for (int c = 0; c < 2; ++c) {
        Vec3OneBased pu = {0, 0, 0, 0}, pv = {0, 0, 0, 0};
        pu[u] = flip * corners[c][0];
        pv[v] = corners[c][1];
        double sx, sy;
        geom_local_point_to_screen(model, &vt, pu, &sx, &sy);
        out[c][0] = sx;
        geom_local_point_to_screen(model, &vt, pv, &sx, &sy);
        out[c][1] = sy;
    }
    record->kind = 5;
    record->angle_x = tilt;
    record->angle_z = turn;
    opt_view_angles_set(model, tilt, turn);
    record->x0 = out[0][0], record->y0 = out[0][1];
    record->x1 = out[1][0], record->y1 = out[1][1];
    view_invalidate(ref, 1);
    return 1;
}
