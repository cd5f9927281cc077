// View transforms: model view by view kind, projections, and the mappings between
// model space, eye space, the view window and planes.
#include "geometry/oglview.h"

#include "model/options.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "geometry/oglmatrix.h"
#include "geometry/oglrect.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Builds the model view matrix for a view kind, derives the projection from a window and a depth
// range, and maps points, pixels and rays between the spaces. Setters clear state bits, and the
// update functions rebuild a matrix whose bit is missing, the projection before the product that
// needs it. Point, ray and plane queries read the model view and the window directly, so they need
// no update first.
constexpr uint32_t kAllStale = VT_PROJECTION_OK | VT_COMBINED_OK;

double row_dot(const double* m, int row, const double* p)
{
    return m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
}

// A row of the rotation part is an eye axis in model coordinates, because the inverse of a
// rotation is its transpose. This needs a model view without scale.
void rotation_row(const double* m, int row, double* out)
{
    out[0] = m[row], out[1] = m[4 + row], out[2] = m[8 + row];
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A 3 x 3 row-major rotation with a zero translation, as a column-major 4 x 4.
void matrix_from_rows(double* m, const double* r)
{
    ogl2_matrix_identity(m);
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) m[4 * c + row] = r[3 * row + c];
}

void unit(double* v, int axis)
{
    v[0] = v[1] = v[2] = 0;
    v[axis - 1] = 1;
}

}  // namespace

void ogl2_view_transform_init(ViewTransform* vt)
{
    std::memset(vt, 0, sizeof *vt);
    vt->kind = VT_ORTHO;
    // The product counts as current, but the projection bit stays clear, so the first projection
    // update computes that matrix from the window and depths set below.
    vt->state = VT_COMBINED_OK;
    ogl2_matrix_identity(vt->modelview);
    ogl2_matrix_identity(vt->projection);
    ogl2_matrix_identity(vt->combined);
    vt->near_dist = -1;
    vt->far_dist = 1;
    vt->x0 = vt->y0 = -1;
    vt->x1 = vt->y1 = 1;
}

void ogl2_view_modelview_standard(ViewTransform* vt, int kind, const double* origin, const double* axes)
{
    double m0[16];
    ogl2_matrix_from_frame(m0, origin, axes);
    int i, j, n;
    math_plane_axes(kind < 0 ? -kind : kind, &i, &j, &n);
    double right[3], up[3], back[3];
    unit(right, i);
    unit(up, j);
    // Negating right also reverses back, which is derived as right x up. With i = 1 and j = 2 back
    // is (0, 0, 1), and with right negated (0, 0, -1): the plane is seen from its other side
    // without mirroring.
    if (kind < 0 && kind >= -3)
        for (double& c : right) c = -c;
    back[0] = right[1] * up[2] - right[2] * up[1];
    back[1] = right[2] * up[0] - right[0] * up[2];
    back[2] = right[0] * up[1] - right[1] * up[0];
    double rows[9] = {right[0], right[1], right[2], up[0], up[1], up[2], back[0], back[1], back[2]};
    double a[16];
    matrix_from_rows(a, rows);
    ogl2_matrix_multiply(vt->modelview, a, m0);
    vt->state &= ~VT_COMBINED_OK;
}

void ogl2_view_modelview_axo(ViewTransform* vt, double angle_x, double angle_z, const double* origin,
                             const double* axes)
{
    double m0[16];
    ogl2_matrix_from_frame(m0, origin, axes);
    double cx = math_cos_deg(angle_x), sx = math_sin_deg(angle_x);
    double cz = math_cos_deg(angle_z), sz = math_sin_deg(angle_z);
    // R = Rx(ax) Rz(az); then eye = (x, z, -y) of R p.
    double r[9] = {cz, -sz, 0, cx * sz, cx * cz, -sx, sx * sz, sx * cz, cx};
    // Model z becomes up on the screen. With both angles 0 the rows are x, z and -y, a look along
    // y; with angle_x 90 they are x, y and z, a look straight down.
    double rows[9] = {r[0], r[1], r[2], r[6], r[7], r[8], -r[3], -r[4], -r[5]};
    double a[16];
    matrix_from_rows(a, rows);
    ogl2_matrix_multiply(vt->modelview, a, m0);
    vt->state &= ~VT_COMBINED_OK;
}

void ogl2_view_modelview_look_at(ViewTransform* vt, const double* eye, const double* target, double roll)
{
    ogl2_matrix_look_at(vt->modelview, eye, target, roll);
    vt->state &= ~VT_COMBINED_OK;
}

void ogl2_view_projection_set(ViewTransform* vt, int kind, double x0, double x1, double y0, double y1,
                              double near_dist, double far_dist)
{
    vt->kind = kind;
    vt->x0 = x0, vt->x1 = x1, vt->y0 = y0, vt->y1 = y1;
    vt->near_dist = near_dist;
    vt->far_dist = kind == VT_PERSPECTIVE_INFINITE ? std::numeric_limits<double>::infinity() : far_dist;
    vt->state &= ~kAllStale;
}

void ogl2_view_depth_set(ViewTransform* vt, double near_dist, double far_dist)
{
    vt->near_dist = near_dist;
    vt->far_dist = vt->kind == VT_PERSPECTIVE_INFINITE ? std::numeric_limits<double>::infinity() : far_dist;
}

void ogl2_view_projection_update(ViewTransform* vt)
{
    if (vt->state & VT_PROJECTION_OK) return;
    double x0 = vt->x0, x1 = vt->x1, y0 = vt->y0, y1 = vt->y1;
    if (vt->jitter_x != 0 || vt->jitter_y != 0) {
        // Jitter moves a local copy of the window: 0.25 on a window from -1 to 1 shifts it by 0.5,
        // to -0.5 and 1.5.
        double dx = (x1 - x0) * vt->jitter_x, dy = (y1 - y0) * vt->jitter_y;
        x0 += dx, x1 += dx, y0 += dy, y1 += dy;
    }
    double n = vt->near_dist, f = vt->far_dist;
    double* p = vt->projection;
    if (vt->kind >= VT_ORTHO && vt->kind <= VT_PERSPECTIVE_INFINITE) std::memset(p, 0, 16 * sizeof(double));
    if (vt->kind == VT_ORTHO) {
        p[0] = 2 / (x1 - x0);
        p[5] = 2 / (y1 - y0);
        p[10] = -2 / (f - n);
        p[12] = -(x1 + x0) / (x1 - x0);
        p[13] = -(y1 + y0) / (y1 - y0);
        p[14] = -(f + n) / (f - n);
        p[15] = 1;
    } else if (vt->kind == VT_PERSPECTIVE || vt->kind == VT_PERSPECTIVE_INFINITE) {
        // The window lies at distance 1 from the eye, so the near distance cancels out of these
        // terms. With n = 1 and f = 3, p[10] is -2 and p[14] is -3: eye z -1 gives depth -1, and
        // eye z -3 gives 3 / 3 = 1.
        p[0] = 2 / (x1 - x0);
        p[5] = 2 / (y1 - y0);
        p[8] = (x1 + x0) / (x1 - x0);
        p[9] = (y1 + y0) / (y1 - y0);
        p[11] = -1;
        if (vt->kind == VT_PERSPECTIVE) {
            p[10] = -(f + n) / (f - n);
            p[14] = -2 * f * n / (f - n);
        } else {
            // The limits of the finite terms as far grows. They need their own branch because
            // infinity over infinity is not a number.
            p[10] = -1;
            p[14] = -2 * n;
        }
        // A common factor leaves projected points unchanged and makes w equal 1 on the near plane.
        // near_dist must not be 0.
        for (int i = 0; i < 16; ++i) p[i] /= n;
    }
    if (vt->rotation != 0) {
        double c = math_cos_deg(vt->rotation), s = math_sin_deg(vt->rotation);
        double rz[16];
        ogl2_matrix_identity(rz);
        rz[0] = c, rz[1] = s, rz[4] = -s, rz[5] = c;
        ogl2_matrix_postmultiply(p, rz);
    }
    vt->state |= VT_PROJECTION_OK;
}

void ogl2_view_combined_update(ViewTransform* vt)
{
    if (vt->state & VT_COMBINED_OK) return;
    ogl2_view_projection_update(vt);
    ogl2_matrix_multiply(vt->combined, vt->projection, vt->modelview);
    vt->state |= VT_COMBINED_OK;
}

void ogl2_view_jitter_add(ViewTransform* vt, double dx, double dy)
{
    vt->jitter_x += dx;
    vt->jitter_y += dy;
    vt->state &= ~kAllStale;
}

// The update comes first, as a later one would overwrite the cleared row. VT_PROJECTION_OK stays
// set, so the flat matrix lasts until the projection is marked stale again.
void ogl2_view_depth_flatten(ViewTransform* vt)
{
    ogl2_view_projection_update(vt);
    for (int c = 0; c < 4; ++c) vt->projection[4 * c + 2] = 0;  // row 2 of diag(1, 1, 0, 1) x P
    vt->state &= ~VT_COMBINED_OK;
}

void ogl2_view_overlay_projection(ViewTransform* vt)
{
    if (vt->kind == VT_ORTHO) {
        ogl2_view_depth_flatten(vt);
        return;
    }
    // An unset lower bound is taken from the current near distance. The new kind and depths stay
    // in the transform after the call.
    if (vt->near_min < math_tolerance) vt->near_min = vt->near_dist;
    vt->near_dist = vt->near_min;
    vt->kind = VT_PERSPECTIVE_INFINITE;
    vt->far_dist = std::numeric_limits<double>::infinity();
    vt->state &= ~kAllStale;
    ogl2_view_projection_update(vt);
}

void ogl2_view_transform_point(const ViewTransform* vt, double* out, const double* p)
{
    if (!vt) {
        std::memmove(out, p, 3 * sizeof(double));
        return;
    }
    double x = row_dot(vt->modelview, 0, p);
    double y = row_dot(vt->modelview, 1, p);
    double z = -row_dot(vt->modelview, 2, p);
    // Dividing by depth gives coordinates in the window at distance 1: eye point (2, 1, -4)
    // becomes (0.5, 0.25, 4).
    if (vt->kind != VT_ORTHO && z > math_tolerance) x /= z, y /= z;
    out[0] = x, out[1] = y, out[2] = z;
}

void ogl2_view_window_to_normalized(const ViewTransform* vt, double x, double y, double* u, double* v)
{
    *u = (x - vt->x0) / (vt->x1 - vt->x0);
    *v = (y - vt->y0) / (vt->y1 - vt->y0);
}

void ogl2_view_normalized_to_window(const ViewTransform* vt, double u, double v, double* x, double* y)
{
    *x = vt->x0 + (vt->x1 - vt->x0) * u;
    *y = vt->y0 + (vt->y1 - vt->y0) * v;
}

double ogl2_pixels_to_units(double pixels, double viewport_width, const ViewTransform* vt)
{
    // 10 pixels on a viewport 800 wide with a window 4 wide are 0.05 units; in perspective these
    // count at distance 1.
    return (vt->x1 - vt->x0) * pixels / viewport_width;
}

double ogl2_view_window_diagonal(const ViewTransform* vt)
{
    double a = std::fabs(vt->x1 - vt->x0), b = std::fabs(vt->y1 - vt->y0);
    if (a < b) std::swap(a, b);
    // The longer side is factored out so that its square cannot overflow, and a zero window must
    // not reach the division. Sides 3 and 4 give r = 0.75 and 4 * 1.25 = 5.
    if (a == 0) return 0;
    double r = b / a;
    return a * std::sqrt(1 + r * r);
}

void ogl2_view_right_get(const ViewTransform* vt, double* out) { rotation_row(vt->modelview, 0, out); }

void ogl2_view_up_get(const ViewTransform* vt, double* out) { rotation_row(vt->modelview, 1, out); }

void ogl2_view_dir_get(const ViewTransform* vt, double* out)
{
    rotation_row(vt->modelview, 2, out);
    for (int i = 0; i < 3; ++i) out[i] = -out[i];
}

void ogl2_view_eye_point(const ViewTransform* vt, double* out)
{
    const double* m = vt->modelview;
    // Solves R * eye + t = 0 as minus R transposed times t. Without rotation, t = (0, 0, -5) puts
    // the eye at (0, 0, 5).
    for (int c = 0; c < 3; ++c) out[c] = -(m[4 * c] * m[12] + m[4 * c + 1] * m[13] + m[4 * c + 2] * m[14]);
}

void ogl2_view_eye_position(const ViewTransform* vt, double* out4)
{
    // Homogeneous form: parallel viewing has no eye point, so w = 0 marks a direction towards the
    // viewer.
    if (vt->kind == VT_ORTHO) {
        rotation_row(vt->modelview, 2, out4);
        out4[3] = 0;
        return;
    }
    ogl2_view_eye_point(vt, out4);
    out4[3] = 1;
}

void ogl2_view_ray_at(const ViewTransform* vt, double* origin, double* dir, double x, double y)
{
    double rx[3], ry[3], rz[3], eye[3];
    rotation_row(vt->modelview, 0, rx);
    rotation_row(vt->modelview, 1, ry);
    rotation_row(vt->modelview, 2, rz);
    ogl2_view_eye_point(vt, eye);
    if (vt->kind == VT_ORTHO) {
        for (int i = 0; i < 3; ++i) {
            // Parallel rays share one direction and differ in origin, which lies on the near
            // plane.
            origin[i] = eye[i] + x * rx[i] + y * ry[i] - vt->near_dist * rz[i];
            dir[i] = -rz[i];
        }
        return;
    }
    double d[3];
    for (int i = 0; i < 3; ++i) d[i] = x * rx[i] + y * ry[i] - rz[i];
    // This must precede the normalizing: d still advances exactly 1 in depth, so the origin lands
    // at depth near_min.
    for (int i = 0; i < 3; ++i) origin[i] = eye[i] + vt->near_min * d[i];
    math_normalize_xyz(&d[0], &d[1], &d[2]);
    std::memcpy(dir, d, sizeof d);
}

void ogl2_view_ray_at_normalized(const ViewTransform* vt, double* origin, double* dir, double u, double v)
{
    double x, y;
    ogl2_view_normalized_to_window(vt, u, v, &x, &y);
    ogl2_view_ray_at(vt, origin, dir, x, y);
}

int ogl2_view_project_to_plane(const ViewTransform* vt, const ViewPlane* plane, const double* point,
                               const double* dir, double* uv)
{
    double p[3];
    for (int i = 0; i < 3; ++i) p[i] = plane->origin[i] + plane->offset * plane->normal[i];
    double denom = dot3(dir, plane->normal);
    if (std::fabs(denom) < math_tolerance) return -1;
    double op[3] = {point[0] - p[0], point[1] - p[1], point[2] - p[2]};
    // op and h are relative to the plane point p, so the dot products below give plane
    // coordinates, provided u and v are perpendicular unit vectors. For the plane z = 0, point (1,
    // 2, 5) and dir (0, 0, -1), t is 5 and h is (1, 2, 0).
    double t = -dot3(op, plane->normal) / denom;
    // An orthographic ray has no eye to be behind, so it may meet the plane at a negative t.
    if (vt->kind != VT_ORTHO && t < 0) return -2;
    double h[3];
    for (int i = 0; i < 3; ++i) h[i] = op[i] + t * dir[i];
    uv[0] = dot3(h, plane->u);
    uv[1] = dot3(h, plane->v);
    return 0;
}

int ogl2_view_hit_plane_normalized(const ViewTransform* vt, const ViewPlane* plane, double u, double v,
                                   double* a, double* b)
{
    double origin[3], dir[3], uv[2] = {0, 0};
    ogl2_view_ray_at_normalized(vt, origin, dir, u, v);
    int rc = ogl2_view_project_to_plane(vt, plane, origin, dir, uv);
    if (rc < 0) uv[0] = uv[1] = 0;
    *a = uv[0];
    *b = uv[1];
    return rc;
}

double ogl2_line_width_get(ProjectModel* model)
{
    int w = opt_axis_cross_line_width_get(model);
    return w == 0 ? 1.0 : w;
}

void ogl2_view_pixel_snap_width(double lw, const ViewRect* viewport, ViewRecord* record, ViewTransform* vt,
                                const double* point)
{
    if (vt->kind != VT_ORTHO || viewport->width <= 0 || viewport->height <= 0) return;
    double q[3], u, v;
    ogl2_view_transform_point(vt, q, point);
    ogl2_view_window_to_normalized(vt, q[0], q[1], &u, &v);
    double w = viewport->width, h = viewport->height;
    // fx less its nearest whole number is the pixel error, and moving the window by it moves the
    // point the other way. With 100 pixels over a window from 0 to 10, lw 1 and x = 3.33, fx is
    // 32.8, the error -0.2 and dx -0.02, so the point moves from pixel 33.3 to 33.5.
    double fx = w * u - lw / 2, fy = h * v - lw / 2;
    double dx = (fx - std::floor(fx + 0.5)) * (vt->x1 - vt->x0) / w;
    double dy = (fy - std::floor(fy + 0.5)) * (vt->y1 - vt->y0) / h;
    vt->x0 += dx, vt->x1 += dx, vt->y0 += dy, vt->y1 += dy;
    record->x0 += dx, record->x1 += dx, record->y0 += dy, record->y1 += dy;
    vt->state &= ~kAllStale;
}

void ogl2_view_pixel_snap(ProjectModel* model, const ViewRect* viewport, ViewRecord* record,
                          ViewTransform* vt, const double* point)
{
    ogl2_view_pixel_snap_width(ogl2_line_width_get(model), viewport, record, vt, point);
}
