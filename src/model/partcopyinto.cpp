// Copying parts into an analysis model. References are moved and stored raw, so their
// signs stay exactly as in the source.
#include "model/partcopyinto.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "attributes/attrcol.h"
#include "core/list.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/pointtab.h"

namespace {

// A reference moved by delta in magnitude; its sign stays and 0 stays 0.
int32_t moved(int32_t r, int delta) { return r > 0 ? r + delta : r < 0 ? r - delta : 0; }

// Both ends are inclusive and count from 1 over the whole table of the model; a first index of 0
// marks an empty range.
struct Ranges {
    int first_point, last_point, first_face, last_face, first_edge, last_edge;
};

Ranges ranges_of(ProjectModel* model, int part)
{
    Ranges r{};
    model_part_point_range(model, part, &r.first_point, &r.last_point);
    model_part_face_range(model, part, &r.first_face, &r.last_face);
    model_part_edge_range(model, part, &r.first_edge, &r.last_edge);
    return r;
}

// The number of elements in an inclusive range: 11 to 14 gives 4, while 0 to 0 and 5 to 4 give 0.
int span(int first, int last) { return first >= 1 && last >= first ? last - first + 1 : 0; }

}  // namespace

// The destination part is not needed here, because the faces go to the end of the table and
// model_part_copy_geometry records the range afterwards.
int model_part_faces_copy(ProjectModel* dst, ProjectModel* src, int, int src_part, int point_base,
                          int* out_first_face, int* out_vertex_base)
{
    const Ranges r = ranges_of(src, src_part);
    *out_first_face = model_face_count(dst) + 1;
    *out_vertex_base = model_face_vertex_used(dst) + 1;
    // The source part's first point maps to point_base. With base 101 and first point 11 the delta
    // is 90, so reference 15 becomes 105 and -15 becomes -105.
    const int delta = point_base - r.first_point;
    std::vector<int32_t> refs;
    for (int f = r.first_face; f >= 1 && f <= r.last_face; ++f) {
        int first = 0, n = 0;
        model_face_vertex_span(src, 0, f, &first, &n);
        // A face without vertices is still appended. Skipping it would shift the later face
        // numbers and break the single face_delta that the edges use.
        refs.assign(size_t(std::max(n, 0)), 0);
        if (n > 0) model_face_vertex_list_read(src, first, n, refs.data());
        for (int32_t& v : refs) v = moved(v, delta);
        int face = 0;
        if (int rc = model_face_append(dst, n, &face); rc < 0) return rc;
        // The vertex position is known only once model_face_append has made the face.
        if (n > 0) model_face_vertex_list_write(dst, model_face_vertex_first(dst, 0, face), n, refs.data());
    }
    return 0;
}

int model_part_edges_copy(ProjectModel* dst, ProjectModel* src, int, int src_part, int point_delta, int face_delta)
{
    const Ranges r = ranges_of(src, src_part);
    for (int e = r.first_edge; e >= 1 && e <= r.last_edge; ++e) {
        if (int rc = model_edge_append_empty(dst, 0, 0); rc < 0) return rc;
        const int d = model_edge_count(dst);
        int p1 = 0, p2 = 0, f1 = 0, f2 = 0, pen = 0, linetype = 0;
        model_edge_points_raw(src, e, &p1, &p2);
        model_edge_faces_raw(src, e, &f1, &f2);
        model_edge_pen_linetype(src, 0, e, &pen, &linetype);
        // A reference of 0 stays 0 instead of turning into a point or face number by adding the
        // delta.
        model_edge_points_store(dst, d, moved(p1, point_delta), moved(p2, point_delta));
        model_edge_faces_set_raw(dst, d, moved(f1, face_delta), moved(f2, face_delta));
        model_edge_pen_linetype_set(dst, 0, d, pen, linetype);
    }
    return 0;
}

// The order is fixed: b gives the shift for point references in faces and edges, and f0, known
// after the faces, gives the shift for the edges' face references.
int model_part_copy_geometry(ProjectModel* dst, ProjectModel* src, int d, int s)
{
    model_part_caches_init(dst, d);
    const Ranges r = ranges_of(src, s);
    const int points = span(r.first_point, r.last_point);
    const int b = model_point_count(dst) + 1;
    if (points > 0) {
        if (model_point_slots(dst) < b + points)
            if (int rc = model_point_table_grow(dst, points); rc < 0) return rc;
        // The count is raised first, so the new indices already belong to the table when the loop
        // writes to them.
        model_point_count_set(dst, b - 1 + points);
        for (int k = 0; k < points; ++k) {
            double p[3];
            model_point_get(src, 0, r.first_point + k, p);
            model_point_set(dst, 0, b + k, p[0], p[1], p[2]);
        }
    }
    int f0 = 0, w = 0;
    if (int rc = model_part_faces_copy(dst, src, d, s, b, &f0, &w); rc < 0) return rc;
    const int e0 = model_edge_count(dst) + 1;
    if (int rc = model_part_edges_copy(dst, src, d, s, b - r.first_point, f0 - r.first_face); rc < 0) return rc;
    const int kind = model_part_kind(src, s);
    const int faces = model_face_count(dst), edges = model_edge_count(dst);
    // An empty range is stored as 0, 0. f0 and e0 were the next free indices before the copy, so a
    // table that still ends below them has received nothing.
    model_part_set_data(dst, d, kind, points > 0 ? b : 0, points > 0 ? b - 1 + points : 0, faces >= f0 ? f0 : 0,
                        faces >= f0 ? faces : 0, edges >= e0 ? e0 : 0, edges >= e0 ? edges : 0);
    return attr_copy_columns(dst, d, 4, src, s, 0) < 0 ? -8001 : 0;
}

int model_copy_parts_into(ProjectModel* dst, ProjectModel* src, IntList* parts)
{
    if (!parts || parts->count <= 0) return 0;
    // The list counts from 1, hence the offsets. Sorting places the copies in the order of the
    // source parts; a part listed twice is copied twice.
    std::sort(parts->items + 1, parts->items + 1 + parts->count);
    // This pass only checks and counts. The 64-bit sums cannot wrap before they are compared with
    // the limit below.
    int64_t points = 0, faces = 0, edges = 0, vertices = 0;
    for (int k = 1; k <= parts->count; ++k) {
        // The whole list is checked before dst is touched, so a bad part number leaves dst
        // unchanged.
        if (parts->items[k] < 1 || parts->items[k] > src->parts.count) return -8002;
        const Ranges r = ranges_of(src, parts->items[k]);
        points += span(r.first_point, r.last_point);
        faces += span(r.first_face, r.last_face);
        edges += span(r.first_edge, r.last_edge);
        for (int f = r.first_face; f >= 1 && f <= r.last_face; ++f) vertices += model_face_vertex_count(src, 0, f);
    }
    if (points > 0x7fff0000 || faces > 0x7fff0000 || edges > 0x7fff0000 || vertices > 0x7fff0000) return -8002;
    // Room for the totals is requested up front, which spares the copies below repeated growth.
    if (int rc = model_part_capacity_grow(dst, parts->count + 3); rc < 0) return rc;
    if (int rc = model_point_table_grow(dst, int(points)); rc < 0) return rc;
    if (int rc = model_face_table_grow(dst, int(model_face_count(dst) + faces + 3)); rc < 0) return rc;
    const int64_t vertex_room = int64_t(model_face_vertex_used(dst)) + vertices;
    // The list is only ever enlarged here; an allocation that already holds the vertices is left
    // alone.
    if (vertex_room > model_face_vertex_alloc(dst) && vertex_room <= 0x7fffffff)
        if (int rc = model_face_vertex_list_resize(dst, int(vertex_room)); rc < 0) return rc;
    if (int rc = model_edge_table_grow(dst, int(edges), 0, 0); rc < 0) return rc;
    for (int k = 1; k <= parts->count; ++k) {
        const int s = parts->items[k];
        const int d = model_part_append(dst, 0, 0, model_part_kind(src, s), 0);
        if (d < 0) return d;
        if (int rc = model_part_copy_geometry(dst, src, d, s); rc < 0) return rc;
    }
    return 0;
}
