#include "projfile/pfscan.h"

#include <algorithm>
#include <cstdlib>

#include "blockfile/bfbuffer.h"
#include "core/memheap.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/partrange.h"

namespace {

// Faces and edges are checked in slices of this many, so that the flat copies stay
// small whatever the table sizes.
constexpr int kSlice = 4096;

// The vertex counts of faces first .. first + n - 1 and their entries, as stored.
struct FaceSlice {
    explicit FaceSlice(int faces) : counts(std::min(faces, kSlice)) {}
    MemBuffer<int32_t> counts;
    MemBuffer<int32_t> entries{0};
    int64_t room = 0;  // entries allocated: a slice reused for many parts grows only
    int start = 0;     // list position of the first entry
};

// false when the counts and the list disagree or memory is short.
bool face_slice_read(ProjectModel* model, int first, int n, FaceSlice& s)
{
    if (!s.counts.p || model_face_vertex_counts_read(model, first, n, s.counts.p) < 0) return false;
    int64_t total = 0;
    for (int k = 0; k < n; ++k) total += s.counts.p[k];
    int count = 0;
    model_face_vertex_span(model, 0, first, &s.start, &count);
    if (total > 0x7fffffff || s.start < 1) return false;
    if (total > s.room) {
        mem_heap_free(s.entries.p);
        s.entries.p = static_cast<int32_t*>(mem_heap_malloc(size_t(total) * sizeof(int32_t)));
        s.room = s.entries.p ? total : 0;
        if (!s.entries.p) return false;
    }
    return model_face_vertex_list_read(model, s.start, int(total), s.entries.p) == 0;
}

bool faces_inside(ProjectModel* model, const PartRange& pts, const PartRange& fcs, FaceSlice& s)
{
    for (int a = fcs.first; a <= fcs.last; a += kSlice) {
        const int n = std::min(kSlice, fcs.last - a + 1);
        if (!face_slice_read(model, a, n, s)) return false;
        const int32_t* v = s.entries.p;
        for (int f = 0; f < n; ++f) {
            if (s.counts.p[f] <= 2) return false;
            for (int32_t k = 0; k < s.counts.p[f]; ++k) {
                const int m = std::abs(*v++);
                if (m < pts.first || m > pts.last) return false;
            }
        }
    }
    return true;
}

// Scratch runs of the edge check, for up to kSlice edges.
struct EdgeSlice {
    explicit EdgeSlice(int edges) : points(2 * int64_t(std::clamp(edges, 0, kSlice))), faces(2 * int64_t(std::clamp(edges, 0, kSlice))) {}
    MemBuffer<int32_t> points, faces;
};

bool edges_inside(ProjectModel* model, const PartRange& pts, const PartRange& fcs, const PartRange& eds, EdgeSlice& s)
{
    if (eds.last < eds.first) return true;
    if (!s.points.p || !s.faces.p) return false;
    for (int a = eds.first; a <= eds.last; a += kSlice) {
        const int n = std::min(kSlice, eds.last - a + 1);
        if (model_edge_points_read(model, a, n, s.points.p) < 0 || model_edge_faces_read(model, a, n, s.faces.p) < 0)
            return false;
        for (int k = 0; k < 2 * n; ++k) {
            const int p = std::abs(s.points.p[k]), f = s.faces.p[k];
            if (p < pts.first || p > pts.last) return false;
            if (f != 0 && (f < fcs.first || f > fcs.last)) return false;
        }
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

int projfile_first_unsound_part(ProjectModel* model, int from)
{
    const int parts = model_part_count(model);
    if (from < 1) from = 1;
    if (from > parts) return 0;
    FaceSlice faces(kSlice);
    EdgeSlice edges(kSlice);
    MemBuffer<PartRange> ranges(3 * int64_t(kSlice));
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

void projfile_fix_loop_markers(ProjectModel* model)
{
    const int F = model_face_count(model);
    FaceSlice s(F);
    for (int a = 1; a <= F; a += kSlice) {
        const int n = std::min(kSlice, F - a + 1);
        if (face_slice_read(model, a, n, s)) {
            int at = 0;
            for (int f = 0; f < n; ++f) {
                int32_t* v = s.entries.p + at;
                const int position = s.start + at;
                fix_face_markers(
                    s.counts.p[f], [&](int k) { return v[k]; },
                    [&](int k, int value) {
                        v[k] = value;
                        model_face_vertex_write(model, position + k, value);
                    });
                at += s.counts.p[f];
            }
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

void projfile_fix_edge_faces(ProjectModel* model)
{
    const int E = model_edge_count(model);
    MemBuffer<int32_t> faces(2 * kSlice);
    for (int a = 1; a <= E; a += kSlice) {
        const int n = std::min(kSlice, E - a + 1);
        const bool whole = faces.p && model_edge_faces_read(model, a, n, faces.p) == 0;
        for (int k = 0; k < n; ++k) {
            int f1 = whole ? faces.p[2 * k] : 0, f2 = whole ? faces.p[2 * k + 1] : 0;
            if (!whole) model_edge_faces_raw(model, a + k, &f1, &f2);
            if (f1 == 0 && f2 != 0) model_edge_faces_set(model, 0, a + k, f2, 0);
        }
    }
}
