/*
 * Converts points between the world, the local coordinate system, working planes and the screen,
 * and prepares view records and clipping planes. Towards the screen, a point is first brought to
 * world coordinates and then passes through geom_project_to_screen. Back from the screen, a
 * position becomes a view ray that is cut with a plane, since one screen position stands for a
 * whole line in space. Working planes are described in local coordinates and turned into world
 * ones before the cut.
 */
#include "geometry/viewproj.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "album/albumtables.h"
#include "core/mathdeg.h"
#include "geometry/clip.h"
#include "geometry/intersect.h"
#include "geometry/localframe.h"
#include "geometry/planeframe.h"
#include "model/pointtab.h"
#include "geometry/camsetup.h"
#include "geometry/oglview.h"

namespace {

// Local unit axis k (0 x, 1 y, 2 z) as a world direction.
void local_axis(ProjectModel* model, int k, double* out)
{
    const double e[3] = {k == 0 ? 1.0 : 0.0, k == 1 ? 1.0 : 0.0, k == 2 ? 1.0 : 0.0};
    // The last argument is 0 for directions and 1 for points; with 1 the origin of the local
    // system would be added to the axis.
    scene_local_to_world(model, out, e, 0);
}

// The working plane of a view kind at the offset: origin, in-plane axes and
// normal as world vectors.
void work_plane(ProjectModel* model, int kind, double offset, ViewPlane* plane)
{
    int a1, a2, n;
    math_plane_axes(kind, &a1, &a2, &n);
    double o[3] = {0, 0, 0};
    // Axis numbers from math_plane_axes count from 1. With n = 3 and offset 2.5, the origin is the
    // local point (0, 0, 2.5).
    o[n - 1] = offset;
    std::memset(plane, 0, sizeof *plane);
    scene_local_to_world(model, plane->origin, o, 1);
    local_axis(model, a1 - 1, plane->u);
    local_axis(model, a2 - 1, plane->v);
    local_axis(model, n - 1, plane->normal);
}

// Projects the local origin and a point 100 units along the axis, and takes the direction between
// them on the screen. With sign_only the result is just 90 (up), -90 (down), or 0 when the axis
// has no height on the screen, as when it is seen end on.
double screen_angle(ProjectModel* model, const ViewTransform* vt, int axis, bool sign_only)
{
    const double o[3] = {0, 0, 0};
    double e[3] = {0, 0, 0}, wo[3], we[3];
    e[axis] = 100.0;
    scene_local_to_world(model, wo, o, 1);
    scene_local_to_world(model, we, e, 1);
    double ax, ay, bx, by;
    geom_project_to_screen(vt, wo[0], wo[1], wo[2], &ax, &ay);
    geom_project_to_screen(vt, we[0], we[1], we[2], &bx, &by);
    if (!sign_only) return math_direction_deg(bx - ax, by - ay);
    const double dy = by - ay;
    return std::fabs(dy) < 1e-8 ? 0.0 : dy > 0 ? 90.0 : -90.0;
}

}  // namespace

double geom_project_to_screen(const ViewTransform* vt, double x, double y, double z, double* sx, double* sy)
{
    const double p[3] = {x, y, z};
    double out[3];
    ogl2_view_transform_point(vt, out, p);
    *sx = out[0];
    *sy = out[1];
    // The return value repeats the screen x; the third transformed component is not passed on.
    return out[0];
}

double geom_view_project(const ViewTransform* vt, const Vec3OneBased p, double* sx, double* sy)
{
    return geom_project_to_screen(vt, p[1], p[2], p[3], sx, sy);
}

double geom_local_point_to_screen(ProjectModel* model, const ViewTransform* vt, const Vec3OneBased p, double* sx,
                                  double* sy)
{
    double w[3];
    // Element 0 of a one-based vector is unused, so p + 1 is the ordinary x, y, z triple.
    scene_local_to_world(model, w, p + 1, 1);
    return geom_project_to_screen(vt, w[0], w[1], w[2], sx, sy);
}

double geom_point_to_screen(ProjectModel* model, const ViewTransform* vt, int point, double* sx, double* sy)
{
    double w[3];
    model_point_get(model, 0, point, w);
    return geom_project_to_screen(vt, w[0], w[1], w[2], sx, sy);
}

// The frame's plane is spanned by its x and z, so q[1] is ignored and 0 is used in its place.
double geom_plane_point_to_screen(const double* q, double* out, const ViewTransform* vt, const PlaneFrame* frame)
{
    double x, y, z;
    geom_plane_to_world(q[0], 0.0, q[2], &x, &y, &z, frame);
    return geom_project_to_screen(vt, x, y, z, &out[0], &out[1]);
}

double geom_screen_angle_local_x(ProjectModel* model, const ViewTransform* vt)
{
    return screen_angle(model, vt, 0, false);
}

double geom_screen_angle_local_y(ProjectModel* model, const ViewTransform* vt)
{
    return screen_angle(model, vt, 1, false);
}

double geom_screen_angle_local_z(ProjectModel* model, const ViewTransform* vt)
{
    return screen_angle(model, vt, 2, true);
}

// 12 percent of the window's diagonal: a 3 by 4 window gives 0.6. The perspective kinds multiply
// the diagonal by the target distance, so at distance 10 the same window gives 6.
double geom_view_pick_radius(ProjectModel*, const ViewTransform* vt)
{
    double d = geom_hypot2(vt->x1 - vt->x0, vt->y1 - vt->y0);
    if (vt->kind == VT_PERSPECTIVE || vt->kind == VT_PERSPECTIVE_INFINITE) d *= vt->target_distance;
    return 0.12 * d;
}

int geom_screen_to_plane(ProjectModel* model, int kind, const ViewTransform* vt, double x, double y,
                         double offset, double* u, double* v)
{
    *u = *v = 0.0;
    double origin[3], dir[3], uv[2] = {0, 0};
    ogl2_view_ray_at(vt, origin, dir, x, y);
    ViewPlane plane;
    work_plane(model, kind, offset, &plane);
    const int rc = ogl2_view_project_to_plane(vt, &plane, origin, dir, uv);
    // On failure the code goes to the caller and u and v keep the zeros set at the start.
    if (rc < 0) return rc;
    *u = uv[0];
    *v = uv[1];
    return 0;
}

// Projects the point to the screen and brings it back along the view ray onto the parallel working
// plane that holds the point itself, which yields its two in-plane coordinates. A failed cut is
// not reported; u and v are then 0.
void geom_work_plane_coords(ProjectModel* model, int kind, const ViewTransform* vt, double x, double y, double z,
                            double* u, double* v)
{
    double sx, sy;
    geom_project_to_screen(vt, x, y, z, &sx, &sy);
    // The plane through the point: its own local coordinate on the normal axis.
    const double w[3] = {x, y, z};
    double l[3];
    scene_world_to_local(model, l, w, 1);
    double offset = 0.0;
    // The normal axis for each kind has to agree with geom_plane_coords_to_point; other kinds use
    // the plane through the local origin.
    switch (kind) {
    case 1: case 5: case 6: case -1: offset = l[2]; break;
    case 2: case -2: offset = l[1]; break;
    case 3: case -3: offset = l[0]; break;
    default: break;
    }
    geom_screen_to_plane(model, kind, vt, sx, sy, offset, u, v);
}

// The plane's point and normal are given in local coordinates, the hit comes out in world
// coordinates.
void geom_view_ray_plane_hit(ProjectModel* model, const ViewTransform* vt, double x, double y,
                             const double* plane_point, const double* plane_normal, double* px, double* py,
                             double* pz)
{
    double origin[3], dir[3], q[3], n[3];
    ogl2_view_ray_at(vt, origin, dir, x, y);
    scene_local_to_world(model, q, plane_point, 1);
    scene_local_to_world(model, n, plane_normal, 0);
    const Point3 nn{n[0], n[1], n[2]}, p0{origin[0], origin[1], origin[2]};
    // The second point serves only to define the line; the factor 10 does not limit where the hit
    // may lie.
    const Point3 p1{origin[0] + 10 * dir[0], origin[1] + 10 * dir[1], origin[2] + 10 * dir[2]}, qq{q[0], q[1], q[2]};
    geom_line_plane_intersect(px, py, pz, nullptr, &nn, &p0, &p1, &qq);
}

void geom_view_point_on_work_plane(ProjectModel* model, int kind, const ViewTransform* vt, double x, double y,
                                   double offset, double* px, double* py, double* pz)
{
    int a1, a2, n;
    math_plane_axes(kind, &a1, &a2, &n);
    double point[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
    point[n - 1] = offset;
    normal[n - 1] = 1.0;
    geom_view_ray_plane_hit(model, vt, x, y, point, normal, px, py, pz);
}

// Cuts the view ray with the kind 2 plane through the local origin, then expresses the hit in the
// frame. Its y is set to 0 so that the point lies exactly in the frame's plane, as
// geom_plane_point_to_screen assumes.
double geom_view_point_on_frame(ProjectModel* model, const double* pos, Point3* out, const ViewTransform* vt,
                                const PlaneFrame* frame)
{
    double w[3];
    geom_view_point_on_work_plane(model, 2, vt, pos[0], pos[1], 0.0, &w[0], &w[1], &w[2]);
    geom_world_to_plane(w[0], w[1], w[2], &out->x, &out->y, &out->z, frame);
    out->y = 0.0;
    return out->x;
}

// Puts the offset on the normal axis: kind 2 with u = 3, v = 4 and offset 1 gives (3, 1, 4). An
// unlisted kind leaves the outputs untouched, so the caller has to set them beforehand.
void geom_plane_coords_to_point(int kind, double u, double v, double offset, double* x, double* y, double* z)
{
    switch (kind) {
    case 1: case 5: case 6: case -1: *x = u, *y = v, *z = offset; break;
    case 2: case -2: *x = u, *y = offset, *z = v; break;
    case 3: case -3: *x = offset, *y = u, *z = v; break;
    default: break;
    }
}

// The angles count for kind 5 and the camera for kind 6; other kinds ignore both. A null camera
// leaves the record's initial one. Clearing comes before ogl2_view_record_init, as it would wipe
// the defaults otherwise.
void geom_view_record_build(ViewRecord* record, int kind, double elevation, double azimuth,
                            const CameraSettings* camera)
{
    std::memset(record, 0, sizeof *record);
    ogl2_view_record_init(record);
    record->kind = kind;
    if (kind == 5) {
        record->angle_x = elevation;
        record->angle_z = azimuth;
    } else if (kind == 6) {
        if (camera) record->camera = *camera;
        record->flags |= VIEW_CAMERA_OWN_ASPECT;
    }
    record->flags |= VIEW_FIT_NONE;
}

void geom_view_apply_kind(ViewTransform* vt, int kind, double elevation, double azimuth,
                          const CameraSettings* camera, const double* box)
{
    static const double empty_box[6] = {0, 0, 0, 0, 0, 0};
    ViewRecord record;
    geom_view_record_build(&record, kind, elevation, azimuth, camera);
    ogl2_view_projection_by_kind(vt, &record, 1.0, box ? box : empty_box, nullptr, nullptr);
}

// Uses the camera structure as a plain container: target receives the view direction, not a point,
// and eye_distance the zoom. The clearing gives the other fields fixed values, so two such frames
// can be compared with geom_frame_equal.
void geom_sheet_view_frame(ProjectModel* model, int sheet, int entity, CameraSettings* camera)
{
    std::memset(camera, 0, sizeof *camera);
    sheet_entity_view_point(model, sheet, entity, camera->eye);
    sheet_entity_view_dir(model, sheet, entity, camera->target);
    camera->aperture = 1.0;
    camera->eye_distance = sheet_entity_view_zoom(model, sheet, entity);
    camera->aspect = 1.0;
}

// Compares exactly, without a tolerance. Written as !(a == b), the test makes a NaN differ even
// from itself, so a frame holding one equals no frame.
int geom_frame_equal(const CameraSettings* a, const CameraSettings* b)
{
    for (int i = 0; i < 3; ++i)
        if (!(a->eye[i] == b->eye[i]) || !(a->target[i] == b->target[i])) return 0;
    const double da[4] = {a->aperture, a->eye_distance, a->aspect, a->lens_ratio};
    const double db[4] = {b->aperture, b->eye_distance, b->aspect, b->lens_ratio};
    for (int i = 0; i < 4; ++i)
        if (!(da[i] == db[i])) return 0;
    return a->distance_type == b->distance_type && a->flags == b->flags ? 1 : 0;
}

// Narrows the view volume to the square of half side s around (x, y). The sides are first scaled
// so that the window runs from -1 to 1: for a window from 0 to 10, x = 6 and s = 1 give l = 0 and
// r = 0.4. The window must have a width and a height, as both are divisors. The last two of the
// six planes are not narrowed.
void geom_view_frustum_planes(ViewTransform* vt, double x, double y, double s, double (*planes)[4])
{
    const double cx = (vt->x0 + vt->x1) / 2, hx = (vt->x1 - vt->x0) / 2;
    const double cy = (vt->y0 + vt->y1) / 2, hy = (vt->y1 - vt->y0) / 2;
    const double l = (x - s - cx) / hx, r = (x + s - cx) / hx, b = (y - s - cy) / hy, t = (y + s - cy) / hy;
    geom_frustum_planes_init(planes);
    // A window side beyond the view's own keeps the view volume's bound.
    if (l > -1) planes[0][3] = -l;
    if (r < 1) planes[1][3] = r;
    if (b > -1) planes[2][3] = -b;
    if (t < 1) planes[3][3] = t;
    // Clip-space planes go to model space through the transposed combined matrix,
    // which is the column-major array read by rows.
    ogl2_view_combined_update(vt);
    geom_planes_transform(6, planes, vt->combined);
}

// Picks the segments by the radius relative to the window's shorter side, the first matching step
// winning, so the shares must stay ascending. For a side of 10, radius 0.3 is not below 0.1 but is
// below 0.5, hence 20 segments. From five times the side on it is 3600; without a view it is 36.
int view_circle_segments(const ViewTransform* vt, double r)
{
    if (!vt) return 36;
    const double a = std::min(std::fabs(vt->x1 - vt->x0), std::fabs(vt->y1 - vt->y0));
    const double m = std::fabs(r);
    static const struct {
        double share;
        int segments;
    } steps[] = {{0.01, 12}, {0.05, 20}, {0.1, 36}, {1, 72}, {2, 360}, {5, 720}};
    for (const auto& s : steps)
        if (m < s.share * a) return s.segments;
    return 3600;
}
