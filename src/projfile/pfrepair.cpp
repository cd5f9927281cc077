/*
 * Brings the tables of points, faces and edges back into a state where the parts' ranges follow
 * each other without gaps or overlaps, then removes bad faces and edges and parts without points.
 * projfile_repair_geometry drives this: it checks the ranges first, then repairs unsound parts,
 * then deletes the empty ones. A rebuild appends copies behind the old entries, hands maps and
 * per-part offsets on from points to faces to edges, and finally cuts the old entries off, so its
 * steps depend on their order. Negative codes stop the work and are passed up. Breaking cycles
 * among group parents is a separate entry point.
 */
#include "projfile/pfrepair.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <initializer_list>

#include "core/list.h"
#include "core/membuf.h"
#include "geometry/geompart.h"
#include "model/edgetab.h"
#include "model/entityids.h"
#include "model/facetab.h"
#include "model/grouptab.h"
#include "model/model.h"
#include "model/partdelete.h"
#include "model/partrange.h"
#include "model/rangeshift.h"
#include "model/refpoint.h"
#include "blockfile/bfbuffer.h"
#include "projfile/pfload.h"
#include "projfile/pfscan.h"
#include "projfile/pfsound.h"

namespace {

// Translates an old reference and keeps its sign: with map[5] of 2, -5 becomes -2. References of 0
// or beyond the old table give 0, so a damaged reference ends as none instead of reading past the
// map.
int map_ref(int r, const int32_t* map, int old_count)
{
    const int m = std::abs(r);
    if (m == 0 || m > old_count) return 0;
    return r < 0 ? -map[m] : map[m];
}

// The old entries go: the copies move to the front of each table.
void remove_old_entries(ProjectModel* model, int old_points, int old_faces, int64_t old_vertices, int old_edges)
{
    // Counts the face vertices of the copies. This has to happen before the face slots are
    // removed, while the copies still start at old_faces + 1.
    int64_t kept = 0;
    for (int f = old_faces + 1; f <= model_face_count(model); ++f) kept += model_face_vertex_count(model, 0, f);
    model_point_range_remove(model, 1, old_points);
    model_face_slots_remove(model, 1, old_faces);
    // The used count is set to old plus kept vertices first, so that the removal of the old
    // entries in the next step leaves exactly the copies' vertices.
    model_face_vertex_used_set(model, int(old_vertices + kept));
    model_face_vertex_entries_remove(model, 1, int(old_vertices));
    model_edge_slots_remove(model, 1, old_edges);
}

// Calls fn(part, range) on every part's range in one table, the ranges read a slice
// at a time (one by one when the scratch cannot be had). fn may change the range of
// the part it is given.
template <class Fn>
void part_ranges_each(ProjectModel* model, PartRangeKind kind, Fn fn)
{
    constexpr int kSlice = 4096;
    const int n = model_part_count(model);
    MemBuffer<PartRange> slice(std::min(n, kSlice));
    for (int a = 1; a <= n; a += kSlice) {
        const int m = std::min(kSlice, n - a + 1);
        // The slice is a snapshot taken before fn runs. A change that fn made to a later part of
        // the same slice would not be seen, hence the limit to the part it is given.
        const bool bulk = slice.p && model_part_ranges_read(model, kind, a, m, slice.p) == 0;
        for (int i = 0; i < m; ++i) fn(a + i, bulk ? slice.p[i] : model_part_range_of(model, kind, a + i));
    }
}

// Shared entities are copied once per part that claims them. Ranges that overlap their
// neighbours need a few copies of an entity; ranges that claim the tables over and over
// come from a damaged file, and copying them would take work and memory without bound.
constexpr int64_t kCopiesPerEntry = 4;

// Whether the copies the rebuild makes for the parts' ranges (points, faces, face
// vertices, edges) stay within kCopiesPerEntry per entry of the tables (0, 1, or -8001).
// The ranges are within the tables (projfile_clamp_part_ranges).
int copies_bounded(ProjectModel* model, int faces)
{
    // Running sums, so that the vertex count of a face range is one subtraction. Faces with 4 and
    // 3 vertices give 0, 4, 7 at indexes 1 to 3, and the range 2..2 costs 7 - 4 = 3. Entry 1 is
    // read without being written, so the buffer has to start zeroed.
    MemBuffer<int64_t> vertices_before(int64_t(faces) + 2);  // face vertices of faces 1..f-1
    if (!vertices_before.p) return -8001;
    for (int f = 1; f <= faces; ++f) vertices_before.p[f + 1] = vertices_before.p[f] + model_face_vertex_count(model, 0, f);
    int64_t stored = vertices_before.p[faces + 1], copies = 0;
    for (PartRangeKind t : {RANGE_POINTS, RANGE_FACES, RANGE_EDGES}) {
        stored += model_range_table_count(model, t);
        part_ranges_each(model, t, [&](int, const PartRange& r) {
            // An empty range copies nothing, and its bounds must not reach the subtraction below.
            if (r.last < r.first) return;
            copies += r.last - r.first + 1;
            if (t == RANGE_FACES) copies += vertices_before.p[r.last + 1] - vertices_before.p[r.first];
        });
    }
    // The sums are taken over all three tables and the face vertices together. With 100 stored
    // entries, 400 copies still pass and 401 do not.
    return copies <= kCopiesPerEntry * stored ? 1 : 0;
}

// The new tables: every part's entities in part order (shared ones copied once per
// owner), then the entities no part owns. Copies are appended behind the old entries,
// which are removed at the end. -8008 when the ranges claim more copies than the bound.
int rebuild_ranges(ProjectModel* model)
{
    const int n = model_part_count(model);
    // The old counts are fixed before anything is appended, since they are the border between old
    // entries and copies in all later steps.
    const int P0 = model_point_count(model), F0 = model_face_count(model), E0 = model_edge_count(model);
    // Tested before the first table is touched, so that a refused file leaves the tables as they
    // were.
    if (int bounded = copies_bounded(model, F0); bounded <= 0) return bounded < 0 ? bounded : -8008;
    MemBuffer<int32_t> point_map(int64_t(P0) + 1), face_map(int64_t(F0) + 1), edge_map(int64_t(E0) + 1),
        point_off(int64_t(n) + 1), face_off(int64_t(n) + 1);
    if (!point_map.p || !face_map.p || !edge_map.p || !point_off.p || !face_off.p) return -8001;
    int64_t old_vertices = 0;
    for (int f = 1; f <= F0; ++f) old_vertices += model_face_vertex_count(model, 0, f);
    // Points come first because faces need the point offsets and map, and edges need the offsets
    // of both. The last step adds the edges no part owns, using the finished maps.
    int rc = projfile_repack_points(model, n, P0, point_map.p, point_off.p);
    if (rc >= 0) rc = projfile_repack_faces(model, n, F0, P0, point_map.p, point_off.p, face_map.p, face_off.p);
    if (rc >= 0) rc = projfile_repack_edges(model, n, E0, point_off.p, face_off.p, edge_map.p);
    if (rc >= 0)
        rc = projfile_remap_edge_refs(model, E0, model_edge_count(model) + 1, P0, point_map.p, F0, face_map.p,
                                      edge_map.p);
    if (rc < 0) return rc;
    remove_old_entries(model, P0, F0, old_vertices, E0);
    return 0;
}

// Ranges that run past the tables are cut to them first, so that no repair reads past
// a table.
void clamp(PartRange& r, int count)
{
    if (r.first < 1) r.first = 1;
    if (r.last > count) r.last = count;
    // An empty range may start one past the table, but no further. With a count of 10, the range
    // 12..20 becomes 11..10.
    if (r.first > count + 1) r.first = count + 1;
    // A reversed range becomes the regular empty form, in which last is first - 1: 5..2 turns into
    // 5..4. The length last - first + 1 is then never negative.
    if (r.last < r.first - 1) r.last = r.first - 1;
}

}  // namespace

// Counts the copies in a first pass so the table grows once, then makes them. The copies are
// written at old_count + at, but the map, offsets and part ranges already hold the index valid
// after the old points are removed. Until then the new ranges do not match the table, so the old
// entries must go before the ranges are used for lookups.
int projfile_repack_points(ProjectModel* model, int parts, int old_count, int32_t* point_map, int32_t* point_offsets)
{
    MemBuffer<int32_t> owned(int64_t(old_count) + 1);
    if (!owned.p) return -8001;
    int64_t total = 0;
    for (int p = 1; p <= parts; ++p) {
        PartRange r = model_part_range_of(model, RANGE_POINTS, p);
        for (int i = r.first; i <= r.last; ++i) owned.p[i] = 1;
        total += r.last - r.first + 1;
    }
    // Points without an owner are copied once. For 5 points and the part ranges 1..3 and 3..4, the
    // total is 3 + 2 + 1 = 6.
    for (int i = 1; i <= old_count; ++i) total += !owned.p[i];
    // Old points and copies are in the table at the same time, so their sum has to fit an int, not
    // just the copies.
    if (total > 0x7ffffff0 - int64_t(old_count)) return -8002;
    int rc = model_point_table_grow(model, int(total));
    if (rc < 0) return rc;
    model_point_count_set(model, old_count + int(total));
    int at = 0;  // final index of the last copy
    auto copy_point = [&](int old) {
        ++at;
        model_point_copy_from(model, old_count + at, model, old, 1, 0);
        // The first copy wins: a shared point maps to the copy of the first part that claims it.
        if (!point_map[old]) point_map[old] = at;
    };
    for (int p = 1; p <= parts; ++p) {
        PartRange r = model_part_range_of(model, RANGE_POINTS, p);
        // The shift from old to new index for this part. With ranges 1..3 and 3..4, the second
        // part starts with at of 3, so its offset is 3 + 1 - 3 = 1 and its range becomes 4..5.
        // Point 3 then exists as 3 and as 4, while its map entry stays 3.
        point_offsets[p] = at + 1 - r.first;
        for (int i = r.first; i <= r.last; ++i) copy_point(i);
        model_part_range_set(model, RANGE_POINTS, p, {r.first + point_offsets[p], r.last + point_offsets[p]});
    }
    for (int i = 1; i <= old_count; ++i)
        if (!owned.p[i]) copy_point(i);
    return 0;
}

// Copies each part's faces in part order, then the faces no part owns. It needs the offsets and
// the map that projfile_repack_points filled, and it leaves the same pair for faces to the edge
// step.
int projfile_repack_faces(ProjectModel* model, int parts, int old_count, int old_points, const int32_t* point_map,
                          const int32_t* point_offsets, int32_t* face_map, int32_t* face_offsets)
{
    MemBuffer<int32_t> owned(int64_t(old_count) + 1);
    if (!owned.p) return -8001;
    int faces = 0;
    auto copy_face = [&](int old, int delta, bool remap) -> int {
        int nf = 0;
        if (int e = model_face_append(model, model_face_vertex_count(model, 0, old), &nf); e < 0) return e;
        model_face_vertices_copy_from(model, nf, model, old, delta);
        model_face_attrs_copy_from(model, nf, model, old, 1);
        // A face without an owner has no part offset. Its vertices are copied unshifted and then
        // translated one by one through the point map, which keeps their signs.
        if (remap) {
            int first = 0, count = 0;
            model_face_vertex_span(model, 0, nf, &first, &count);
            for (int k = 0; k < count; ++k)
                model_face_vertex_write(model, first + k,
                                        map_ref(model_face_vertex_read(model, first + k), point_map, old_points));
        }
        ++faces;
        if (!face_map[old]) face_map[old] = faces;
        return 0;
    };
    int rc = 0;
    for (int p = 1; p <= parts; ++p) {
        PartRange r = model_part_range_of(model, RANGE_FACES, p);
        face_offsets[p] = faces + 1 - r.first;
        for (int f = r.first; f <= r.last; ++f) {
            owned.p[f] = 1;
            // Owned faces use the part's offset and not the map, because the map knows only the
            // first copy of a shared point. A face of the second owner would otherwise point into
            // the first owner's range.
            if ((rc = copy_face(f, point_offsets[p], false)) < 0) return rc;
        }
        model_part_range_set(model, RANGE_FACES, p, {r.first + face_offsets[p], r.last + face_offsets[p]});
    }
    for (int f = 1; f <= old_count; ++f)
        if (!owned.p[f] && (rc = copy_face(f, 0, true)) < 0) return rc;
    return 0;
}

// Copies only the edges that parts own. An edge left at 0 in edge_map has no owner, which is how
// projfile_remap_edge_refs finds the ones still to copy.
int projfile_repack_edges(ProjectModel* model, int parts, int old_count, const int32_t* point_offsets,
                          const int32_t* face_offsets, int32_t* edge_map)
{
    int edges = 0;
    for (int p = 1; p <= parts; ++p) {
        PartRange r = model_part_range_of(model, RANGE_EDGES, p);
        const int off = edges + 1 - r.first;
        for (int e = r.first; e <= r.last; ++e) {
            if (int rc = model_edge_append_empty(model, 0, 0); rc < 0) return rc;
            // The empty slot just appended is the one at old_count + edges after the increment.
            // This holds only if the edge table had exactly old_count entries on entry.
            model_edge_copy_from(model, old_count + ++edges, model, e, point_offsets[p], face_offsets[p], 1);
            if (!edge_map[e]) edge_map[e] = edges;
        }
        model_part_range_set(model, RANGE_EDGES, p, {r.first + off, r.last + off});
    }
    return 0;
}

int projfile_remap_edge_refs(ProjectModel* model, int old_count, int first_new, int point_count,
                             const int32_t* point_map, int face_count, const int32_t* face_map, const int32_t* edge_map)
{
    // The new edges must land directly behind the existing ones, since the slots appended below
    // are addressed by counting up from here.
    assert(first_new == model_edge_count(model) + 1);
    int at = first_new - 1;
    for (int e = 1; e <= old_count; ++e) {
        // Edges that a part owns were already copied with that part's offsets.
        if (edge_map[e]) continue;
        if (int rc = model_edge_append_empty(model, 0, 0); rc < 0) return rc;
        ++at;
        model_edge_copy_from(model, at, model, e, 0, 0, 1);
        int p1, p2, f1, f2;
        model_edge_points_raw(model, at, &p1, &p2);
        // The copy above was made with zero offsets and still holds old indexes. Points and faces
        // go through their maps, and references outside the old tables become 0.
        model_edge_points_store(model, at, map_ref(p1, point_map, point_count), map_ref(p2, point_map, point_count));
        model_edge_faces_raw(model, at, &f1, &f2);
        model_edge_faces_set(model, 0, at, map_ref(f1, face_map, face_count), map_ref(f2, face_map, face_count));
    }
    return 0;
}

void projfile_clamp_part_ranges(ProjectModel* model)
{
    for (PartRangeKind t : {RANGE_POINTS, RANGE_FACES, RANGE_EDGES}) {
        const int count = model_range_table_count(model, t);
        part_ranges_each(model, t, [&](int p, const PartRange& before) {
            PartRange r = before;
            clamp(r, count);
            // Only ranges that the cut changed are written back.
            if (r.first != before.first || r.last != before.last) model_part_range_set(model, t, p, r);
        });
    }
}

// Gathers what lies behind the last part's ranges into one new part. It looks at the last part
// alone, so the ranges must already be consecutive. Returns 1 when nothing is left over, 0 when a
// part was added, or a negative code.
int projfile_collect_unowned(ProjectModel* model)
{
    const int n = model_part_count(model);
    PartRange last[3] = {};
    for (PartRangeKind t : {RANGE_POINTS, RANGE_FACES, RANGE_EDGES})
        last[t].last = n > 0 ? model_part_range_of(model, t, n).last : 0;
    if (last[RANGE_POINTS].last >= model_point_count(model) && last[RANGE_FACES].last >= model_face_count(model) &&
        last[RANGE_EDGES].last >= model_edge_count(model))
        return 1;
    projfile_event(PROJFILE_EVENT_UNOWNED, 6, 0);
    const int p = model_part_append(model, 1, 0, 67, 0);
    if (p < 0) return p;
    for (PartRangeKind t : {RANGE_POINTS, RANGE_FACES, RANGE_EDGES})
        model_part_range_set(model, t, p, {last[t].last + 1, model_range_table_count(model, t)});
    if (n > 0) {
        RefPointTable* table = model_part_refpoints(model);
        // The reference points of the former last part are copied to the new one. If the table
        // cannot grow, they are left out and the repair still succeeds.
        if (model_refpoint_table_reserve(table, p + 1) >= 0)
            for (int d = 1; d <= model_refpoint_count_of(model, 4, n); ++d) {
                double x, y, z;
                model_refpoint_coords(n, d, &x, &y, &z, table);
                model_part_refpoint_append(model, p, x, y, z, 0);
            }
    }
    return 0;
}

int projfile_check_part_ranges(ProjectModel* model)
{
    // Has to come first: the rebuild indexes its maps and marks by these ranges without checking
    // them again.
    projfile_clamp_part_ranges(model);
    bool consecutive = true, covered = true;
    for (PartRangeKind t : {RANGE_POINTS, RANGE_FACES, RANGE_EDGES}) {
        int running = 0;
        part_ranges_each(model, t, [&](int, const PartRange& r) {
            // Each range must start right behind the previous one, empty ranges included: after
            // 1..5 an empty part has to read 6..5.
            if (r.first != running + 1) consecutive = false;
            if (r.last < r.first - 1)
                consecutive = false;
            else
                running = r.last;
        });
        // Consecutive ranges that stop short of the table need no rebuild, only the extra part for
        // the remainder.
        if (running != model_range_table_count(model, t)) covered = false;
    }
    if (consecutive && covered) return 1;
    if (!consecutive) {
        projfile_event(PROJFILE_EVENT_RANGES_REBUILT, 6, 0);
        int rc = rebuild_ranges(model);
        if (rc < 0) return rc;
    }
    // After a rebuild the entries without owner stand at the end of the tables, which is where
    // this call looks for them.
    return projfile_collect_unowned(model);
}

// Counts the edges that refer outside the given ranges and, when out is given, lists them too.
// Points are compared without their sign, so with points 11..20 the reference -12 is fine and 0 is
// bad. A face of 0 means no face and is accepted, but a negative face is out of range.
int projfile_collect_bad_edges(ProjectModel* model, int first_point, int last_point, int first_face, int last_face,
                               int first_edge, int last_edge, IntList* out)
{
    int bad = 0;
    for (int e = first_edge; e <= last_edge; ++e) {
        int p1, p2, f1, f2;
        model_edge_points(model, 0, e, &p1, &p2);
        model_edge_faces_raw(model, e, &f1, &f2);
        auto point_out = [&](int r) { return std::abs(r) < first_point || std::abs(r) > last_point; };
        auto face_out = [&](int f) { return f != 0 && (f < first_face || f > last_face); };
        if (point_out(p1) || point_out(p2) || face_out(f1) || face_out(f2)) {
            ++bad;
            if (out && list_int_append(e, out) < 0) return -8001;
        }
    }
    return bad;
}

int projfile_repair_part(ProjectModel* model, int part)
{
    if (projfile_part_sound(model, part)) return 0;
    PartRange pts = model_part_range_of(model, RANGE_POINTS, part), fcs = model_part_range_of(model, RANGE_FACES, part);
    // Bad faces are gathered first and removed in one call, so that the loop does not run over a
    // range that changes beneath it.
    IntList faces{};
    for (int f = fcs.first; f <= fcs.last; ++f) {
        int first = 0, count = 0;
        model_face_vertex_span(model, 0, f, &first, &count);
        // A face needs at least three vertex entries, and each must refer to a point of this part,
        // whatever its sign.
        bool bad = count <= 2;
        for (int k = 0; k < count && !bad; ++k) {
            const int m = std::abs(model_face_vertex_read(model, first + k));
            bad = m < pts.first || m > pts.last;
        }
        if (bad && list_int_append(f, &faces) < 0) {
            list_int_free(&faces);
            return -8001;
        }
    }
    int rc = 0;
    if (faces.count > 0) {
        projfile_event(PROJFILE_EVENT_BAD_FACES, 6, part);
        rc = model_part_faces_remove(model, part, faces.count, faces.items, 0);
    }
    list_int_free(&faces);
    if (rc < 0) return rc;

    // Removing faces can change the ranges, so those of faces and edges are fetched again before
    // the edges are checked against them.
    fcs = model_part_range_of(model, RANGE_FACES, part);
    PartRange eds = model_part_range_of(model, RANGE_EDGES, part);
    // A counting pass without a list decides whether there is anything to do, so the event is
    // raised only for parts that have bad edges.
    if (projfile_collect_bad_edges(model, pts.first, pts.last, fcs.first, fcs.last, eds.first, eds.last, nullptr) > 0) {
        projfile_event(PROJFILE_EVENT_BAD_EDGES, 6, part);
        IntList edges{};
        rc = projfile_collect_bad_edges(model, pts.first, pts.last, fcs.first, fcs.last, eds.first, eds.last, &edges);
        if (rc >= 0) geom_part_edges_remove(model, part, edges.count, edges.items);
        list_int_free(&edges);
        if (rc < 0) return rc;
    }
    return 0;
}

namespace {

// Appends the parts that hold no point to out, reading the point ranges a slice of parts
// at a time (a slice past the range table goes part by part): 0 or -8001.
int parts_without_points(ProjectModel* model, IntList* out)
{
    constexpr int kSlice = 4096;
    // A failed allocation is no error here: the ranges are then read part by part.
    MemBuffer<PartRange> ranges(kSlice);
    const int n = model_part_count(model);
    for (int a = 1; a <= n; a += kSlice) {
        const int m = std::min(kSlice, n - a + 1);
        const bool whole = ranges.p && model_part_ranges_read(model, RANGE_POINTS, a, m, ranges.p) == 0;
        for (int i = 0; i < m; ++i) {
            const PartRange r = whole ? ranges.p[i] : model_part_range_of(model, RANGE_POINTS, a + i);
            const bool empty = r.last == 0 || r.last < r.first;  // as model_part_point_count counts
            if (empty && list_int_append(a + i, out) < 0) return -8001;
        }
    }
    return 0;
}

}  // namespace

int projfile_repair_geometry(ProjectModel* model, const ReadSoundness* sound)
{
    int rc = projfile_check_part_ranges(model);
    if (rc < 0) return rc;

    // The loop markers and edge faces are fixed as the first scan reads them. Only the
    // parts the scan finds unsound need the repair, which changes the ranges of the
    // parts after it: the scan goes on from the next part.
    const bool sound_read = rc == 1 && sound && sound->holds(model);
    for (int p = sound_read ? 0 : projfile_fix_and_first_unsound(model); p > 0; p = projfile_first_unsound_part(model, p + 1))
        if ((rc = projfile_repair_part(model, p)) < 0) return rc;

    IntList empty{};
    // The empty parts are listed completely before any is deleted, so the indexes in the list all
    // refer to the same numbering. This comes after the part repairs.
    if (parts_without_points(model, &empty) < 0) {
        list_int_free(&empty);
        return -8001;
    }
    if (empty.count > 0) rc = model_parts_delete_list(model, &empty, 1);
    list_int_free(&empty);
    // The range check may have left a 1 in rc, which callers should see as plain success.
    return rc < 0 ? rc : 0;
}

// Cuts parent links so that following parents from any group ends at 0. Each group is walked once:
// a walk stops at a root, at a settled group, or where it meets its own chain.
void projfile_repair_group_parents(ProjectModel* model)
{
    const int n = group_count(model);
    if (n <= 0) return;
    // 0 not yet walked, 1 on the current chain, 2 settled.
    MemBuffer<unsigned char> state_buf(int64_t(n) + 1);
    MemBuffer<int32_t> chain_buf(int64_t(n) + 1);
    unsigned char* state = state_buf.p;
    int32_t* chain = chain_buf.p;
    if (!state || !chain) {
        // Without room for the marks, still break what a bounded walk finds.
        for (int g = 1; g <= n; ++g) {
            int cur = g;
            // At most n steps, because a walk can enter a cycle that does not contain g and would
            // not end. Such a cycle is cut later, when g reaches one of its members.
            for (int step = 0; step < n; ++step) {
                int parent = group_parent_index(model, cur);
                if (parent == 0) break;
                if (parent == g) {
                    group_parent_set(model, cur, 0);
                    break;
                }
                cur = parent;
            }
        }
    } else {
        for (int g = 1; g <= n; ++g) {
            int length = 0;
            for (int cur = g; cur != 0 && state[cur] == 0;) {
                state[cur] = 1;
                chain[length++] = cur;
                const int parent = group_parent_index(model, cur);
                // Earlier chains are all settled to 2, so a 1 can only belong to the present walk.
                // For parents 1 to 2, 2 to 3 and 3 to 1, the walk from 1 marks all three, finds 1
                // marked again and clears the parent of 3, which leaves 3 as the root.
                if (parent != 0 && state[parent] == 1) {
                    group_parent_set(model, cur, 0);  // cur closes a cycle
                    break;
                }
                cur = parent;
            }
            // Settling the chain is what keeps a later walk that joins it from being mistaken for
            // a cycle.
            for (int k = 0; k < length; ++k) state[chain[k]] = 2;
        }
    }
}
