/*
 * Sets the window or camera of a view record and turns a view about a pivot that stays put on
 * screen. Fitting measures the model's extents for the view kind and stores a rectangle with a
 * margin, or copies the project's perspective camera. For orbiting, the weighted pivot search
 * comes first: it stores a model point and its normalized window position in the pivot. Each orbit
 * step then changes the record's angles, projects the pivot with them and shifts the rectangle to
 * keep that position. View angles are shared with the project's options, which both fitting and
 * orbiting write.
 */
#include "ogl2/oglcamera.h"

#include "model/options.h"
#include "model/optload.h"
#include "appearance/camset.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "model/model.h"
#include "model/modelbox.h"
#include "model/parttab.h"
#include "model/partvis.h"
#include "model/pointtab.h"
#include "geometry/geombox.h"
#include "geometry/oglrect.h"
#include "geometry/plotxform.h"
#include "geometry/viewext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Above this count the extent projection falls back to the single pivot point, which bounds the
// work done per orbit step.
constexpr int kPivotVertexLimit = 100000;

}  // namespace

void ogl2_view_camera_for_kind_current(ProjectModel* model, ViewTransform* vt, int kind)
{
    double ax, az;
    view_axo_angles_get(model, &ax, &az);
    ogl2_view_camera_for_kind(model, vt, kind, ax, az, scene_camera_settings(model));
}

// With fit_flags 0 the rectangle already in the record is kept and only widened by the margin.
// Kind 6 has no rectangle set here, only camera fields and flags.
void ogl2_view_record_fit(ProjectModel* model, ViewRecord* record, int fit_flags)
{
    int kind = record->kind;
    if (kind == 5) {
        // Values below -91 and -1 lie outside the angles an orbit step stores, so they mark unset
        // angles; one such value is enough to have both read from the options.
        if (record->angle_x < -91 || record->angle_z < -1) opt_axo_angles_get(model, &record->angle_x, &record->angle_z);
        opt_view_angles_set(model, record->angle_x, record->angle_z);
    }
    CameraSettings* camera = scene_camera_settings(model);
    int abs_kind = kind < 0 ? -kind : kind;
    if (fit_flags && abs_kind <= 3) {
        double box[6];
        view_extents_3d_get(model, kind, box, fit_flags, 0, camera, 0, 0);
        int i, j, n;
        // The axes are 1-based and the box holds three lower then three upper bounds, so axis 2
        // reads box[1] and box[4].
        math_plane_axes(abs_kind, &i, &j, &n);
        if (kind > 0) {
            record->x0 = box[i - 1], record->x1 = box[i + 2];
        } else {
            // A negative kind looks from the opposite side, so the horizontal axis is mirrored:
            // 2..10 becomes -10..-2. Swapping the ends keeps x0 below x1.
            record->x0 = -box[i + 2], record->x1 = -box[i - 1];
        }
        record->y0 = box[j - 1], record->y1 = box[j + 2];
    } else if (fit_flags && kind == 5) {
        double rect[4];
        view_extents_2d_get(model, record->angle_x, record->angle_z, rect, fit_flags, 0, camera, 0, 0);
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
        // Has to precede the copy below, which reads the project's camera.
        if (!camera->enabled) view_zoom_all_perspective(model);
        // The view keeps its own roll and distance type; the rest is the project's camera.
        CameraSettings& c = record->camera;
        c.aperture = camera->aperture;
        c.eye_distance = camera->eye_distance;
        c.flags = camera->flags;
        c.lens_ratio = camera->lens_ratio;
        std::copy(camera->target, camera->target + 3, c.target);
        std::copy(camera->eye, camera->eye + 3, c.eye);
        c.aspect = camera->aspect;
        c.enabled = camera->enabled;
        record->flags = VIEW_FIT_SHOW_ALL | VIEW_CAMERA_OWN_ASPECT;
    }
}

// Returns 0 when the centre of the projected vertex extent was used, 1 when the single point was.
// There is no division by w, so the matrix must be affine; it is column-major, hence the stride of
// 4 along a row.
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
            // The first vertex seeds both bounds; fmin and fmax then pass over a NaN coordinate as
            // long as the other operand is a number.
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

// The deltas are fractions of a full turn: delta[1] = 0.25 lowers angle_x by 90 degrees. With
// clamp the tilt stops at -90 and 90, otherwise it wraps. The result is that of the extent
// projection.
int ogl2_view_orbit_step(ProjectModel* model, ViewRecord* record, const double* delta, OrbitPivot* pivot,
                         int clamp, double* azimuth_step)
{
    double ax = record->angle_x - 360 * delta[1];
    if (clamp)
        ax = ax < -90 ? -90 : ax > 90 ? 90 : ax;
    else
        ax = math_angle_norm360(ax);
    // Handed back signed and before wrapping, so the caller gets the turn itself rather than the
    // new angle.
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
    // The size is taken before the corners move, so orbiting never zooms. With w = 200, sx = 50
    // and a viewport position of 0.25, x0 becomes 0 and x1 200.
    double w = record->x1 - record->x0, h = record->y1 - record->y0;
    record->x0 = sx - w * pivot->viewport_pos[0];
    record->x1 = record->x0 + w;
    record->y0 = sy - h * pivot->viewport_pos[1];
    record->y1 = record->y0 + h;
    return rc;
}

// The pivot is the weighted mean of the visible parts' points that fall inside the window, so
// parts with many points pull it harder.
void ogl2_view_pivot_weighted(ProjectModel* model, ViewTransform* vt, OrbitPivot* pivot, int sheet,
                              int sheet_view, int use_explode)
{
    // Brings the combined matrix up to date before the box test below reads it.
    ogl2_view_combined_update(vt);
    ogl2_part_points_free(pivot);
    pivot->point[0] = pivot->point[1] = pivot->point[2] = 0;
    // An exploded album view shows every part moved by its explode offset.
    Point3 factors{0, 0, 0};
    const bool exploded = use_explode && geom_explode_factors_get(model, sheet, sheet_view, &factors) != 0;
    const double* c = vt->combined;
    double sum[3] = {0, 0, 0}, weight = 0;
    for (int part = 1; part <= model_part_count(model); ++part) {
        if (!partvis_part_is_visible(model, part, 5, sheet, sheet_view, 1, nullptr)) continue;
        double b[6];
        if (model_part_box(model, part, &b[0], &b[3], &b[1], &b[4], &b[2], &b[5]) < 0) continue;
        Point3 o{0, 0, 0};
        if (!exploded || geom_part_explode_offset(model, part, &factors, &o) < 0) o = Point3{0, 0, 0};
        const double offset[3] = {o.x, o.y, o.z};
        for (int k = 0; k < 3; ++k) b[k] += offset[k], b[3 + k] += offset[k];
        // Skip boxes wholly outside one side plane of the view volume (|x| <= w, |y| <= w).
        int outside[4] = {1, 1, 1, 1};
        // The bits of k pick the corner: k = 5 takes the second x, first y and second z bound. A
        // flag survives only if all eight corners lie beyond that plane, so a box crossing it is
        // kept and its points are tested singly.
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
            for (int k = 0; k < 3; ++k) p[k] += offset[k];
            ogl2_view_transform_point(vt, q, p);
            ogl2_view_window_to_normalized(vt, q[0], q[1], &u, &v);
            u = 2 * u - 1, v = 2 * v - 1;
            if (u < -1 || u > 1 || v < -1 || v > 1) continue;
            // The weight is 1 at the window's centre, about 0.135 at the middle of an edge and
            // 0.018 in a corner, so the pivot favours what is being looked at.
            double w = std::exp(-2 * (u * u + v * v));
            for (int k = 0; k < 3; ++k) sum[k] += w * p[k];
            weight += w;
        }
    }
    // No point landed in the window, and dividing by the weight would fail; the pivot goes to half
    // the axis mark spacing on each axis, 50 for a spacing of 100.
    if (weight < math_tolerance) {
        double s = opt_axis_mark_spacing_get(model) / 2;
        pivot->point[0] = pivot->point[1] = pivot->point[2] = s;
    } else {
        for (int k = 0; k < 3; ++k) pivot->point[k] = sum[k] / weight;
    }
    double q[3];
    ogl2_view_transform_point(vt, q, pivot->point);
    // This is the position the orbit step holds fixed, so it must be computed from the final pivot
    // point.
    ogl2_view_window_to_normalized(vt, q[0], q[1], &pivot->viewport_pos[0], &pivot->viewport_pos[1]);
    if (sheet != 0)
        plot_viewport_to_sheet(model, vt, pivot->viewport_pos[0], pivot->viewport_pos[1], pivot->sheet_pos, sheet,
                               sheet_view);
}
