#include "projfile/pfscan.h"

#include <algorithm>
#include <cstdlib>

#include "blockfile/bfbuffer.h"
#include "core/memheap.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/partrange.h"
#include "projfile/pfwindow.h"

namespace {

// Faces and edges are checked in slices of this many, so that the flat copies stay
// small whatever the table sizes.
constexpr int kSlice = 4096;

// How far the fixes of a fixing scan have come: faces 1 .. faces - 1 have their loop
// markers fixed, edges 1 .. edges - 1 their face pairs.
struct Fixes {
    int faces = 1;
    int edges = 1;
};

void fix_markers_range(ProjectModel* model, int from, int to);
void fix_edge_faces_range(ProjectModel* model, int from, int to);

// Faces first .. first + n - 1 as read whole: their vertex counts, where the entries of
// each start, and the entries. Parts stored in table order find their faces inside the
// run read for an earlier part, so a scan over all parts reads the table in long runs
// instead of one short run (and one tree walk per column) per part.
struct FaceSlice {
    explicit FaceSlice(int faces) : cap(std::clamp(faces, 0, kSlice)), counts(cap, mem_unset), offsets(int64_t(cap) + 1, mem_unset)
    {
    }
    int cap;  // faces a run may hold
    MemBuffer<int32_t> counts;
    MemBuffer<int32_t> offsets;  // offsets[k]: where face first + k starts in entries
    MemBuffer<int32_t> entries{0};
    int64_t room = 0;  // entries allocated: a slice reused for many parts grows only
    int start = 0;     // list position of the first entry
    int first = 0, n = 0;
    Fixes* fixes = nullptr;  // set in a scan that fixes what it reads
};

// The marker rules on faces from .. s.first + s.n - 1 of a read slice, in the slice and
// in the list.
void fix_slice_markers(ProjectModel* model, FaceSlice& s, int from);

// Brings the fixes of a fixing scan up to the slice's end: faces the scan skipped first,
// then those of the slice not yet fixed.
template <class Slice, class FixRange, class FixSlice>
void fixes_catch_up(ProjectModel* model, Slice& s, int& done, FixRange fix_range, FixSlice fix_slice)
{
    if (!s.fixes || s.first + s.n <= done) return;
    if (s.first > done) fix_range(model, done, s.first);
    fix_slice(model, s, std::max(done, s.first));
    done = s.first + s.n;
}

// false when the counts and the list disagree or memory is short (the slice then holds
// no faces).
bool slice_read(ProjectModel* model, int first, int n, FaceSlice& s)
{
    s.n = 0;
    if (!s.counts.p || !s.offsets.p || n > s.cap || model_face_vertex_counts_read(model, first, n, s.counts.p) < 0)
        return false;
    int64_t total = 0;
    for (int k = 0; k < n; ++k) {
        s.offsets.p[k] = int32_t(total);
        total += s.counts.p[k];
        if (total > 0x7fffffff) return false;
    }
    s.offsets.p[n] = int32_t(total);
    int count = 0;
    model_face_vertex_span(model, 0, first, &s.start, &count);
    // The list must hold the run before the run is allocated.
    if (s.start < 1 || int64_t(s.start) - 1 + total > model_face_vertex_alloc(model)) return false;
    if (total > s.room) {
        mem_heap_free(s.entries.p);
        s.entries.p = static_cast<int32_t*>(mem_heap_malloc(size_t(total) * sizeof(int32_t)));
        s.room = s.entries.p ? total : 0;
        if (!s.entries.p) return false;
    }
    if (model_face_vertex_list_read(model, s.start, int(total), s.entries.p) != 0) return false;
    s.first = first;
    s.n = n;
    if (s.fixes) fixes_catch_up(model, s, s.fixes->faces, fix_markers_range, fix_slice_markers);
    return true;
}

// The edge ends and faces of edges first .. first + n - 1, held the same way.
struct EdgeSlice {
    explicit EdgeSlice(int edges)
        : cap(std::clamp(edges, 0, kSlice)), points(2 * int64_t(cap), mem_unset), faces(2 * int64_t(cap), mem_unset)
    {
    }
    int cap;
    MemBuffer<int32_t> points, faces;
    int first = 0, n = 0;
    Fixes* fixes = nullptr;
};

bool slice_read(ProjectModel* model, int first, int n, EdgeSlice& s)
{
    s.n = 0;
    if (!s.points.p || !s.faces.p || n > s.cap || model_edge_points_read(model, first, n, s.points.p) < 0 ||
        model_edge_faces_read(model, first, n, s.faces.p) < 0)
        return false;
    s.first = first;
    s.n = n;
    if (s.fixes) {
        auto fix_slice = [](ProjectModel* m, EdgeSlice& e, int from) {
            for (int k = from - e.first; k < e.n; ++k) {
                int32_t* f = e.faces.p + 2 * k;
                if (f[0] != 0 || f[1] == 0) continue;
                model_edge_faces_set(m, 0, e.first + k, f[1], 0);
                model_edge_faces_raw(m, e.first + k, &f[0], &f[1]);
            }
        };
        fixes_catch_up(model, s, s.fixes->edges, fix_edge_faces_range, fix_slice);
    }
    return true;
}

// Makes s hold entries a .. a + n - 1 (n <= its capacity) of a table of table_count:
// as held, or by reading the longest run from a that the slice takes. A long run that
// cannot be read (the table's end, damage past the part) is read again at the exact
// length, so a part is judged on its own entries alone.
template <class Slice>
bool slice_cover(ProjectModel* model, int a, int n, int table_count, Slice& s)
{
    if (s.n > 0 && a >= s.first && int64_t(a) + n <= int64_t(s.first) + s.n) return true;
    const int64_t wide = std::min<int64_t>(s.cap, int64_t(table_count) - a + 1);
    return (wide > n && slice_read(model, a, int(wide), s)) || slice_read(model, a, n, s);
}

bool faces_inside(ProjectModel* model, const PartRange& pts, const PartRange& fcs, FaceSlice& s)
{
    for (int a = fcs.first; a <= fcs.last; a += kSlice) {
        const int n = std::min(kSlice, fcs.last - a + 1);
        if (!slice_cover(model, a, n, model_face_count(model), s)) return false;
        const int32_t* counts = s.counts.p + (a - s.first);
        bool bad = false;
        for (int f = 0; f < n; ++f) bad |= counts[f] <= 2;
        const int32_t* v = s.entries.p + s.offsets.p[a - s.first];
        const int32_t* end = s.entries.p + s.offsets.p[a - s.first + n];
        const RefWindow w = ref_window_of(pts);
        if (w.empty && v < end) return false;
        uint32_t out = 0;
        for (; v < end; ++v) out |= uint32_t(ref_magnitude(*v) - w.lo > w.width);
        bad |= out != 0;
        if (bad) return false;
    }
    return true;
}

bool edges_inside(ProjectModel* model, const PartRange& pts, const PartRange& fcs, const PartRange& eds, EdgeSlice& s)
{
    for (int a = eds.first; a <= eds.last; a += kSlice) {
        const int n = std::min(kSlice, eds.last - a + 1);
        if (!slice_cover(model, a, n, model_edge_count(model), s)) return false;
        const int32_t* points = s.points.p + 2 * (a - s.first);
        const int32_t* faces = s.faces.p + 2 * (a - s.first);
        const RefWindow p = ref_window_of(pts), f = ref_window_or_zero(fcs);
        if (p.empty) return false;  // every edge has two ends
        uint32_t out = 0;
        for (int k = 0; k < 2 * n; ++k) {
            const uint32_t face = uint32_t(faces[k]);
            out |= uint32_t(ref_magnitude(points[k]) - p.lo > p.width) | (uint32_t(face != 0) & uint32_t(face - f.lo > f.width));
        }
        if (out) return false;
    }
    return true;
}

bool part_sound(ProjectModel* model, const PartRange& pts, const PartRange& fcs, const PartRange& eds, FaceSlice& faces,
                EdgeSlice& edges)
{
    return faces_inside(model, pts, fcs, faces) && edges_inside(model, pts, fcs, eds, edges);
}

// The marker rules on one face of count entries: get(k) reads entry k, set(k, v)
// replaces it (called only for entries that change).
template <class Get, class Set>
void fix_face_markers(int count, Get get, Set set)
{
    if (count >= 1 && count <= 5)
        for (int k = 0; k < count; ++k)
            if (const int v = get(k); v < 0) set(k, -v);
    int face_first = 0, loop_first = 0;
    bool after_close = false;
    for (int k = 0; k < count; ++k) {
        const int v = get(k);
        if (v > 0) {
            if (!face_first) face_first = v;
            if (!loop_first) loop_first = v;
            after_close = false;
            continue;
        }
        if (!face_first) continue;
        const int want = after_close ? -face_first : -loop_first;
        if (v != want && want != 0) set(k, want);
        loop_first = 0;
        after_close = true;
    }
}

// Whether any of entries [v, end) is zero or negative: faces whose entries are all
// positive have no marker to fix.
bool any_marker(const int32_t* v, const int32_t* end)
{
    uint32_t any = 0;
    for (; v < end; ++v) any |= uint32_t(*v <= 0);
    return any != 0;
}

void fix_slice_markers(ProjectModel* model, FaceSlice& s, int from)
{
    if (from - s.first >= s.n ||
        !any_marker(s.entries.p + s.offsets.p[from - s.first], s.entries.p + s.offsets.p[s.n]))
        return;
    for (int f = from - s.first; f < s.n; ++f) {
        int32_t* v = s.entries.p + s.offsets.p[f];
        if (!any_marker(v, v + s.counts.p[f])) continue;
        const int position = s.start + s.offsets.p[f];
        fix_face_markers(
            s.counts.p[f], [&](int k) { return v[k]; },
            [&](int k, int value) {
                v[k] = value;
                model_face_vertex_write(model, position + k, value);
            });
    }
}

void fix_markers_range(ProjectModel* model, int from, int to)
{
    FaceSlice s(to - from);
    for (int a = from; a < to; a += kSlice) {
        const int n = std::min(kSlice, to - a);
        if (slice_read(model, a, n, s)) {
            fix_slice_markers(model, s, a);
            continue;
        }
        // Runs that cannot be read whole are fixed entry by entry.
        for (int f = a; f < a + n; ++f) {
            int first = 0, count = 0;
            model_face_vertex_span(model, 0, f, &first, &count);
            fix_face_markers(
                count, [&](int k) { return model_face_vertex_read(model, first + k); },
                [&](int k, int value) { model_face_vertex_write(model, first + k, value); });
        }
    }
}

void fix_edge_faces_range(ProjectModel* model, int from, int to)
{
    MemBuffer<int32_t> faces(2 * kSlice, mem_unset);
    for (int a = from; a < to; a += kSlice) {
        const int n = std::min(kSlice, to - a);
        const bool whole = faces.p && model_edge_faces_read(model, a, n, faces.p) == 0;
        for (int k = 0; k < n; ++k) {
            int f1 = whole ? faces.p[2 * k] : 0, f2 = whole ? faces.p[2 * k + 1] : 0;
            if (!whole) model_edge_faces_raw(model, a + k, &f1, &f2);
            if (f1 == 0 && f2 != 0) model_edge_faces_set(model, 0, a + k, f2, 0);
        }
    }
}

// The first unsound part from `from` on, or 0; with fixes, the slices fix what they read.
int first_unsound(ProjectModel* model, int from, Fixes* fixes)
{
    const int parts = model_part_count(model);
    if (from < 1) from = 1;
    if (from > parts) return 0;
    FaceSlice faces(kSlice);
    EdgeSlice edges(kSlice);
    faces.fixes = edges.fixes = fixes;
    MemBuffer<PartRange> ranges(3 * int64_t(kSlice), mem_unset);
    if (!ranges.p) return from;  // no room to scan ahead: the caller checks this one itself
    PartRange* r[3] = {ranges.p, ranges.p + kSlice, ranges.p + 2 * kSlice};
    const PartRangeKind kinds[3] = {RANGE_POINTS, RANGE_FACES, RANGE_EDGES};
    for (int a = from; a <= parts; a += kSlice) {
        const int n = std::min(kSlice, parts - a + 1);
        for (int k = 0; k < 3; ++k)
            if (model_part_ranges_read(model, kinds[k], a, n, r[k]) < 0) return a;
        for (int i = 0; i < n; ++i)
            if (!part_sound(model, r[0][i], r[1][i], r[2][i], faces, edges)) return a + i;
    }
    return 0;
}

}  // namespace

int projfile_part_sound(ProjectModel* model, int part)
{
    const PartRange pts = model_part_range_of(model, RANGE_POINTS, part);
    const PartRange fcs = model_part_range_of(model, RANGE_FACES, part);
    const PartRange eds = model_part_range_of(model, RANGE_EDGES, part);
    FaceSlice faces(fcs.last - fcs.first + 1);
    EdgeSlice edges(eds.last - eds.first + 1);
    return part_sound(model, pts, fcs, eds, faces, edges) ? 1 : 0;
}

int projfile_first_unsound_part(ProjectModel* model, int from) { return first_unsound(model, from, nullptr); }

int projfile_fix_and_first_unsound(ProjectModel* model)
{
    Fixes fixes;
    const int part = first_unsound(model, 1, &fixes);
    // What the scan did not read is fixed before any repair sees the tables.
    fix_markers_range(model, fixes.faces, model_face_count(model) + 1);
    fix_edge_faces_range(model, fixes.edges, model_edge_count(model) + 1);
    return part;
}

void projfile_fix_loop_markers(ProjectModel* model) { fix_markers_range(model, 1, model_face_count(model) + 1); }

void projfile_fix_edge_faces(ProjectModel* model) { fix_edge_faces_range(model, 1, model_edge_count(model) + 1); }
