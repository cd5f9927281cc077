/*
 * Turns the loops of one face into triangles through a set of reused 1-based buffers. References
 * are first renumbered to compact numbers, so that points, segments and triangles can all index
 * small arrays. The points are then projected into the face's plane, the loops become constraint
 * segments, and the triangulation's result is trimmed to the inside. Each corner is finally mapped
 * back to a point number through the distinct table, which must therefore stay unchanged until the
 * last triangle is appended.
 */
#include "geometry/facetri.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/mathdeg.h"
#include "core/memheap.h"
#include "geometry/cdt.h"

// Slots run from 1 to capacity, so the test comes before the increment: with capacity 2 and count
// 2 the next call fails and leaves both counters alone.
int geom_tri_list_append(GeomTriList* list, int a, int b, int c)
{
    if (list->count >= list->capacity) {
        list->status = -3;
        return -3;
    }
    int32_t* t = list->tris[++list->count];
    t[0] = a, t[1] = b, t[2] = c;
    ++list->current;
    return 0;
}

// Compares the normals on both sides of P1-P3. A unit square gives 1 * 1 = 1 and diagonal 1.
// Moving P4 to (0.8, 0.2) makes that corner reflex, the product becomes 1 * -0.6, and P2-P4 is
// taken. A product of zero, as with three corners in line, also gives 2.
int geom_quad_diagonal(const double* p1, const double* p2, const double* p3, const double* p4)
{
    auto normal = [](const double* a, const double* b, const double* c, double* n) {
        double e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        double f[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
        n[0] = e[1] * f[2] - e[2] * f[1];
        n[1] = e[2] * f[0] - e[0] * f[2];
        n[2] = e[0] * f[1] - e[1] * f[0];
    };
    double n1[3], n2[3];
    normal(p1, p2, p3, n1);
    normal(p3, p4, p1, n2);
    return n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2] > 0 ? 1 : 2;
}

// The fields are cleared first, so a refused size leaves null pointers and a partly failed
// allocation can go to geom_face_work_free. The spare entries cover the unused slot 0.
int geom_face_work_alloc(GeomFaceWork* work, int max_refs)
{
    *work = GeomFaceWork{};
    if (max_refs < 0 || max_refs > (1 << 26)) return -8001;
    size_t n = size_t(max_refs) + 3;
    work->max_refs = max_refs;
    work->coords = static_cast<double*>(mem_heap_malloc((n + 2) * 3 * sizeof(double)));
    work->refs = static_cast<int32_t*>(mem_heap_malloc(n * sizeof(int32_t)));
    work->distinct = static_cast<int32_t*>(mem_heap_malloc(n * sizeof(int32_t)));
    work->order = static_cast<int32_t*>(mem_heap_malloc(n * sizeof(int32_t)));
    work->segs = static_cast<int32_t(*)[2]>(mem_heap_malloc(n * sizeof(int32_t[2])));
    work->dup = static_cast<unsigned char*>(mem_heap_malloc(n));
    if (!work->coords || !work->refs || !work->distinct || !work->order || !work->segs || !work->dup) {
        geom_face_work_free(work);
        return -8001;
    }
    return 0;
}

void geom_face_work_free(GeomFaceWork* work)
{
    mem_heap_free(work->coords);
    mem_heap_free(work->refs);
    mem_heap_free(work->distinct);
    mem_heap_free(work->order);
    mem_heap_free(work->segs);
    mem_heap_free(work->dup);
    *work = GeomFaceWork{};
}

// Sorts positions instead of the references themselves, so the loop order survives. References 20,
// 5, -9, 5 give distinct 5, 9, 20 and become 3, 1, -2, 1.
int geom_face_refs_renumber(int count, int32_t* refs, int32_t* distinct, int32_t* order)
{
    for (int i = 1; i <= count; ++i) order[i] = i;
    std::sort(order + 1, order + count + 1, [refs](int32_t a, int32_t b) {
        int64_t x = std::llabs(refs[a]), y = std::llabs(refs[b]);
        return x != y ? x < y : a < b;
    });
    int n = 0;
    // No absolute value equals -1, so the first reference always opens number 1.
    int64_t last = -1;
    for (int k = 1; k <= count; ++k) {
        int pos = order[k];
        int64_t v = std::llabs(refs[pos]);
        if (v != last) {
            distinct[++n] = int32_t(v);
            last = v;
        }
        refs[pos] = refs[pos] < 0 ? -n : n;
    }
    return n;
}

// Expects a unit normal, since v and the third frame column take their length from it. The helper
// axis w is the one along which the normal is smallest, which keeps the cross product well away
// from zero. The normal (0, 0, 1) picks w = y and yields u = (1, 0, 0), v = (0, 1, 0).
void geom_plane_project(const double* normal, double* pts, double* origin, double* frame, int n)
{
    const double nx = normal[0], ny = normal[1], nz = normal[2];
    double w[3] = {0, 0, 1};
    if (std::fabs(nz) > std::fabs(nx) && std::fabs(nx) < std::fabs(ny)) w[0] = 1, w[2] = 0;
    else if (std::fabs(nz) > std::fabs(ny)) w[1] = 1, w[2] = 0;
    double u[3] = {w[1] * nz - w[2] * ny, w[2] * nx - w[0] * nz, w[0] * ny - w[1] * nx};
    // A normal of (almost) no length gives no plane: the points collapse to one.
    double len = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (len >= math_tolerance) u[0] /= len, u[1] /= len, u[2] /= len;
    double v[3] = {ny * u[2] - nz * u[1], nz * u[0] - nx * u[2], nx * u[1] - ny * u[0]};

    double c[3] = {0, 0, 0};
    for (int k = 1; k <= n; ++k)
        for (int i = 0; i < 3; ++i) c[i] += pts[3 * k + i];
    if (n > 0)
        for (double& x : c) x /= n;
    // Height of the first point above the mean. It has to be taken before the loop below, which
    // overwrites pts[3] with its first pair.
    double h = n > 0 ? (pts[3] - c[0]) * nx + (pts[4] - c[1]) * ny + (pts[5] - c[2]) * nz : 0;
    origin[0] = c[0] + nx * h, origin[1] = c[1] + ny * h, origin[2] = c[2] + nz * h;
    // Works in place and must ascend: pair k goes to 2k and 2k + 1, never beyond the start of
    // point k at 3k, so no unread point is lost. Point 2 is read from 6..8 and written to 4..5.
    for (int k = 1; k <= n; ++k) {
        double d[3] = {pts[3 * k] - c[0], pts[3 * k + 1] - c[1], pts[3 * k + 2] - c[2]};
        pts[2 * k] = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
        pts[2 * k + 1] = d[0] * v[0] + d[1] * v[1] + d[2] * v[2];
    }
    const double cols[3][3] = {{u[0], u[1], u[2]}, {v[0], v[1], v[2]}, {nx, ny, nz}};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) frame[3 * r + col] = cols[col][r];
}

// Makes the segments, groups equal ones by sorting an index, then closes the gaps. Endpoints must
// be numbered from 1, because a negative first endpoint serves as the dropped mark.
int geom_loop_segments_build(int32_t (*segs)[2], unsigned char* dup, int count, const int32_t* refs,
                             int32_t* order)
{
    int s = 0, start = 0;
    for (int i = 1; i <= count; ++i) {
        if (refs[i] <= 0) {
            start = 0;
            continue;
        }
        if (!start) start = i;
        // The last point of a loop joins back to its start: 1, 2, 3, -4 yields 1-2, 2-3 and 3-1,
        // and the mark itself makes no segment.
        int next = i < count && refs[i + 1] > 0 ? refs[i + 1] : refs[start];
        ++s;
        segs[s][0] = refs[i], segs[s][1] = next;
    }
    // Segments are made in loop order, so the index is the position.
    for (int k = 1; k <= s; ++k) order[k] = k;
    auto lo = [segs](int k) { return std::min(segs[k][0], segs[k][1]); };
    auto hi = [segs](int k) { return std::max(segs[k][0], segs[k][1]); };
    std::sort(order + 1, order + s + 1, [&](int32_t a, int32_t b) {
        if (lo(a) != lo(b)) return lo(a) < lo(b);
        if (hi(a) != hi(b)) return hi(a) < hi(b);
        return a < b;
    });
    // Segments 1-2 and 2-1 share low 1 and high 2, so they form one run of two. The run's end is
    // found before any member is negated, since negating changes what lo and hi return.
    for (int k = 1; k <= s;) {
        int j = k + 1;
        while (j <= s && lo(order[j]) == lo(order[k]) && hi(order[j]) == hi(order[k])) ++j;
        // order[k] is the run's first by position and stays, flagged when the
        // boundary passes there more than once; the others are marked dropped.
        for (int m = k + 1; m < j; ++m) segs[order[m]][0] = -segs[order[m]][0];
        if (dup) dup[order[k]] = j - k > 1 ? 1 : 0;
        k = j;
    }
    int out = 0;
    // The write index never passes the read index, so segments and flags can be compacted in the
    // same arrays.
    for (int k = 1; k <= s; ++k) {
        if (segs[k][0] < 0) continue;
        ++out;
        segs[out][0] = segs[k][0], segs[out][1] = segs[k][1];
        if (dup) dup[out] = dup[k];
    }
    return out;
}

int geom_loops_triangulate(const double* normal, int count, int n, int base, GeomFaceWork* work,
                           GeomTriList* list)
{
    if (n < 1) return 0;
    double origin[3], frame[9];
    geom_plane_project(normal, work->coords, origin, frame, n);
    int s = geom_loop_segments_build(work->segs, work->dup, count, work->refs, work->order);
    int tcount = 0;
    GeomTriple *v = nullptr, *nb = nullptr, *mk = nullptr;
    // Pair k at coords[2k] is exactly where the projection wrote it.
    const double(*pts)[2] = reinterpret_cast<const double(*)[2]>(work->coords);
    if (geom_triangulate_polygon(&tcount, &v, &nb, &mk, n, pts, s, work->segs) < 0) return -2;
    tcount = geom_cdt_outside_remove(tcount, v, nb, mk, work->segs, work->dup);
    int rc = 0;
    // Stops at the first append that fails. Triangles added before that stay in the list, and it
    // is for the caller to take them back.
    for (int t = 1; t <= tcount && rc == 0; ++t)
        rc = geom_tri_list_append(list, work->distinct[v[t][0]] - base, work->distinct[v[t][1]] - base,
                                  work->distinct[v[t][2]] - base);
    mem_heap_free(v);
    mem_heap_free(nb);
    mem_heap_free(mk);
    return rc;
}
