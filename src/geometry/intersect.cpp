/*
 * Computes distances, angles, perpendicular feet and intersections for points, lines, planes,
 * segments and circles, with angles in degrees. The functions keep no state: results go out
 * through pointers, and several of those may be null when the caller has no use for the value.
 * Variants that take loose coordinates pack them into points and forward to the pointer versions,
 * and the foot of a point on a line or plane is reduced to one line-plane intersection. Degenerate
 * input is mostly caught by comparing with math_tolerance and answered with a fallback value.
 * Return codes differ in meaning from function to function.
 */
#include "geometry/intersect.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/mathdeg.h"
#include "core/matrix.h"

namespace {

inline Point3 sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Point3 cross(const Point3& a, const Point3& b)
{
    Point3 r;
    math_cross(&r, &a, &b);
    return r;
}
inline double len(const Point3& a) { return geom_hypot3(a.x, a.y, a.z); }

inline void put(double* x, double* y, double* z, const Point3& p)
{
    *x = p.x;
    *y = p.y;
    *z = p.z;
}

}  // namespace

// Divides by the largest component first, so the squares cannot overflow or vanish for extreme
// input. For (3, 4, 0) m is 4, p is 0.75 and the result is 4 * sqrt(1.5625) = 5. All zeros return
// early, which avoids 0 / 0.
double geom_hypot3(double a, double b, double c)
{
    a = std::fabs(a), b = std::fabs(b), c = std::fabs(c);
    double m = std::max(a, std::max(b, c));
    if (m == 0) return 0;
    double p, q;
    if (m == a) p = b, q = c;
    else if (m == b) p = a, q = c;
    else p = a, q = b;
    p /= m;
    q /= m;
    return m * std::sqrt(1 + p * p + q * q);
}

double geom_hypot2(double a, double b)
{
    return geom_hypot3(a, b, 0);
}

double geom_polar(double a, double b, double* angle)
{
    *angle = math_direction_deg(a, b);
    return std::sqrt(a * a + b * b);
}

// Rotates counter-clockwise: (1, 0) by 90 gives (0, 1), and the new y is also returned. The inputs
// are copies, so x and y may point at the variables passed as a and b.
double geom_rotate_2d(double* x, double* y, double a, double b, double angle)
{
    double c = math_cos_deg(angle), s = math_sin_deg(angle);
    *x = a * c - b * s;
    *y = b * c + a * s;
    return *y;
}

// Positive when p lies on the side that n points away from: p at height 0 under a plane at height
// 5 with n = (0, 0, 1) gives 5. n must have unit length, or the result is scaled by its length.
double geom_plane_distance(const Point3* p, const Point3* o, const Point3* n)
{
    return dot(sub(*o, *p), *n);
}

double app_point_line_distance(double px, double py, double pz, double ax, double ay, double az,
                               double bx, double by, double bz)
{
    Point3 ab{bx - ax, by - ay, bz - az}, ap{px - ax, py - ay, pz - az};
    double l = len(ab);
    if (l < math_tolerance) return 0;
    // s is how far the foot lies from a along the endless line, and Pythagoras gives the rest: for
    // (3, 4, 0) and the x axis, s = 3 and the result is sqrt(25 - 9) = 4. Rounding can push the
    // difference just below zero for a point on the line, hence the max.
    double s = dot(ap, ab) / l;
    return std::sqrt(std::max(dot(ap, ap) - s * s, 0.0));
}

double point_line_distance(const Point3* point, const Point3* a, const Point3* b)
{
    return app_point_line_distance(point->x, point->y, point->z, a->x, a->y, a->z, b->x, b->y, b->z);
}

// Reads the parameter from the first axis on which a and b differ enough, so p is expected to lie
// on the line; it is not projected. From (0, 0, 0) to (0, 4, 0), the point (0, 1, 0) skips x and
// gives 0.25. Coinciding ends give 0.
double geom_line_param(const Point3* p, const Point3* a, const Point3* b)
{
    const double pv[3] = {p->x, p->y, p->z}, av[3] = {a->x, a->y, a->z}, bv[3] = {b->x, b->y, b->z};
    for (int i = 0; i < 3; ++i) {
        double d = bv[i] - av[i];
        if (std::fabs(d) >= math_tolerance) return (pv[i] - av[i]) / d;
    }
    return 0;
}

// Drops (px, py) onto the line through (bx, by) at the given angle, stores the foot and returns
// its distance from (bx, by), negative when it lies against the direction.
double geom_signed_distance_along(double px, double py, double* fx, double* fy, double bx,
                                  double by, double angle)
{
    double a = math_angle_norm360(angle);
    auto near = [a](double v) { return std::fabs(a - v) < math_tolerance; };
    // Axis directions are handled apart because either the line or its perpendicular is vertical
    // there and has no finite slope for the general formula.
    if (near(90) || near(270)) {
        *fx = bx;
        *fy = py;
        return near(90) ? py - by : by - py;
    }
    if (near(0) || near(360) || near(180)) {
        *fx = px;
        *fy = by;
        return near(180) ? bx - px : px - bx;
    }
    double t1 = math_tan_deg(a), t2 = math_tan_deg(a + 90);
    // Equates the line of slope t1 through (bx, by) with the perpendicular of slope t2 through
    // (px, py) and solves for x.
    double x = (t2 * px + (by - py) - t1 * bx) / (t2 - t1);
    double y = t1 * x + by - t1 * bx;
    *fx = x;
    *fy = y;
    double l = geom_hypot2(x - bx, y - by);
    // Finds the sign by walking l along the angle from the base: if that misses the foot, the foot
    // lies behind. With base (0, 0), 45 degrees and the point (-1, -1), the walk ends at (1, 1),
    // so the result is about -1.414.
    double ex = bx + l * math_cos_deg(a), ey = by + l * math_sin_deg(a);
    return geom_hypot2(x - ex, y - ey) > math_tolerance ? -l : l;
}

double geom_arc_sweep(int turn, double sx, double sy, double ex, double ey, double cx, double cy,
                      double* start_angle, double* end_angle)
{
    double s = math_direction_deg(sx - cx, sy - cy);
    double e = math_direction_deg(ex - cx, ey - cy);
    // The end angle may leave the range of one turn so that the sweep has the sign of turn: 350 to
    // 10 gives 370 and a sweep of 20 for a positive turn, but -340 for a negative one. Equal
    // directions give 0, not a full circle.
    if (turn > 0 && e < s) e += 360;
    if (turn < 0 && e > s) e -= 360;
    *start_angle = s;
    *end_angle = e;
    return e - s;
}

double geom_quantize_to_step(double value, double step, int mode)
{
    step = std::fabs(step);
    if (value == 0 || !(step >= math_tolerance)) return value;  // no step to round to
    double a = std::fabs(value);
    double rem = std::fmod(a, step);
    double m = a - rem;
    // Works on the magnitude, so both signs round alike. With value 7 and step 5, mode 1 gives 10,
    // while mode 0 gives 5 because the remainder 2 is not over half a step; a negative mode cuts
    // towards zero. An exact half also goes towards zero.
    if (mode == 1) m += step;
    else if (mode >= 0 && rem > step / 2) m += step;
    return value < 0 ? -m : m;
}

void geom_quad_scale_about_centre(double* quad, double factor)
{
    double minx = quad[0], maxx = quad[0], miny = quad[1], maxy = quad[1];
    for (int i = 1; i < 4; ++i) {
        minx = std::min(minx, quad[2 * i]);
        maxx = std::max(maxx, quad[2 * i]);
        miny = std::min(miny, quad[2 * i + 1]);
        maxy = std::max(maxy, quad[2 * i + 1]);
    }
    // The fixed point is the middle of the bounding box, not the mean of the corners. An x range
    // of 0 to 4 with factor 0.5 becomes 1 to 3.
    double cx = (minx + maxx) / 2, cy = (miny + maxy) / 2;
    for (int i = 0; i < 4; ++i) {
        quad[2 * i] = cx + (quad[2 * i] - cx) * factor;
        quad[2 * i + 1] = cy + (quad[2 * i + 1] - cy) * factor;
    }
}

// Turns x and y into a right-handed unit frame in place and derives z. x keeps its direction; y
// only settles the plane and the side.
void geom_frame_orthonormalize(double* x, double* y, double* z)
{
    Point3 X{x[0], x[1], x[2]}, Y{y[0], y[1], y[2]};
    Point3 Z = cross(X, Y);
    // Parallel or missing axes span no plane, so y is chosen square to x and the vertical. If x is
    // itself vertical that product vanishes too, and the x axis stands in for y.
    if (len(Z) < math_tolerance) {
        Z = {0, 0, 1};
        Y = cross(Z, X);
        if (len(Y) < math_tolerance) Y = {1, 0, 0};
    }
    Z = cross(X, Y);
    // Z is already square to both, so this product is the part of Y square to X. Lengths are off
    // until the normalizing below: X = (2, 0, 0), Y = (1, 1, 0) give Z = (0, 0, 2) and Y = (0, 4,
    // 0).
    Y = cross(Z, X);
    math_normalize_point(&X);
    math_normalize_point(&Y);
    math_normalize_point(&Z);
    x[0] = X.x, x[1] = X.y, x[2] = X.z;
    y[0] = Y.x, y[1] = Y.y, y[2] = Y.z;
    z[0] = Z.x, z[1] = Z.y, z[2] = Z.z;
}

double geom_vectors_angle(double ax, double ay, double az, double bx, double by, double bz)
{
    math_normalize_xyz(&ax, &ay, &az);
    math_normalize_xyz(&bx, &by, &bz);
    // Rounding can take the dot product of two unit vectors slightly past 1, where the arc cosine
    // is undefined.
    double c = std::clamp(ax * bx + ay * by + az * bz, -1.0, 1.0);
    return math_acos_deg(c);
}

double geom_vectors_angle_supplement(double ax, double ay, double az, double bx, double by,
                                     double bz)
{
    return 180 - geom_vectors_angle(ax, ay, az, bx, by, bz);
}

int geom_lines_angle(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                     double y3, double z3, double x4, double y4, double z4, double* angle,
                     int keep_180)
{
    Point3 d1{x2 - x1, y2 - y1, z2 - z1}, d2{x4 - x3, y4 - y3, z4 - z3};
    double l1 = len(d1), l2 = len(d2);
    if (l1 < math_tolerance || l2 < math_tolerance) {
        *angle = 0;
        return 1;
    }
    double a = math_acos_deg(std::clamp(dot(d1, d2) / (l1 * l2), -1.0, 1.0));
    // The angle is within 0 to 180, so this only turns 180 into 0, making opposite directions
    // count as parallel; 120 stays 120.
    if (!keep_180) a = std::fmod(a, 180.0);
    *angle = a;
    return 0;
}

// Cosine of the corner at b: 1 when a and c lie the same way, 0 at a right angle, -1 when b is
// between them. It is not clamped, so clamp it before taking an arc cosine.
double geom_angle_cos_at(Point3 a, Point3 b, Point3 c)
{
    Point3 u = sub(a, b), v = sub(c, b);
    math_normalize_point(&u);
    math_normalize_point(&v);
    return dot(u, v);
}

void geom_line_plane_intersect(double* x, double* y, double* z, double* param, const Point3* n,
                               const Point3* p0, const Point3* p1, const Point3* q)
{
    // u and v are the signed heights of p1 and p0 over the plane, scaled by the length of n. Equal
    // heights mean a parallel line, which yields p0 and parameter 0 with no other signal.
    double u = dot(sub(*p1, *q), *n), v = dot(sub(*p0, *q), *n);
    Point3 r;
    double t;
    if (std::fabs(u - v) < math_tolerance) {
        r = *p0;
        t = 0;
    } else if (std::fabs(u) > std::fabs(v)) {
        // Interpolate from the end nearer to the plane.
        t = v / (v - u);
        r = {p0->x + t * (p1->x - p0->x), p0->y + t * (p1->y - p0->y), p0->z + t * (p1->z - p0->z)};
    } else {
        // p1 is the nearer end here, so s counts from p1 and is turned round afterwards: heights v
        // = 6 and u = -2 give s = 0.25 and t = 0.75. The parameter is not limited to 0..1.
        double s = u / (u - v);
        r = {p1->x + s * (p0->x - p1->x), p1->y + s * (p0->y - p1->y), p1->z + s * (p0->z - p1->z)};
        t = 1 - s;
    }
    put(x, y, z, r);
    if (param) *param = t;
}

void geom_point_plane_foot(double* x, double* y, double* z, const Point3* p, const Point3* q,
                           const Point3* n)
{
    if (len(*n) < math_tolerance) {
        put(x, y, z, *p);
        return;
    }
    // Only the direction of this second point matters, as the line is endless, so n need not have
    // unit length. The factor widens the height difference that the parallel test looks at.
    Point3 far{p->x + 1000 * n->x, p->y + 1000 * n->y, p->z + 1000 * n->z};
    geom_line_plane_intersect(x, y, z, nullptr, n, p, &far, q);
}

void geom_point_line_foot_pt(Point3* out, double* param, const Point3* q, const Point3* p0,
                             const Point3* p1)
{
    Point3 n = sub(*p1, *p0);
    if (len(n) < math_tolerance) {
        *out = *p0;
        if (param) *param = 0;
        return;
    }
    // The plane through q with the line's own direction as normal cuts the line exactly at the
    // foot.
    geom_line_plane_intersect(&out->x, &out->y, &out->z, param, &n, p0, p1, q);
}

void geom_point_line_foot(double* x, double* y, double* z, double* param, double qx, double qy,
                          double qz, double p0x, double p0y, double p0z, double p1x, double p1y,
                          double p1z)
{
    Point3 q{qx, qy, qz}, p0{p0x, p0y, p0z}, p1{p1x, p1y, p1z}, r;
    geom_point_line_foot_pt(&r, param, &q, &p0, &p1);
    put(x, y, z, r);
}

void geom_line_foot_at_angle(double u, double v, double* fx, double* fy, double x0, double y0, double angle)
{
    const double c = math_cos_deg(angle), s = math_sin_deg(angle);
    // Projects onto the unit direction, so t is a length and vertical lines need no special case.
    const double t = (u - x0) * c + (v - y0) * s;
    *fx = x0 + t * c;
    *fy = y0 + t * s;
}

int geom_line_angle_intersect(double* x, double* y, double p1x, double p1y, double angle1,
                              double p2x, double p2y, double angle2, double* param)
{
    *x = *y = 0;
    if (param) *param = 0;
    // Catches differences at or just above a multiple of 180; those just below it leave a
    // remainder near 180 and are caught by the cross product test further down.
    if (std::fmod(std::fabs(angle1 - angle2), 180.0) < math_tolerance) return -1;
    bool vertical1 = std::fabs(std::fabs(angle1) - 90) < 1e-8;
    double d1x = vertical1 ? 0 : math_cos_deg(angle1);
    double d1y = vertical1 ? (angle1 < 0 ? -1 : 1) : math_sin_deg(angle1);
    double d2x, d2y;
    if (std::fabs(std::fabs(angle2) - 90) < 1e-8) {
        d2x = 0;
        d2y = angle2 < 0 ? -1 : 1;
    } else if (std::fabs(angle2) < 1e-8) {
        d2x = 1;
        d2y = 0;
    } else {
        d2x = math_cos_deg(angle2);
        d2y = math_sin_deg(angle2);
    }
    double c = d1x * d2y - d1y * d2x;
    if (std::fabs(c) < math_tolerance) return -1;
    double t = ((p2x - p1x) * d2y - (p2y - p1y) * d2x) / c;
    if (param) *param = t;
    *x = vertical1 ? p1x : p1x + t * d1x;
    *y = p1y + t * math_sin_deg(angle1);
    return 0;
}

int geom_lines_dir_intersect(double a, double b, double px, double py, double* x, double* y,
                             double qx, double qy)
{
    double cb = math_cos_deg(b), sb = math_sin_deg(b), ca = math_cos_deg(a), sa = math_sin_deg(a);
    const double m[4] = {cb, ca, sb, sa};
    double inv[4];
    if (math_mat2_inverse(inv, m) < 0) {
        *x = px;
        *y = py;
        return 0;
    }
    double dx = qx - px, dy = qy - py;
    // Solves p + s * dir(b) = q - t * dir(a), so t counts backwards from q. A negative t therefore
    // returns 1, the crossing lying ahead of q along a; 0 means at q, or parallel lines, where the
    // output is p.
    double s = inv[0] * dx + inv[1] * dy;
    double t = inv[2] * dx + inv[3] * dy;
    *x = px + s * cb;
    *y = py + s * sb;
    return t < 0 ? 1 : t > 0 ? -1 : 0;
}

int geom_segments_intersect_2d_params(double* out, int parallel_rejects, const double* a0,
                                      const double* a1, const double* b0, const double* b1,
                                      double* s_on_a, double* t_on_b)
{
    (void)parallel_rejects;  // parallel segments never meet in a single point
    if (std::fabs(a1[0] - a0[0]) < math_tolerance && std::fabs(a1[1] - a0[1]) < math_tolerance) return 0;
    if (std::fabs(b1[0] - b0[0]) < math_tolerance && std::fabs(b1[1] - b0[1]) < math_tolerance) return 0;
    double ax = a1[0] - a0[0], ay = a1[1] - a0[1];
    double hx = b0[0] - b1[0], hy = b0[1] - b1[1];
    double m = hy * ax - hx * ay;
    if (std::fabs(m) < 1e-12) return 0;
    double wx = b0[0] - a0[0], wy = b0[1] - a0[1];
    double t = -(wx * ay - wy * ax) / m;
    // The crossing of the endless lines is stored before the range tests, so out and t_on_b can be
    // set even when 0 is returned; s_on_a is set only once t is within range.
    out[0] = b0[0] + t * (b1[0] - b0[0]);
    out[1] = b0[1] + t * (b1[1] - b0[1]);
    if (t_on_b) *t_on_b = t;
    if (t < 0 || t > 1) return 0;
    double s = (wx * hy - wy * hx) / m;
    if (s_on_a) *s_on_a = s;
    // b counts with both ends but a without its end point, so a crossing at the joint of two
    // successive a segments is counted once. For a from (0, 0) to (4, 0) and b from (1, -1) to (1,
    // 3), both parameters are 0.25.
    return (s >= 0 && s < 1) ? 1 : 0;
}

int geom_segments_intersect_2d(double* out, int parallel_rejects, const double* a0,
                               const double* a1, const double* b0, const double* b1)
{
    return geom_segments_intersect_2d_params(out, parallel_rejects, a0, a1, b0, b1, nullptr, nullptr);
}

int geom_lines_closest(Point3* out, const Point3* p1, const Point3* p2, const Point3* p3,
                       const Point3* p4, double* s, double* t)
{
    const double tol = math_tolerance;
    Point3 e = sub(*p2, *p1), m = sub(*p4, *p3), w = sub(*p3, *p1);
    double ee = dot(e, e), mm = dot(m, m), me = dot(m, e), we = dot(w, e), wm = dot(w, m), ww = dot(w, w);
    double d = mm * ee - me * me;
    double ns = we * mm - wm * me;
    double nt = we * me - wm * ee;
    double rs, rt;
    int result;
    // The output point is taken on the line with the smaller parameter, and the lines count as
    // parallel when even that one would reach 1 / tol. Skew lines thus give a point on one line,
    // not the midpoint: parameters 2 and 4 give the point on the first line.
    if (std::fabs(nt) > std::fabs(ns)) {
        if (d <= std::fabs(ns) * tol) {
            *out = *p1;
            rs = 0;
            rt = mm <= tol * tol ? 0 : -wm / mm;
            // Both sides carry the factor mm, so this compares the squared gap with the squared
            // tolerance: 1 for lines that coincide, -1 for parallel lines apart.
            result = tol * tol * mm > ww * mm - wm * wm ? 1 : -1;
        } else {
            rs = ns / d;
            rt = nt / d;
            *out = {p1->x + rs * e.x, p1->y + rs * e.y, p1->z + rs * e.z};
            result = 0;
        }
    } else {
        if (d <= std::fabs(nt) * tol) {
            *out = *p3;
            rt = 0;
            rs = ee <= tol * tol ? 0 : we / ee;
            result = tol * tol * ee > ww * ee - we * we ? 1 : -1;
        } else {
            rt = nt / d;
            rs = ns / d;
            *out = {p3->x + rt * m.x, p3->y + rt * m.y, p3->z + rt * m.z};
            result = 0;
        }
    }
    if (s) *s = rs;
    if (t) *t = rt;
    return result;
}

int geom_lines_closest_xyz(double* x, double* y, double* z, double x1, double y1, double z1,
                           double x2, double y2, double z2, double x3, double y3, double z3,
                           double x4, double y4, double z4, double* s, double* t)
{
    Point3 p1{x1, y1, z1}, p2{x2, y2, z2}, p3{x3, y3, z3}, p4{x4, y4, z4}, r;
    int rc = geom_lines_closest(&r, &p1, &p2, &p3, &p4, s, t);
    put(x, y, z, r);
    return rc;
}

int geom_line_circle_intersect(double* t1, double* t2, double* x1, double* y1, double* x2,
                               double* y2, double px, double py, double angle, double cx,
                               double cy, double r)
{
    double dx = math_cos_deg(angle), dy = math_sin_deg(angle);
    double wx = cx - px, wy = cy - py;
    double cd = wx * dy - wy * dx;  // signed distance of the centre from the line
    double b = wx * dx + wy * dy;   // parameter of its foot
    if (cd * cd > (1 + 2 * math_tolerance) * r * r) {
        *x1 = *y1 = *x2 = *y2 = 0;
        if (t1) *t1 = 0;
        if (t2) *t2 = 0;
        return 0;
    }
    double e = r * r - cd * cd;
    int count = 2;
    // Also takes in a slightly negative e, which the miss test above lets through, so the root
    // stays defined. A touching line reports its single point twice.
    if (!(e > r * r * math_tolerance * math_tolerance)) {
        e = 0;
        count = 1;
    }
    double f = std::sqrt(e);
    double fx, fy;
    // Builds the foot from whichever start is closer, the line's point or the centre, to keep
    // rounding small. From the origin at 0 degrees with centre (5, 3) and radius 5, cd = -3 and b
    // = 5, and the points are (1, 0) and (9, 0).
    if (std::fabs(cd) >= std::fabs(b)) {
        fx = px + b * dx;
        fy = py + b * dy;
    } else {
        fx = cx + cd * -dy;
        fy = cy + cd * dx;
    }
    *x1 = fx - f * dx;
    *y1 = fy - f * dy;
    *x2 = fx + f * dx;
    *y2 = fy + f * dy;
    if (t1) *t1 = b - f;
    if (t2) *t2 = b + f;
    return count;
}

int geom_circles_intersect(const double* c1, double r1, const double* c2, double r2, double* p1,
                           double* p2, double* foot_param, double* half_chord, double* foot,
                           int relative_tolerance)
{
    double tau = relative_tolerance ? math_tolerance * std::max(r1, r2) : math_tolerance;
    double dx = c2[0] - c1[0], dy = c2[1] - c1[1];
    double d2 = dx * dx + dy * dy;
    if (tau * tau > d2 || d2 == 0) return -2;  // concentric (also for a zero relative tolerance)
    // Everything is measured with the centre distance as 1. a + b + f is then the squared sum of
    // the radii and a + b - f their squared difference, so the tests for apart (0) and one inside
    // the other (-1) compare with 1.
    double f = 2 * r1 * r2 / d2, b = r2 * r2 / d2, a = r1 * r1 / d2;
    if (1 - 2 * tau > f + a + b) return 0;
    double h, g, fx, fy;
    // Starts from the smaller circle, whose terms lose less to rounding. Radii 3 and 4 at distance
    // 5 give a = 0.36, b = 0.64, h = 0.36 and g = 0.48, so the foot is 1.8 from c1 and the half
    // chord 2.4.
    if (b >= a) {
        h = (1 - b + a) / 2;
        g = std::sqrt(std::max(a - h * h, 0.0));
        fx = c1[0] + h * dx;
        fy = c1[1] + h * dy;
    } else {
        double o = (1 - a + b) / 2;
        g = std::sqrt(std::max(b - o * o, 0.0));
        fx = c2[0] - o * dx;
        fy = c2[1] - o * dy;
        h = 1 - o;
    }
    int result = (a + b - f > 1 + 2 * tau) ? -1 : 2;
    if (g < tau / 2) {
        if (result == 2) result = 1;
        g = 0;
    }
    if (foot_param) *foot_param = h;
    // In units of the centre distance, like foot_param; multiply by that distance for a length.
    if (half_chord) *half_chord = g;
    if (foot) {
        foot[0] = fx;
        foot[1] = fy;
    }
    // p1 lies left of the way from c1 to c2 and p2 right. Both are filled for -1 too, but not for
    // 0 or -2.
    p1[0] = fx + g * -dy;
    p1[1] = fy + g * dx;
    p2[0] = fx - g * -dy;
    p2[1] = fy - g * dx;
    return result;
}

int geom_circle_circle_intersect(double c1x, double c1y, double r1, double c2x, double c2y,
                                 double r2, double* x1, double* y1, double* x2, double* y2)
{
    const double c1[2] = {c1x, c1y}, c2[2] = {c2x, c2y};
    double p1[2], p2[2];
    int rc = geom_circles_intersect(c1, r1, c2, r2, p1, p2, nullptr, nullptr, nullptr, 0);
    // p1 and p2 may be unset here, so they must not be copied; every case without a crossing is
    // reported as 0.
    if (rc <= 0) {
        *x1 = *y1 = *x2 = *y2 = DBL_MAX;
        return 0;
    }
    *x1 = p1[0];
    *y1 = p1[1];
    *x2 = p2[0];
    *y2 = p2[1];
    return rc;
}
