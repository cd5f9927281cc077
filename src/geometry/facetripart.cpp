// The part-level face triangulation: reads the faces through the document
// model and fills the part's triangle cache.
#include <algorithm>

#include "core/eventlog.h"
#include "geometry/facetri.h"
#include "geometry/normcache.h"
#include "geometry/tricache.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/partcache.h"

namespace {

constexpr int kFaceFailedEvent = 27101;

// Logs the face and marks the list; geom_triangulate_part reads that status and discards the
// face's triangles.
void face_failed(GeomTriList* list, int face)
{
    EventField f[] = {evlog_field_int('R', kFaceFailedEvent), evlog_field_int('i', face)};
    evlog_write(evlog_program(), 6, 12, 2, f);
    list->status = -2;
}

// The face's n references when they are all points of the part, else 0: a
// damaged face goes the way of the general polygon, which checks everything.
bool plain_refs(ProjectModel* model, int part, int face, int n, int32_t* refs)
{
    // The reader stores from index 1, so passing refs - 1 puts the first reference at refs[0].
    // Hole marks are negative and fail the range test below, which sends such faces to the general
    // path.
    if (model_face_vertices_read(model, part, face, n, refs - 1) != n) return false;
    int first = model_part_first_point(model, part), last = model_part_last_point(model, part);
    for (int k = 0; k < n; ++k)
        if (refs[k] < first || refs[k] > last) return false;
    return true;
}

}  // namespace

// The base is the part's first point minus one: with base 100, points 101, 102, 103 are stored as
// 1, 2, 3. A failed read appends nothing and leaves the status alone.
void geom_triangulate_triangle(ProjectModel* model, int part, int face, int base, GeomTriList* list)
{
    int32_t r[4];  // the reader fills r[1..3]
    if (model_face_vertices_read(model, part, face, 3, r) != 3) return;
    geom_tri_list_append(list, r[1] - base, r[2] - base, r[3] - base);
}

void geom_triangulate_quad(ProjectModel* model, int part, int face, int base, GeomTriList* list)
{
    int32_t r[5];  // the reader fills r[1..4]
    if (model_face_vertices_read(model, part, face, 4, r) != 4) return;
    double p[4][3];
    for (int k = 0; k < 4; ++k) model_point_coords(model, 0, r[k + 1], &p[k][0], &p[k][1], &p[k][2]);
    int a = r[1] - base, b = r[2] - base, c = r[3] - base, d = r[4] - base;
    // Both splits keep the face's direction of travel: a b c with a c d, or a b d with b c d. The
    // second triangle is tried only after the first went in.
    if (geom_quad_diagonal(p[0], p[1], p[2], p[3]) == 1) {
        if (geom_tri_list_append(list, a, b, c) == 0) geom_tri_list_append(list, a, c, d);
    } else {
        if (geom_tri_list_append(list, a, b, d) == 0) geom_tri_list_append(list, b, c, d);
    }
}

// A failed or empty read reports 0 for both counts. The buffers are overwritten, so one face must
// be finished before the next is gathered.
int geom_face_loops_gather(ProjectModel* model, int part, int face, int* count, GeomFaceWork* work)
{
    *count = 0;
    int n = model_face_vertices_read(model, part, face, work->max_refs, work->refs);
    if (n <= 0) return 0;
    *count = n;
    return geom_face_refs_renumber(n, work->refs, work->distinct, work->order);
}

// The general path for holes, larger faces and faces that failed the plain check. It needs the
// part's normals built beforehand.
void geom_triangulate_face(ProjectModel* model, int part, int face, int base, GeomFaceWork* work,
                           TriangleCache*, GeomTriList* list)
{
    double normal[3];
    geom_face_normal_get(model, part, face, &normal[0], &normal[1], &normal[2]);
    int count = 0;
    int n = geom_face_loops_gather(model, part, face, &count, work);
    if (n < 1) return;
    // Every point must belong to the part: the triangles are stored relative to it.
    int first = model_part_first_point(model, part), last = model_part_last_point(model, part);
    // The distinct numbers ascend, so testing the first and the last covers all between.
    if (work->distinct[1] < first || work->distinct[n] > last) {
        face_failed(list, face);
        return;
    }
    // The projection of the previous face has overwritten the buffer, so coordinates are loaded
    // afresh, point k at 3k as geom_plane_project reads it.
    for (int k = 1; k <= n; ++k) {
        double* p = work->coords + 3 * k;
        model_point_coords(model, 0, work->distinct[k], &p[0], &p[1], &p[2]);
    }
    int rc = geom_loops_triangulate(normal, count, n, base, work, list);
    // A full list needs nothing here, as geom_tri_list_append has already set its status.
    if (rc == -2) face_failed(list, face);
}

// Fills the cache's triangle array directly, with the expected count as its limit, and records
// each face's range. Normals and work buffers are prepared once, before the loop. A face that
// fails does not fail the part: it gets an empty range and the result is still 0.
int geom_triangulate_part(ProjectModel* model, int part, TriangleCache* cache)
{
    int expected = model_part_loop_counts(model, part, cache);
    if (expected < 0) return -8001;
    if (int rc = geom_face_normals_build(model, part); rc < 0) return rc;

    int first_face = model_part_first_face(model, part), last_face = model_part_last_face(model, part);
    int largest = 0;
    for (int f = first_face; f <= last_face; ++f)
        largest = std::max(largest, model_face_vertex_count(model, part, f));
    GeomFaceWork work;
    if (geom_face_work_alloc(&work, largest) < 0) return -8001;

    const int base = model_part_first_point(model, part) - 1;
    GeomTriList list{0, expected, 0, 1, 0, cache->triangles};
    for (int f = first_face, pos = 1; pos <= cache->face_count; ++f, ++pos) {
        list.status = 0;
        list.current = 0;
        // Kept so that a failed face can be rolled back and the next one writes over its
        // triangles.
        int before = list.count;
        int n = model_face_vertex_count(model, part, f);
        if ((n == 3 || n == 4) && plain_refs(model, part, f, n, work.refs + 1)) {
            if (n == 3) geom_triangulate_triangle(model, part, f, base, &list);
            else geom_triangulate_quad(model, part, f, base, &list);
        } else {
            geom_triangulate_face(model, part, f, base, &work, cache, &list);
        }
        // Ranges stay contiguous across failures: faces giving 1, failed and 2 triangles get first
        // 1, 2, 2 and count 1, 0, 2.
        TriangleFaceEntry& e = cache->faces[pos];
        e.first = list.next_first;
        if (list.status != 0) {
            e.count = 0;
            list.count = before;
        } else {
            e.count = list.current;
            list.next_first += list.current;
        }
    }
    cache->triangle_count = list.count;
    cache->valid = 1;
    geom_face_work_free(&work);
    return 0;
}
