// Navigation steps and the choice of a drag's operation; the drag loops are in navloop.cpp.
#include "interaction/viewnav.h"

#include "model/options.h"
#include "appearance/camset.h"
#include "core/mathdeg.h"
#include "geometry/oglview.h"
#include "interaction/navloop.h"
#include "interaction/viewhist.h"
#include "interaction/viewmsg.h"
#include "model/model.h"
#include "ogl2/oglcamera.h"
#include "ui2/insession.h"

#include <algorithm>
#include <cmath>

namespace {

double dot3(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
double len3(const double* v) { return std::sqrt(dot3(v, v)); }

bool allowed(ViewRef ref, int action) { return input_view_action_allowed(&ref, action) != 0; }

}  // namespace

void view_standard_angles(int kind, double* turn, double* tilt)
{
    static const double table[7][2] = {{90, 0}, {180, 0}, {180, -90}, {0, 0}, {0, 90}, {0, 0}, {270, 0}};
    const int i = std::clamp(kind + 3, 0, 6);
    *turn = table[i][0];
    *tilt = table[i][1];
}

void view_record_angles(const ViewRecord* record, double* tilt, double* turn)
{
    if (record->kind < -3 || record->kind > 3) {
        *tilt = record->angle_x;
        *turn = record->angle_z;
    } else {
        view_standard_angles(record->kind, turn, tilt);
    }
}

void view_window_zoom_at(ViewRecord* r, double x, double y, double c)
{
    const double X = r->x0 + (r->x1 - r->x0) * x;
    const double Y = r->y0 + (r->y1 - r->y0) * y;
    r->x0 = X - (X - r->x0) * c;
    r->x1 = X + (r->x1 - X) * c;
    r->y0 = Y - (Y - r->y0) * c;
    r->y1 = Y + (r->y1 - Y) * c;
}

double nav_aperture_zoomed(double a, double f)
{
    double next = 2 * math_atan_deg(math_tan_deg(a / 2) * (1 + 0.2 * f));
    if (f < 0 && next < 3) next = std::min(a, 3.0);
    if (f > 0 && next > 177) next = std::max(a, 177.0);
    return next;
}

void nav_wheel_zoom(ViewRef ref, double x, double y, double steps)
{
    if (!input_command_admit(4, 0, nullptr)) return;
    ViewRecord* record = view_ref_record_get(ref);
    if (!record) return;
    ProjectModel* model = model_static();
    const double f = steps * opt_scroll_direction_get(model);
    if (record->kind == 6) {
        if (allowed(ref, 4)) {
            record->camera.aperture = nav_aperture_zoomed(record->camera.aperture, f);
            scene_camera_set_from(model, &record->camera);
        }
    } else if (allowed(ref, 8)) {
        view_window_zoom_at(record, x, y, 1 + 0.2 * f);
    }
    view_history_record(ref);
    view_invalidate(ref, 1);
}

void nav_walk_step(CameraSettings* c, double dx, double dy, double dt)
{
    const double Dx = c->target[0] - c->eye[0], Dy = c->target[1] - c->eye[1];
    const double t = -720 * dx * dt;
    const double ct = math_cos_deg(t), st = math_sin_deg(t);
    const double Ex = Dx * ct - Dy * st, Ey = Dy * ct + Dx * st;
    const double s = 10 * dy * dt * 0.5;
    c->eye[0] += (Ex + Dx) * s;
    c->eye[1] += (Ey + Dy) * s;
    c->target[0] = c->eye[0] + Ex;
    c->target[1] = c->eye[1] + Ey;
}

void nav_orbit_step(CameraSettings* c, double d0, double dx, double dy, double dt)
{
    double v[3] = {c->eye[0] - c->target[0], c->eye[1] - c->target[1], c->eye[2] - c->target[2]};
    const double n = len3(v);
    if (n < math_tolerance) return;
    for (double& k : v) k /= n;
    const double t = -720 * dx * dt;
    const double ct = math_cos_deg(t), st = math_sin_deg(t);
    const double a = d0 * std::pow(10.0, -dy);
    c->eye[0] = c->target[0] + a * (v[0] * ct - v[1] * st);
    c->eye[1] = c->target[1] + a * (v[0] * st + v[1] * ct);
    c->eye[2] = c->target[2] + a * v[2];
}

void nav_camera_pan_step(CameraSettings* c, double w_window, double h_window, double dx, double dy)
{
    const double D[3] = {c->target[0] - c->eye[0], c->target[1] - c->eye[1], c->target[2] - c->eye[2]};
    const double f = len3(D), w = std::hypot(D[0], D[1]);
    if (w < math_tolerance || f < math_tolerance) return;  // looking straight up or down
    const double R[3] = {D[1] / w, -D[0] / w, 0};
    const double U[3] = {-D[2] * D[0] / (f * w), -D[2] * D[1] / (f * w), w / f};
    const double m = w_window * dx * f, t = h_window * dy * f;
    for (int k = 0; k < 3; ++k) {
        const double move = -(m * R[k] + t * U[k]);
        c->eye[k] += move;
        c->target[k] += move;
    }
}

void nav_window_pan_step(ViewRecord* r, double dx, double dy)
{
    const double mx = (r->x1 - r->x0) * dx, my = (r->y1 - r->y0) * dy;
    r->x0 -= mx, r->x1 -= mx;
    r->y0 -= my, r->y1 -= my;
}

int nav_autopan_step(ViewRecord* r, double x, double y, double seconds)
{
    const double qx = 2 * x - 1, qy = 2 * y - 1;
    const double e = std::max(std::fabs(qx), std::fabs(qy));
    if (e < 1) return 0;
    const double q = std::hypot(qx, qy);
    const double u = ((e - 1) * 8 + 1) * seconds * 0.25;
    const double mx = (r->x1 - r->x0) * u * qx / q, my = (r->y1 - r->y0) * u * qy / q;
    r->x0 += mx, r->x1 += mx;
    r->y0 += my, r->y1 += my;
    return 1;
}

void view_edge_autopan(ViewRef ref, double x, double y, double seconds)
{
    if (std::max(std::fabs(2 * x - 1), std::fabs(2 * y - 1)) < 1) return;
    if (!allowed(ref, 8) || !input_command_admit(4, 0, nullptr)) return;
    ViewRecord* record = view_ref_record_get(ref);
    if (!record || record->kind > 5 || record->kind < -5) return;
    if (!nav_autopan_step(record, x, y, seconds)) return;
    view_invalidate(ref, 1);
    view_update_now(ref);
    view_history_record(ref);
}

int angle_pair_solve(double a, double b, double c, double* t1, double* t2)
{
    const double eps = math_tolerance, rr = a * a + b * b;
    *t1 = *t2 = 0;
    if (c * c > (1 + eps) * rr || rr < eps) return 0;
    // b cos t + a sin t = R cos(t - psi) with psi the direction of (b, a).
    const double R = std::sqrt(rr), psi = math_direction_deg(b, a);
    const double delta = math_acos_deg(std::clamp(-c / R, -1.0, 1.0));
    *t1 = math_angle_norm360(psi + delta);
    *t2 = math_angle_norm360(psi - delta);
    return c * c > (1 - eps) * rr ? 1 : 2;
}

namespace {

// The direction with polar angle alpha that shows r under the cursor (a, b), f the
// cursor ray's length factor; current is the view's direction now, or null.
void look_direction_at_polar(const double* r, double a, double b, double f, double alpha, const double* current,
                             double* out)
{
    if (alpha > 270) alpha -= 360;
    const double k = (math_sin_deg(alpha) - b * math_cos_deg(alpha)) * f, g = f * a;
    // The heading solves k cos phi + g sin phi = rx and -g cos phi + k sin phi = ry
    // together, a turn by one angle: taken at once it stays exact where k and g are small
    // (the ray nearly along the vertical), where the roots of each equation alone drift
    // apart. With the ray on the vertical every heading shows it, and the view keeps its
    // own.
    const double c = k * r[0] - g * r[1], s = g * r[0] + k * r[1];
    double phi = 0;
    if (std::hypot(c, s) > 1e-12) phi = math_direction_deg(c, s);
    else if (current) phi = math_direction_deg(current[0], current[1]);
    const double u = std::clamp(alpha, 1.0, 270.0);
    out[0] = math_sin_deg(u) * math_cos_deg(phi);
    out[1] = math_sin_deg(u) * math_sin_deg(phi);
    out[2] = math_cos_deg(u);
}

}  // namespace

void nav_look_direction(const double* r, double a, double b, int two_point, const double* current, double* out)
{
    if (two_point) {
        // a, b are the offsets g, h of the cursor in the window of the transform.
        const double phi = math_direction_deg(r[0], r[1]) + math_atan_deg(a);
        const double w = r[2], h = b;
        const double den = w * w - 1;
        const double z = std::fabs(den) < math_tolerance
                             ? 0
                             : (h - std::sqrt((a * a + 1) * (1 - w * w)) * w - w * w * h) / den;
        double d[3] = {math_cos_deg(phi), math_sin_deg(phi), z};
        const double n = len3(d);
        for (int k = 0; k < 3; ++k) out[k] = d[k] / n;
        return;
    }
    const double f = 1 / std::sqrt(1 + a * a + b * b);
    double r1, r2;
    // cos alpha + b sin alpha = rz / f. Both roots can show the ray under the cursor
    // (the second mirrors the first), and which is upright depends on the camera: near
    // straight up or down the first flips the view. The one nearer the current view
    // keeps a drag smooth.
    const int n = angle_pair_solve(b, 1, -r[2] / f, &r1, &r2);
    // Past the steepest view that still shows the ray there (a ray near the vertical
    // dragged sideways), no polar angle solves it and the solver's 0 would look straight
    // up: take the angle where the two solutions met, the limit of the drag so far.
    if (n == 0) r1 = math_angle_norm360(math_atan_deg(b) + (r[2] < 0 ? 180 : 0));
    look_direction_at_polar(r, a, b, f, r1, current, out);
    if (n == 2 && current) {
        double other[3];
        look_direction_at_polar(r, a, b, f, r2, current, other);
        if (dot3(other, current) > dot3(out, current))
            for (int k = 0; k < 3; ++k) out[k] = other[k];
    }
}

void nav_tick_ring_init(NavTickRing* ring, int size, uint32_t now)
{
    *ring = NavTickRing{};
    ring->size = std::clamp(size, 1, 16);
    ring->last = now;
    ring->started = 1;
}

int nav_tick_ring_step(NavTickRing* ring, uint32_t now, double* seconds)
{
    if (now == ring->last) return 0;
    ring->ms[ring->next] = now - ring->last;
    ring->next = (ring->next + 1) % ring->size;
    ring->last = now;
    double sum = 0;
    int n = 0;
    for (int i = 0; i < ring->size; ++i)
        if (ring->ms[i]) sum += ring->ms[i], ++n;
    const double mean = n ? sum / n : 100;
    *seconds = std::min(mean, 100.0) / 1000;
    return 1;
}

int nav_mouse_drag(ViewRef ref, int button, int keys, double x, double y)
{
    ViewRecord* record = view_ref_record_get(ref);
    if (!record || !input_command_admit(4, 0, nullptr)) return 0;
    const int label = view_cursor_label_set(0);
    int taken = 0;
    const int kind = record->kind;
    if (button == 2 || (button == 1 && (keys & 4))) {
        if (kind == 6) nav_loop_camera_pan(ref, button, x, y);
        else nav_loop_window_pan(ref, button, x, y);
        taken = 1;
    } else if (button == 4) {
        if (kind == 6) {
            if (keys & 2) nav_loop_look(ref, button, x, y);
            else if (keys & 1) nav_loop_orbit(ref, button, x, y);
            else nav_loop_walk(ref, button, x, y);
            taken = 1;
        } else if (kind == 5) {
            nav_loop_axo_rotate(ref, button, x, y);
            taken = 1;
        } else if (kind >= -3 && kind <= 3 && !opt_change_locked_get(model_static())) {
            if (nav_switch_to_axo(ref)) nav_loop_axo_rotate(ref, button, x, y);
        }
    }
    view_cursor_label_set(label);
    return taken;
}

namespace {

// The single axonometric main view with its record and transform.
bool main_axo(ViewRef* ref, ViewRecord** record, ViewTransform** vt)
{
    *ref = main_view_ref_get();
    *record = view_ref_record_get(*ref);
    *vt = view_ref_transform_get(*ref);
    return *record && *vt && (*record)->kind == 5;
}

}  // namespace

int nav_axo_rotate_by(double turn, double tilt)
{
    ViewRef ref;
    ViewRecord* record;
    ViewTransform* vt;
    if (!main_axo(&ref, &record, &vt)) return -1;
    ProjectModel* model = model_static();
    OrbitPivot pivot{};
    ogl2_view_pivot_weighted(model, vt, &pivot, 0, 0, 0);
    record->angle_x += tilt;
    const double delta[2] = {turn, 0};
    ogl2_view_orbit_step(model, record, delta, &pivot, 0, nullptr);
    ogl2_part_points_free(&pivot);
    view_invalidate(ref, 1);
    view_update_now(ref);
    return 0;
}

int nav_axo_zoom_by(double factor)
{
    ViewRef ref;
    ViewRecord* record;
    ViewTransform* vt;
    if (!main_axo(&ref, &record, &vt)) return -1;
    OrbitPivot pivot{};
    ogl2_view_pivot_weighted(model_static(), vt, &pivot, 0, 0, 0);
    view_window_zoom_at(record, pivot.viewport_pos[0], pivot.viewport_pos[1], factor);
    ogl2_part_points_free(&pivot);
    view_invalidate(ref, 1);
    view_update_now(ref);
    return 0;
}
