/*
 * Builds an orthonormal frame from points and converts coordinates between world and plane. The
 * normal comes from the plane fit, and up to three rotations are multiplied into one matrix that
 * turns the normal onto an axis and the second point onto another. World to plane subtracts the
 * origin and then rotates; plane to world rotates back and then adds it. A frame has to be built
 * or initialised before the conversions use it.
 */
#include "geometry/planeframe.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/mathdeg.h"
#include "core/matrix.h"
#include "geometry/polytest.h"
#include "model/pointtab.h"
#include "geometry/localframe.h"

namespace {

void rot_x(double* m, double a)
{
    const double c = math_cos_deg(a), s = math_sin_deg(a);
    const double r[9] = {1, 0, 0, 0, c, -s, 0, s, c};
    std::memcpy(m, r, sizeof r);
}

// Positive angles turn x toward z, the opposite sense to the usual right-handed rotation about y;
// the caller's negated angle relies on this.
void rot_y(double* m, double a)
{
    const double c = math_cos_deg(a), s = math_sin_deg(a);
    const double r[9] = {c, 0, -s, 0, 1, 0, s, 0, c};
    std::memcpy(m, r, sizeof r);
}

// m = r m (the core product may not write over its right operand).
void premultiply(double* m, const double* r)
{
    double t[9];
    math_mat3_mul(t, r, m);
    std::memcpy(m, t, sizeof t);
}

void rot_z(double* m, double a)
{
    const double c = math_cos_deg(a), s = math_sin_deg(a);
    const double r[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
    std::memcpy(m, r, sizeof r);
}

}  // namespace

void plane_frame_init(PlaneFrame* frame)
{
    *frame = PlaneFrame{};
    // The identity is what axis flag 1 yields for this normal: y, measured along the negated
    // normal, is then world y.
    frame->normal.y = -1;
    for (int k = 0; k < 3; ++k) frame->to_plane[4 * k] = frame->to_world[4 * k] = 1;
}

void geom_plane_frame_from_points(int count, const int* list, const Point3* points, Point3* out,
                                  PlaneFrame* frame, int axis_flag)
{
    if (count <= 0) return;
    // Positions count from 1 in list and points alike, and the sign of a list entry is ignored.
    auto at = [&](int i) { return list ? std::abs(list[i]) : i; };
    Point3 n{0, 0, 1};
    geom_plane_fit_indices(count, list, points, &n.x, &n.y, &n.z);
    frame->normal = n;
    // Kept as a copy, because when out is points the first point itself is overwritten with zeros
    // below.
    frame->origin = points[at(1)];

    // The rotation is found from the normal and the second point alone, then
    // applied to every point once.
    double m[9], r[9];
    math_mat_identity(m, 3);
    double rn = 0.0;
    if (!(std::fabs(n.x) < math_tolerance && std::fabs(n.y) < math_tolerance)) {
        rot_z(m, math_direction_deg(-n.y, -n.x));  // normal -> (0, -r, n.z)
        rn = std::sqrt(n.x * n.x + n.y * n.y);
    }
    // For the normal (0, 0, 1) the first turn is skipped and rn is 0, so this one is 90 degrees
    // and a point (x, y, 0) lands at (x, 0, y).
    if (!(std::fabs(n.z) <= math_tolerance)) {
        rot_x(r, math_direction_deg(rn, n.z));  // normal -> (0, -1, 0)
        premultiply(m, r);
    }
    // The normal already lies on the y axis, so a turn about y leaves it there while bringing the
    // second point to z = 0 and positive x. A single point leaves this turn out.
    if (count >= 2) {
        const Point3& o = frame->origin;
        const Point3 p2 = points[at(2)];
        const Point3 d{p2.x - o.x, p2.y - o.y, p2.z - o.z};
        Point3 t;
        math_mat3_apply_point(&t, m, &d);
        rot_y(r, -math_direction_deg(t.x, t.z));
        premultiply(m, r);
    }
    // Both matrices are proper rotations that only reorder axes and flip one sign: flag 0 maps (x,
    // y, z) to (x, z, -y), other values to (-y, x, z).
    if (axis_flag != 1) {
        static const double p0[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
        static const double p1[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
        premultiply(m, axis_flag == 0 ? p0 : p1);
    }
    std::memcpy(frame->to_plane, m, sizeof m);
    // The transpose serves as the inverse only because m is a product of rotations; a scale in it
    // would break the way back.
    math_mat_transpose(frame->to_world, m, 3);
    for (int i = 1; i <= count; ++i) {
        const int k = at(i);
        geom_world_to_plane(points[k].x, points[k].y, points[k].z, &out[k].x, &out[k].y, &out[k].z, frame);
    }
}

void geom_plane_frame_build(int count, const Point3* points, Point3* out, PlaneFrame* frame, int axis_flag)
{
    geom_plane_frame_from_points(count, nullptr, points, out, frame, axis_flag);
}

// Each list entry gets its own scratch slot, so the build needs no list and an index listed twice
// does no harm. scratch needs count + 1 elements and ends up holding plane coordinates.
void geom_plane_frame_of_points(ProjectModel* model, int count, const int* list, Point3* scratch,
                                PlaneFrame* frame, int local, int axis_flag)
{
    const bool to_local = local == 1 && scene_local_coords_active(model);
    for (int i = 1; i <= count; ++i) {
        double p[3];
        if (to_local) model_point_get_local(model, 0, std::abs(list[i]), p);
        else model_point_get(model, 0, std::abs(list[i]), p);
        scratch[i] = {p[0], p[1], p[2]};
    }
    geom_plane_frame_build(count, scratch, scratch, frame, axis_flag);
}

void geom_plane_frame_3pts(const Point3* a, const Point3* b, const Point3* c, Point3* a2, Point3* b2,
                           Point3* c2, PlaneFrame* frame)
{
    // Slot 0 is filler for the 1-based build. Working on copies lets the outputs be the same
    // variables as the inputs.
    Point3 pts[4] = {{0, 0, 0}, *a, *b, *c};
    geom_plane_frame_build(3, pts, pts, frame, 1);
    *a2 = pts[1];
    *b2 = pts[2];
    *c2 = pts[3];
}

double geom_plane_to_world(double x, double y, double z, double* wx, double* wy, double* wz,
                           const PlaneFrame* frame)
{
    const Point3 q{x, y, z};
    Point3 p;
    math_mat3_apply_point(&p, frame->to_world, &q);
    *wx = p.x + frame->origin.x;
    *wy = p.y + frame->origin.y;
    *wz = p.z + frame->origin.z;
    return *wz;
}

double geom_plane_point_to_world_pt(const Point3* q, Point3* out, const PlaneFrame* frame)
{
    return geom_plane_to_world(q->x, q->y, q->z, &out->x, &out->y, &out->z, frame);
}

double geom_world_to_plane(double x, double y, double z, double* px, double* py, double* pz,
                           const PlaneFrame* frame)
{
    const Point3 d{x - frame->origin.x, y - frame->origin.y, z - frame->origin.z};
    Point3 q;
    math_mat3_apply_point(&q, frame->to_plane, &d);
    *px = q.x;
    *py = q.y;
    *pz = q.z;
    return q.z;
}

void geom_plane_points_to_world(int count, const Point3* plane, Point3* world, const PlaneFrame* frame)
{
    for (int i = 1; i <= count; ++i) geom_plane_point_to_world_pt(&plane[i], &world[i], frame);
}

// Starts at element 0, unlike the opposite conversion above, which leaves element 0 untouched; one
// table cannot go through both without shifting the pointer.
void geom_world_points_to_plane(int count, const Point3* world, Point3* plane, const PlaneFrame* frame)
{
    for (int i = 0; i < count; ++i)
        geom_world_to_plane(world[i].x, world[i].y, world[i].z, &plane[i].x, &plane[i].y, &plane[i].z, frame);
}

// The normal (0.6, -0.8, 0) gives -0.8.
double geom_plane_frame_normal_dominant(const PlaneFrame* frame)
{
    const Point3& n = frame->normal;
    double best = n.x;
    if (std::fabs(n.y) > std::fabs(best)) best = n.y;
    if (std::fabs(n.z) > std::fabs(best)) best = n.z;
    return best;
}
