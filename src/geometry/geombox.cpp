/*
 * Measures axis-parallel boxes of parts, groups and faces, and extents along a slanted direction,
 * and moves or copies cached boxes. Boxes are held internally as three minima followed by three
 * maxima, while the pointer interfaces take min and max pairs per axis, so small adapters convert
 * between the two. Accumulation starts from an inverted box that any point replaces, and the same
 * inverted box stands for "no box" in array results.
 */
#include "geometry/geombox.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>

#include "core/list.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "geometry/intersect.h"
#include "model/grouptab.h"
#include "model/grouptree.h"
#include "model/header.h"
#include "model/model.h"
#include "model/modelbox.h"

namespace {

// Minima start at the largest double and maxima at its negative, so the first point added sets
// both. A box nothing was added to keeps min > max, which is how emptiness can be recognised.
void box_empty(double* b)
{
    for (int k = 0; k < 3; ++k) b[k] = DBL_MAX, b[k + 3] = -DBL_MAX;
}

// fmin and fmax return the other operand when one is NaN, so a NaN coordinate leaves the box as it
// was.
void box_add(double* b, double x, double y, double z)
{
    const double p[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) b[k] = std::fmin(b[k], p[k]), b[k + 3] = std::fmax(b[k + 3], p[k]);
}

void box_out(const double* b, double* min_x, double* max_x, double* min_y, double* max_y, double* min_z,
             double* max_z)
{
    *min_x = b[0], *min_y = b[1], *min_z = b[2];
    *max_x = b[3], *max_y = b[4], *max_z = b[5];
}

using BoxFn = int (*)(ProjectModel*, int, double*, double*, double*, double*, double*, double*);

// The addresses are interleaved to match the callee's min, max order per axis. Only -2 is replaced
// by the empty box; for other codes the six values are passed on along with the code.
int box_as_array(BoxFn fn, ProjectModel* model, int part, double* box)
{
    double b[6];
    const int rc = fn(model, part, &b[0], &b[3], &b[1], &b[4], &b[2], &b[5]);
    if (rc == -2) {
        box_empty(box);
        return -2;
    }
    for (int k = 0; k < 6; ++k) box[k] = b[k];
    return rc;
}

void add_group_refpoints(ProjectModel* model, int group, double* b)
{
    for (int k = 1, n = group_refpoint_count(model, group); k <= n; ++k) {
        double x, y, z;
        if (group_refpoint_coords(model, group, k, &x, &y, &z) < 0) continue;
        // Points that fail the sanity check are left out, because one wild coordinate would
        // stretch the whole box.
        if (math_point_is_sane(x, y, z)) box_add(b, x, y, z);
    }
}

}  // namespace

// An invalid part number gives -2 and an empty box, so the output is written in that case too.
int geom_part_box_get(ProjectModel* model, int part, double* box)
{
    if (part < 1 || part > model->parts.count) {
        box_empty(box);
        return -2;
    }
    return box_as_array(model_part_box, model, part, box);
}

// Same contract as geom_part_box_get, but measured by model_part_box_full.
int geom_part_box_raw_get(ProjectModel* model, int part, double* box)
{
    if (part < 1 || part > model->parts.count) {
        box_empty(box);
        return -2;
    }
    return box_as_array(model_part_box_full, model, part, box);
}

namespace {

// Copies only when both slots exist and both indices are at least 1; otherwise the target keeps
// what it had.
template <class T>
void slot_copy(GrowArr<T>& to, int i, GrowArr<T>& from, int j)
{
    T* d = model_array_slot(to, i);
    const T* s = model_array_slot(from, j);
    if (d && s && i >= 1 && j >= 1) *d = *s;
}

}  // namespace

void geom_part_boxes_copy(ProjectModel* dst, int slot, ProjectModel* src, int src_slot)
{
    slot_copy(dst->parts.box_a, slot, src->parts.box_a, src_slot);
    slot_copy(dst->parts.box_b, slot, src->parts.box_b, src_slot);
}

void geom_part_frame_copy(ProjectModel* dst, int slot, ProjectModel* src, int src_slot)
{
    slot_copy(dst->parts.frames, slot, src->parts.frames, src_slot);
}

// Moves the cached boxes along with a translated part, sparing a new measurement. Returns 1 when
// neither cache held a valid box, and then the model's box cache is left alone.
int geom_part_box_shift(ProjectModel* model, int part, double dx, double dy, double dz)
{
    const double d[3] = {dx, dy, dz};
    bool any = false;
    for (GrowArr<BoxCache>* arr : {&model->parts.box_a, &model->parts.box_b}) {
        BoxCache* c = part >= 1 && part <= model->parts.count ? model_array_slot(*arr, part) : nullptr;
        if (!c || !(c->valid & 1)) continue;
        // k % 3 pairs minimum and maximum of an axis: entries 0 and 3 move by dx, 1 and 4 by dy, 2
        // and 5 by dz.
        for (int k = 0; k < 6; ++k) c->box[k] += d[k % 3];
        any = true;
    }
    if (!any) return 1;
    model_box_cache_invalidate(model);
    return 0;
}

// Unites the raw boxes of the collected parts, then the group's reference points. A single part
// answering -2 ends the call with -2 and the outputs unwritten. A group with neither parts nor
// usable points returns 0 with the inverted box, so callers cannot tell emptiness from the result
// alone.
int geom_group_box(ProjectModel* model, int group, double* min_x, double* max_x, double* min_y, double* max_y,
                   double* min_z, double* max_z)
{
    IntList parts{};
    group_collect_parts(model, group, &parts);
    double b[6];
    box_empty(b);
    for (int k = 1; k <= parts.count; ++k) {
        double p[6];
        if (geom_part_box_raw_get(model, parts.items[k], p) == -2) {
            list_int_free(&parts);
            return -2;
        }
        // The two opposite corners are enough to take in a whole box.
        box_add(b, p[0], p[1], p[2]);
        box_add(b, p[3], p[4], p[5]);
    }
    list_int_free(&parts);
    add_group_refpoints(model, group, b);
    box_out(b, min_x, max_x, min_y, max_y, min_z, max_z);
    return 0;
}

// When geom_group_box gives up without writing its outputs, the adapter supplies the empty box.
int geom_group_box_get(ProjectModel* model, int group, double* box)
{
    return box_as_array(geom_group_box, model, group, box);
}

int geom_group_box_with_refs(ProjectModel* model, int group, double* min_x, double* max_x, double* min_y,
                             double* max_y, double* min_z, double* max_z)
{
    geom_group_box(model, group, min_x, max_x, min_y, max_y, min_z, max_z);
    double b[6] = {*min_x, *min_y, *min_z, *max_x, *max_y, *max_z};
    add_group_refpoints(model, group, b);
    box_out(b, min_x, max_x, min_y, max_y, min_z, max_z);
    return 0;
}

void geom_face_box(ProjectModel* model, int face, double* min_x, double* max_x, double* min_y, double* max_y,
                   double* min_z, double* max_z)
{
    double b[6];
    box_empty(b);
    for (int k = 0, n = model_face_vertex_count(model, 0, face); k < n; ++k) {
        const int r = model_face_vertex_at(model, 0, face, k);
        // A negative reference ends the outer loop, so hole points are not measured.
        if (r < 0) break;
        double p[3];
        model_point_get(model, 0, r, p);
        box_add(b, p[0], p[1], p[2]);
    }
    box_out(b, min_x, max_x, min_y, max_y, min_z, max_z);
}

void geom_box_of_corners(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                         double* min_x, double* max_x, double* min_y, double* max_y)
{
    *min_x = std::fmin(std::fmin(x0, x1), std::fmin(x2, x3));
    *max_x = std::fmax(std::fmax(x0, x1), std::fmax(x2, x3));
    *min_y = std::fmin(std::fmin(y0, y1), std::fmin(y2, y3));
    *max_y = std::fmax(std::fmax(y0, y1), std::fmax(y2, y3));
}

// Turns each plane into seven doubles: the negative parts of a, b, c, their positive parts, then
// d. Plane (2, -3, 0, 5) becomes 0, -3, 0, 2, 0, 0, 5. The largest plane value over a box is then
// the negative parts times the minima plus the positive parts times the maxima plus d; for the
// unit cube at the origin that is 2 + 5 = 7.
void geom_planes_split_signs(int count, const double* planes, double* out)
{
    for (int i = 0; i < count; ++i, planes += 4, out += 7) {
        for (int k = 0; k < 3; ++k) out[k] = std::fmin(planes[k], 0.0), out[k + 3] = std::fmax(planes[k], 0.0);
        out[6] = planes[3];
    }
}

// The axes u and v run from 1 to 3 and base is indexed from 1 too, unlike the local p. The result
// is 1 on every path, so an invalid axis or a part without usable points shows only as min =
// +infinity and max = -infinity.
int geom_part_extent_along(ProjectModel* model, int part, double angle, const double* base, int u, int v,
                           double* min, double* max)
{
    *min = HUGE_VAL, *max = -HUGE_VAL;
    if (u < 1 || u > 3 || v < 1 || v > 3) return 1;
    int first = 0, last = -1;
    model_part_point_range(model, part, &first, &last);
    for (int i = first; i >= 1 && i <= last; ++i) {
        double p[3];
        model_point_get(model, 0, i, p);
        if (!math_point_is_sane(p[0], p[1], p[2])) continue;
        double fx, fy;
        const double d = geom_signed_distance_along(p[u - 1], p[v - 1], &fx, &fy, base[u], base[v], angle);
        *min = std::fmin(*min, d), *max = std::fmax(*max, d);
    }
    return 1;
}

// Joins the parts' distance intervals and turns the two ends into points on the line through base.
// With base (10, 20), angle 90 and distances -2 to 3 the points are (10, 18) and (10, 23). The
// names follow distance, not coordinate: at 180 degrees min_u is 12 and max_u 7.
void geom_parts_extent_along(ProjectModel* model, const IntList* parts, double angle, const double* base, int u,
                             int v, double* min_u, double* max_u, double* min_v, double* max_v)
{
    double a = HUGE_VAL, b = -HUGE_VAL;
    for (int k = 1; parts && k <= parts->count; ++k) {
        double lo, hi;
        geom_part_extent_along(model, parts->items[k], angle, base, u, v, &lo, &hi);
        // A part without usable points returns a reversed infinite interval, which leaves the
        // union unchanged.
        a = std::fmin(a, lo), b = std::fmax(b, hi);
    }
    const double c = math_cos_deg(angle), s = math_sin_deg(angle);
    const double bu = u >= 1 && u <= 3 ? base[u] : 0, bv = v >= 1 && v <= 3 ? base[v] : 0;
    *min_u = bu + a * c, *min_v = bv + a * s;
    *max_u = bu + b * c, *max_v = bv + b * s;
}

// Scales the box centre per axis: x from 2 to 6 with factor 0.5 gives 4 * 0.5 = 2. For an empty
// box the opposite extremes cancel, so the offset is zero and the code -2 tells why.
int geom_part_explode_offset(ProjectModel* model, int part, const Point3* factors, Point3* offset)
{
    double b[6];
    const int rc = geom_part_box_get(model, part, b);
    offset->x = (b[0] + b[3]) / 2 * factors->x;
    offset->y = (b[1] + b[4]) / 2 * factors->y;
    offset->z = (b[2] + b[5]) / 2 * factors->z;
    return rc;
}

// One factor of at least the tolerance keeps all three as they are, small ones included. Only when
// all are below it are they set to exact zeros and 0 returned.
int geom_explode_factors_normalise(Point3* f)
{
    const double tol = math_tolerance;
    if (std::fabs(f->x) >= tol || std::fabs(f->y) >= tol || std::fabs(f->z) >= tol) return 1;
    *f = Point3{0, 0, 0};
    return 0;
}
