// Clipping of segments against half-planes, turned rectangles, turned ellipses and the
// clip stack of a plot context.
#include "plot/plotdash.h"

#include "core/mathdeg.h"
#include "plot/plotdev.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kEps = 1.0 / (1 << 20);

// The point in the shape's own frame: u along its turned x axis, v along its y axis.
void to_frame(const double* p, const double* centre, double c, double s, double* u, double* v)
{
    const double dx = p[0] - centre[0], dy = p[1] - centre[1];
    *u = dx * c + dy * s;
    *v = dy * c - dx * s;
}

}  // namespace

int plot_clip_segment_halfplanes(double* t0, double* t1, const double* p0, const double* p1, int count,
                                 const double* planes)
{
    double a = 0, b = 1;
    for (int i = 0; i < count; ++i) {
        const double* h = planes + 3 * i;
        const double s = h[0] * p0[0] + h[1] * p0[1] + h[2];
        const double e = h[0] * p1[0] + h[1] * p1[1] + h[2];
        if (s < -kEps && e < -kEps) return 0;
        double m = 0, o = 1;
        if (s < -kEps || e < -kEps) {
            const double t = (s + kEps) / (s - e);
            // The segment enters where its value rises: a start a hair outside the edge
            // that runs further out leaves there, whatever the sign of s.
            if (s < e) m = t;
            else o = t;
            if (o - m < kEps) return 0;
        }
        a = std::max(a, m), b = std::min(b, o);
    }
    if (b - a < kEps) return 0;
    *t0 = a, *t1 = b;
    return 1;
}

int plot_clip_segment_rotated_rect(double* t0, double* t1, const double* p0, const double* p1, const double* centre,
                                   double angle, double width, double height)
{
    const double c = math_cos_deg(angle), s = math_sin_deg(angle);
    const double ou = centre[0] * c + centre[1] * s, ov = centre[1] * c - centre[0] * s;
    // u >= -w/2, v >= -h/2, u <= w/2, v <= h/2.
    const double planes[12] = {c, s, width / 2 - ou,  -s, c, height / 2 - ov,
                               -c, -s, width / 2 + ou, s, -c, height / 2 + ov};
    return plot_clip_segment_halfplanes(t0, t1, p0, p1, 4, planes);
}

int plot_clip_segment_rotated_ellipse(double* t0, double* t1, const double* p0, const double* p1,
                                      const double* centre, double angle, double rx, double ry)
{
    const double c = math_cos_deg(angle), s = math_sin_deg(angle);
    double ua, va, ub, vb;
    to_frame(p0, centre, c, s, &ua, &va);
    to_frame(p1, centre, c, s, &ub, &vb);
    ua /= rx, ub /= rx, va /= ry, vb /= ry;
    const double du = ub - ua, dv = vb - va;
    const double qa = du * du + dv * dv, qb = 2 * (ua * du + va * dv), qk = ua * ua + va * va - 1;
    const double disc = qb * qb - 4 * qa * qk;
    // A tangent (or a point, qa = 0) shows nothing; NaN from a zero axis fails here too.
    if (!(disc >= kEps)) return 0;
    const double r = std::sqrt(disc);
    const double a = std::max(0.0, (-qb - r) / (2 * qa)), b = std::min(1.0, (r - qb) / (2 * qa));
    if (!(b - a >= kEps)) return 0;
    *t0 = a, *t1 = b;
    return 1;
}

int plot_clip_segment_stack(const PlotContext* c, double* t0, double* t1, const double* p0, const double* p1)
{
    double a = 0, b = 1;
    const int depth = std::min(c->clip_depth, int(PLOT_CLIP_SLOTS));
    for (int i = 0; i < depth; ++i) {
        const PlotClipShape& k = c->clips[i];
        const double centre[2] = {k.cx, k.cy};
        double s = 0, e = 1;
        int seen = 1;
        if (k.kind == 0) seen = plot_clip_segment_rotated_rect(&s, &e, p0, p1, centre, k.angle, k.width, k.height);
        else if (k.kind == 1)
            seen = plot_clip_segment_rotated_ellipse(&s, &e, p0, p1, centre, k.angle, k.width / 2, k.height / 2);
        if (!seen) return 0;
        a = std::max(a, s), b = std::min(b, e);
    }
    if (b - a < kEps) return 0;
    *t0 = a, *t1 = b;
    return 1;
}
