/*
 * Decides whether a point lies inside a polygon of one or more loops, and derives plane normals
 * from points in space. The polygon test gathers winding count, nearest vertex and nearest edge in
 * one pass over the edges; the side of an edge is decided by the exact predicate, while distances
 * use ordinary rounded arithmetic. The plane fit pulls its points one by one through a callback,
 * so the array and index-list forms share one algorithm and differ only in how they fetch.
 */
#include "geometry/polytest.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/mathdeg.h"
#include "geometry/intersect.h"
#include "geometry/predicates.h"

int geom_point_in_polygon(const double* q, int n, const int* list, const double (*pts)[2],
                          double tol, int* nearest_edge, int* nearest_vertex,
                          double* crossing_distance, const double* rot)
{
    if (nearest_edge) *nearest_edge = 0;
    if (nearest_vertex) *nearest_vertex = 0;
    if (n <= 0) return 0;
    // The exact predicate assumes round-to-nearest, so the mode is set once for the whole loop and
    // must be given back before returning.
    uint32_t fp = geom_fp_enter();

    // Turning by (cos, sin) maps that direction onto +x, so the crossing ray runs along rot in the
    // caller's coordinates. The pair must have unit length, because tol is not rescaled.
    const double c = rot ? rot[0] : 1, s = rot ? rot[1] : 0;
    auto turn = [c, s](const double* p, double* out) {
        out[0] = p[0] * c + p[1] * s;
        out[1] = p[1] * c - p[0] * s;
    };
    double Q[2];
    turn(q, Q);
    const double t2 = tol * tol;
    double best_vertex = t2, best_edge = t2, best_over = 0;
    double crossing = std::numeric_limits<double>::infinity();
    int vertex = 0, edge = 0, winding = 0;
    int loop_start = 1;

    for (int i = 1; i <= n; ++i) {
        int ia, ib;
        if (list) {
            // With entries 1 2 3 -1 4 5 6, position 3 gives edge 3-1, position 4 only moves
            // loop_start to 5, and position 7 gives edge 6-4.
            if (list[i] < 0) {  // closes a loop: no edge of its own
                loop_start = i + 1;
                continue;
            }
            ia = list[i];
            ib = (i < n && list[i + 1] >= 0) ? list[i + 1] : list[loop_start];
        } else {
            ia = i;
            ib = i % n + 1;
        }
        double A[2], B[2];
        turn(pts[ia], A);
        turn(pts[ib], B);
        double aqx = A[0] - Q[0], aqy = A[1] - Q[1];
        if (nearest_vertex) {
            double d = aqx * aqx + aqy * aqy;
            if (d < best_vertex) {
                best_vertex = d;
                vertex = ia;
            }
        }
        if (nearest_edge) {
            double ex = B[0] - A[0], ey = B[1] - A[1];
            double L = ex * ex + ey * ey;
            // Edges no longer than the tolerance are skipped, which also keeps the divisions by L
            // away from zero.
            if (L > t2) {
                double cr = ex * aqy - ey * aqx;
                // Squared distance to the endless line through the edge, a lower bound for the
                // distance to the edge itself, so a larger value rules the edge out early.
                double K = cr * cr / L;
                if (K < best_edge) {
                    double h = ex * aqx + ey * aqy;
                    double d, over;
                    if (h > 0) {  // the foot lies before A
                        d = aqx * aqx + aqy * aqy;
                        over = h * h / L;
                    } else if (h + L < 0) {  // beyond B
                        double bqx = B[0] - Q[0], bqy = B[1] - Q[1];
                        d = bqx * bqx + bqy * bqy;
                        over = (h + L) * (h + L) / L;
                    } else {
                        d = K;
                        over = 0;
                    }
                    // Two edges meeting at a corner can be equally near; the one whose end the
                    // foot overshoots least wins. The starting best_over of 0 means an edge
                    // exactly at the tolerance is not taken.
                    if (d < best_edge || (d == best_edge && over < best_over)) {
                        best_edge = d;
                        best_over = over;
                        // The position in the list, not a point number; vertex above holds the
                        // point number.
                        edge = i;
                    }
                }
            }
        }
        double ymin = A[1] < B[1] ? A[1] : B[1], ymax = A[1] < B[1] ? B[1] : A[1];
        // The half-open range counts a corner shared by two rising edges once and drops level
        // edges, so the division by B[1] - A[1] below never meets zero.
        if (ymin < Q[1] && Q[1] <= ymax) {
            int M = B[1] > A[1] ? 1 : -1;
            int o = geom_orient2d_exact(Q, A, B);
            // True when the edge passes strictly to the right of Q. For the square (0,0) (2,0)
            // (2,2) (0,2) and Q = (1,1), the rising right side gives o = -1, M = 1 and counts; the
            // falling left side gives o = -1, M = -1 and does not.
            if (o * M < 0) {
                winding += M;
                double t = (Q[1] - A[1]) / (B[1] - A[1]);
                double dist = math_lerp(A[0], B[0], t) - Q[0];
                // The side was decided exactly but this position is rounded, so it may land
                // slightly left of Q.
                if (dist < 0) dist = 0;
                if (dist < crossing) crossing = dist;
            }
        }
    }
    if (crossing_distance) *crossing_distance = crossing;
    if (nearest_vertex) *nearest_vertex = vertex;
    // The edge gives way only if the caller also asked for the nearest vertex; otherwise vertex
    // stays 0.
    if (nearest_edge) *nearest_edge = vertex ? 0 : edge;
    geom_fp_leave(fp);
    // A clockwise loop winds to -1 and yields 0, so clockwise loops inside a counterclockwise one
    // act as holes.
    return winding > 0 ? 1 : 0;
}

int geom_point_in_polygon_xy(double x, double y, int n, const GeomPolygon2* polygon, double tol,
                             int* nearest_edge, int* nearest_vertex, double* crossing_distance,
                             const double* rot)
{
    const double q[2] = {x, y};
    return geom_point_in_polygon(q, n, polygon->list, polygon->points, tol, nearest_edge,
                                 nearest_vertex, crossing_distance, rot);
}

int geom_plane_normal_3pts(double x1, double y1, double z1, double x2, double y2, double z2,
                           double x3, double y3, double z3, double* nx, double* ny, double* nz)
{
    double ax = x2 - x1, ay = y2 - y1, az = z2 - z1;
    double bx = x3 - x1, by = y3 - y1, bz = z3 - z1;
    double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    double l = geom_hypot3(cx, cy, cz);
    // The length is twice the triangle's area; the negated test also catches NaN.
    if (!(l > math_tolerance)) {
        *nx = 0, *ny = 0, *nz = 1;
        return -2;
    }
    *nx = cx / l, *ny = cy / l, *nz = cz / l;
    return 0;
}

namespace {

inline Point3 diff(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point3 cross(const Point3& a, const Point3& b)
{
    Point3 r;
    math_cross(&r, &a, &b);
    return r;
}

}  // namespace

int geom_plane_fit_points(int count, double* nx, double* ny, double* nz, GeomFitPointFn point,
                          void* context)
{
    *nx = 0, *ny = 0, *nz = 1;
    Point3 p1, p2;
    if (count < 3 || point(&p1, 1, context) < 0 || point(&p2, 2, context) < 0) return -1;
    Point3 S{0, 0, 0}, A{0, 0, 0}, prev = p2;
    Point3 far = p2;
    Point3 d = diff(p2, p1);
    double far2 = d.x * d.x + d.y * d.y + d.z * d.z;
    for (int k = 3; k <= count; ++k) {
        Point3 pk;
        // The first three points are required; a later failure just ends the sequence and the fit
        // uses what it has.
        if (point(&pk, k, context) < 0) {
            if (k == 3) return -1;
            break;
        }
        Point3 c = cross(diff(prev, p1), diff(pk, p1));
        S = {S.x + c.x, S.y + c.y, S.z + c.z};
        // Each triangle is flipped to agree with the sum so far, so the first nonzero one sets the
        // sign. A bow tie (0,0) (2,2) (2,0) (0,2) gives z parts -4 and 4: S cancels to 0, A
        // reaches -8.
        if (c.x * A.x + c.y * A.y + c.z * A.z >= 0) A = {A.x + c.x, A.y + c.y, A.z + c.z};
        else A = {A.x - c.x, A.y - c.y, A.z - c.z};
        d = diff(pk, p1);
        double l2 = d.x * d.x + d.y * d.y + d.z * d.z;
        if (l2 > far2) {
            far2 = l2;
            far = pk;
        }
        prev = pk;
    }
    if (math_normalize_point(&S) >= 0) {
        *nx = S.x, *ny = S.y, *nz = S.z;
        return 0;
    }
    if (math_normalize_point(&A) >= 0) {
        *nx = A.x, *ny = A.y, *nz = A.z;
        return 1;
    }
    // Nearly collinear: any normal of the line through P1 and the farthest point.
    if (!(far2 > math_tolerance * math_tolerance)) return -2;
    d = diff(far, p1);
    Point3 w;
    if (d.y > d.x) w = d.z > d.x ? Point3{1, 0, 0} : Point3{0, 0, 1};
    else w = d.z > d.y ? Point3{0, 1, 0} : Point3{0, 0, 1};
    Point3 n = cross(d, w);
    if (math_normalize_point(&n) < 0) return -2;
    *nx = n.x, *ny = n.y, *nz = n.z;
    return 2;
}

int geom_fit_point_array(Point3* out, int n, void* points)
{
    *out = static_cast<const Point3*>(points)[n];
    return 1;
}

int geom_fit_point_list(Point3* out, int n, void* list)
{
    const GeomFitList* l = static_cast<const GeomFitList*>(list);
    // Unlike in the polygon test, a negative entry here still names a point, by its magnitude.
    int k = std::abs(l->list[n]);
    *out = l->points[k];
    return k;
}

int geom_plane_fit_indices(int count, const int* list, const Point3* points, double* nx,
                           double* ny, double* nz)
{
    if (list) {
        GeomFitList l{list, points};
        return geom_plane_fit_points(count, nx, ny, nz, geom_fit_point_list, &l);
    }
    return geom_plane_fit_points(count, nx, ny, nz, geom_fit_point_array,
                                 const_cast<Point3*>(points));
}
