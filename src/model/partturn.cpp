// Turns of parts and groups in the model: points, reference points, group angles and
// point-valued attributes, each change notified to the model's observers.
#include "model/partturn.h"

#include "attributes/attrcol.h"
#include "core/mathdeg.h"
#include "core/matrix.h"
#include "core/membuf.h"
#include "model/change.h"
#include "model/grouptab.h"
#include "model/grouptree.h"
#include "model/modelhelp.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "model/refpoint.h"

#include <cmath>

namespace {

// The three differences are taken into d before p is written, because every row of the matrix
// needs the old x, y and z. Centre (1, 0, 0) with a 90 degree turn about z takes (2, 0, 0) to d =
// (1, 0, 0) and then to (1, 1, 0).
void rotate_point(const AnimRotation* r, double* p)
{
    const double d[3] = {p[0] - r->centre.x, p[1] - r->centre.y, p[2] - r->centre.z};
    const double* m = r->m;
    p[0] = r->centre.x + m[0] * d[0] + m[1] * d[1] + m[2] * d[2];
    p[1] = r->centre.y + m[3] * d[0] + m[4] * d[1] + m[5] * d[2];
    p[2] = r->centre.z + m[6] * d[0] + m[7] * d[1] + m[8] * d[2];
}

}  // namespace

void points_rotate(double* xyz, const AnimRotation* r, int first, int last)
{
    // Both ends are inclusive, so last = first - 1 turns nothing.
    for (int i = first; i <= last; ++i) rotate_point(r, xyz + 3 * size_t(i));
}

void point_rotate_local(ProjectModel* model, int point, const AnimRotation* r)
{
    double p[3];
    model_point_get_local(model, 0, point, p);
    rotate_point(r, p);
    // The final 1 marks the coordinates as local, matching the local read above; mixing the two
    // systems would displace the point.
    model_point_set_world(model, 0, point, p[0], p[1], p[2], 1);
}

// Out of memory for the coordinates skips the points; reference points and attributes
// still turn.
void part_rotate(ProjectModel* model, int part, const AnimRotation* r, int notify, int in_local)
{
    int first = 0, last = -1;
    model_part_point_range(model, part, &first, &last);
    // An empty range, with last one below first, gives n = 0, and so do the starting values 0 and
    // -1.
    const int n = first >= 1 && last >= first ? last - first + 1 : 0;
    MemBuffer<double> buffer(int64_t(n) * 3);
    double* xyz = buffer.p;
    // The range holds global point indexes: they are read and stored as such (part 0).
    if (xyz) {
        for (int i = 0; i < n; ++i)
            (in_local ? model_point_get_local : model_point_get)(model, 0, first + i, xyz + 3 * size_t(i));
        // The buffer starts at the part's first point, so it is turned as 0..n - 1 and not by
        // global point index.
        points_rotate(xyz, r, 0, n - 1);
        for (int i = 0; i < n; ++i)
            model_point_set_world(model, 0, first + i, xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], in_local);
    }
    for (int k = 1; k <= model_part_refpoint_count(model, part); ++k) {
        double p[3];
        // A negative result leaves p without usable coordinates, so that reference point is
        // skipped.
        if (model_part_refpoint_coords_local(model, part, k, &p[0], &p[1], &p[2], in_local) < 0) continue;
        rotate_point(r, p);
        model_part_refpoint_set(model, part, k, p[0], p[1], p[2], in_local);
    }
    model_attr_points_apply(model, 4, part, &r->centre, r->m, in_local);
    if (notify) change_part_notify(model, part, CHANGE_GEOMETRY, 0, 0);
}

void groups_rotate(ProjectModel* model, const IntList* groups, const AnimRotation* r, int keep_angles, int notify)
{
    for (int k = 1; k <= groups->count; ++k) {
        const int g = groups->items[k];
        if (!keep_angles) {
            // Group angles run 90 degrees ahead of the x axis direction. Angle 90 becomes
            // direction (1, 0); a 30 degree turn about z makes that 30 degrees, stored as 120.
            const double a = group_angle_get(model, g) - 90;
            const double d[3] = {math_cos_deg(a), math_sin_deg(a), 0};
            const double x = r->m[0] * d[0] + r->m[1] * d[1], y = r->m[3] * d[0] + r->m[4] * d[1];
            group_angle_set(model, g, math_angle_norm360(std::atan2(y, x) * 180 / M_PI + 90));
        }
        for (int j = 1; j <= group_refpoint_count(model, g); ++j) {
            double p[3];
            group_refpoint_coords_local(model, g, j, &p[0], &p[1], &p[2]);
            rotate_point(r, p);
            group_refpoint_set(model, g, j, p[0], p[1], p[2], 1);
        }
        // Each group is announced here whatever notify says; notify adds one more notice for the
        // whole list.
        change_group_notify(model, g, CHANGE_GEOMETRY);
    }
    if (notify) change_groups_notify(model, const_cast<IntList*>(groups), CHANGE_GEOMETRY);
}

void parts_groups_rotate(ProjectModel* model, const IntList* parts, const IntList* groups, const AnimRotation* r,
                         int notify, int keep_angles)
{
    // notify governs just the part notices; the groups' list notice is always requested below.
    // Note that groups_rotate takes keep_angles before notify.
    for (int k = 1; k <= parts->count; ++k) part_rotate(model, parts->items[k], r, notify, 1);
    groups_rotate(model, groups, r, keep_angles, 1);
}

double parts_rotate_by_group_angle(ProjectModel* model, const IntList* parts, const Point3* centre, int inverse)
{
    if (parts->count < 1) return 0;
    const double g = group_angle_get(model, group_of_part(model, parts->items[1]));
    // Below the tolerance nothing is turned or announced. With inverse set the matrix uses -g, yet
    // g itself is returned: 30 turns the parts by -30 and returns 30.
    if (std::fabs(g) < math_tolerance) return g;
    MathXform3 t{};
    math_mat3_rot_z(&t, inverse ? -g : g);
    AnimRotation r{*centre, {}};
    for (int i = 0; i < 9; ++i) r.m[i] = t.m[i];
    for (int k = 1; k <= parts->count; ++k) part_rotate(model, parts->items[k], &r, 1, 1);
    return g;
}
