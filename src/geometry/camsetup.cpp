// Camera set-up: a view record becomes a view transform from the model box, the local
// frame and the record's kind; depth ranges from boxes.
#include "geometry/camsetup.h"

#include "appearance/camset.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "geometry/geombox.h"
#include "geometry/localframe.h"
#include "geometry/viewproj.h"
#include "model/model.h"
#include "model/modelbox.h"

#include <cmath>
#include <cstring>

// Turns a view record and a box into the modelview and projection of a ViewTransform, and
// refreshes its depth range. ogl2_view_camera_setup gathers the box from the model, the view's
// content and the explode factors, then dispatches on the record's kind. Each kind sets the
// modelview before the projection, because the parallel views read eye and direction back from the
// transform to measure depth, while the camera measures from its own settings. The record's window
// is computed or fitted in place on the way. With a viewport, the content is measured a second
// time and the depth range is set again.
double ogl2_camera_picture_shift(const CameraSettings* camera)
{
    const double dx = camera->target[0] - camera->eye[0], dy = camera->target[1] - camera->eye[1];
    const double m = std::hypot(dx, dy);
    // With eye (0, 0, 10) and target (3, 4, 5), m is 5 and the shift is -1. A vertical line of
    // sight has no slope to divide by, so it gets 0.
    return (camera->flags & 1) && m > math_tolerance ? (camera->target[2] - camera->eye[2]) / m : 0;
}

namespace {

// Smallest and largest (corner - p) . d, the corner picked per axis by the sign of d.
void box_dot_range(const double* p, const double* d, const double* box, double* lo, double* hi)
{
    *lo = *hi = 0;
    // Each axis contributes independently to the dot product, so summing the per-axis extremes
    // gives the range over all eight corners without visiting them.
    for (int k = 0; k < 3; ++k) {
        double a = (box[k] - p[k]) * d[k], b = (box[3 + k] - p[k]) * d[k];
        *lo += a < b ? a : b;
        *hi += a < b ? b : a;
    }
}

void pad_range(double* lo, double* hi)
{
    // The pad is 1/65535 of the range but at least 1/65535, so that faces lying exactly on the box
    // stay inside the depth range even when it is thin.
    double pad = (*hi - *lo > 1 ? *hi - *lo : 1) / 65535;
    *lo -= pad;
    *hi += pad;
}

void ortho_depth_range(const ViewTransform* vt, const double* box, double* lo, double* hi)
{
    // Eye and direction come from the transform, so its modelview must already be set.
    double eye[3], dir[3];
    ogl2_view_eye_point(vt, eye);
    ogl2_view_dir_get(vt, dir);
    box_dot_range(eye, dir, box, lo, hi);
    if (*hi - *lo > math_tolerance) {
        pad_range(lo, hi);
    } else {
        *lo -= 1;
        *hi += 1;
    }
}

// Widens the box {min x, y, z, max x, y, z} by the view's content box, when it has one.
void content_widen(ProjectModel* model, const ViewRect* viewport, const ViewTransform* vt, double* box)
{
    Point3 lo{}, hi{};
    // The box only ever grows here; without a model or with any result other than 1 it stays as it
    // was.
    if (!model || geom_view_content_box(model, &lo, &hi, viewport, vt) != 1) return;
    const double low[3] = {lo.x, lo.y, lo.z}, high[3] = {hi.x, hi.y, hi.z};
    for (int k = 0; k < 3; ++k) {
        box[k] = std::fmin(box[k], low[k]);
        box[3 + k] = std::fmax(box[3 + k], high[k]);
    }
}

// The eye-distance rule of the camera: never nearer than eye_distance.
void camera_near_clamp(const ViewRecord* record, double* lo, double* hi)
{
    double e = record->camera.eye_distance;
    if (e > *lo) {
        *lo = e;
        // If the whole box lies nearer than the eye distance, the far plane must move too: a range
        // of -5 to 3 with e = 10 becomes 10 to 20.
        if (e > *hi) *hi = 2 * e;
    }
}

void ortho_projection(ViewTransform* vt, ViewRecord* record, double aspect, const double* box)
{
    // Must run before the window is read below, as it adjusts x0 to y1 in the record itself.
    ogl2_view_record_aspect_fit(record, aspect);
    double lo, hi;
    ortho_depth_range(vt, box, &lo, &hi);
    ogl2_view_projection_set(vt, VT_ORTHO, record->x0, record->x1, record->y0, record->y1, lo, hi);
    vt->near_min = vt->target_distance = 0;
}

}  // namespace

void ogl2_view_projection_axo(ViewTransform* vt, ViewRecord* record, double aspect, const double* box,
                              const double* origin, const double* axes)
{
    ogl2_view_modelview_axo(vt, record->angle_x, record->angle_z, origin, axes);
    ortho_projection(vt, record, aspect, box);
}

void ogl2_view_projection_camera(ViewTransform* vt, ViewRecord* record, double aspect, const double* box)
{
    const CameraSettings& cam = record->camera;
    double d[3] = {cam.target[0] - cam.eye[0], cam.target[1] - cam.eye[1], cam.target[2] - cam.eye[2]};
    double t[3] = {cam.target[0], cam.target[1], cam.target[2]};
    const double h = ogl2_camera_picture_shift(&cam);
    if ((cam.flags & 1) && std::hypot(d[0], d[1]) > math_tolerance) {
        // Two-point perspective: look level and shift the picture by the slope.
        t[2] = cam.eye[2];
        d[2] = 0;
    }
    // After levelling, this is the horizontal distance only, and it is also what ends up in
    // target_distance.
    double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (l > math_tolerance)
        for (double& c : d) c /= l;
    ogl2_view_modelview_look_at(vt, cam.eye, t, cam.roll);
    double lo, hi;
    ogl2_box_depth_range(cam.eye, d, box, 1, &lo, &hi);
    camera_near_clamp(record, &lo, &hi);
    if (!(record->flags & VIEW_CAMERA_OWN_WINDOW)) {
        double a = (record->flags & VIEW_CAMERA_OWN_ASPECT) ? cam.aspect : aspect;
        // The window is measured at distance 1 from the eye, with the aperture spanning its width.
        // An aperture of 90 degrees and an aspect of 2 give u = 1 and v = 0.5, so y runs from h -
        // 0.5 to h + 0.5.
        double u = math_tan_deg(cam.aperture / 2);
        double v = a > math_tolerance ? u / a : u;
        record->x0 = -u, record->x1 = u, record->y0 = h - v, record->y1 = h + v;
    }
    // A window computed from the viewport's aspect already fits; one with its own aspect or its
    // own limits still has to be adapted.
    if (record->flags & (VIEW_CAMERA_OWN_ASPECT | VIEW_CAMERA_OWN_WINDOW)) ogl2_view_record_aspect_fit(record, aspect);
    ogl2_view_projection_set(vt, VT_PERSPECTIVE, record->x0, record->x1, record->y0, record->y1, lo, hi);
    vt->near_min = cam.eye_distance;
    vt->target_distance = l;
}

namespace {

// The local frame as origin and axes when one is active.
int local_frame(ProjectModel* model, double* origin, double* axes)
{
    if (!model || !scene_local_coords_active(model)) return 0;
    Point3 o;
    scene_local_frame_get(model, &o, axes);
    origin[0] = o.x, origin[1] = o.y, origin[2] = o.z;
    return 1;
}

}  // namespace

void ogl2_box_depth_range(const double* p, const double* d, const double* box, int perspective,
                          double* near_dist, double* far_dist)
{
    double lo, hi;
    box_dot_range(p, d, box, &lo, &hi);
    if (hi - lo > math_tolerance) {
        pad_range(&lo, &hi);
    } else if (perspective) {
        // Scaling instead of subtracting keeps a positive near distance positive, which a
        // perspective projection needs: a flat box at depth 10 gets 5 to 20.
        hi *= 2;
        lo /= 2;
    } else {
        lo -= 1;
        hi += 1;
    }
    *near_dist = lo;
    *far_dist = hi;
}

void ogl2_view_projection_by_kind(ViewTransform* vt, ViewRecord* record, double aspect, const double* box,
                                  const double* origin, const double* axes)
{
    // The camera takes no origin or axes, so an active local frame affects only the other kinds.
    if (record->kind == 6)
        ogl2_view_projection_camera(vt, record, aspect, box);
    else if (record->kind == 5)
        ogl2_view_projection_axo(vt, record, aspect, box, origin, axes);
    else
        ogl2_view_projection_standard(vt, record, aspect, box, origin, axes);
}

void ogl2_view_projection_standard(ViewTransform* vt, ViewRecord* record, double aspect, const double* box,
                                   const double* origin, const double* axes)
{
    ogl2_view_modelview_standard(vt, record->kind, origin, axes);
    ortho_projection(vt, record, aspect, box);
}

void ogl2_view_depth_range_update(ViewTransform* vt, const ViewRecord* record, double, const double* box)
{
    double lo, hi;
    if (record->kind != 6) {
        ortho_depth_range(vt, box, &lo, &hi);
    } else {
        const CameraSettings& cam = record->camera;
        double d[3] = {cam.target[0] - cam.eye[0], cam.target[1] - cam.eye[1], cam.target[2] - cam.eye[2]};
        double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (l > math_tolerance)
            for (double& c : d) c /= l;
        ogl2_box_depth_range(cam.eye, d, box, 1, &lo, &hi);
        camera_near_clamp(record, &lo, &hi);
    }
    ogl2_view_depth_set(vt, lo, hi);
}

void ogl2_view_camera_setup(ProjectModel* model, ViewTransform* vt, ViewRecord* record, double aspect,
                            const ViewRect* viewport, const double* explode)
{
    // Without a usable model box, this zero box at the origin goes on to the projection.
    double box[6] = {0, 0, 0, 0, 0, 0};
    Point3 lo, hi;
    if (model && model_box(model, &lo, &hi) >= 0) {
        box[0] = lo.x, box[1] = lo.y, box[2] = lo.z;
        box[3] = hi.x, box[4] = hi.y, box[5] = hi.z;
    }
    // The view's own extra objects (measuring markers) whose size follows the scale.
    content_widen(model, viewport, vt, box);
    if (explode)
        for (int k = 0; k < 3; ++k) {
            double f = explode[k];
            if (std::fabs(f) <= math_tolerance) continue;
            // Only sides facing away from the origin move outwards. With f = 0.5, a span of -2 to
            // 4 becomes -3 to 6, while a minimum of 1 stays put.
            if (box[k] < 0) box[k] *= 1 + f;
            if (box[3 + k] > 0) box[3 + k] *= 1 + f;
        }
    double origin[3], axes[9];
    int local = local_frame(model, origin, axes);
    // Null stands for no local frame; the arrays are unset in that case and must not be passed on.
    ogl2_view_projection_by_kind(vt, record, aspect, box, local ? origin : nullptr, local ? axes : nullptr);
    if (!viewport) return;
    // The screen-sized markers again, at the scale the transform now has.
    content_widen(model, viewport, vt, box);
    // The window fitted above is kept; just near and far follow the widened box.
    ogl2_view_depth_range_update(vt, record, aspect, box);
}

void ogl2_view_camera_for_kind(ProjectModel* model, ViewTransform* vt, int kind, double angle_x,
                               double angle_z, const CameraSettings* camera)
{
    ViewRecord record;
    geom_view_record_build(&record, kind, angle_x, angle_z, camera);
    // With no viewport the set-up stops after the projection, and the window fitted to aspect 1 is
    // discarded with the local record.
    ogl2_view_camera_setup(model, vt, &record, 1.0, nullptr, nullptr);
}

void ogl2_view_angles_apply(ProjectModel* model, ViewTransform* vt, double angle_x, double angle_z)
{
    double origin[3], axes[9];
    int local = local_frame(model, origin, axes);
    // Only the modelview step runs here, so a caller that needs a depth range matching the new
    // angles must update it separately.
    ogl2_view_modelview_axo(vt, angle_x, angle_z, local ? origin : nullptr, local ? axes : nullptr);
}
