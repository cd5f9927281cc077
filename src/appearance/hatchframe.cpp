/*
 * Finds out how a face is hatched and where that hatching lies on it. Face queries go through
 * face_def, which turns the definition id stored in the face into an index; the index is kept in
 * the face as a hint and checked against the id before reuse. For placement, hatch_face_frame_get
 * gathers a vertex, the normal, size and angle, and hatch_face_frame_compute turns them into an
 * origin, line direction u, step direction v and spacing. The remaining functions pick display
 * names and turn a loop to its longest edge.
 */
#include "appearance/hatchframe.h"

#include <cmath>
#include <vector>

#include "appearance/hatchdef.h"
#include "appearance/hatchface.h"
#include "appearance/hatchpat.h"
#include "core/mathdeg.h"
#include "core/matrix.h"
#include "geometry/intersect.h"
#include "geometry/normcache.h"
#include "model/facetab.h"
#include "model/fileref.h"
#include "model/model.h"
#include "model/pointtab.h"
#include "platform/strtab.h"

namespace {

const HatchDef* face_def(ProjectModel* model, int face)
{
    const int d = hatch_face_def_index(model, face);
    return d > 0 ? hatch_def_get(model, d) : nullptr;
}

Point3 point_of(ProjectModel* model, int ref)
{
    double p[3];
    model_point_get(model, 0, ref < 0 ? -ref : ref, p);
    return {p[0], p[1], p[2]};
}

Point3 scaled(const Point3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Point3 sum(const Point3& a, const Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 cross(const Point3& a, const Point3& b)
{
    Point3 c;
    math_cross(&c, &a, &b);
    return c;
}
Point3 unit(Point3 a)
{
    math_normalize_point(&a);
    return a;
}

}  // namespace

int hatch_face_def_index(ProjectModel* model, int face)
{
    const int id = hatch_face_def_get(model, face);
    if (id == 0) return 0;
    const int cached = hatch_face_def_cache_get(model, face);
    // The cached index is only a hint: once definitions are added or removed it may be out of
    // range or name another one, so range and id are both checked before it is returned.
    if (cached >= 1 && cached <= hatch_def_count(model) && hatch_def_id_get(model, cached) == id) return cached;
    const int found = hatch_def_find_by_id(model, id);
    if (found <= 0) return 0;
    hatch_face_def_cache_set(model, face, found);
    return found;
}

int hatch_face_pattern_index(ProjectModel* model, int face)
{
    const HatchDef* d = face_def(model, face);
    if (!d) return 0;
    if (d->pattern_id <= 0) return d->pattern_id;
    const int cached = hatch_face_pattern_cache_get(model, face);
    if (cached >= 1 && cached <= hatch_pattern_count(model) && hatch_pattern_id_get(model, cached) == d->pattern_id)
        return cached;
    const int found = hatch_pattern_find_by_id(model, d->pattern_id);
    if (found > 0) hatch_face_pattern_cache_set(model, face, found);
    return found;
}

int hatch_face_linetype_get(ProjectModel* model, int face)
{
    if (face < 1 || face > model_face_count(model)) return 1;
    const HatchDef* d = face_def(model, face);
    return d ? d->line_type : 0;
}

// The face's definition field, 0 without a definition.
#define FACE_GET(name, type, expr)                    \
    type name(ProjectModel* model, int face)          \
    {                                                 \
        const HatchDef* d = face_def(model, face);    \
        return d ? type(expr) : type{};               \
    }
// Each getter evaluates its expression only once d is known to be non-null. Type 5 reports the
// units flag as 0 whatever the definition holds, so its size is treated as needing the view scale.
FACE_GET(hatch_face_size_get, double, hatch_def_rec_size_get(d))
FACE_GET(hatch_face_angle_get, double, d->angle)
FACE_GET(hatch_face_pen_get, int, d->pen)
FACE_GET(hatch_face_orientation_flag_get, int, d->orientation_flag)
FACE_GET(hatch_face_units_flag_get, int, d->type != 5 ? d->units_flag : 0)
FACE_GET(hatch_face_type_get, int, d->type)
#undef FACE_GET

int hatch_faces_any_hatched(ProjectModel* model, int first, int last)
{
    // A 0 at either end means an empty range. Below, a nonzero id is enough, even if it resolves
    // to no definition.
    if (first == 0 || last == 0) return 0;
    for (int f = first; f <= last; ++f)
        if (hatch_face_def_get(model, f) != 0) return 1;
    return 0;
}

int hatch_face_covering_pattern_name(ProjectModel* model, int face, char16_t* out, int capacity)
{
    const int d = hatch_def_find_by_id(model, hatch_face_covering_get(model, face));
    const int p = d > 0 ? hatch_pattern_find_by_id(model, hatch_def_pattern_id_get(model, d)) : 0;
    if (p <= 0 || capacity < 1) return 0;
    hatch_face_pattern_cache_set(model, face, p);
    const char16_t* name = hatch_pattern_name_get(model, p);
    int k = 0;
    for (; name[k] && k < capacity - 1; ++k) out[k] = name[k];
    out[k] = 0;
    return 0;
}

int hatch_def_image_file_name(ProjectModel* model, int index, char16_t* out, int capacity)
{
    const int ref = fileref_index_from_id(model, hatch_def_image_get(model, index));
    if (ref <= 0) {
        if (capacity > 0) out[0] = 0;
        return 1;
    }
    return fileref_path_get(model, out, capacity, ref);
}

const char16_t* hatch_def_display_name(ProjectModel* model, int index, char16_t* buffer, int capacity)
{
    const int type = hatch_def_type_get(model, index);
    const char16_t* path = nullptr;
    // The result may point into buffer, so the buffer must outlive it. An unknown image leaves an
    // empty string there, which makes hatch_type_display_name fall back to the string table.
    if (type == 8 && capacity > 0) {
        hatch_def_image_file_name(model, index, buffer, capacity);
        path = buffer;
    } else if (type == 6) {
        const int p = hatch_def_pattern_index(model, index);
        path = p > 0 ? hatch_pattern_source_get(model, p) : nullptr;
    }
    return hatch_type_display_name(type, path);
}

const char16_t* hatch_type_display_name(int type, const char16_t* path)
{
    switch (type) {
    case 0: return strtab_load(7220);
    case 1: return strtab_load(7222);
    case 2: return strtab_load(7593);
    case 3: return strtab_load(7224);
    case 4: return strtab_load(7225);
    case 5: return strtab_load(7226);
    case 7: return strtab_load(7228);
    case 9: return path ? path : u"";
    case 6:
    case 8: {
        // Keeps what follows the last slash of either kind, so a/b\c.pat gives c.pat. A null path,
        // or one ending in a slash, falls back to the string table.
        const char16_t* name = path;
        for (const char16_t* p = path; p && *p; ++p)
            if (*p == u'/' || *p == u'\\') name = p + 1;
        return name && *name ? name : strtab_load(7227);
    }
    default: return u"";
    }
}

int hatch_face_reference_edge(ProjectModel* model, int face, Point3* start, Point3* direction)
{
    if (face < 1 || face > model_face_count(model)) return 0;
    const int n = model_face_vertex_count(model, 0, face);
    const int first = model_face_vertex_start(model, 0, face);
    auto ref = [&](int k) { return model_face_vertex_read(model, first + k); };
    if (n < 3 || first == 0 || ref(0) <= 0) return -1;
    int b = hatch_face_ref_edge_get(model, face);
    // A stored edge number is reused without measuring again; the search runs only when it lies
    // outside 1..n, and its result is stored for next time.
    if (b < 1 || b > n) {
        double longest = -1;
        // The walk stops at the first negative entry, so holes are not measured. That entry
        // repeats the loop's first point and serves as the end of the last outer edge; a face with
        // a single loop closes through i % n.
        for (int i = 1; i <= n && ref(i - 1) > 0; ++i) {
            const Point3 a = point_of(model, ref(i - 1)), e = point_of(model, ref(i % n));
            const double len = geom_hypot3(e.x - a.x, e.y - a.y, e.z - a.z);
            if (len > longest) longest = len, b = i;
        }
        hatch_face_ref_edge_set(model, face, b);
    }
    const Point3 a = point_of(model, ref(b - 1)), e = point_of(model, ref(b % n));
    *start = a;
    Point3 d{e.x - a.x, e.y - a.y, e.z - a.z};
    const double len = geom_hypot3(d.x, d.y, d.z);
    if (len < math_tolerance) return -2;
    *direction = scaled(d, 1 / len);
    return 0;
}

int hatch_face_frame_compute(ProjectModel* model, int type, int face, double size, double angle, const Point3* n,
                             const Point3* p0, Point3* origin, Point3* u, Point3* v, double* spacing)
{
    // The horizontal part of the normal gives the level direction in the plane. On a flat face it
    // vanishes, so the branches below use the world axes instead.
    const bool sloped = n->x * n->x + n->y * n->y > math_tolerance * math_tolerance;
    if (type == 3) {
        // Type 3 lines run level and lie size apart in height. v climbs the slope and its z is the
        // sine of the tilt: at 30 degrees that is 0.5, so the spacing along the slope is 2 * size.
        // Sliding the origin along v to z = 0 gives different faces matching line heights.
        if (sloped) {
            *u = unit({-n->y, n->x, 0});
            *v = cross(*n, *u);
            *origin = sum(*p0, scaled(*v, -p0->z / v->z));
            *spacing = size / v->z;
        } else {
            *u = {1, 0, 0}, *v = {0, 1, 0}, *origin = {0, 0, p0->z}, *spacing = size;
        }
        return 0;
    }
    if (type == 4) {
        if (sloped) {
            *v = unit({-n->y, n->x, 0});
            *u = cross(*v, *n);
            *origin = scaled(*n, dot(*p0, *n));
        } else {
            *u = {0, 1, 0}, *v = {-1, 0, 0}, *origin = {0, 0, p0->z};
        }
        *spacing = size;
        return 0;
    }
    Point3 c{};
    Point3 edge_start{};
    if (face > 0 && hatch_face_orientation_flag_get(model, face) &&
        hatch_face_reference_edge(model, face, &edge_start, &c) == 0) {
        *origin = edge_start;
    } else {
        // w must not be parallel to n, or the cross product would vanish: world y serves for
        // normals near the vertical, world z for the rest. A normal of (0, 0, 1) gives c = (1, 0,
        // 0).
        const Point3 w = n->z * n->z > 0.5 ? Point3{0, 1, 0} : Point3{0, 0, 1};
        c = unit(cross(w, *n));
        *origin = scaled(*n, dot(*p0, *n));
    }
    const Point3 p = cross(*n, c);
    // Turns c and p by the angle within the plane: with n = (0, 0, 1), c = (1, 0, 0) and 90
    // degrees, u becomes (0, 1, 0) and v (-1, 0, 0). Type 7 doubles the spacing because
    // hatch_lines_face draws it in two interleaved passes.
    const double s = math_sin_deg(angle), k = math_cos_deg(angle);
    *u = sum(scaled(p, s), scaled(c, k));
    *v = sum(scaled(p, k), scaled(c, -s));
    *spacing = type == 7 ? 2 * size : size;
    return 0;
}

int hatch_face_frame_get(ProjectModel* model, int part, int face, double view_scale, Point3* origin, Point3* u,
                         Point3* v, double* spacing)
{
    const Point3 p0 = point_of(model, model_face_vertex_read(model, model_face_vertex_start(model, 0, face)));
    // The normals have to be built before the one of this face is read.
    geom_face_normals_build(model, part);
    double nv[3] = {0, 0, 1};
    geom_face_normal_of_face(model, face, nv);
    const Point3 n{nv[0], nv[1], nv[2]};
    double size = hatch_face_size_get(model, face);
    // A size of 2 at a view scale of 0.01 becomes 200; a scale of 0 leaves the size unchanged
    // instead of dividing by it.
    if (!hatch_face_units_flag_get(model, face) && view_scale != 0) size /= view_scale;
    return hatch_face_frame_compute(model, hatch_face_type_get(model, face), face, size,
                                    hatch_face_angle_get(model, face), &n, &p0, origin, u, v, spacing);
}

void hatch_loop_align_longest_edge(MathXform3* record, int count, Point3* points)
{
    // Set first so that the early return still leaves a usable matrix for turning results back.
    math_mat_identity(record->m, 3);
    if (count < 2 || !points) return;
    // The first of nearly equal edges wins: a later one must be longer beyond the tolerance.
    double longest = -1.0, dx = 0.0, dz = 0.0;
    for (int i = 1; i <= count; ++i) {
        const Point3& a = points[i];
        const Point3& b = points[i % count + 1];
        const double length = std::hypot(b.x - a.x, b.z - a.z);
        if (length > longest + math_tolerance) {
            longest = length;
            dx = b.x - a.x;
            dz = b.z - a.z;
        }
    }
    MathXform3 turn{};
    math_mat3_rot_y(&turn, -math_direction_deg(dx, dz));
    math_mat3_apply_points(points + 1, turn.m, points + 1, count);
    math_mat3_inverse(record->m, turn.m);
}
