/*
 * Inserts and removes entries in the global point, edge, face and face-vertex tables while keeping
 * part ranges and cross-references in step. In the table shifts a positive delta opens slots at a
 * for the given part, and a negative one removes a + delta .. a - 1. Stored references are
 * renumbered one by one inside that part and in bulk beyond it, and the part ranges are changed
 * last, because the earlier steps rely on the old ones. Removal of face lists builds on these
 * shifts, and part lookups search the ranges with a per-thread cache.
 */
#include "model/rangeshift.h"

#include "annotation/anntables.h"
#include "core/list.h"
#include "core/memheap.h"
#include "geometry/geompart.h"
#include "model/model.h"
#include "model/partrange.h"

#include <algorithm>
#include <cstdlib>

namespace {

void ranges_shift(ProjectModel* model, PartRangeKind t, int a, int d)
{
    // Callers may pass a start of parts.count + 1, which makes the span empty: there is no later
    // part to move.
    const int b = model->parts.count;
    switch (t) {
    case RANGE_POINTS: model_part_point_ranges_shift(model, a, b, d); break;
    case RANGE_EDGES: model_part_edge_ranges_shift(model, a, b, d); break;
    case RANGE_FACES: model_part_face_ranges_shift(model, a, b, d); break;
    }
}

// Ranges after delta entries were inserted at a inside part.
void ranges_open(ProjectModel* model, PartRangeKind t, int part, int delta)
{
    // Only the end of the owning part moves. With delta 3, part 5..8 becomes 5..11 and the next
    // part 9..12 becomes 12..15. The caller names the part because an insert at 9 could belong to
    // either.
    model_part_range_last_set(model, t, part, model_part_range_of(model, t, part).last + delta);
    ranges_shift(model, t, part + 1, delta);
}

// Ranges after the entries a + delta .. a - 1 were removed (delta < 0), from part on.
void ranges_close(ProjectModel* model, PartRangeKind t, int part, int a, int delta)
{
    int p = std::max(part, 1);
    for (; p <= model->parts.count; ++p) {
        PartRange r = model_part_range_of(model, t, p);
        // Ranges ascend, so from the first part starting at or after the gap everything just moves
        // down.
        if (r.first >= a) break;
        // Removing 5..7 means a = 8 and delta = -3: range 3..10 becomes 3..7, 3..6 becomes 3..4,
        // 6..9 becomes 5..6, and 5..7 becomes the empty range 5..4.
        const int first = r.first >= a + delta ? a + delta : r.first;
        int last = r.last;
        if (r.last >= a)
            last = r.last + delta;
        else if (r.last >= a + delta)
            last = a + delta - 1;
        model_part_range_first_set(model, t, p, first);
        model_part_range_last_set(model, t, p, last);
    }
    ranges_shift(model, t, p, delta);
}

bool valid_part(ProjectModel* model, int part) { return part >= 1 && part <= model->parts.count; }

// A gap must lie inside the table: a in 1..count + 1, and a + delta >= 1 when closing.
bool valid_gap(ProjectModel* model, PartRangeKind t, int a, int delta)
{
    // Computed in 64 bits so that neither n + 1 nor a + delta can overflow. With 10 entries, a =
    // 11 is valid and means appending, or removing from the tail.
    const int64_t n = model_range_table_count(model, t);
    if (a < 1 || a > n + 1) return false;
    return delta >= 0 || int64_t(a) + delta >= 1;
}

} // namespace

// New value of a signed reference after a gap change; 0 stays "none" and the sign is kept. With a
// = 8 and delta = -3, 9 becomes 6, -9 becomes -6, 4 stays and 6, being removed, becomes 0. With
// delta = 3, 9 becomes 12 and 7 stays.
int model_ref_remap(int r, int a, int delta)
{
    if (r == 0) return 0;
    const int m = r < 0 ? -r : r;
    if (m >= a) return r < 0 ? -(m + delta) : m + delta;
    if (m < a + delta) return r;
    return delta < 0 ? 0 : r;
}

// ---- gaps ----

int model_point_table_shift(ProjectModel* model, int a, int delta, int part)
{
    if (delta == 0) return 0;
    if (!valid_part(model, part) || !valid_gap(model, RANGE_POINTS, a, delta)) return -8002;
    // Growing comes before any move, so a failure returns with entries and references still in
    // agreement. Asking for at least 500 keeps small inserts from growing the table each time.
    if (int64_t(model->points.count) + delta + 5 > model->points.slots) {
        if (int rc = model_point_table_grow(model, std::max(delta, 500)); rc < 0) return rc;
    }
    if (delta < 0)
        model_point_range_remove(model, a + delta, -delta);
    else
        model_point_range_insert(model, a, delta);

    // Still the old ranges: they are adjusted at the end, after the references have been walked.
    const PartRange pts = model_part_range_of(model, RANGE_POINTS, part);
    const PartRange edges = model_part_range_of(model, RANGE_EDGES, part);
    const PartRange faces = model_part_range_of(model, RANGE_FACES, part);
    // When a lies past the part's last point, as in an append, no point of the part moves and its
    // own references need no walk.
    if (pts.last >= a) {
        for (int e = std::max(edges.first, 1); e <= edges.last; ++e) {
            int p1, p2;
            model_edge_points_signed(model, part, e, &p1, &p2);
            model_edge_points_set(model, part, e, model_ref_remap(p1, a, delta), model_ref_remap(p2, a, delta));
        }
    }
    // Edges behind this part's edges refer to points of later parts, which all move by the same
    // delta.
    model_edge_point_refs_shift(model, edges.last + 1, delta);
    if (pts.last >= a && faces.last >= faces.first && faces.first >= 1) {
        const int from = model_face_vertex_first(model, part, faces.first);
        int to_face = 0, to_count = 0;
        model_face_vertex_span(model, part, faces.last, &to_face, &to_count);
        // The vertices of the part's faces lie in one unbroken run, so it is walked by position,
        // not face by face. A first position of 0 skips the walk.
        for (int q = from; q >= 1 && q < to_face + to_count; ++q)
            model_face_vertex_write(model, q, model_ref_remap(model_face_vertex_read(model, q), a, delta));
    }
    model_face_vertex_refs_shift(model, faces.last + 1, delta);
    if (delta < 0)
        ranges_close(model, RANGE_POINTS, part, a, delta);
    else
        ranges_open(model, RANGE_POINTS, part, delta);
    return 0;
}

// Changes the edge slots and the edge ranges of the parts; delta 0 does nothing, and an invalid
// part or gap gives -8002 before anything is touched.
int model_edge_table_shift(ProjectModel* model, int a, int delta, int part)
{
    if (delta == 0) return 0;
    if (!valid_part(model, part) || !valid_gap(model, RANGE_EDGES, a, delta)) return -8002;
    if (delta > 0) {
        if (int64_t(model->edges.count) + delta + 10 >= model->edges.slots)
            if (int rc = model_edge_table_grow(model, std::max(delta, 500), 0, 0); rc < 0) return rc;
        model_edge_slots_insert(model, a, delta);
        ranges_open(model, RANGE_EDGES, part, delta);
    } else {
        model_edge_slots_remove(model, a + delta, -delta);
        ranges_close(model, RANGE_EDGES, part, a, delta);
    }
    return 0;
}

// Shifts face slots and renumbers the faces stored at edges. New faces start with no vertices, so
// the vertex list itself does not change here; a caller removing faces has to deal with their
// vertices separately.
int model_face_table_shift(ProjectModel* model, int a, int delta, int part)
{
    if (delta == 0) return 0;
    if (!valid_part(model, part) || !valid_gap(model, RANGE_FACES, a, delta)) return -8002;
    FaceTable& f = model->faces;
    // Keeps room for at least 100 more faces, even when closing: 950 faces and delta 3 ask for
    // 1050. The limit leaves space for the + 1 within 32 bits.
    const int64_t want = int64_t(f.count) + std::max(delta, 100);
    if (want > 0x7ffffffe) return -8002;
    if (want + 1 > f.vcounts.count)
        if (int rc = model_face_table_grow(model, int(want)); rc < 0) return rc;

    const PartRange faces = model_part_range_of(model, RANGE_FACES, part);
    const PartRange edges = model_part_range_of(model, RANGE_EDGES, part);
    if (faces.last >= a && faces.last >= faces.first) {
        for (int e = std::max(edges.first, 1); e <= edges.last; ++e) {
            int f1, f2;
            model_edge_faces(model, part, e, &f1, &f2);
            auto remap = [&](int r) {
                // With a = 8 and delta = 2, -9 becomes -11 but -5 becomes 5.
                int m = model_ref_remap(r, a, delta);
                return m == r ? std::abs(r) : m;  // below the gap: the magnitude
            };
            const int n1 = remap(f1), n2 = remap(f2);
            if (n1 != f1 || n2 != f2) model_edge_faces_set(model, part, e, n1, n2);
        }
    }
    model_edge_face_refs_shift(model, edges.last + 1, delta);
    if (delta > 0) {
        // The slots behind the last face are emptied before the insert takes them into use, so no
        // data of an earlier face comes back.
        for (int s = f.count + 1; s <= f.count + delta; ++s) {
            model_face_vertex_count_set(model, part, s, 0);
            model_face_reset(model, s);
        }
        model_face_slots_insert(model, a, delta);
        ranges_open(model, RANGE_FACES, part, delta);
    } else {
        model_face_slots_remove(model, a + delta, -delta);
        ranges_close(model, RANGE_FACES, part, a, delta);
    }
    return 0;
}

// Opens or closes a gap in the flat vertex list and corrects the vertex counts of the faces
// concerned. When opening, face receives the new entries, so p must lie in its run or directly
// behind it. When closing, face is ignored and the owners are found from the positions.
int model_face_vertex_gap(ProjectModel* model, int p, int delta, int face)
{
    if (delta == 0) return 0;
    FaceTable& f = model->faces;
    if (delta > 0) {
        if (p < 1 || p > f.used_vertices + 1 || face < 1 || face > f.count) return -8002;
        if (int64_t(f.vertex_slots) < int64_t(f.used_vertices) + delta + 5)
            if (int rc = model_face_vertex_list_grow(model, std::max(delta, 100) + 1); rc < 0) return rc;
        model_face_vertex_entries_insert(model, p, delta);
        model_face_vertex_count_add(model, 0, face, delta);
        return 0;
    }
    const int lo = p + delta, hi = p - 1;
    if (lo < 1 || hi > f.used_vertices) return -8002;
    const int d = model_face_of_vertex_position(model, lo), e = model_face_of_vertex_position(model, hi);
    if (d == 0 || e == 0) return -8002;
    // Read before the removal, while the positions are still the old ones.
    const int first_d = model_face_vertex_first(model, 0, d), first_e = model_face_vertex_first(model, 0, e);
    model_face_vertex_entries_remove(model, lo, -delta);
    if (d == e) {
        model_face_vertex_count_add(model, 0, d, delta);
    } else {
        // The first face keeps its head, the last its tail, and those between become empty. With
        // three faces of 4 vertices, removing 3..10 (p = 11) leaves 3 - 1 = 2 in the first, 0 in
        // the second and 4 + (9 - 11) = 2 in the third.
        model_face_vertex_count_set(model, 0, d, lo - first_d);
        model_face_vertex_counts_clear(model, d + 1, e - 1);
        model_face_vertex_count_add(model, 0, e, first_e - p);
    }
    return 0;
}

// Sets a face's vertex count by adding or dropping entries at the end of its run, so the leading
// vertices survive. For 4 vertices starting at 9, n = 6 inserts two at 13 and n = 3 removes the
// one at 12.
int model_face_vertex_count_change(ProjectModel* model, int face, int n)
{
    if (n < 0) return -8003;
    FaceTable& f = model->faces;
    // Checked against the length of the count column, not the number of faces in use.
    if (face < 1 || face > f.vcounts.count) return -8002;
    const int d = model_face_vertex_count(model, 0, face), s = model_face_vertex_first(model, 0, face);
    if (n > d) {
        const int grow = std::max(n - d, 100);
        if (int64_t(f.used_vertices) + grow >= f.vertex_slots)
            if (int rc = model_face_vertex_list_grow(model, grow + 1); rc < 0) return rc;
        model_face_vertex_entries_insert(model, s + d, n - d);
    } else if (n < d) {
        model_face_vertex_entries_remove(model, s + n, d - n);
    }
    model_face_vertex_count_set(model, 0, face, n);
    return 0;
}

// ---- removing ranges ----

int model_face_range_remove(ProjectModel* model, int a, int b)
{
    if (b == 0 || b < a) return 0;
    if (a < 1 || b > model->faces.count) return -8002;
    // Looked up while the ranges still cover a. If a belongs to no part, i is the next part and c
    // the previous one.
    const int i = model_part_of_face(model, a, 1), c = model_part_of_face(model, a, -1);
    const int n = b - a + 1;
    const int s = model_face_vertex_first(model, 0, a);
    const int end = model_face_vertex_first(model, 0, b) + model_face_vertex_count(model, 0, b);
    if (end > s) model_face_vertex_entries_remove(model, s, end - s);
    model_face_slots_remove(model, a, n);

    // The range a..b in gap form: removing 5..7 is passed as 8 and -3.
    ranges_close(model, RANGE_FACES, i, b + 1, -n);

    int edge_end = 0;
    if (c > 0) {
        const int first = std::max(model_part_first_edge(model, c), 1);
        // Taken from the start of the next part, so the edges done singly here and the bulk shift
        // below meet without overlap. If c is 0, edge_end stays 0 and the bulk shift covers all
        // edges.
        edge_end = c < model->parts.count ? model_part_first_edge(model, c + 1) - 1 : model->edges.count;
        for (int e = first; e <= edge_end; ++e) {
            int f1, f2;
            model_edge_faces_raw(model, e, &f1, &f2);
            const int n1 = f1 >= a ? f1 - n : f1, n2 = f2 >= a ? f2 - n : f2;
            if (n1 != f1 || n2 != f2) model_edge_faces_set_raw(model, e, n1, n2);
        }
    }
    model_edge_face_refs_shift(model, edge_end + 1, -n);
    return 0;
}

int model_edge_range_remove(ProjectModel* model, int a, int b)
{
    if (b < a || (a == 0 && b == 0)) return 0;
    if (a < 1 || b > model->edges.count) return -8002;
    const int i = model_part_of_edge(model, a, 1), l = model_part_of_edge(model, b, -1);
    const int n = b - a + 1;
    model_edge_slots_remove(model, a, n);
    ranges_close(model, RANGE_EDGES, i, b + 1, -n);
    // The lookups can return 0 or one past the last part, hence the clamping at both ends.
    for (int q = std::max(i, 1); q <= std::min(l, model->parts.count); ++q) dim_invalidate_for_parts(model, q);
    return 0;
}

// ---- removing lists of faces ----

namespace {

int cmp_i32(const void* x, const void* y)
{
    const int32_t a = *static_cast<const int32_t*>(x), b = *static_cast<const int32_t*>(y);
    // Compares instead of subtracting, which could overflow for distant values.
    return a < b ? -1 : a > b;
}

// Sorts list[1..n], drops repeats; the new n.
int sort_unique(int32_t* list, int n)
{
    bool ascending = true;
    // The test is strict, so a sorted list with repeats still goes through the pass that drops
    // them. Lists are 1-based; element 0 is not read.
    for (int k = 2; k <= n && ascending; ++k) ascending = list[k - 1] < list[k];
    if (ascending) return n;
    std::qsort(list + 1, size_t(n), sizeof(int32_t), cmp_i32);
    int m = n > 0 ? 1 : 0;
    for (int k = 2; k <= n; ++k)
        if (list[k] != list[m]) list[++m] = list[k];
    return m;
}

// Number of list entries below x (list[1..n] ascending).
int count_below(const int32_t* list, int n, int x)
{
    // This is how far a surviving index moves down: with 3 and 7 removed, 9 becomes 7.
    return int(std::lower_bound(list + 1, list + 1 + n, x) - (list + 1));
}

bool listed(const int32_t* list, int n, int x) { return std::binary_search(list + 1, list + 1 + n, x); }

// Keeps only the entries inside [first, last] (the list stays ascending); the new n.
int clip_to_range(int32_t* list, int n, int first, int last)
{
    int m = 0;
    for (int k = 1; k <= n; ++k)
        if (list[k] >= first && list[k] <= last) list[++m] = list[k];
    return m;
}

} // namespace

// Packs the vertices and counts of the surviving faces to the front of the part and gives the
// freed room to its last face, so the part's vertex total, and with it the position of later
// faces, is unchanged. list must be ascending. For faces of 3, 4 and 5 vertices and list {2}, the
// counts become 3, 5 and 4, the final 4 being zeroed entries.
int model_part_face_vertices_compact(ProjectModel* model, int part, int n, const int32_t* list, int* removed)
{
    if (removed) *removed = 0;
    if (n <= 0 || !list) return 0;
    const int last = model_part_last_face(model, part);
    if (list[1] < 1 || list[1] > last) return 0;
    const int area_end = model_face_vertex_first(model, 0, last) + model_face_vertex_count(model, 0, last);
    int next_free = model_face_vertex_first(model, 0, list[1]);
    // A running sum, because the counts are overwritten during the loop and could no longer give
    // the old positions. It never falls behind next_free, so copying forwards is sound.
    int old_first = next_free;
    int r = 0;
    for (int f = list[1]; f <= last; ++f) {
        const int count = model_face_vertex_count(model, 0, f);
        if (r < n && listed(list, n, f)) {
            ++r;
        } else {
            for (int k = 0; k < count; ++k)
                model_face_vertex_write(model, next_free + k, model_face_vertex_read(model, old_first + k));
            next_free += count;
            model_face_vertex_count_set(model, 0, f - r, count);
        }
        old_first += count;
    }
    for (int q = next_free; q < area_end; ++q) model_face_vertex_write(model, q, 0);
    if (r > 0) {
        model_face_vertex_counts_clear(model, last - r + 1, last - 1);
        model_face_vertex_count_set(model, 0, last, area_end > 0 ? area_end - next_free : 0);
    }
    if (removed) *removed = r;
    return 0;
}

// Removes the listed faces of one part; list is sorted, stripped of repeats and clipped to the
// part in place. The survivors are packed to the front first, so that only the part's tail has to
// be cut off. With keep_edge_refs set, edges keep their old face numbers and the caller must
// settle them.
int model_part_faces_remove(ProjectModel* model, int part, int n, int32_t* list, int keep_edge_refs)
{
    if (n <= 0 || !list || !valid_part(model, part)) return 0;
    const PartRange faces = model_part_range_of(model, RANGE_FACES, part);
    n = clip_to_range(list, sort_unique(list, n), faces.first, faces.last);
    if (n == 0) return 0;
    int r = 0;
    model_part_face_vertices_compact(model, part, n, list, &r);
    // Number of listed faces up to f, starting at 1 for list[1]. For list {2, 4} in faces 1..5,
    // face 3 moves to 2 and face 5 to 3.
    int below = 1;
    for (int f = list[1] + 1; f <= faces.last; ++f) {
        if (below <= n - 1 && list[below + 1] == f) {
            ++below;
            continue;
        }
        model_face_attrs_move(model, f - below, f, 0);
        model_face_reset(model, f);
    }
    const int c = faces.last;
    // Releases the leftover vertices that the compaction gathered in the last face.
    model_face_vertex_count_change(model, c, 0);
    // The gap lies behind the part's last face, so the shift does not touch this part's own edges;
    // the loop below renumbers them from the list.
    if (int rc = model_face_table_shift(model, c + 1, -r, part); rc < 0) return rc;
    if (!keep_edge_refs) {
        const PartRange edges = model_part_range_of(model, RANGE_EDGES, part);
        for (int e = std::max(edges.first, 1); e <= edges.last; ++e) {
            int f[2];
            model_edge_faces(model, part, e, &f[0], &f[1]);
            for (int& x : f)
                if (x != 0) x = listed(list, n, x) ? 0 : x - count_below(list, n, x);
            model_edge_faces_set(model, part, e, f[0], f[1]);
        }
    }
    return 0;
}

// Also removes the edges left without a face and the points that no remaining edge uses. Both
// lists are complete before the model is changed, so running out of memory while building them
// returns -8001 with the model as it was.
int model_part_faces_remove_deep(ProjectModel* model, int part, int n, int32_t* list)
{
    if (n < 1 || !list || !valid_part(model, part) || model_part_face_count(model, part) <= 0) return 0;
    const PartRange faces = model_part_range_of(model, RANGE_FACES, part);
    const PartRange pts = model_part_range_of(model, RANGE_POINTS, part);
    const PartRange edges = model_part_range_of(model, RANGE_EDGES, part);
    n = clip_to_range(list, sort_unique(list, n), faces.first, faces.last);
    if (n == 0) return 0;
    const int npts = std::max(pts.last - pts.first + 1, 0);
    unsigned char* mark = static_cast<unsigned char*>(mem_heap_calloc(size_t(npts) + 1, 1));
    IntList drop_edges{}, drop_points{};
    int rc = mark ? 0 : -8001;
    for (int k = 1; rc == 0 && k <= n; ++k) {
        int first = 0, count = 0;
        model_face_vertex_span(model, part, list[k], &first, &count);
        for (int q = 0; q < count; ++q) {
            int v = std::abs(model_face_vertex_read(model, first + q));
            // Candidates only: the edge loop afterwards takes the mark off each point that a kept
            // edge still uses.
            if (v >= pts.first && v <= pts.last) mark[v - pts.first] = 1;
        }
    }
    for (int e = std::max(edges.first, 1); rc == 0 && e <= edges.last; ++e) {
        int f1, f2, p1, p2;
        model_edge_faces(model, part, e, &f1, &f2);
        // An edge stays if it had no face to begin with or if one of its faces is not listed.
        const bool keeps = (f1 == 0 && f2 == 0) || (f1 != 0 && !listed(list, n, f1)) || (f2 != 0 && !listed(list, n, f2));
        if (keeps) {
            model_edge_points(model, part, e, &p1, &p2);
            for (int v : {p1, p2})
                if (v >= pts.first && v <= pts.last) mark[v - pts.first] = 0;
        } else if (list_int_append(e, &drop_edges) < 0) {
            rc = -8001;
        }
    }
    for (int k = 0; rc == 0 && k < npts; ++k)
        if (mark[k] && list_int_append(pts.first + k, &drop_points) < 0) rc = -8001;
    if (rc == 0) {
        // Points go last, once the dropped edges and faces no longer refer to them.
        if (drop_edges.count > 0) geom_part_edges_remove(model, part, drop_edges.count, drop_edges.items);
        model_part_faces_remove(model, part, n, list, 0);
        if (drop_points.count > 0) geom_part_points_remove(model, part, drop_points.count, drop_points.items, 1);
    }
    mem_heap_free(mark);
    list_int_free(&drop_edges);
    list_int_free(&drop_points);
    return rc;
}

// ---- part lookups ----

namespace {

// One remembered part for each range kind. It is not tied to a model, so a hit counts only after
// checking the current range; a stale value merely costs a search.
thread_local int32_t cached_part[3];

// Finds the part that owns an index, or 0 if the index is outside the table. For an index between
// parts, mode 0 gives 0, a positive mode the next part and a negative one the previous. With parts
// 1..5 and 9..12, index 7 gives 0, 2 or 1.
int part_lookup(ProjectModel* model, PartRangeKind t, int index, int mode)
{
    if (index <= 0 || index > model_range_table_count(model, t)) return 0;
    const int parts = model->parts.count;
    int& cache = cached_part[t];
    if (cache >= 1 && cache <= parts) {
        PartRange r = model_part_range_of(model, t, cache);
        if (index >= r.first && index <= r.last) return cache;
    }
    int lo = 1, hi = parts + 1;  // first part whose last index >= index
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        // Empty parts are passed over: with ranges 1..5, 6..5 and 6..9, index 6 reaches the third,
        // the first whose end is not below it.
        if (model_part_range_of(model, t, mid).last >= index)
            hi = mid;
        else
            lo = mid + 1;
    }
    int k = lo;
    if (k > parts || index < model_part_range_of(model, t, k).first) {
        if (mode == 0) return 0;
        if (mode < 0) k -= 1;
    }
    if (k > 0) cache = k;
    return k;
}

// Writes one part number per input entry, 0 where no part owns it. out is cleared before in is
// read, so they must be different lists.
int parts_of(ProjectModel* model, PartRangeKind t, const IntList* in, IntList* out)
{
    if (!out) return -8003;
    list_clear(out);
    if (!in) return 0;
    int part = 0, last = -1;
    for (int k = 1; k <= in->count; ++k) {
        const int x = in->items[k];
        // Neighbouring entries of the same part reuse the last answer; a miss sets part to 0 and
        // forces a new lookup.
        if (part == 0 || x > last || x < model_part_range_of(model, t, part).first) {
            part = part_lookup(model, t, x, 0);
            last = part > 0 ? model_part_range_of(model, t, part).last : -1;
        }
        if (int rc = list_int_append(part, out); rc < 0) return rc;
    }
    return 0;
}

} // namespace

int model_part_of_face(ProjectModel* model, int index, int mode)
{
    return part_lookup(model, RANGE_FACES, index, mode);
}
int model_part_of_edge(ProjectModel* model, int index, int mode)
{
    return part_lookup(model, RANGE_EDGES, index, mode);
}
int model_part_of_point(ProjectModel* model, int index, int mode)
{
    return part_lookup(model, RANGE_POINTS, index, mode);
}
// Repeated faces give repeated parts, so the results line up with the input.
int model_parts_of_faces(ProjectModel* model, const IntList* faces, IntList* out)
{
    return parts_of(model, RANGE_FACES, faces, out);
}
int model_parts_of_edges(ProjectModel* model, const IntList* edges, IntList* out)
{
    return parts_of(model, RANGE_EDGES, edges, out);
}
