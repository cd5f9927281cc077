/*
 * Computes and hands out two kinds of normals for a part: one per face, from a plane fit through
 * the face's vertices, and one per triangle corner, smoothed over neighbouring triangles. The
 * getters build an array when its flag bit in the part's cache slot is not set. Corner normals are
 * made from the triangle cache, so triangulation has to come before them. geom_corner_normals_peek
 * shares the same smoothing but leaves a fresh result in per-thread memory.
 */
#include "geometry/normcache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/localframe.h"
#include "attributes/partsmooth.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/memscratch.h"
#include "geometry/polytest.h"
#include "geometry/tricache.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/partcache.h"
#include "model/rangeshift.h"

// The slot table is made on the first request. The check against last comes after that, so a table
// that is still absent or too short for the part gives null, and callers must be ready for it.
NormalCache* geom_part_normal_cache(ProjectModel* model, int part)
{
    GrowArr<NormalCache>& slots = model->parts.normals;
    if (part < 1 || part > model->parts.count) return nullptr;
    if (!slots.items && model_part_cache_create(model, PART_CACHE_NORMALS) < 0) return nullptr;
    if (!slots.items || part > slots.last) return nullptr;
    return &slots.items[part];
}

int geom_face_normals_build(ProjectModel* model, int part)
{
    NormalCache* cache = part > 0 ? geom_part_normal_cache(model, part) : nullptr;
    if (!cache) return 0;
    if (cache->flags & NORMALS_FACES_VALID) return 1;
    model_part_matrix_record_reset(cache);
    int first = model_part_first_face(model, part), last = model_part_last_face(model, part);
    int count = first > 0 && last >= first ? last - first + 1 : 0;
    // One element more than there are faces, since positions count from 1 and face i sits at [3i];
    // element 0 holds (0, 0, 1). A part without faces therefore still gets an array and becomes
    // valid with count 0.
    double* normals = static_cast<double*>(mem_heap_malloc((size_t(count) + 1) * 3 * sizeof(double)));
    if (!normals) return -1;
    normals[0] = normals[1] = 0, normals[2] = 1;
    for (int i = 1; i <= count; ++i) {
        double* n = normals + 3 * i;
        dim_face_normal_compute(model, first + i - 1, &n[0], &n[1], &n[2], 0);
    }
    cache->face_normals = normals;
    cache->face_count = count;
    // Set last, so a failed allocation above does not mark the faces as built and the next reader
    // tries again.
    cache->flags |= NORMALS_FACES_VALID;
    return 0;
}

int geom_face_normal_get(ProjectModel* model, int part, int face, double* x, double* y, double* z)
{
    *x = 0, *y = 0, *z = 1;
    NormalCache* cache = part >= 1 && face > 0 ? geom_part_normal_cache(model, part) : nullptr;
    if (!cache) return -1;
    if (!(cache->flags & NORMALS_FACES_VALID) && geom_face_normals_build(model, part) < 0) return -1;
    // Turns the global face number into a 1-based position in the part: with first face 11, face
    // 13 is at position 3 and its normal starts at element 9.
    int pos = face - model_part_first_face(model, part) + 1;
    if (pos < 1 || pos > cache->face_count) return -1;
    const double* n = cache->face_normals + 3 * pos;
    // The matrix, stored row by row, is applied on reading, so the cached normals themselves stay
    // as fitted.
    const double* m = cache->matrix;
    *x = m[0] * n[0] + m[1] * n[1] + m[2] * n[2];
    *y = m[3] * n[0] + m[4] * n[1] + m[5] * n[2];
    *z = m[6] * n[0] + m[7] * n[1] + m[8] * n[2];
    return 0;
}

int geom_face_normal_get_array(ProjectModel* model, int part, int face, double* out)
{
    return geom_face_normal_get(model, part, face, &out[0], &out[1], &out[2]);
}

int geom_face_normal_of_face(ProjectModel* model, int face, double* out)
{
    return geom_face_normal_get(model, model_part_of_face(model, face, 0), face, &out[0], &out[1], &out[2]);
}

int geom_face_normal_local(ProjectModel* model, int part, int face, double* x, double* y, double* z)
{
    double v[3];
    // On failure v holds the default (0, 0, 1), which is then turned like a real normal, so only
    // the return code tells the two apart.
    int rc = geom_face_normal_get(model, part, face, &v[0], &v[1], &v[2]);
    scene_world_to_local(model, v, v, 0);
    *x = v[0], *y = v[1], *z = v[2];
    return rc;
}

int geom_corner_normals_build(ProjectModel* model, int part)
{
    NormalCache* cache = part > 0 ? geom_part_normal_cache(model, part) : nullptr;
    if (!cache) return 0;
    if (cache->flags & NORMALS_CORNERS_VALID) return 1;
    // Triangulating comes first because the smoothing reads the part's triangle cache; the valid
    // bit below is set only once the computation has succeeded.
    if (geom_part_triangulate(model, part) < 0) return -1;
    mem_heap_free(cache->corner_normals);
    cache->corner_normals = nullptr;
    if (geom_corner_normals_compute(model, part, cache, geom_part_tri_cache(model, part)) < 0) return -1;
    cache->flags |= NORMALS_CORNERS_VALID;
    return 0;
}

int geom_corner_normal_get(ProjectModel* model, int part, int face, int triangle, int corner, double* x,
                           double* y, double* z)
{
    *x = 0, *y = 0, *z = 1;
    TriangleCache* tris = geom_part_tri_cache(model, part);
    if (!tris || !tris->valid) return -2;
    NormalCache* cache = geom_part_normal_cache(model, part);
    if (!cache) return -1;
    if (!(cache->flags & NORMALS_CORNERS_VALID))
        if (int rc = geom_corner_normals_build(model, part); rc < 0) return rc;
    int count = geom_face_triangle_count(model, part, face);
    if (triangle < 1 || triangle > count || corner < 0 || corner > 2) return -1;
    int t = geom_face_first_triangle(model, part, face) + triangle - 1;
    if (t > cache->corner_count || !cache->corner_normals) return -1;
    // Nine doubles per triangle, three per corner: triangle 5 of the part, corner 2, starts at 45
    // + 6 = 51.
    const double* c = cache->corner_normals + 9 * t + 3 * corner;
    *x = c[0], *y = c[1], *z = c[2];
    return 0;
}

namespace {

struct PointSpan {
    int32_t start;
    int32_t count;
};

// Angle in degrees between two vectors; a pair too short to have a direction
// is not divided by its length.
double corner_angle(const double* a, const double* b)
{
    double len = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) *
                 std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    double cosine = len >= math_tolerance ? dot / len : dot;
    return math_acos_deg(std::clamp(cosine, -1.0, 1.0));
}

void unit_or_raw(double* v)
{
    double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len >= math_tolerance) v[0] /= len, v[1] /= len, v[2] /= len;
}

// The smoothing's work arrays, sized for count triangles over points points.
struct SmoothScratch {
    MemScratch<double> tnorm, angle;
    MemScratch<int32_t> incidence;
    MemScratch<PointSpan> table;
};

int smooth_with(SmoothScratch& work, double cos_limit, int count, const int32_t (*triangles)[3], int points,
                const double* coords, double* out)
{
    // Corner codes 4t + k must fit an int32.
    if (count > (0x7fffffff - 3) / 4) return -1;
    const size_t T = size_t(std::max(count, 0));
    double* tnorm = work.tnorm.get(int64_t(T + 1) * 3);
    double* angle = work.angle.get(int64_t(T + 1) * 3);
    int32_t* incidence = work.incidence.get(int64_t(3 * T + 24));
    PointSpan* table = work.table.get(int64_t(std::max(points, 0)) + 6);
    if (!tnorm || !angle || !incidence || !table) return -1;
    std::memset(table, 0, (size_t(std::max(points, 0)) + 6) * sizeof(PointSpan));
    // A corner whose index is outside 1..points enters no incidence list and ends with a zero
    // normal.
    auto valid = [points](int p) { return p >= 1 && p <= points; };

    // Incidence lists by counting sort: each point's corners in triangle, then corner order.
    for (size_t t = 1; t <= T; ++t)
        for (int k = 0; k < 3; ++k)
            if (valid(triangles[t][k])) ++table[triangles[t][k]].count;
    int32_t start = 0;
    for (int p = 1; p <= points; ++p) {
        // Counts become start offsets, and count restarts at 0 to serve as the fill position:
        // counts 2, 1, 3 give starts 0, 2, 5.
        table[p].start = start;
        start += table[p].count;
        table[p].count = 0;
    }
    for (size_t t = 1; t <= T; ++t)
        for (int k = 0; k < 3; ++k) {
            int p = triangles[t][k];
            // Triangle and corner share one number: triangle 5, corner 2 is stored as 22, and
            // reading it back gives 22 >> 2 = 5 and 22 & 3 = 2.
            if (valid(p)) incidence[table[p].start + table[p].count++] = int32_t(4 * t + k);
        }

    for (size_t t = 1; t <= T; ++t) {
        double* n = tnorm + 3 * t;
        double* al = angle + 3 * t;
        const int32_t* tr = triangles[t];
        // One bad corner rules out the whole triangle: its zero angles give it no weight at the
        // points it does share with others.
        if (!valid(tr[0]) || !valid(tr[1]) || !valid(tr[2])) {
            n[0] = n[1] = n[2] = al[0] = al[1] = al[2] = 0;
            continue;
        }
        const double *A = coords + 3 * tr[0], *B = coords + 3 * tr[1], *C = coords + 3 * tr[2];
        double e1[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
        double e2[3] = {C[0] - A[0], C[1] - A[1], C[2] - A[2]};
        n[0] = e1[1] * e2[2] - e1[2] * e2[1];
        n[1] = e1[2] * e2[0] - e1[0] * e2[2];
        n[2] = e1[0] * e2[1] - e1[1] * e2[0];
        unit_or_raw(n);
        double bc[3] = {B[0] - C[0], B[1] - C[1], B[2] - C[2]};
        al[0] = corner_angle(e1, e2);
        // Both vectors end at B instead of starting there; reversing the two together leaves the
        // angle unchanged.
        al[1] = corner_angle(bc, e1);
        al[2] = 180 - al[0] - al[1];
    }

    std::memset(out + 9, 0, T * 9 * sizeof(double));
    // An angle limit of 0 (cosine 1) means flat: a rounded dot product of two
    // coplanar unit normals may come out just above 1.
    const bool smooth = cos_limit < 1;
    for (size_t t = 1; t <= T; ++t) {
        const double* nt = tnorm + 3 * t;
        for (int k = 0; k < 3; ++k) {
            int p = triangles[t][k];
            if (!valid(p)) continue;
            double* c = out + 9 * t + 3 * k;
            for (int32_t i = 0; i < table[p].count; ++i) {
                int32_t code = incidence[table[p].start + i];
                size_t u = size_t(code) >> 2;
                const double* nu = tnorm + 3 * u;
                // The triangle itself joins whatever the limit, so a flat limit leaves its own
                // normal. The others are compared with this triangle, not with one another: at a
                // limit of 30 degrees and normals at 0, 20 and 40 degrees round one point, the
                // middle triangle's corner takes all three and the outer ones take two each.
                bool joins = u == t || (smooth && nu[0] * nt[0] + nu[1] * nt[1] + nu[2] * nt[2] > cos_limit);
                if (!joins) continue;
                // Weighting by the angle at the point makes the result independent of how a flat
                // face is cut: a square corner split into 45 + 45 degrees weighs 90, the same as
                // an uncut one.
                double w = angle[3 * u + (code & 3)];
                c[0] += w * nu[0], c[1] += w * nu[1], c[2] += w * nu[2];
            }
        }
    }
    for (size_t t = 1; t <= T; ++t)
        for (int k = 0; k < 3; ++k) unit_or_raw(out + 9 * t + 3 * k);
    return 0;
}

}  // namespace

int geom_corner_normals_smooth(double cos_limit, int count, const int32_t (*triangles)[3], int points,
                               const double* coords, double* out)
{
    SmoothScratch work;
    return smooth_with(work, cos_limit, count, triangles, points, coords, out);
}

namespace {

// The corner normals of the part's triangles into out (9 doubles per triangle, from
// out[9]): 0, or -1 when memory runs out.
int corner_normals_into(ProjectModel* model, int part, const TriangleCache* tris, double* out)
{
    const int count = tris && tris->valid ? tris->triangle_count : 0;
    const int first = model_part_first_point(model, part);
    const int points = std::max(0, model_part_last_point(model, part) - first + 1);
    double c = math_cos_deg(attr_part_smoothness_angle_get(model, part));
    // Called once per part: the point copy and the smoothing's work arrays are kept
    // between calls.
    thread_local MemScratch<double> coord_scratch;
    thread_local SmoothScratch work;
    double* coords = coord_scratch.get((int64_t(points) + 1) * 3);
    if (!coords) return -1;
    // Copies the points to positions 1..points, because triangle corners are numbered within the
    // part: with first point 101, corner index 3 means global point 103.
    for (int k = 1; k <= points; ++k) model_point_get(model, 0, first + k - 1, coords + 3 * k);
    return smooth_with(work, c, count, count ? tris->triangles : nullptr, points, coords, out);
}

}  // namespace

int geom_corner_normals_compute(ProjectModel* model, int part, NormalCache* cache, const TriangleCache* tris)
{
    // The old array goes before the new one is made, so after a failure the pointer is null, not
    // dangling. The valid bit is left to the caller.
    mem_heap_free(cache->corner_normals);
    cache->corner_normals = nullptr;
    const int count = tris && tris->valid ? tris->triangle_count : 0;
    // Triangle t at [9t]: element 0 is not used.
    double* out = static_cast<double*>(mem_heap_malloc((size_t(count) + 1) * 9 * sizeof(double)));
    if (!out || corner_normals_into(model, part, tris, out) < 0) {
        mem_heap_free(out);
        return -1;
    }
    cache->corner_normals = out;
    cache->corner_count = count;
    return 0;
}

int geom_corner_normals_peek(ProjectModel* model, int part, const double** normals, int* count)
{
    *normals = nullptr;
    *count = 0;
    if (part < 1 || part > model->parts.count) return 0;
    // A part in range without a cache slot means the slots could not be made.
    NormalCache* cache = geom_part_normal_cache(model, part);
    if (!cache) return -1;
    if ((cache->flags & NORMALS_CORNERS_VALID) && cache->corner_normals) {
        *normals = cache->corner_normals;
        *count = cache->corner_count;
        return 0;
    }
    if (geom_part_triangulate(model, part) < 0) return -1;
    const TriangleCache* tris = geom_part_tri_cache(model, part);
    const int n = tris && tris->valid ? tris->triangle_count : 0;
    // Separate from the work arrays inside corner_normals_into, so the smoothing cannot overwrite
    // its own output. No flag is set here, since the cache does not own this block.
    thread_local MemScratch<double> scratch;
    double* out = scratch.get((int64_t(n) + 1) * 9);
    if (!out || corner_normals_into(model, part, tris, out) < 0) return -1;
    *normals = out;
    *count = n;
    return 0;
}

int geom_face_vertex_point_cb(Point3* out, int n, void* context)
{
    const FaceFitSource* s = static_cast<const FaceFitSource*>(context);
    // n counts from 1. The reference may be negative: its magnitude is the point number, and the
    // signed value is what the fit gets back.
    int r = model_face_vertex(s->model, 0, s->first_position - 1 + n);
    double p[3];
    if (s->local) model_point_get_local(s->model, 0, r < 0 ? -r : r, p);
    else model_point_get(s->model, 0, r < 0 ? -r : r, p);
    *out = {p[0], p[1], p[2]};
    return r;
}

int dim_face_normal_compute(ProjectModel* model, int face, double* x, double* y, double* z, int local)
{
    *x = 0, *y = 0, *z = 1;
    if (face <= 0) return -1;
    int part = model_part_of_face(model, face, 0);
    int count = model_face_vertex_count(model, part, face);
    FaceFitSource source{model, model_face_vertex_start(model, part, face), local};
    return geom_plane_fit_points(count, x, y, z, geom_face_vertex_point_cb, &source);
}

void geom_triangle_normal(ProjectModel* model, const int32_t* triangle, double* x, double* y, double* z)
{
    double p[3][3];
    for (int k = 0; k < 3; ++k) model_point_get(model, 0, triangle[k], p[k]);
    // This is (B - A) x (C - A), so swapping two corners flips the normal. Corners (0, 0, 0), (2,
    // 0, 0), (0, 3, 0) give (0, 0, 6), then (0, 0, 1).
    double n[3] = {(p[1][1] - p[0][1]) * (p[2][2] - p[0][2]) - (p[1][2] - p[0][2]) * (p[2][1] - p[0][1]),
                   (p[1][2] - p[0][2]) * (p[2][0] - p[0][0]) - (p[1][0] - p[0][0]) * (p[2][2] - p[0][2]),
                   (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0])};
    unit_or_raw(n);
    *x = n[0], *y = n[1], *z = n[2];
}
