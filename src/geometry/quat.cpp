/*
 * Converts rotations between unit quaternions, 3 x 3 matrices and axis-angle form, and composes,
 * applies and interpolates them. The functions share no state and none of them normalises its
 * input, so the matrix, rotation and interpolation formulas hold only for quaternions of length 1.
 * A quaternion and its negative are the same rotation, which is why the conversions settle on w >=
 * 0 and the interpolation may flip one end.
 */
#include "geometry/quat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/mathdeg.h"

// Differences of mirrored off-diagonal entries equal 4wx, 4wy and 4wz, so dividing by 4w yields
// the vector part with its sign.
void geom_quat_from_matrix(GeomQuat* out, const double* m)
{
    const double w = std::sqrt(std::max(0.0, (1.0 + m[0] + m[4] + m[8]) / 4.0));
    double x, y, z;
    if (w > math_tolerance) {
        x = (m[7] - m[5]) / (4.0 * w);
        y = (m[2] - m[6]) / (4.0 * w);
        z = (m[3] - m[1]) / (4.0 * w);
    } else {
        // Near a half turn w carries no sign information: take the largest
        // vector component from the diagonal and the others relative to it.
        const double xx = (1.0 + m[0] - m[4] - m[8]) / 4.0;
        const double yy = (1.0 + m[4] - m[8] - m[0]) / 4.0;
        const double zz = (1.0 + m[8] - m[0] - m[4]) / 4.0;
        // A half turn about z has the diagonal -1, -1, 1: xx = yy = 0 and zz = 1, hence z = 1 and
        // x = y = 0.
        if (zz > xx && zz > yy) {
            z = std::sqrt(zz);
            x = (m[6] + m[2]) / (4.0 * z);
            y = (m[7] + m[5]) / (4.0 * z);
        } else if (yy > xx) {
            y = std::sqrt(yy);
            x = (m[3] + m[1]) / (4.0 * y);
            z = (m[7] + m[5]) / (4.0 * y);
        } else {
            x = std::sqrt(std::max(0.0, xx));
            // With xx at or below zero the division would be by zero, so y and z become 0.
            y = x > 0.0 ? (m[3] + m[1]) / (4.0 * x) : 0.0;
            z = x > 0.0 ? (m[6] + m[2]) / (4.0 * x) : 0.0;
        }
    }
    *out = {w, x, y, z};
}

void geom_quat_from_vector(GeomQuat* out, const Point3* v)
{
    const double s = v->x * v->x + v->y * v->y + v->z * v->z;
    *out = {std::sqrt(std::max(0.0, 1.0 - s)), v->x, v->y, v->z};
}

void geom_quat_axis_angle(Point3* out, const Point3* axis, double angle)
{
    const double a = std::fmod(angle, 360.0);
    double s = math_sin_deg(a / 2.0);
    // Past a half angle of 90 degrees the cosine is negative, so the whole quaternion is negated.
    // For 270 degrees the half is 135 and the sine 0.707 becomes -0.707, a turn by -90.
    if (std::fabs(a / 2.0) > 90.0) s = -s;
    *out = {s * axis->x, s * axis->y, s * axis->z};
}

void geom_quat_multiply(GeomQuat* out, const GeomQuat* a, const GeomQuat* b)
{
    const GeomQuat p = *a, q = *b;
    out->w = p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z;
    out->x = p.w * q.x + q.w * p.x + (p.y * q.z - p.z * q.y);
    out->y = p.w * q.y + q.w * p.y + (p.z * q.x - p.x * q.z);
    out->z = p.w * q.z + q.w * p.z + (p.x * q.y - p.y * q.x);
}

// Computes p + 2 v x (v x p + w p) with v the vector part, which needs two cross products and no
// matrix.
void geom_quat_rotate(Point3* out, const GeomQuat* q, const Point3* p)
{
    const Point3 v{q->x, q->y, q->z}, pt = *p;
    Point3 u;
    math_cross(&u, &v, &pt);
    u = {u.x + q->w * pt.x, u.y + q->w * pt.y, u.z + q->w * pt.z};
    Point3 c;
    math_cross(&c, &v, &u);
    *out = {pt.x + 2.0 * c.x, pt.y + 2.0 * c.y, pt.z + 2.0 * c.z};
}

void geom_quat_to_matrix(double* m, const GeomQuat* q)
{
    const double w = q->w, x = q->x, y = q->y, z = q->z;
    m[0] = 1.0 - 2.0 * (y * y + z * z);
    m[1] = 2.0 * (x * y - w * z);
    m[2] = 2.0 * (x * z + w * y);
    m[3] = 2.0 * (x * y + w * z);
    m[4] = 1.0 - 2.0 * (x * x + z * z);
    m[5] = 2.0 * (y * z - w * x);
    m[6] = 2.0 * (x * z - w * y);
    m[7] = 2.0 * (y * z + w * x);
    m[8] = 1.0 - 2.0 * (x * x + y * y);
}

void geom_quat_slerp(GeomQuat* out, const GeomQuat* q0, const GeomQuat* q1, double t)
{
    const GeomQuat a = *q0, b = *q1;
    auto norm4 = [](double w, double x, double y, double z) { return std::sqrt(w * w + x * x + y * y + z * z); };
    // The angle between the two 4-vectors; unlike an arc cosine of the dot product, this form
    // stays accurate when they nearly coincide or oppose.
    double theta = 2.0 * std::atan2(norm4(a.w - b.w, a.x - b.x, a.y - b.y, a.z - b.z),
                                    norm4(a.w + b.w, a.x + b.x, a.y + b.y, a.z + b.z));
    double sign = 1.0;
    if (theta > std::numbers::pi / 2.0) {
        theta = std::numbers::pi - theta;
        sign = -1.0;
    }
    double w0, w1;
    if (theta > math_tolerance) {
        const double s = std::sin(theta);
        w0 = std::sin((1.0 - t) * theta) / s;
        w1 = std::sin(t * theta) / s;
    } else {
        // Sine series: sin(k theta) / sin(theta) without the 0 / 0.
        const double th2 = theta * theta, d = 1.0 - th2 / 6.0, r = 1.0 - t;
        w0 = r * (1.0 - r * r * th2 / 6.0) / d;
        w1 = t * (1.0 - t * t * th2 / 6.0) / d;
    }
    w1 *= sign;
    *out = {w0 * a.w + w1 * b.w, w0 * a.x + w1 * b.x, w0 * a.y + w1 * b.y, w0 * a.z + w1 * b.z};
}
