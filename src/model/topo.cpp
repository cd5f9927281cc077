#include "model/topo.h"

#include "model/options.h"
#include "core/list.h"
#include "core/listrec.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "core/memheap.h"
#include "geometry/normcache.h"
#include "model/grouptab.h"
#include "model/model.h"
#include "model/rangeshift.h"
#include "core/strwc.h"
#include "platform/strtab.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

bool same_pair(int u, int v, int a, int b) { return (u == a && v == b) || (u == b && v == a); }

void edge_ends(ProjectModel* model, int edge, int* a, int* b) { model_edge_points(model, 0, edge, a, b); }

} // namespace

void model_face_edges(ProjectModel* model, int part, int face, IntList* out)
{
    if (!out || face < 1) return;
    if (part == 0) part = model_part_of_face(model, face, 0);
    const int limit = model_face_vertex_count(model, part, face);
    int first = 0, last = -1, found = 0;
    model_part_edge_range(model, part, &first, &last);
    for (int e = std::max(first, 1); e <= last && found < limit; ++e) {
        int f1, f2;
        model_edge_faces(model, part, e, &f1, &f2);
        if ((f1 == face || f2 == face) && list_int_append(e, out) >= 0) ++found;
    }
}

int model_face_edges_ordered(ProjectModel* model, int part, int face, IntList* out, int outer_only)
{
    if (!out) return 0;
    int32_t* r = nullptr;
    int n = 0;
    if (model_face_vertices_copy(model, part, face, &n, &r, nullptr) < 0 || n == 0) {
        mem_heap_free(r);
        return 0;
    }
    IntList cand{};
    model_face_edges(model, part, face, &cand);
    for (int j = 1; j <= n; ++j) {
        if (r[j] <= 0) {
            if (outer_only) break;
            continue;
        }
        const int a = r[j], b = std::abs(j < n ? r[j + 1] : r[1]);
        for (int k = 1; k <= cand.count; ++k) {
            int u, v;
            edge_ends(model, cand.items[k], &u, &v);
            if (same_pair(u, v, a, b)) {
                list_int_append(cand.items[k], out);
                list_int_remove_at(k, &cand);
                break;
            }
        }
    }
    list_int_free(&cand);
    mem_heap_free(r);
    return 0;
}

int model_face_edge_loops(ProjectModel* model, int part, int face, IntListList* out, int outer_only)
{
    if (!out) return 0;
    IntList ordered{};
    model_face_edges_ordered(model, part, face, &ordered, outer_only);
    if (ordered.count == 0) return out->count;
    int first = 0, n = 0;
    model_face_vertex_span(model, part, face, &first, &n);
    IntList lengths{};
    if (n > 3) {
        int run = 0;
        for (int k = 0; k <= n; ++k) {
            const int r = k < n ? model_face_vertex_read(model, first + k) : 0;
            if (r > 0) {
                ++run;
            } else if (run > 0) {
                list_int_append(run, &lengths);
                run = 0;
            }
        }
    } else {
        list_int_append(n, &lengths);
    }
    int pos = 1;
    for (int k = 1; k <= lengths.count && pos <= ordered.count; ++k) {
        IntList piece{};
        for (int m = 0; m < lengths.items[k] && pos <= ordered.count; ++m) list_int_append(ordered.items[pos++], &piece);
        list_intlists_append_copy(&piece, out);
        list_int_free(&piece);
        if (outer_only) break;
    }
    list_int_free(&lengths);
    list_int_free(&ordered);
    return out->count;
}

int model_edges_common_point(ProjectModel* model, const int32_t* pair)
{
    if (!pair) return 0;
    int a1, a2, b1, b2;
    edge_ends(model, pair[0], &a1, &a2);
    edge_ends(model, pair[1], &b1, &b2);
    for (int p : {a1, a2})
        if (p != 0 && (p == b1 || p == b2)) return p;
    return 0;
}

int model_edge_find_by_points(ProjectModel* model, int a, int b, int first, int last)
{
    for (int e = std::max(first, 1); e <= std::min(last, model->edges.count); ++e) {
        int u, v;
        edge_ends(model, e, &u, &v);
        if (same_pair(u, v, a, b)) return e;
    }
    return 0;
}

// ---- chaining a part's edges ----

namespace {

void reverse_both(IntList* points, IntList* chain)
{
    list_int_reverse(points);
    list_int_reverse(chain);
}

// Whether x is directly followed by y in the chain (cyclically).
bool follows(const IntList* chain, int x, int y)
{
    for (int k = 1; k <= chain->count; ++k)
        if (chain->items[k] == x) return chain->items[k % chain->count + 1] == y;
    return false;
}

struct Chainer {
    ProjectModel* model;
    IntList* remaining;
    IntList* points;
    IntList* chain;
    unsigned char* used;  // 1-based over remaining
    int start = 0, end = 0;

    bool all_used() const
    {
        for (int j = 1; j <= remaining->count; ++j)
            if (!used[j]) return false;
        return true;
    }

    // Tries to extend the chain at its end by remaining edge j.
    bool extend(int j)
    {
        int u, v;
        edge_ends(model, remaining->items[j], &u, &v);
        int next;
        if (u == end)
            next = v;
        else if (v == end)
            next = u;
        else
            return false;
        end = next;
        list_int_append(next, points);
        list_int_append(remaining->items[j], chain);
        used[j] = 1;
        return true;
    }

    // One chain from the first remaining edge; its result 0 or 1.
    int run()
    {
        const int e0 = remaining->items[1];
        int s, t;
        edge_ends(model, e0, &s, &t);
        list_int_append(s, points);
        list_int_append(t, points);
        list_int_append(e0, chain);
        used[1] = 1;
        start = s;
        end = t;
        int lo = 2, hi = remaining->count, remembered = 0, result = -1;
        bool flipped = false;
        while (result < 0) {
            bool extended = false;
            for (int j = lo; j <= hi && !extended; ++j) {
                if (used[j]) continue;
                int u, v;
                edge_ends(model, remaining->items[j], &u, &v);
                if (same_pair(u, v, start, end)) {
                    list_int_append(remaining->items[j], chain);
                    used[j] = 1;
                    if (!(remaining->count >= 2 && follows(chain, remaining->items[1], remaining->items[2])))
                        reverse_both(points, chain);
                    result = 1;
                    break;
                }
                if (extend(j)) {
                    extended = true;
                } else if (chain->count == 1) {
                    std::swap(start, end);
                    if (extend(j)) {
                        std::swap(points->items[1], points->items[2]);
                        extended = true;
                    }
                }
            }
            if (result >= 0) break;
            if (extended) {
                if (all_used()) {
                    result = 0;
                    break;
                }
                lo = 1;
                while (used[lo]) ++lo;
                hi = remaining->count;
                while (used[hi]) --hi;
                continue;
            }
            if (!flipped && remaining->count >= 2) {
                remembered = points->count;
                reverse_both(points, chain);
                end = points->items[points->count];
                flipped = true;
                continue;
            }
            result = 1;
            if (remaining->count >= 2 && remembered * 2 > points->count) {
                reverse_both(points, chain);
                flipped = false;
            }
        }
        if (chain->count == 2 && points->count == 2) {
            chain->count = 1;
            return 0;
        }
        // A lone edge is never turned here: only its turn back above decides its points' order.
        if ((chain->count == 2 || (chain->count > 2 && result == 1)) && flipped) reverse_both(points, chain);
        if (chain->count >= 2 && result == 0 && chain->items[1] > chain->items[2]) reverse_both(points, chain);
        return result;
    }
};

} // namespace

int model_part_edge_loops(ProjectModel* model, int part, IntList* points, IntListList* loops, int all)
{
    if (!points || !loops) return 0;
    IntList remaining{}, chain{};
    int first = 0, last = -1;
    model_part_edge_range(model, part, &first, &last);
    for (int e = std::max(first, 1); e <= std::min(last, model->edges.count); ++e)
        if (list_int_append(e, &remaining) < 0) break;
    int result = 0;
    while (true) {
        list_clear(points);
        list_clear(&chain);
        if (remaining.count == 0) {
            result = 0;
            list_intlists_append_copy(&chain, loops);
            break;
        }
        unsigned char* used = static_cast<unsigned char*>(mem_heap_calloc(size_t(remaining.count) + 1, 1));
        if (!used) break;
        Chainer c{model, &remaining, points, &chain, used};
        result = c.run();
        mem_heap_free(used);
        list_intlists_append_copy(&chain, loops);
        if (!all) break;
        int m = 0;
        for (int j = 1; j <= remaining.count; ++j)
            if (!list_int_find(remaining.items[j], &chain)) remaining.items[++m] = remaining.items[j];
        remaining.count = m;
        if (m == 0) break;
    }
    list_int_free(&remaining);
    list_int_free(&chain);
    return result;
}

// ---- index lists ----

int model_points_of_faces(ProjectModel* model, const IntList* faces, IntList* out)
{
    if (!out) return -8003;
    list_clear(out);
    if (!faces) return 0;
    for (int k = 1; k <= faces->count; ++k) {
        int first = 0, n = 0;
        if (faces->items[k] <= 0) continue;
        model_face_vertex_span(model, 0, faces->items[k], &first, &n);
        for (int q = 0; q < n; ++q)
            if (int r = model_face_vertex_read(model, first + q); r > 0)
                if (int rc = list_int_append(r, out); rc < 0) return rc;
    }
    return 0;
}

namespace {

using RangeFn = void (*)(ProjectModel*, int, int*, int*);

int indexes_of_parts(ProjectModel* model, const IntList* parts, IntList* out, RangeFn range)
{
    if (!out) return -8003;
    list_clear(out);
    if (!parts) return 0;
    for (int k = 1; k <= parts->count; ++k) {
        int first = 0, last = -1;
        range(model, parts->items[k], &first, &last);
        for (int i = std::max(first, 1); i <= last; ++i)
            if (int rc = list_int_append(i, out); rc < 0) return rc;
    }
    return 0;
}

} // namespace

int model_edges_of_parts(ProjectModel* model, const IntList* parts, IntList* out)
{
    return indexes_of_parts(model, parts, out, model_part_edge_range);
}

int model_faces_of_parts(ProjectModel* model, const IntList* parts, IntList* out)
{
    return indexes_of_parts(model, parts, out, model_part_face_range);
}

int model_points_of_parts(ProjectModel* model, const IntList* parts, IntList* out)
{
    return indexes_of_parts(model, parts, out, model_part_point_range);
}

namespace {

struct ValuePos {
    int32_t value;
    int32_t pos;
};

} // namespace

int model_list_unique_stable(IntList* list)
{
    if (!list) return 0;
    const int before = list->count;
    if (before < 2) return before;
    auto* pairs = static_cast<ValuePos*>(mem_heap_malloc(sizeof(ValuePos) * size_t(before)));
    if (!pairs) {
        // Without a buffer: drop every later repeat of each value in turn.
        for (int k = 1; k <= list->count; ++k) {
            int m = k;
            for (int j = k + 1; j <= list->count; ++j)
                if (list->items[j] != list->items[k]) list->items[++m] = list->items[j];
            list->count = m;
        }
        return before;
    }
    for (int k = 0; k < before; ++k) pairs[k] = {list->items[k + 1], k + 1};
    std::stable_sort(pairs, pairs + before, [](const ValuePos& a, const ValuePos& b) { return a.value < b.value; });
    int m = 0;
    for (int k = 0; k < before; ++k)
        if (m == 0 || pairs[m - 1].value != pairs[k].value) pairs[m++] = pairs[k];
    std::sort(pairs, pairs + m, [](const ValuePos& a, const ValuePos& b) { return a.pos < b.pos; });
    for (int k = 0; k < m; ++k) list->items[k + 1] = pairs[k].value;
    list->count = m;
    mem_heap_free(pairs);
    return before;
}

int group_indexes_from_ids(ProjectModel* model, const ZeroBasedIntList* ids, IntList* out)
{
    if (!out) return -8003;
    IntList work{};
    if (ids)
        for (int k = 0; k < ids->count; ++k)
            if (int rc = list_int_append(ids->items[k], &work); rc < 0) {
                list_int_free(&work);
                return rc;
            }
    list_clear(out);
    for (int k = 1; k <= work.count; ++k)
        if (int g = group_index_from_id(model, work.items[k]); g > 0) list_int_append(g, out);
    list_int_free(&work);
    return 0;
}

double model_edge_direction_angle(ProjectModel* model, int edge, double* u, double* w, double* angle, int axis_code)
{
    double a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
    model_edge_end_points_vec(model, 0, edge, a, b);
    int i, k, normal;
    math_plane_axes(axis_code, &i, &k, &normal);
    if (u) *u = a[i];
    if (w) *w = a[k];
    const double deg = std::fmod(math_direction_deg(b[i] - a[i], b[k] - a[k]), 180.0);
    if (angle) *angle = deg;
    return deg;
}

int model_face_is_front(ProjectModel* model, int, int face, const double* eye)
{
    const int first = model_face_vertex_start(model, 0, face);
    if (first == 0 || !eye) return 0;
    double p[3], n[3];
    model_point_get(model, 0, std::abs(model_face_vertex_read(model, first)), p);
    geom_face_normal_of_face(model, face, n);
    double dot = 0.0;
    for (int c = 0; c < 3; ++c) dot += n[c] * (eye[3] * p[c] - eye[c]);
    return dot >= 0.0 ? 0 : 1;  // a NaN counts as front-facing
}

// ---- consistency check ----

namespace {

// The message of string id with one or two numbers, in the UI language; -1.
int fail(char16_t* message, int size, int id, int a, int b = 0)
{
    if (message && size > 0) wc_format(message, size_t(size), strtab_load(id), a, b);
    return -1;
}

} // namespace

int model_check_part_ranges(ProjectModel* model, int force, char16_t* message, int message_size)
{
    if (!force && !opt_check_part_ranges_get(model)) return 0;
    const int parts = model->parts.count, npts = model->points.count, nfaces = model->faces.count;
    for (int p = 1; p <= parts; ++p) {
        int pf, pl, ef, el, ff, fl;
        model_part_point_range(model, p, &pf, &pl);
        model_part_edge_range(model, p, &ef, &el);
        model_part_face_range(model, p, &ff, &fl);
        if (pf <= 0 || pl < pf || pl > npts || !(ef == 0 || el <= model->edges.count) || ff <= 0 || fl > nfaces) {
            return fail(message, message_size, 13957, p);  // "Part %d is invalid."
        }
    }
    auto face_fail = [&](int f) {
        const int owner = model_part_of_face(model, f, 0);
        // "In part %d is face %d invalid.", or "Face %d is invalid." for a face no part owns.
        return owner > 0 ? fail(message, message_size, 13952, owner, f) : fail(message, message_size, 13954, f);
    };
    for (int pass = 0; pass < 2; ++pass)
        for (int p = 1; p <= parts; ++p) {
            int ff, fl;
            model_part_face_range(model, p, &ff, &fl);
            for (int f = ff; f <= fl; ++f) {
                int first = 0, n = 0;
                model_face_vertex_span(model, p, f, &first, &n);
                if (pass == 0 && (n <= 0 || first < 1 || first > model->faces.used_vertices)) return face_fail(f);
                for (int q = 0; pass == 1 && q < n; ++q) {
                    int r = std::abs(model_face_vertex_read(model, first + q));
                    if (r == 0 || r > npts) return face_fail(f);
                }
            }
        }
    for (int p = 1; p <= parts; ++p) {
        int ef, el;
        model_part_edge_range(model, p, &ef, &el);
        for (int e = std::max(ef, 1); e <= el; ++e) {
            int p1, p2, f1, f2;
            model_edge_points(model, p, e, &p1, &p2);
            model_edge_faces(model, p, e, &f1, &f2);
            if (p1 == 0 || p2 == 0 || p1 > npts || p2 > npts || f1 < 0 || f1 > nfaces || f2 < 0 || f2 > nfaces) {
                // "In part %d is edge %d invalid." or "Edge %d is invalid.".
                const int owner = model_part_of_edge(model, e, 0);
                return owner > 0 ? fail(message, message_size, 13953, owner, e)
                                 : fail(message, message_size, 13955, e);
            }
        }
    }
    return 0;
}
