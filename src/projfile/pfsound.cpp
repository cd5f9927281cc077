#include "projfile/pfsound.h"

#include <algorithm>

#include "model/facetab.h"
#include "model/model.h"
#include "projfile/pfwindow.h"

void ReadSoundness::start(ProjectModel* model)
{
    for (Walk* w : {&edges_, &faces_}) {
        w->base = w->held = w->part = 0;
        w->next = 1;
        w->left = 0;
    }
    next_vertex_ = 1;
    model_ = model;
    parts_ = model_part_count(model);
    for (PartRangeKind k : {RANGE_POINTS, RANGE_EDGES, RANGE_FACES}) counts_[k] = model_range_table_count(model, k);
    vertices_ = model_face_vertex_used(model);
    ok_ = parts_ > 0 && edges_.ranges.p && faces_.ranges.p;
}

bool ReadSoundness::advance(Walk& w, PartRangeKind kind)
{
    do {
        if (w.part >= parts_) return false;  // entries no part owns: the repair collects them
        const int p = ++w.part;
        if (p >= w.base + w.held && !load(w, kind, p)) return false;
        const int i = p - w.base;
        const PartRange& r = w.ranges.p[kind * kSlice + i];
        w.next = r.last + 1;
        w.left = int64_t(r.last) - r.first + 1;
        w.points = w.ranges.p[RANGE_POINTS * kSlice + i];
        w.faces = w.ranges.p[RANGE_FACES * kSlice + i];
    } while (w.left == 0);
    return true;
}

bool ReadSoundness::load(Walk& w, PartRangeKind kind, int p)
{
    w.base = p;
    w.held = std::min(kSlice, parts_ - p + 1);
    for (PartRangeKind k : {RANGE_POINTS, RANGE_EDGES, RANGE_FACES})
        if (model_part_ranges_read(model_, k, p, w.held, w.ranges.p + k * kSlice) != 0) return false;
    // Every range of the slice as the repair's clamp would leave it, those of the walked
    // table each following the one before: one pass without a branch per part.
    // (A word, not a bool, gathers the answers: the compiler vectorises only that.)
    uint32_t bad = 0;
    for (PartRangeKind k : {RANGE_POINTS, RANGE_EDGES, RANGE_FACES}) {
        const PartRange* r = w.ranges.p + k * kSlice;
        const int count = counts_[k];
        for (int i = 0; i < w.held; ++i) {
            const int32_t first = r[i].first, last = r[i].last;
            bad |= uint32_t(first < 1) | uint32_t(last > count) | uint32_t(last < first - 1);
        }
    }
    const PartRange* r = w.ranges.p + kind * kSlice;
    bad |= uint32_t(r[0].first != w.next);
    for (int i = 1; i < w.held; ++i) bad |= uint32_t(r[i].first != r[i - 1].last + 1);
    return bad == 0;
}

void ReadSoundness::edges(int first, int m, const int32_t* runs, int64_t stride)
{
    if (!ok_ || first != edges_.next - edges_.left) {
        ok_ = false;
        return;
    }
    for (int i = 0; i < m;) {
        if (edges_.left == 0 && !advance(edges_, RANGE_EDGES)) {
            ok_ = false;
            return;
        }
        const int k = int(std::min<int64_t>(edges_.left, m - i));
        const RefWindow p = ref_window_of(edges_.points), f = ref_window_or_zero(edges_.faces);
        if (p.empty) {  // every edge has two ends
            ok_ = false;
            return;
        }
        // One loop without a branch per edge, as the scan's.
        const int32_t *p1 = runs + i, *p2 = runs + stride + i, *f1 = runs + 2 * stride + i, *f2 = runs + 3 * stride + i;
        uint32_t out = 0;
        for (int j = 0; j < k; ++j) {
            const uint32_t a = uint32_t(f1[j]), b = uint32_t(f2[j]);
            out |= uint32_t(ref_magnitude(p1[j]) - p.lo > p.width) | uint32_t(ref_magnitude(p2[j]) - p.lo > p.width) |
                   (uint32_t(a != 0) & uint32_t(a - f.lo > f.width)) | (uint32_t(b != 0) & uint32_t(b - f.lo > f.width)) |
                   (uint32_t(a == 0) & uint32_t(b != 0));  // only a second face: the repair moves it
        }
        if (out) {
            ok_ = false;
            return;
        }
        i += k;
        edges_.left -= k;
    }
}

void ReadSoundness::vertices(int first, int m, const int32_t* list, const int32_t* counts, int faces)
{
    if (!ok_ || first != next_vertex_ || faces != counts_[RANGE_FACES]) {
        ok_ = false;
        return;
    }
    for (int i = 0; i < m;) {
        if (faces_.left == 0) {
            if (!advance(faces_, RANGE_FACES)) {
                ok_ = false;
                return;
            }
            // From here on the part's entries are counted, not its faces.
            int64_t entries = 0;
            bool bad = false;
            for (int f = faces_.faces.first; f <= faces_.faces.last; ++f) {
                bad |= counts[f] <= 2;
                entries += counts[f];
            }
            if (bad || faces_.points.last < faces_.points.first) {
                ok_ = false;
                return;
            }
            faces_.left = entries;
        }
        const int k = int(std::min<int64_t>(faces_.left, m - i));
        const RefWindow w = ref_window_of(faces_.points);
        // Entries below 1 (loop markers) fail here too: their faces may need a fix.
        uint32_t out = 0;
        for (int j = 0; j < k; ++j) out |= uint32_t(uint32_t(list[i + j]) - w.lo > w.width);
        if (out) {
            ok_ = false;
            return;
        }
        i += k;
        faces_.left -= k;
    }
    next_vertex_ += m;
}

bool ReadSoundness::holds(ProjectModel* model) const
{
    if (!ok_ || model != model_ || model_part_count(model) != parts_ || model_face_vertex_used(model) != vertices_)
        return false;
    for (PartRangeKind k : {RANGE_POINTS, RANGE_EDGES, RANGE_FACES})
        if (model_range_table_count(model, k) != counts_[k]) return false;
    // Every edge and entry seen, each part's to the end.
    return edges_.left == 0 && edges_.next == counts_[RANGE_EDGES] + 1 && faces_.left == 0 &&
           faces_.next == counts_[RANGE_FACES] + 1 && next_vertex_ == vertices_ + 1;
}
