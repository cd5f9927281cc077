#include "geometry/geompart.h"

#include "core/memheap.h"
#include "model/model.h"
#include "model/rangeshift.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool strictly_ascending(const int32_t* list, int n)
{
    for (int k = 2; k <= n; ++k)
        if (list[k] <= list[k - 1]) return false;
    return true;
}

// Sorts list[1..n] and drops repeats; the new count.
int sort_unique(int32_t* list, int n)
{
    std::sort(list + 1, list + 1 + n);
    return int(std::unique(list + 1, list + 1 + n) - (list + 1));
}

int renumber(int r, int n, const int32_t* list)
{
    if (r == 0) return 0;
    const int m = std::abs(r);
    const int32_t* it = std::lower_bound(list + 1, list + 1 + n, m);
    if (it != list + 1 + n && *it == m) return 0;
    const int k = int(it - (list + 1));
    return r < 0 ? -(m - k) : m - k;
}

// Walks entries *lo .. last: a listed one (lo .. hi, ascending) is dropped, any other
// moves down by the number dropped before it (move(to, from)). The number dropped.
template <class Move>
int close_up(const int32_t* lo, const int32_t* hi, int last, Move move)
{
    int removed = 0;
    for (int i = *lo; i <= last; ++i) {
        if (lo < hi && *lo == i) {
            ++removed, ++lo;
            continue;
        }
        move(i - removed, i);
    }
    return removed;
}

}  // namespace

void geom_part_edges_remove(ProjectModel* model, int part, int n, const int32_t* list)
{
    if (n <= 0 || !list || part < 1 || part > model->parts.count) return;
    int32_t* copy = nullptr;
    if (!strictly_ascending(list, n)) {
        copy = static_cast<int32_t*>(mem_heap_malloc((size_t(n) + 1) * sizeof(int32_t)));
        if (!copy) return;
        std::copy(list + 1, list + 1 + n, copy + 1);
        n = sort_unique(copy, n);
        list = copy;
    }
    int first = 0, last = -1;
    model_part_edge_range(model, part, &first, &last);
    // Listed edges outside the part are not the part's to remove.
    const int32_t* lo = std::lower_bound(list + 1, list + 1 + n, first);
    const int32_t* hi = std::upper_bound(list + 1, list + 1 + n, last);
    if (first >= 1 && lo < hi) {
        const int removed = close_up(lo, hi, last, [&](int to, int from) { model_edge_copy(model, to, from, 0); });
        model_edge_table_shift(model, last + 1, -removed, part);
    }
    mem_heap_free(copy);
}

void geom_part_point_refs_renumber(ProjectModel* model, int part, int n, const int32_t* list, int)
{
    if (n <= 0 || !list) return;
    int fe = 0, le = -1, ff = 0, lf = -1;
    model_part_edge_range(model, part, &fe, &le);
    model_part_face_range(model, part, &ff, &lf);
    for (int e = fe; e >= 1 && e <= le; ++e) {
        int p1, p2;
        model_edge_points_raw(model, e, &p1, &p2);
        model_edge_points_store(model, e, renumber(p1, n, list), renumber(p2, n, list));
    }
    for (int f = ff; f >= 1 && f <= lf; ++f) {
        int start = 0, count = 0;
        model_face_vertex_span(model, part, f, &start, &count);
        for (int q = start; start >= 1 && q < start + count; ++q)
            model_face_vertex_write(model, q, renumber(model_face_vertex_read(model, q), n, list));
    }
}

void geom_part_points_remove(ProjectModel* model, int part, int n, int32_t* list, int links)
{
    if (n <= 0 || !list || part < 1 || part > model->parts.count) return;
    n = sort_unique(list, n);
    int first = 0, last = -1;
    model_part_point_range(model, part, &first, &last);
    const int32_t* lo = std::lower_bound(list + 1, list + 1 + n, first);
    const int32_t* hi = std::upper_bound(list + 1, list + 1 + n, last);
    if (first < 1 || lo >= hi) return;
    const int k0 = int(lo - list) - 1, m = int(hi - lo);
    geom_part_point_refs_renumber(model, part, m, list + k0, links);
    const int removed =
        close_up(lo, hi, last, [&](int to, int from) { model_point_copy_from(model, to, model, from, 1, 0); });
    model_point_table_shift(model, last + 1, -removed, part);
}
