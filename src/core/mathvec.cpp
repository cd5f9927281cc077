/*
 * Implements small geometry on plain doubles: box and point setters, vector products,
 * normalisation, quads, Euler angles and plane axes. The normalise wrappers end in the two- or
 * three-component routine and differ only in where the components lie. Rotation matrices are built
 * and taken apart with the degree functions. Nothing is kept between calls; results go to the
 * caller's pointers.
 */
#include "core/mathvec.h"

#include "core/mathdeg.h"

#include <cfloat>
#include <cmath>

// The box starts inverted, so the first finite point compared with it replaces both the minimum
// and the maximum.
void math_box_init_empty(double* minx, double* miny, double* minz, double* maxx, double* maxy,
                         double* maxz)
{
    *minx = *miny = *minz = DBL_MAX;
    *maxx = *maxy = *maxz = -DBL_MAX;
}

void math_point_set(double* x_out, double* y_out, double* z_out, double x, double y, double z)
{
    *x_out = x;
    *y_out = y;
    *z_out = z;
}

void math_vec1_from_point(double* v, const Point3* p)
{
    v[1] = p->x;
    v[2] = p->y;
    v[3] = p->z;
}

void math_point_from_vec1(Point3* p, const double* v) { *p = Point3{v[1], v[2], v[3]}; }

void math_cross(Point3* out, const Point3* a, const Point3* b)
{
    *out = Point3{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
}

void math_vec1_cross(double* out, const double* a, const double* b)
{
    // All three components are computed before the first write, so out may be a or b.
    double x = a[2] * b[3] - a[3] * b[2];
    double y = a[3] * b[1] - a[1] * b[3];
    double z = a[1] * b[2] - a[2] * b[1];
    out[1] = x;
    out[2] = y;
    out[3] = z;
}

double math_vec1_dot(const double* a, const double* b) { return a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

// Lengths are scaled by the largest magnitude so that no square overflows.
double math_normalize2(double* x, double* y, double tol)
{
    double ax = std::fabs(*x), ay = std::fabs(*y);
    double m = ax > ay ? ax : ay, p = ax > ay ? ay : ax;
    // For (3e200, 4e200) m is 4e200 and p / m is 0.75, giving 4e200 * 1.25 = 5e200, while the
    // plain squares would overflow. The test for m == 0 avoids 0 / 0.
    double len = m == 0 ? 0 : m * std::sqrt(1 + (p / m) * (p / m));
    // Written as a negation so that a NaN length is refused too. With tol zero or above, a zero
    // vector never reaches the division.
    if (!(len > tol)) return -1;
    *x /= len;
    *y /= len;
    return len;
}

double math_normalize3(double* x, double* y, double* z, double tol)
{
    double ax = std::fabs(*x), ay = std::fabs(*y), az = std::fabs(*z);
    double m, p, q;
    // The largest magnitude becomes the divisor m, so both ratios stay within 1; its own term is
    // the constant 1 under the root.
    if (ax >= ay && ax >= az) m = ax, p = ay, q = az;
    else if (ay >= az) m = ay, p = ax, q = az;
    else m = az, p = ax, q = ay;
    double len = m == 0 ? 0 : m * std::sqrt((p / m) * (p / m) + 1 + (q / m) * (q / m));
    if (!(len > tol)) return -1;
    *x /= len;
    *y /= len;
    *z /= len;
    return len;
}

double math_normalize_xyz(double* x, double* y, double* z) { return math_normalize3(x, y, z, math_tolerance); }
double math_normalize_point(Point3* p) { return math_normalize3(&p->x, &p->y, &p->z, math_tolerance); }
double math_normalize_vec1(double* v) { return math_normalize3(&v[1], &v[2], &v[3], math_tolerance); }
double math_normalize2_tol(double* xy) { return math_normalize2(&xy[0], &xy[1], math_tolerance); }

void math_quad_from_rect(double xmin, double ymin, double xmax, double ymax, double* quad)
{
    const double q[8] = {xmin, ymin, xmax, ymin, xmax, ymax, xmin, ymax};
    for (int i = 0; i < 8; ++i) quad[i] = q[i];
}

void math_quad_from_rect_rec(const double* rect, double* quad)
{
    math_quad_from_rect(rect[0], rect[1], rect[2], rect[3], quad);
}

void math_quad_copy(const double* source, double* target)
{
    for (int i = 0; i < 8; ++i) target[i] = source[i];
}

void math_rect_from_quad(const double* quad, double* rect)
{
    // Takes xmin and ymax from corner 4, ymin from corner 2 and xmax from corner 3. This holds
    // only for an axis-parallel quad in the corner order of math_quad_from_rect; a turned quad
    // needs math_quad_bounds.
    double xmin = quad[6], ymin = quad[3], xmax = quad[4], ymax = quad[7];
    rect[0] = xmin;
    rect[1] = ymin;
    rect[2] = xmax;
    rect[3] = ymax;
}

void math_quad_bounds(const double* quad, double* minx, double* miny, double* maxx, double* maxy)
{
    double x0 = quad[0], y0 = quad[1], x1 = x0, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        double x = quad[2 * i], y = quad[2 * i + 1];
        if (x < x0) x0 = x;
        if (x > x1) x1 = x;
        if (y < y0) y0 = y;
        if (y > y1) y1 = y;
    }
    *minx = x0;
    *miny = y0;
    *maxx = x1;
    *maxy = y1;
}

void math_mat3_from_euler(double* m, double alpha, double beta, double gamma)
{
    double sa = math_sin_deg(alpha), ca = math_cos_deg(alpha);
    double sb = math_sin_deg(beta), cb = math_cos_deg(beta);
    double sg = math_sin_deg(gamma), cg = math_cos_deg(gamma);
    m[0] = ca * cg - sa * cb * sg;
    m[1] = -ca * sg - sa * cb * cg;
    m[2] = sa * sb;
    m[3] = sa * cg + ca * cb * sg;
    m[4] = ca * cb * cg - sa * sg;
    m[5] = -ca * sb;
    m[6] = sb * sg;
    m[7] = sb * cg;
    m[8] = cb;
}

void math_mat3_to_euler(double* alpha, double* beta, double* gamma, const double* m)
{
    // Rounding can push m[8] slightly past 1 or -1, outside the domain of the arc cosine.
    double c = m[8] < -1 ? -1 : (m[8] > 1 ? 1 : m[8]);
    double b = math_acos_deg(c);
    // m[2] is sin(alpha) sin(beta) and -m[5] is cos(alpha) sin(beta), so their direction is alpha
    // while sin(beta) is positive. At beta 0 both vanish, alpha becomes 0 and gamma takes the
    // whole turn: angles 30, 0, 40 come back as 0, 0, 70.
    double a = math_direction_deg(-m[5], m[2]);
    double ca = math_cos_deg(a), sa = math_sin_deg(a);
    // Turning the first two rows back by alpha leaves cos(gamma) and -sin(gamma), hence the minus
    // sign on the second argument.
    double g = math_direction_deg(ca * m[0] + sa * m[3], -(ca * m[1] + sa * m[4]));
    *alpha = a;
    *beta = b;
    *gamma = g;
}

void math_plane_axes(int code, int* first, int* second, int* normal)
{
    // The axis numbers 1, 2 and 3 add up to 6, so the normal is the axis the other two leave: code
    // -2 gives 1 and 3, hence 2.
    int f = 1, s = 2;
    if (code == 2 || code == -2) f = 1, s = 3;
    else if (code == 3 || code == -3) f = 2, s = 3;
    *first = f;
    *second = s;
    *normal = 6 - f - s;
}

void math_plane_basis(int code, double* u, double* v, double* n)
{
    int f, s, k;
    math_plane_axes(code, &f, &s, &k);
    for (int i = 1; i <= 3; ++i) {
        u[i] = i == f ? 1 : 0;
        v[i] = i == s ? 1 : 0;
    }
    // Taking n from the cross product keeps u, v, n right-handed. For code 2, u is x and v is z,
    // so n is (0, -1, 0), not the positive y axis.
    math_vec1_cross(n, u, v);
}
