// Minimum-area rectangles around faces' outer loops, in their planes: the per-part
// cache of their centres, and one face's outline rectangle for texture frames.
#include "geometry/minrect.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/membuf.h"
#include "core/memheap.h"
#include "core/mathdeg.h"
#include "geometry/hull.h"
#include "geometry/normcache.h"
#include "geometry/partframe.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/pointtab.h"

namespace {

FaceRectCache* face_rect_slot(ProjectModel* model, int part)
{
    GrowArr<FaceRectCache>& slots = model->parts.face_rects;
    if (!slots.items && part >= 1 && part <= model->parts.count &&
        model_part_cache_create(model, PART_CACHE_FACE_RECTS) < 0)
        return nullptr;
    if (part < 1 || part > model->parts.count || !slots.items || part > slots.last) return nullptr;
    return &slots.items[part];
}

void cache_drop(FaceRectCache* cache)
{
    mem_heap_free(cache->rects);
    std::memset(cache, 0, sizeof *cache);
}

// The minimum-area rectangle around the outline refs[1..n] in the plane of the unit
// normal: axes u and v = normal x u, extents along them and the plane's offset cn
// along the normal. False when the outline has none.
bool outline_rect(const int32_t* refs, int n, int32_t* hull, const Point3& normal, const Point3* points, Point3* u,
                  Point3* v, MinRect* r, double* cn)
{
    int m = 0;
    geom_hull_2d(&m, hull, n, refs, &normal, points);
    if (geom_min_area_rect(u, r, m, hull, &normal, points) != 0) return false;
    math_cross(v, &normal, u);
    const Point3& p = points[hull[1]];
    *cn = normal.x * p.x + normal.y * p.y + normal.z * p.z;
    return true;
}

// The point at (a, b) of the rectangle's axes, lifted into the plane.
void in_plane(double* out, double a, double b, const Point3& u, const Point3& v, const Point3& normal, double cn)
{
    out[0] = a * u.x + b * v.x + cn * normal.x;
    out[1] = a * u.y + b * v.y + cn * normal.y;
    out[2] = a * u.z + b * v.z + cn * normal.z;
}

// Centre of the face's outline: its minimum-area rectangle's centre lifted into
// the plane, or, for an outline without one, the centroid of its outer loop.
void face_centre(double* out, const int32_t* refs, int n, int32_t* hull, const Point3& normal,
                 const Point3* points)
{
    Point3 u, v;
    MinRect r;
    double cn = 0;
    if (outline_rect(refs, n, hull, normal, points, &u, &v, &r, &cn)) {
        in_plane(out, (r.min_u + r.max_u) / 2, (r.min_v + r.max_v) / 2, u, v, normal, cn);
        return;
    }
    double s[3] = {0, 0, 0};
    int k = 0;
    for (; k < n && refs[k + 1] > 0; ++k) {
        const Point3& p = points[refs[k + 1]];
        s[0] += p.x, s[1] += p.y, s[2] += p.z;
    }
    for (int i = 0; i < 3; ++i) out[i] = k > 0 ? s[i] / k : 0.0;
}

}  // namespace

int geom_face_rects_build(ProjectModel* model, int part)
{
    FaceRectCache* cache = face_rect_slot(model, part);
    if (!cache) return 0;
    const int faces = model_part_face_count(model, part);
    if (cache->count == faces) return 1;
    int first_point = 0, last_point = -1, first_face = 0, last_face = -1;
    model_part_point_range(model, part, &first_point, &last_point);
    model_part_face_range(model, part, &first_face, &last_face);
    const int np = last_point - first_point + 1;
    if (np <= 0) return 0;
    MemBuffer<Point3> points(int64_t(np) + 1);
    if (!points.p) return 0;
    for (int i = 1; i <= np; ++i) model_point_get(model, 0, first_point + i - 1, &points.p[i].x);
    const int rc = geom_face_normals_build(model, part);
    if (rc < 0) return rc;

    int widest = 0;
    for (int f = first_face; f <= last_face; ++f) widest = std::max(widest, model_face_vertex_count(model, 0, f));
    MemBuffer<int32_t> hull(int64_t(widest) + 1), refs(int64_t(widest) + 1);
    double* centres = static_cast<double*>(mem_heap_calloc(size_t(faces) + 1, 3 * sizeof(double)));
    if (!hull.p || !refs.p || !centres) {
        mem_heap_free(centres);
        return -1;
    }
    mem_heap_free(cache->rects);
    cache->rects = centres;
    cache->count = 0;
    for (int i = 1; i <= faces; ++i) {
        const int face = first_face + i - 1;
        const int n = model_face_vertex_count(model, 0, face);
        if (model_face_vertices_read(model, 0, face, widest + 1, refs.p) < 0) {
            cache_drop(cache);
            return -1;
        }
        // Part-relative references, sign kept; anything outside the part ends the loop.
        int kept = 0;
        for (; kept < n; ++kept) {
            int32_t& r = refs.p[kept + 1];
            const int a = std::abs(r) - first_point + 1;
            if (a < 1 || a > np) break;
            r = r < 0 ? -a : a;
        }
        Point3 normal;
        geom_face_normal_get(model, part, face, &normal.x, &normal.y, &normal.z);
        face_centre(centres + 3 * i, refs.p, kept, hull.p, normal, points.p);
    }
    cache->count = faces;
    return 0;
}

int geom_face_rect_get(ProjectModel* model, int part, int face, double* x, double* y, double* z)
{
    *x = *y = *z = 0.0;
    FaceRectCache* cache = face_rect_slot(model, part);
    if (!cache) return -1;
    if (cache->count != model_part_face_count(model, part)) {
        cache_drop(cache);
        const int rc = geom_face_rects_build(model, part);
        if (rc < 0) {
            cache_drop(cache);
            return rc;
        }
    }
    const int i = face - model_part_first_face(model, part) + 1;
    if (!cache->rects || i < 1 || i > cache->count) return -1;
    const double* c = cache->rects + 3 * i;
    *x = c[0], *y = c[1], *z = c[2];
    return 0;
}

int geom_face_outline_projected(ProjectModel* model, int face, double* o, double* q, double* p, double* sq,
                                double* sp)
{
    const int n = model_face_vertex_count(model, 0, face);
    if (n < 3) return -1;
    MemBuffer<Point3> points(int64_t(n) + 1);
    MemBuffer<int32_t> refs(int64_t(n) + 1), hull(int64_t(n) + 1);
    if (!points.p || !refs.p || !hull.p) return -1;
    // The outer loop ends at the first hole mark.
    int k = 0;
    for (int r; k < n && (r = model_face_vertex_at(model, 0, face, k)) > 0; ++k) {
        model_point_get(model, 0, r, &points.p[k + 1].x);
        refs.p[k + 1] = k + 1;
    }
    // The loop's own normal (Newell), so that no part cache is needed.
    Point3 normal{0, 0, 0};
    for (int i = 1; i <= k; ++i) {
        const Point3& a = points.p[i];
        const Point3& b = points.p[i % k + 1];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
    }
    if (k < 3 || math_normalize_point(&normal) < math_tolerance) return -1;
    Point3 u, v;
    MinRect r;
    double cn = 0;
    if (!outline_rect(refs.p, k, hull.p, normal, points.p, &u, &v, &r, &cn)) return -1;
    in_plane(o, r.min_u, r.min_v, u, v, normal, cn);
    q[0] = u.x, q[1] = u.y, q[2] = u.z;
    p[0] = v.x, p[1] = v.y, p[2] = v.z;
    *sq = r.max_u - r.min_u;
    *sp = r.max_v - r.min_v;
    return 0;
}
