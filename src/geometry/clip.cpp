/*
 * Cuts segments and single triangles with planes given as four coefficients, a point being inside
 * where the plane's value is zero or more. Segments are clipped by narrowing a parameter interval
 * plane by plane, and the endpoint version then moves the ends to what remains. Boxes are first
 * turned into such planes, so they go through the same loop.
 */
#include "geometry/clip.h"

#include <algorithm>

#include "core/mathdeg.h"
#include "core/matrix.h"

namespace {

double plane_value(const double* pl, const Point3* p)
{
    return pl[0] * p->x + pl[1] * p->y + pl[2] * p->z + pl[3];
}

Point3 lerp(const Point3& a, const Point3& b, double t)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

}  // namespace

// The caller sets *t0 and *t1 beforehand, since they are only ever narrowed; they may have changed
// even when the result is 0.
int geom_segment_clip_interval(int count, const double (*planes)[4], const Point3* p0, const Point3* p1,
                               double* t0, double* t1)
{
    for (int i = 0; i < count; ++i) {
        const double d0 = plane_value(planes[i], p0), d1 = plane_value(planes[i], p1);
        if (d0 < 0.0 && d1 < 0.0) return 0;
        // With d0 = -1 and d1 = 3 the segment enters at 1/4. The signs differ here, so the divisor
        // is not zero.
        if (d0 < 0.0) *t0 = std::max(*t0, d0 / (d0 - d1));
        else if (d1 < 0.0) *t1 = std::min(*t1, d0 / (d0 - d1));
    }
    // Also rejects an interval turned inside out by two planes that each keep a different part.
    return *t1 - *t0 > math_tolerance ? 1 : 0;
}

int geom_segment_clip_planes(int count, const double (*planes)[4], Point3* p0, Point3* p1, double* s0,
                             double* s1)
{
    double t0 = 0.0, t1 = 1.0;
    if (!geom_segment_clip_interval(count, planes, p0, p1, &t0, &t1)) return 0;
    // Copies, because both new ends are computed from the old ones.
    const Point3 a = *p0, b = *p1;
    const double sa = s0 ? *s0 : 0.0, sb = s1 ? *s1 : 0.0;
    if (t0 != 0.0) {
        *p0 = lerp(a, b, t0);
        if (s0) *s0 = sa + t0 * (sb - sa);
    }
    if (t1 != 1.0) {  // measured back from B, so that B's side keeps its precision
        const double k = t1 - 1.0;
        *p1 = {b.x + k * (b.x - a.x), b.y + k * (b.y - a.y), b.z + k * (b.z - a.z)};
        if (s1) *s1 = sb + k * (sb - sa);
    }
    return 1;
}

int geom_clip_box_planes(double (*out)[4], const ClipBox* box)
{
    if (!box) return 0;
    const double bound[6] = {-box->min_x, box->max_x, -box->min_y, box->max_y, -box->min_z, box->max_z};
    int n = 0;
    for (int k = 0; k < 6; ++k) {
        if (!(box->flags & (1 << k))) continue;
        double* pl = out[n++];
        pl[0] = pl[1] = pl[2] = 0.0;
        // For k = 3 this gives -y + max_y, which is zero or more up to max_y.
        pl[k / 2] = (k & 1) ? -1.0 : 1.0;
        pl[3] = bound[k];
    }
    return n;
}

int geom_segment_clip_box(const ClipBox* box, const Point3* p0, const Point3* p1, double* t0, double* t1)
{
    double planes[6][4];
    const int n = geom_clip_box_planes(planes, box);
    return geom_segment_clip_interval(n, planes, p0, p1, t0, t1);
}

void geom_planes_transform(int count, double (*planes)[4], const double* m)
{
    for (int i = 0; i < count; ++i) math_vec4_mul_mat4(planes[i], m, planes[i]);
}

void geom_frustum_planes_init(double (*out)[4])
{
    for (int k = 0; k < 6; ++k) {
        out[k][0] = out[k][1] = out[k][2] = 0.0;
        out[k][k / 2] = (k & 1) ? -1.0 : 1.0;
        out[k][3] = 1.0;
    }
}

int geom_triangle_clip_plane(Point3* p, Point3* q, const Point3* triangle, const double* plane)
{
    double h[3];
    bool neg[3];
    for (int k = 0; k < 3; ++k) {
        h[k] = plane_value(plane, &triangle[k]);
        neg[k] = h[k] < 0.0;
    }
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        // Looks for the corner alone on its side; both edges cut start there.
        if (neg[i] == neg[j] || neg[j] != neg[k]) continue;
        const double u = h[i] / (h[i] - h[j]), w = h[i] / (h[i] - h[k]);
        *p = lerp(triangle[i], triangle[j], u);
        *q = lerp(triangle[i], triangle[k], w);
        return 1;
    }
    return 0;
}
