// Stand-in for the renderer's view transforms, the few operations the geometry
// kernel's projection helpers call, until the renderer's own land.
#include "ogl2/oglview.h"

#include <cmath>
#include <cstring>

#include "core/mathdeg.h"

namespace {

void identity(double* m)
{
    std::memset(m, 0, 16 * sizeof(double));
    m[0] = m[5] = m[10] = m[15] = 1.0;
}

// Row r of the rotation part of a column-major matrix.
void rotation_row(const double* m, int r, double* out)
{
    for (int c = 0; c < 3; ++c) out[c] = m[4 * c + r];
}

double dot3(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Inverts the model-view for the origin as minus the transposed rotation times the translation,
// which holds only while the rotation part is orthonormal. With no rotation and translation (0, 0,
// -5) the eye is at (0, 0, 5).
void eye_point(const ViewTransform* vt, double* out)
{
    const double* m = vt->modelview;
    for (int c = 0; c < 3; ++c) out[c] = -(m[4 * c] * m[12] + m[4 * c + 1] * m[13] + m[4 * c + 2] * m[14]);
}

}  // namespace

void ogl2_view_record_init(ViewRecord* record)
{
    std::memset(record, 0, sizeof *record);
    record->kind = 1;
    record->x0 = record->y0 = -1;
    record->x1 = record->y1 = 1;
}

void ogl2_view_transform_init(ViewTransform* vt)
{
    std::memset(vt, 0, sizeof *vt);
    vt->kind = VT_ORTHO;
    // Only the combined matrix counts as current, so the identity serves until a caller clears the
    // bit. The projection is still computed on its first update.
    vt->state = VT_COMBINED_OK;
    identity(vt->modelview);
    identity(vt->projection);
    identity(vt->combined);
    vt->near_dist = -1;
    vt->far_dist = 1;
    vt->x0 = vt->y0 = -1;
    vt->x1 = vt->y1 = 1;
}

// Works only when its state bit is clear, so code that changes the kind, window, near or far must
// clear that bit and the combined one. The window and the depth range must not be empty, as their
// extents are divisors.
void ogl2_view_projection_update(ViewTransform* vt)
{
    if (vt->state & VT_PROJECTION_OK) return;
    const double x0 = vt->x0, x1 = vt->x1, y0 = vt->y0, y1 = vt->y1, n = vt->near_dist, f = vt->far_dist;
    double* p = vt->projection;
    std::memset(p, 0, 16 * sizeof(double));
    p[0] = 2 / (x1 - x0);
    p[5] = 2 / (y1 - y0);
    if (vt->kind == VT_ORTHO) {
        p[10] = -2 / (f - n);
        p[12] = -(x1 + x0) / (x1 - x0);
        p[13] = -(y1 + y0) / (y1 - y0);
        p[14] = -(f + n) / (f - n);
        p[15] = 1;
    } else {
        // The perspective window is measured at depth 1, so near does not appear in the x and y
        // scales. With near 1 and far 3, p[10] is -2 and p[14] is -3, which takes depth 1 to -1
        // and depth 3 to 1 after the divide.
        p[8] = (x1 + x0) / (x1 - x0);
        p[9] = (y1 + y0) / (y1 - y0);
        p[10] = -(f + n) / (f - n);
        p[11] = -1;
        p[14] = -2 * f * n / (f - n);
    }
    vt->state |= VT_PROJECTION_OK;
}

void ogl2_view_combined_update(ViewTransform* vt)
{
    // This bit is tested first: clearing only VT_PROJECTION_OK would leave the old product in use.
    if (vt->state & VT_COMBINED_OK) return;
    ogl2_view_projection_update(vt);
    double r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += vt->projection[4 * k + row] * vt->modelview[4 * c + k];
            r[4 * c + row] = s;
        }
    std::memcpy(vt->combined, r, sizeof r);
    vt->state |= VT_COMBINED_OK;
}

void ogl2_view_transform_point(const ViewTransform* vt, double* out, const double* p)
{
    if (!vt) {
        std::memmove(out, p, 3 * sizeof(double));
        return;
    }
    const double* m = vt->modelview;
    double x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
    double y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
    // The eye looks along negative z, so the sign is turned to make depth positive in front. All
    // three results are computed before out is written, so out may be the same array as p.
    const double z = -(m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]);
    if (vt->kind != VT_ORTHO && z > math_tolerance) x /= z, y /= z;
    out[0] = x, out[1] = y, out[2] = z;
}

void ogl2_view_ray_at(const ViewTransform* vt, double* origin, double* dir, double x, double y)
{
    double rx[3], ry[3], rz[3], eye[3];
    rotation_row(vt->modelview, 0, rx);
    rotation_row(vt->modelview, 1, ry);
    rotation_row(vt->modelview, 2, rz);
    eye_point(vt, eye);
    if (vt->kind == VT_ORTHO) {
        for (int i = 0; i < 3; ++i) {
            origin[i] = eye[i] + x * rx[i] + y * ry[i] - vt->near_dist * rz[i];
            dir[i] = -rz[i];
        }
        return;
    }
    double d[3];
    // Has depth 1 before it is normalised, so multiplying by near_min puts the origin exactly at
    // that depth. Scaling the unit vector instead would start oblique rays too near.
    for (int i = 0; i < 3; ++i) d[i] = x * rx[i] + y * ry[i] - rz[i];
    for (int i = 0; i < 3; ++i) origin[i] = eye[i] + vt->near_min * d[i];
    const double l = std::sqrt(dot3(d, d));
    for (int i = 0; i < 3; ++i) dir[i] = d[i] / l;
}

// Solves for t along the ray relative to the plane's point. For the plane z = 0, point (1, 2, 5)
// and direction (0, 0, -1), t is 5 and the hit (1, 2, 0). The u and v axes must be orthonormal for
// uv to be lengths; on failure uv is untouched.
int ogl2_view_project_to_plane(const ViewTransform* vt, const ViewPlane* plane, const double* point,
                               const double* dir, double* uv)
{
    double p[3];
    for (int i = 0; i < 3; ++i) p[i] = plane->origin[i] + plane->offset * plane->normal[i];
    const double denom = dot3(dir, plane->normal);
    if (std::fabs(denom) < math_tolerance) return -1;
    const double op[3] = {point[0] - p[0], point[1] - p[1], point[2] - p[2]};
    const double t = -dot3(op, plane->normal) / denom;
    // An orthographic ray has no eye to be behind, so hits on either side of its start count.
    if (vt->kind != VT_ORTHO && t < 0) return -2;
    double h[3];
    for (int i = 0; i < 3; ++i) h[i] = op[i] + t * dir[i];
    uv[0] = dot3(h, plane->u);
    uv[1] = dot3(h, plane->v);
    return 0;
}
