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
    int start = 0;  // list position of the first entry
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
    mem_heap_free(s.entries.p);
    s.entries.p = total > 0 ? static_cast<int32_t*>(mem_heap_malloc(size_t(total) * sizeof(int32_t))) : nullptr;
    if (total > 0 && !s.entries.p) return false;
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

bool edges_inside(ProjectModel* model, const PartRange& pts, const PartRange& fcs, const PartRange& eds)
{
    const int slice = std::min(kSlice, eds.last - eds.first + 1);
    if (slice <= 0) return true;
    MemBuffer<int32_t> points(2 * int64_t(slice)), faces(2 * int64_t(slice));
    if (!points.p || !faces.p) return false;
    for (int a = eds.first; a <= eds.last; a += kSlice) {
        const int n = std::min(kSlice, eds.last - a + 1);
        if (model_edge_points_read(model, a, n, points.p) < 0 || model_edge_faces_read(model, a, n, faces.p) < 0)
            return false;
        for (int k = 0; k < 2 * n; ++k) {
            const int p = std::abs(points.p[k]), f = faces.p[k];
            if (p < pts.first || p > pts.last) return false;
            if (f != 0 && (f < fcs.first || f > fcs.last)) return false;
        }
    }
    return true;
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
    FaceSlice slice(fcs.last - fcs.first + 1);
    return faces_inside(model, pts, fcs, slice) && edges_inside(model, pts, fcs, eds) ? 1 : 0;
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
