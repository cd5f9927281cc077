/*
 * Measures distances, lengths, directions and angles on the points, edges and faces of a model.
 * Most functions resolve point or edge numbers to coordinates through the small helpers at the top
 * and hand these to the plain numeric routines, so tolerances and degenerate cases largely follow
 * those. Point numbers may carry a sign, which is dropped before a lookup. Nothing here changes
 * the model; results go to the return value and the caller's outputs.
 */
#include "geometry/measure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/mathdeg.h"
#include "core/membuf.h"
#include "geometry/intersect.h"
#include "geometry/localframe.h"
#include "geometry/normcache.h"
#include "geometry/planeframe.h"
#include "geometry/polytest.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/pointtab.h"

namespace {

Point3 point_at(ProjectModel* model, int i)
{
    Point3 p;
    model_point_get(model, 0, std::abs(i), &p.x);
    return p;
}

Point3 sub(const Point3& a, const Point3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double dot(const Point3& a, const Point3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double length(const Point3& a)
{
    return geom_hypot3(a.x, a.y, a.z);
}

void edge_ends(ProjectModel* model, int edge, int* a, int* b)
{
    model_edge_points(model, 0, edge, a, b);
    *a = std::abs(*a);
    *b = std::abs(*b);
}

// Writes the unit direction from the first to the second end into out[1..3] and returns the
// length. For an edge shorter than the tolerance it returns -1 and out keeps the raw difference,
// so the result must be checked before out is used as a direction.
double edge_vector(ProjectModel* model, int edge, Vec3OneBased out, int local)
{
    double a[4] = {}, b[4] = {};
    // The world variant writes from the address it is given, so it gets a + 1 to match the
    // one-based arrays.
    if (local) model_edge_end_points_vec(model, 0, edge, a, b);
    else model_edge_end_points_world(model, 0, edge, a + 1, b + 1);
    for (int k = 1; k <= 3; ++k) out[k] = b[k] - a[k];
    const double l = geom_hypot3(out[1], out[2], out[3]);
    if (l < math_tolerance) return -1.0;
    for (int k = 1; k <= 3; ++k) out[k] /= l;
    return l;
}

}  // namespace

double geom_point_distance(ProjectModel* model, int a, int b)
{
    return length(sub(point_at(model, a), point_at(model, b)));
}

double geom_edge_length(ProjectModel* model, int edge)
{
    int a = 0, b = 0;
    edge_ends(model, edge, &a, &b);
    return geom_point_distance(model, a, b);
}

double geom_point_to_points_line_distance(ProjectModel* model, double x, double y, double z, int a, int b)
{
    const Point3 pa = point_at(model, a), pb = point_at(model, b);
    return app_point_line_distance(x, y, z, pa.x, pa.y, pa.z, pb.x, pb.y, pb.z);
}

// Measures to the infinite line through the edge's ends, so the result can be smaller than the
// distance to the edge itself.
double geom_point_edge_distance(ProjectModel* model, int point, int edge)
{
    int a = 0, b = 0;
    edge_ends(model, edge, &a, &b);
    const Point3 p = point_at(model, point);
    return geom_point_to_points_line_distance(model, p.x, p.y, p.z, a, b);
}

// Signed distance from the face's plane, positive on the side the normal points to. A normal
// passed in must have unit length, or the result is scaled by its length; without one it is
// computed from the face.
double geom_point_face_distance(ProjectModel* model, int point, int face, const Point3* normal)
{
    if (face < 1) return 0.0;
    Point3 n;
    if (normal) n = *normal;
    else geom_face_normal_of_face(model, face, &n.x);
    const int first = model_face_vertex_at(model, 0, face, 0);
    if (first == 0) return 0.0;
    return dot(sub(point_at(model, point), point_at(model, first)), n);
}

int geom_face_farthest_vertex(ProjectModel* model, int point, int face)
{
    const int n = model_face_outer_vertex_count(model, 0, face);
    const Point3 p = point_at(model, point);
    int best = 0;
    // Starting below zero lets a vertex at distance 0 count as well. The first of several equally
    // far vertices is kept, and 0 comes back when the face has none besides the point itself.
    double far = -1.0;
    for (int k = 0; k < n; ++k) {
        const int v = std::abs(model_face_vertex_at(model, 0, face, k));
        if (v == point) continue;
        const double d = length(sub(point_at(model, v), p));
        if (d > far) far = d, best = v;
    }
    return best;
}

// Returns 0 for skew lines with their distance, 2 for parallel ones with the distance and the
// point of edge A it was taken from, and -1 when the lines meet or an edge is too short. The point
// is written only in the parallel case, and nothing is written for a short edge.
int geom_edge_lines_distance(ProjectModel* model, int edge_a, int edge_b, int* point, double* distance,
                             double factor)
{
    int a0, a1, b0, b1;
    edge_ends(model, edge_a, &a0, &a1);
    edge_ends(model, edge_b, &b0, &b1);
    const Point3 A0 = point_at(model, a0), A1 = point_at(model, a1), B0 = point_at(model, b0), B1 = point_at(model, b1);
    const Point3 da = sub(A1, A0), db = sub(B1, B0);
    const double la = length(da), lb = length(db);
    if (la < math_tolerance || lb < math_tolerance) return -1;
    Point3 n;
    math_cross(&n, &da, &db);
    const double ln = length(n);
    // Directions that differ on some axis by at least r, both as they are and
    // with one reversed, are not parallel.
    const double r = factor * 1000.0 * math_tolerance;
    const Point3 ua{da.x / la, da.y / la, da.z / la}, ub{db.x / lb, db.y / lb, db.z / lb};
    const bool differ = std::max({std::fabs(ua.x - ub.x), std::fabs(ua.y - ub.y), std::fabs(ua.z - ub.z)}) >= r;
    const bool differ_rev = std::max({std::fabs(ua.x + ub.x), std::fabs(ua.y + ub.y), std::fabs(ua.z + ub.z)}) >= r;
    // For a line along x through the origin and one along y at height 3, the cross product points
    // along z, and the offset between any two of their points projects to 3 on it. Nearly parallel
    // lines make that product too short to divide by, so they take the branch below.
    if (ln >= math_tolerance && differ && differ_rev) {
        *distance = std::fabs(dot(sub(B1, A1), n)) / ln;
        return *distance < math_tolerance ? -1 : 0;
    }
    *point = a0;
    *distance = app_point_line_distance(A0.x, A0.y, A0.z, B0.x, B0.y, B0.z, B1.x, B1.y, B1.z);
    return 2;
}

double geom_edge_vector(ProjectModel* model, int edge, Vec3OneBased out)
{
    return edge_vector(model, edge, out, 0);
}

double geom_edge_vector_alt(ProjectModel* model, int edge, Vec3OneBased out)
{
    return edge_vector(model, edge, out, 1);
}

int geom_points_lines_angle(ProjectModel* model, int a, int b, int c, int d, double* angle, int keep_180)
{
    const Point3 A = point_at(model, a), B = point_at(model, b), C = point_at(model, c), D = point_at(model, d);
    return geom_lines_angle(A.x, A.y, A.z, B.x, B.y, B.z, C.x, C.y, C.z, D.x, D.y, D.z, angle, keep_180);
}

int geom_edges_angle_shared(ProjectModel* model, int edge_a, int edge_b, double* angle, int keep_180)
{
    int a0, a1, b0, b1;
    edge_ends(model, edge_a, &a0, &a1);
    edge_ends(model, edge_b, &b0, &b1);
    // When the first edge ends at the shared point it is reversed, so that both directions leave
    // that point: edges 1-2 and 2-3 become 2-1 and 2-3, and edges 1-2 and 3-2 become the same
    // pair.
    if (a1 == b0) {
        std::swap(a0, a1);
    } else if (a1 == b1) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    return geom_points_lines_angle(model, a0, a1, b0, b1, angle, keep_180);
}

double geom_points_angle_cos(ProjectModel* model, int a, int b, int c)
{
    return geom_angle_cos_at(point_at(model, a), point_at(model, b), point_at(model, c));
}

double geom_faces_angle(ProjectModel* model, int face_a, int face_b)
{
    if (face_b < 1) return 0.0;
    double na[3], nb[3];
    geom_face_normal_of_face(model, face_a, na);
    geom_face_normal_of_face(model, face_b, nb);
    // Turns the angle between the normals into the one between the faces: parallel normals facing
    // the same way give 180, a flat joint, and perpendicular ones give 90.
    return 180.0 - geom_vectors_angle(na[0], na[1], na[2], nb[0], nb[1], nb[2]);
}

int geom_edges_turn_angle(ProjectModel* model, int p, int q, int* r, int* s, double* angle)
{
    // The two swaps bring the shared point into both p and *r. With p = 5, q = 7, *r = 9 and *s =
    // 7 they give p = 7, q = 5, *r = 7, *s = 9. The caller sees the new order of r and s.
    if (p != *r && p != *s) std::swap(p, q);
    if (p == *s) std::swap(*r, *s);
    // Entry 0 is padding, as the list is read from index 1; work[3] is therefore q in the frame of
    // the three points.
    const int list[4] = {0, p, *s, q};
    Point3 work[4];
    PlaneFrame frame;
    geom_plane_frame_of_points(model, 3, list, work, &frame, 1, 1);
    *angle = math_direction_deg(work[3].x, work[3].z);
    return 0;
}

int geom_points_plane_normal(ProjectModel* model, int count, const int* list, double* nx, double* ny, double* nz,
                             int local)
{
    MemBuffer<Point3> pts(int64_t(count) + 1);
    if (!pts.p) return -1;
    // Local coordinates need both the request and an active local system; otherwise the points are
    // taken as stored.
    const bool to_local = local == 1 && scene_local_coords_active(model);
    for (int i = 1; i <= count; ++i) {
        if (to_local) model_point_get_local(model, 0, std::abs(list[i]), &pts.p[i].x);
        else model_point_get(model, 0, std::abs(list[i]), &pts.p[i].x);
    }
    return geom_plane_fit_indices(count, nullptr, pts.p, nx, ny, nz);
}

// Shears space so that the ray runs along one axis, then tests the origin against the triangle in
// the other two. The parameter t is in lengths of dir, and the weights belong to the first two
// corners; the third is 1 minus both. The direction must not be zero.
int geom_ray_triangle_hit(ProjectModel* model, const int32_t* triangle, const Point3* start, const Point3* dir,
                          double* t, double* weights)
{
    const double D[3] = {dir->x, dir->y, dir->z};
    const double ax = std::fabs(D[0]), ay = std::fabs(D[1]), az = std::fabs(D[2]);
    // Dividing by the largest component keeps the shear factors within -1 and 1.
    const int kz = ax >= ay && ax >= az ? 0 : ay > ax && ay >= az ? 1 : 2;
    const int kx = (kz + 1) % 3, ky = (kz + 2) % 3;
    const double sx = -D[kx] / D[kz], sy = -D[ky] / D[kz], sz = 1.0 / D[kz];
    double x[3], y[3], z[3];
    for (int c = 0; c < 3; ++c) {
        const Point3 rel = sub(point_at(model, triangle[c]), *start);
        const double r[3] = {rel.x, rel.y, rel.z};
        x[c] = r[kx] + sx * r[kz];
        y[c] = r[ky] + sy * r[kz];
        z[c] = sz * r[kz];
    }
    const double u = x[2] * y[1] - y[2] * x[1];
    const double v = x[0] * y[2] - y[0] * x[2];
    const double w = x[1] * y[0] - y[1] * x[0];
    // Mixed signs mean the ray passes outside; all of one sign is a hit from either face, and a
    // zero lies on an edge and counts.
    if ((u < 0 || v < 0 || w < 0) && (u > 0 || v > 0 || w > 0)) return 0;
    const double det = u + v + w;
    if (det == 0.0) return 0;
    const double tt = u * z[0] + v * z[1] + w * z[2];
    // Comparing signs before dividing drops hits behind the start. For a ray from the origin along
    // z and corners (-1, -1, 5), (3, -1, 5), (-1, 3, 5), u, v, w are -8, -4, -4, so t is -80 / -16
    // = 5 and the weights are 0.5 and 0.25.
    if (tt * det < 0.0) return 0;
    *t = tt / det;
    weights[0] = u / det;
    weights[1] = v / det;
    return 1;
}

// The corner order sets the normal. A triangle parallel to v, or one without area, gives 0.
int geom_triangle_faces_against(ProjectModel* model, const int32_t* triangle, const Point3* v)
{
    const Point3 a = point_at(model, triangle[0]);
    const Point3 ab = sub(point_at(model, triangle[1]), a), ac = sub(point_at(model, triangle[2]), a);
    Point3 n;
    math_cross(&n, &ab, &ac);
    return dot(n, *v) < 0.0 ? 1 : 0;
}
