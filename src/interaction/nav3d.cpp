#include "interaction/nav3d.h"

#include "core/eventlog.h"
#include "core/mathdeg.h"
#include "geometry/oglview.h"
#include "interaction/viewmsg.h"
#include "interaction/viewwin.h"
#include "model/header.h"
#include "model/model.h"

#include <spnav.h>
#include <wx/timer.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

ViewRef captured{nullptr, VIEW_NONE};
int64_t transaction = 0;
int connected = 0;
wxTimer* poll_timer = nullptr;

ViewRef the_view() { return captured.window ? captured : main_view_ref_get(); }

void repaint(ViewRef ref)
{
    view_invalidate(ref, 1);
    view_update_now(ref);
}

void repaint_outside_transaction(ViewRef ref)
{
    if (!transaction) repaint(ref);
}

// The camera-to-world matrix of a model-view matrix (column-major, world to eye).
void camera_matrix(const double* mv, double* m)
{
    // R[r][c] = mv[c * 4 + r]; T[r] = mv[12 + r].
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m[r * 4 + c] = mv[c * 4 + r];
        m[r * 4 + 3] = 0;
    }
    for (int k = 0; k < 3; ++k) {
        double dot = 0;
        for (int r = 0; r < 3; ++r) dot += mv[k * 4 + r] * mv[12 + r];
        m[12 + k] = -dot;
    }
    m[15] = 1;
}

const NavProperty properties[] = {
    {"transaction", nullptr, nav_transaction_set},
    {"model.unitsToMeters", nav_units_to_meters_get, nullptr},
    {"model.floorPlane", nav_floor_plane_get, nullptr},
    {"view.perspective", nav_view_perspective_get, nullptr},
    {"view.rotatable", nav_view_rotatable_get, nullptr},
    {"view.affine", nav_view_affine_get, nav_view_affine_set},
    {"view.extents", nav_view_extents_get, nav_view_extents_set},
};

void log_connection(int result)
{
    EventField fields[2] = {evlog_field_int('R', result ? 26278 : 26279), evlog_field_int('i', result)};
    evlog_write2(4, 3, fields);
}

// Device units to view motion: a full deflection (about 350) moves a tenth of the view
// per event, and turns a perspective view by a few degrees.
void poll_device()
{
    spnav_event event;
    int t[3] = {0, 0, 0}, r[3] = {0, 0, 0};
    bool moved = false;
    while (spnav_poll_event(&event) > 0) {
        if (event.type != SPNAV_EVENT_MOTION) continue;
        t[0] += event.motion.x, t[1] += event.motion.y, t[2] += event.motion.z;
        r[0] += event.motion.rx, r[1] += event.motion.ry, r[2] += event.motion.rz;
        moved = true;
    }
    if (moved) nav_motion_apply(t, r);
}

}  // namespace

const NavProperty* nav_properties(int* count)
{
    *count = (int)(sizeof properties / sizeof properties[0]);
    return properties;
}

const NavProperty* nav_property_find(const char* name)
{
    for (const NavProperty& p : properties)
        if (std::strcmp(p.name, name) == 0) return &p;
    return nullptr;
}

int nav_transaction_set(const NavValue* value)
{
    if (value->type != NAV_LONG) return NAV_NOT_PERMITTED;
    if (value->l) {
        if (!captured.window) captured = main_view_ref_get();
    } else {
        const ViewRef ref = the_view();
        captured = ViewRef{nullptr, VIEW_NONE};
        repaint(ref);
    }
    transaction = value->l;
    return NAV_OK;
}

int nav_units_to_meters_get(NavValue* value)
{
    if (!view_ref_record_get(the_view())) return NAV_NO_VIEW;
    value->type = NAV_DOUBLE;
    value->d = model_unit_meters(model_static());
    return NAV_OK;
}

int nav_floor_plane_get(NavValue* value)
{
    value->type = NAV_PLANE;
    value->plane[0] = value->plane[1] = value->plane[3] = 0;
    value->plane[2] = 1;
    return NAV_OK;
}

int nav_view_perspective_get(NavValue* value)
{
    const ViewRecord* r = view_ref_record_get(the_view());
    if (!r) return NAV_NO_VIEW;
    value->type = NAV_BOOL;
    value->b = r->kind == 6;
    return NAV_OK;
}

int nav_view_rotatable_get(NavValue* value)
{
    const ViewRecord* r = view_ref_record_get(the_view());
    if (!r) return NAV_NO_VIEW;
    value->type = NAV_BOOL;
    value->b = r->kind == 5 || r->kind == 6;
    return NAV_OK;
}

int nav_view_affine_get(NavValue* value)
{
    const ViewRef ref = the_view();
    const ViewTransform* vt = view_ref_transform_get(ref);
    if (!vt || !view_ref_record_get(ref)) return NAV_NO_VIEW;
    value->type = NAV_MATRIX;
    camera_matrix(vt->modelview, value->m);
    return NAV_OK;
}

int nav_view_affine_set(const NavValue* value)
{
    const ViewRef ref = the_view();
    ViewRecord* r = view_ref_record_get(ref);
    if (!r || !view_ref_transform_get(ref)) return NAV_NO_VIEW;
    if (value->type != NAV_MATRIX) return NAV_WRONG_TYPE;
    const double* m = value->m;
    const double* position = m + 12;
    if (r->kind == 6) {
        CameraSettings& c = r->camera;
        const double old[3] = {c.target[0] - c.eye[0], c.target[1] - c.eye[1], c.target[2] - c.eye[2]};
        const double distance = std::sqrt(old[0] * old[0] + old[1] * old[1] + old[2] * old[2]);
        double d[3] = {-m[8], -m[9], -m[10]};
        const double n2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (n2 > math_tolerance * math_tolerance)
            for (double& k : d) k *= distance / std::sqrt(n2);
        for (int k = 0; k < 3; ++k) {
            c.eye[k] = position[k];
            c.target[k] = position[k] + d[k];
        }
    } else {
        const double u = position[0] * m[0] + position[1] * m[1] + position[2] * m[2];
        const double w = position[0] * m[4] + position[1] * m[5] + position[2] * m[6];
        r->x0 += u, r->x1 += u;
        r->y0 += w, r->y1 += w;
    }
    repaint_outside_transaction(ref);
    return NAV_OK;
}

int nav_view_extents_get(NavValue* value)
{
    const ViewRecord* r = view_ref_record_get(the_view());
    if (!r) return NAV_NO_VIEW;
    value->type = NAV_BOX;
    value->box[0] = r->x0, value->box[1] = r->y0;
    value->box[3] = r->x1, value->box[4] = r->y1;
    return NAV_OK;
}

int nav_view_extents_set(const NavValue* value)
{
    const ViewRef ref = the_view();
    ViewRecord* r = view_ref_record_get(ref);
    if (!r) return NAV_NO_VIEW;
    if (r->kind == 6 || value->type != NAV_BOX) return NAV_NOT_PERMITTED;
    const double gx = ((value->box[3] - value->box[0]) - (r->x1 - r->x0)) / 2;
    const double gy = ((value->box[4] - value->box[1]) - (r->y1 - r->y0)) / 2;
    r->x0 -= gx, r->x1 += gx;
    r->y0 -= gy, r->y1 += gy;
    repaint_outside_transaction(ref);
    return NAV_OK;
}

void nav_motion_apply(const int* t, const int* rot)
{
    NavValue v{};
    v.type = NAV_LONG;
    v.l = 1;
    nav_transaction_set(&v);
    const ViewRecord* r = view_ref_record_get(the_view());
    NavValue affine{};
    if (r && nav_view_affine_get(&affine) == NAV_OK) {
        const double scale = 1.0 / 3500;
        double* m = affine.m;
        if (r->kind == 6) {
            const double dist = std::sqrt(std::pow(r->camera.target[0] - r->camera.eye[0], 2) +
                                          std::pow(r->camera.target[1] - r->camera.eye[1], 2) +
                                          std::pow(r->camera.target[2] - r->camera.eye[2], 2));
            // Move along the camera's own axes; the device's z pushes into the screen.
            const double move[3] = {t[0] * scale * dist, t[1] * scale * dist, t[2] * scale * dist};
            for (int k = 0; k < 3; ++k) m[12 + k] += move[0] * m[k] + move[1] * m[4 + k] + move[2] * m[8 + k];
            // Yaw about the vertical: the camera's z axis (row 3) turns.
            const double yaw = rot[1] * scale * 30;
            const double c = math_cos_deg(yaw), s = math_sin_deg(yaw);
            const double zx = m[8], zy = m[9];
            m[8] = zx * c - zy * s;
            m[9] = zx * s + zy * c;
            nav_view_affine_set(&affine);
        } else {
            // Orthographic and axonometric views pan and zoom.
            const double w = r->x1 - r->x0, h = r->y1 - r->y0;
            NavValue box{};
            box.type = NAV_BOX;
            const double f = 1 + t[2] * scale;
            box.box[3] = w * f, box.box[4] = h * f;
            nav_view_extents_set(&box);
            for (int k = 0; k < 3; ++k) m[12 + k] = 0;
            for (int k = 0; k < 3; ++k) m[12 + k] = -t[0] * scale * w * m[k] - t[1] * scale * h * m[4 + k];
            nav_view_affine_set(&affine);
        }
    }
    v.l = 0;
    nav_transaction_set(&v);
}

void nav_connect()
{
    if (connected) return;
    errno = 0;
    const int rc = spnav_open() == 0 ? 0 : (errno ? errno : -1);
    log_connection(rc);
    if (rc) return;
    connected = 1;
    poll_timer = new wxTimer();
    poll_timer->Bind(wxEVT_TIMER, [](wxTimerEvent&) { poll_device(); });
    poll_timer->Start(16);
}

void nav_disconnect()
{
    if (!connected) return;
    delete poll_timer;
    poll_timer = nullptr;
    spnav_close();
    connected = 0;
}

int nav_connected() { return connected; }
