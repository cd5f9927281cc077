#include "ogl2/oglcamera.h"

#include "model/optload.h"
#include "model/options.h"
#include "appearance/camset.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "geometry/localframe.h"
#include "interaction/viewext.h"
#include "model/model.h"
#include "model/modelbox.h"
#include "model/partvis.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "ogl2/oglrect.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kPivotVertexLimit = 100000;

// Smallest and largest (corner - p) . d, the corner picked per axis by the sign of d.
void box_dot_range(const double* p, const double* d, const double* box, double* lo, double* hi)
{
    *lo = *hi = 0;
    for (int k = 0; k < 3; ++k) {
        double a = (box[k] - p[k]) * d[k], b = (box[3 + k] - p[k]) * d[k];
        *lo += a < b ? a : b;
        *hi += a < b ? b : a;
    }
}

void pad_range(double* lo, double* hi)
{
    double pad = (*hi - *lo > 1 ? *hi - *lo : 1) / 65535;
    *lo -= pad;
    *hi += pad;
}

void ortho_depth_range(const ViewTransform* vt, const double* box, double* lo, double* hi)
{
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

// The eye-distance rule of the camera: never nearer than eye_distance.
void camera_near_clamp(const ViewRecord* record, double* lo, double* hi)
{
    double e = record->camera.eye_distance;
    if (e > *lo) {
        *lo = e;
        if (e > *hi) *hi = 2 * e;
    }
}

void ortho_projection(ViewTransform* vt, ViewRecord* record, double aspect, const double* box)
{
    ogl2_view_record_aspect_fit(record, aspect);
    double lo, hi;
    ortho_depth_range(vt, box, &lo, &hi);
    ogl2_view_projection_set(vt, VT_ORTHO, record->x0, record->x1, record->y0, record->y1, lo, hi);
    vt->near_min = vt->target_distance = 0;
}

void camera_projection(ViewTransform* vt, ViewRecord* record, double aspect, const double* box)
{
    const CameraSettings& cam = record->camera;
    double d[3] = {cam.target[0] - cam.eye[0], cam.target[1] - cam.eye[1], cam.target[2] - cam.eye[2]};
    double t[3] = {cam.target[0], cam.target[1], cam.target[2]};
    double h = 0;
    double m = std::hypot(d[0], d[1]);
    if ((cam.flags & 1) && m > math_tolerance) {
        // Two-point perspective: look level and shift the picture by the slope.
        h = d[2] / m;
        t[2] = cam.eye[2];
        d[2] = 0;
    }
    double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (l > math_tolerance)
        for (double& c : d) c /= l;
    ogl2_view_modelview_look_at(vt, cam.eye, t, cam.roll);
    double lo, hi;
    ogl2_box_depth_range(cam.eye, d, box, 1, &lo, &hi);
    camera_near_clamp(record, &lo, &hi);
    if (!(record->flags & VIEW_CAMERA_OWN_WINDOW)) {
        double a = (record->flags & VIEW_CAMERA_OWN_ASPECT) ? cam.aspect : aspect;
        double u = math_tan_deg(cam.aperture / 2);
        double v = a > math_tolerance ? u / a : u;
        record->x0 = -u, record->x1 = u, record->y0 = h - v, record->y1 = h + v;
    }
    if (record->flags & (VIEW_CAMERA_OWN_ASPECT | VIEW_CAMERA_OWN_WINDOW)) ogl2_view_record_aspect_fit(record, aspect);
    ogl2_view_projection_set(vt, VT_PERSPECTIVE, record->x0, record->x1, record->y0, record->y1, lo, hi);
    vt->near_min = cam.eye_distance;
    vt->target_distance = l;
}

// The local frame as origin and axes when one is active.
int local_frame(ProjectModel* model, double* origin, double* axes)
{
    if (!model || !scene_local_coords_active(model)) return 0;
    Point3 o;
    scene_local_frame_get(model, &o, axes);
    origin[0] = o.x, origin[1] = o.y, origin[2] = o.z;
    return 1;
}

void record_make(ViewRecord* record, int kind, double angle_x, double angle_z, const CameraSettings* camera)
{
    ogl2_view_record_init(record);
    record->kind = kind;
    if (kind == 5) {
        record->angle_x = angle_x;
        record->angle_z = angle_z;
    } else if (kind == 6) {
        if (camera) record->camera = *camera;
        record->flags |= VIEW_FIT_NONE | VIEW_CAMERA_OWN_ASPECT;
    } else {
        record->flags |= VIEW_FIT_NONE;
    }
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
    if (record->kind == 6) {
        camera_projection(vt, record, aspect, box);
        return;
    }
    if (record->kind == 5)
        ogl2_view_modelview_axo(vt, record->angle_x, record->angle_z, origin, axes);
    else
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
    double box[6] = {0, 0, 0, 0, 0, 0};
    Point3 lo, hi;
    if (model && model_box(model, &lo, &hi) >= 0) {
        box[0] = lo.x, box[1] = lo.y, box[2] = lo.z;
        box[3] = hi.x, box[4] = hi.y, box[5] = hi.z;
    }
    // View-dependent extra objects (geom_view_content_box) do not widen the box yet.
    if (explode)
        for (int k = 0; k < 3; ++k) {
            double f = explode[k];
            if (std::fabs(f) <= math_tolerance) continue;
            if (box[k] < 0) box[k] *= 1 + f;
            if (box[3 + k] > 0) box[3 + k] *= 1 + f;
        }
    double origin[3], axes[9];
    int local = local_frame(model, origin, axes);
    ogl2_view_projection_by_kind(vt, record, aspect, box, local ? origin : nullptr, local ? axes : nullptr);
    if (viewport) ogl2_view_depth_range_update(vt, record, aspect, box);
}

void ogl2_view_camera_for_kind(ProjectModel* model, ViewTransform* vt, int kind, double angle_x,
                               double angle_z, const CameraSettings* camera)
{
    ViewRecord record;
    record_make(&record, kind, angle_x, angle_z, camera);
    ogl2_view_camera_setup(model, vt, &record, 1.0, nullptr, nullptr);
}

void ogl2_view_camera_for_kind_current(ProjectModel* model, ViewTransform* vt, int kind)
{
    double ax, az;
    view_axo_angles_get(model, &ax, &az);
    ogl2_view_camera_for_kind(model, vt, kind, ax, az, scene_camera_settings(model));
}

void ogl2_view_angles_apply(ProjectModel* model, ViewTransform* vt, double angle_x, double angle_z)
{
    double origin[3], axes[9];
    int local = local_frame(model, origin, axes);
    ogl2_view_modelview_axo(vt, angle_x, angle_z, local ? origin : nullptr, local ? axes : nullptr);
}

void ogl2_view_record_fit(ProjectModel* model, ViewRecord* record, int fit_flags)
{
    int kind = record->kind;
    if (kind == 5) {
        if (record->angle_x < -91 || record->angle_z < -1) opt_axo_angles_get(model, &record->angle_x, &record->angle_z);
        opt_view_angles_set(model, record->angle_x, record->angle_z);
    }
    CameraSettings* camera = scene_camera_settings(model);
    int abs_kind = kind < 0 ? -kind : kind;
    if (fit_flags && abs_kind <= 3) {
        double box[6];
        view_extents_3d_get(model, kind, box, fit_flags, 0, camera, nullptr, nullptr);
        int i, j, n;
        math_plane_axes(abs_kind, &i, &j, &n);
        if (kind > 0) {
            record->x0 = box[i - 1], record->x1 = box[i + 2];
        } else {
            record->x0 = -box[i + 2], record->x1 = -box[i - 1];
        }
        record->y0 = box[j - 1], record->y1 = box[j + 2];
    } else if (fit_flags && kind == 5) {
        double rect[4];
        view_extents_2d_get(model, record->angle_x, record->angle_z, rect, fit_flags, 0, camera, nullptr, nullptr);
        record->x0 = rect[0], record->y0 = rect[1], record->x1 = rect[2], record->y1 = rect[3];
    }
    if (abs_kind <= 5) {
        double margin = math_max_axis_ratio(record->x0, record->x1, record->y0, record->y1, 12.0);
        record->x0 -= margin, record->y0 -= margin;
        record->x1 += margin, record->y1 += margin;
        record->flags = VIEW_FIT_SHOW_ALL;
        return;
    }
    if (kind == 6) {
        if (!camera->enabled) view_zoom_all_perspective(model);
        record->camera = *camera;
        record->flags = VIEW_FIT_SHOW_ALL | VIEW_CAMERA_OWN_ASPECT;
    }
}

int ogl2_view_extent_project(const double* m, const OrbitPivot* pivot, double* x, double* y)
{
    if (pivot->vertices && pivot->vertex_count >= 1 && pivot->vertex_count <= kPivotVertexLimit) {
        float lo[2], hi[2];
        float r0[4] = {(float)m[0], (float)m[4], (float)m[8], (float)m[12]};
        float r1[4] = {(float)m[1], (float)m[5], (float)m[9], (float)m[13]};
        for (int i = 0; i < pivot->vertex_count; ++i) {
            const float* p = pivot->vertices + 3 * i;
            float sx = r0[0] * p[0] + r0[1] * p[1] + r0[2] * p[2] + r0[3];
            float sy = r1[0] * p[0] + r1[1] * p[1] + r1[2] * p[2] + r1[3];
            lo[0] = i ? std::fmin(lo[0], sx) : sx, hi[0] = i ? std::fmax(hi[0], sx) : sx;
            lo[1] = i ? std::fmin(lo[1], sy) : sy, hi[1] = i ? std::fmax(hi[1], sy) : sy;
        }
        *x = ((double)hi[0] + lo[0]) / 2;
        *y = ((double)hi[1] + lo[1]) / 2;
        return 0;
    }
    const double* p = pivot->point;
    *x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
    *y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
    return 1;
}

int ogl2_view_orbit_step(ProjectModel* model, ViewRecord* record, const double* delta, OrbitPivot* pivot,
                         int clamp, double* azimuth_step)
{
    double ax = record->angle_x - 360 * delta[1];
    if (clamp)
        ax = ax < -90 ? -90 : ax > 90 ? 90 : ax;
    else
        ax = math_angle_norm360(ax);
    double step = 360 * delta[0];
    record->angle_x = ax;
    record->angle_z = math_angle_norm360(record->angle_z + step);
    if (azimuth_step) *azimuth_step = step;
    opt_view_angles_set(model, record->angle_x, record->angle_z);
    ViewTransform temp;
    std::memset(&temp, 0, sizeof temp);
    ogl2_view_angles_apply(model, &temp, record->angle_x, record->angle_z);
    double sx, sy;
    int rc = ogl2_view_extent_project(temp.modelview, pivot, &sx, &sy);
    double w = record->x1 - record->x0, h = record->y1 - record->y0;
    record->x0 = sx - w * pivot->viewport_pos[0];
    record->x1 = record->x0 + w;
    record->y0 = sy - h * pivot->viewport_pos[1];
    record->y1 = record->y0 + h;
    return rc;
}

void ogl2_view_pivot_weighted(ProjectModel* model, ViewTransform* vt, OrbitPivot* pivot, int sheet,
                              int sheet_view, int use_explode)
{
    ogl2_view_combined_update(vt);
    ogl2_part_points_free(pivot);
    pivot->point[0] = pivot->point[1] = pivot->point[2] = 0;
    // Explode offsets of album views are not applied yet (use_explode, sheet views).
    (void)use_explode;
    const double* c = vt->combined;
    double sum[3] = {0, 0, 0}, weight = 0;
    for (int part = 1; part <= model_part_count(model); ++part) {
        if (!partvis_part_is_visible(model, part, 5, sheet, sheet_view, 1, nullptr)) continue;
        double b[6];
        if (model_part_box(model, part, &b[0], &b[3], &b[1], &b[4], &b[2], &b[5]) < 0) continue;
        // Skip boxes wholly outside one side plane of the view volume (|x| <= w, |y| <= w).
        int outside[4] = {1, 1, 1, 1};
        for (int k = 0; k < 8; ++k) {
            double p[3] = {b[(k & 1) ? 3 : 0], b[(k & 2) ? 4 : 1], b[(k & 4) ? 5 : 2]};
            double cx = c[0] * p[0] + c[4] * p[1] + c[8] * p[2] + c[12];
            double cy = c[1] * p[0] + c[5] * p[1] + c[9] * p[2] + c[13];
            double cw = c[3] * p[0] + c[7] * p[1] + c[11] * p[2] + c[15];
            outside[0] &= cx > cw, outside[1] &= -cx > cw, outside[2] &= cy > cw, outside[3] &= -cy > cw;
        }
        if (outside[0] | outside[1] | outside[2] | outside[3]) continue;
        for (int i = model_part_first_point(model, part); i >= 1 && i <= model_part_last_point(model, part); ++i) {
            double p[3], q[3], u, v;
            model_point_get(model, 0, i, p);
            ogl2_view_transform_point(vt, q, p);
            ogl2_view_window_to_normalized(vt, q[0], q[1], &u, &v);
            u = 2 * u - 1, v = 2 * v - 1;
            if (u < -1 || u > 1 || v < -1 || v > 1) continue;
            double w = std::exp(-2 * (u * u + v * v));
            for (int k = 0; k < 3; ++k) sum[k] += w * p[k];
            weight += w;
        }
    }
    if (weight < math_tolerance) {
        double s = opt_axis_mark_spacing_get(model) / 2;
        pivot->point[0] = pivot->point[1] = pivot->point[2] = s;
    } else {
        for (int k = 0; k < 3; ++k) pivot->point[k] = sum[k] / weight;
    }
    double q[3];
    ogl2_view_transform_point(vt, q, pivot->point);
    ogl2_view_window_to_normalized(vt, q[0], q[1], &pivot->viewport_pos[0], &pivot->viewport_pos[1]);
    // Sheet positions (plot_viewport_to_sheet) come with the plot views.
}
