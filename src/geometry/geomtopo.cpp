#include "geometry/geomtopo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/memheap.h"
#include "model/model.h"

namespace {

bool key_less(const CornerEdge& e, int face, int from, int to)
{
    if (e.face != face) return e.face < face;
    if (e.from != from) return e.from < from;
    return e.to < to;
}

bool same_key(const CornerEdge& e, int face, int from, int to)
{
    return e.face == face && e.from == from && e.to == to;
}

// First entry with the key, or -1.
int lower_index(const EdgeAdjacency& a, int face, int from, int to)
{
    const CornerEdge* end = a.entries + a.count;
    const CornerEdge* it = std::lower_bound(static_cast<const CornerEdge*>(a.entries), end, 0, [&](const CornerEdge& e, int) {
        return key_less(e, face, from, to);
    });
    return it != end && same_key(*it, face, from, to) ? int(it - a.entries) : -1;
}

// An entry with the key, preferring one without an edge yet; -1 when none.
int find_free(const EdgeAdjacency& a, int face, int from, int to)
{
    const int k = lower_index(a, face, from, to);
    if (k < 0) return -1;
    for (int j = k; j < a.count && same_key(a.entries[j], face, from, to); ++j)
        if (a.entries[j].edge == 0) return j;
    return k;
}

EdgeAdjacency* record(ProjectModel* model, int part)
{
    if (part < 1 || part > model->parts.count) return nullptr;
    return model_array_slot(model->parts.adjacency, part);
}

int fill_entries(ProjectModel* model, int part, EdgeAdjacency& a)
{
    int ff = 0, lf = -1, fp = 0, lp = -1;
    model_part_face_range(model, part, &ff, &lf);
    model_part_point_range(model, part, &fp, &lp);
    int64_t total = 0;
    for (int f = ff; f >= 1 && f <= lf; ++f)
        for (int k = 0, n = model_face_vertex_count(model, part, f); k < n; ++k)
            if (model_face_vertex_at(model, part, f, k) > 0) ++total;
    if (total > 0x7ffffff) return -8001;
    a.entries = static_cast<CornerEdge*>(mem_heap_calloc(size_t(total) + 1, sizeof(CornerEdge)));
    if (!a.entries) return -8001;
    a.allocated = int(total);
    const int base = fp - 1;
    for (int f = ff; f >= 1 && f <= lf; ++f) {
        const int n = model_face_vertex_count(model, part, f);
        for (int k = 0; k < n; ++k) {
            const int r = model_face_vertex_at(model, part, f, k);
            if (r <= 0) continue;
            if (a.count >= a.allocated) return -8005;
            const int next = std::abs(model_face_vertex_at(model, part, f, (k + 1) % n));
            a.entries[a.count++] = CornerEdge{f - ff + 1, r - base, next - base, k, 0, 0};
        }
    }
    std::sort(a.entries, a.entries + a.count, [](const CornerEdge& x, const CornerEdge& y) {
        if (x.face != y.face) return x.face < y.face;
        if (x.from != y.from) return x.from < y.from;
        if (x.to != y.to) return x.to < y.to;
        return x.position < y.position;
    });
    return 0;
}

void match_edges(ProjectModel* model, int part, EdgeAdjacency& a)
{
    int fe = 0, le = -1;
    model_part_edge_range(model, part, &fe, &le);
    const int pbase = model_part_first_point(model, part) - 1;
    const int fbase = model_part_first_face(model, part) - 1;
    int state = 0;
    for (int e = fe; e >= 1 && e <= le; ++e) {
        int p1, p2, f1, f2;
        model_edge_points(model, part, e, &p1, &p2);
        model_edge_faces(model, part, e, &f1, &f2);
        if (f1 <= 0) continue;
        p1 -= pbase, p2 -= pbase, f1 -= fbase;
        f2 = f2 > 0 ? f2 - fbase : 0;
        const int F = find_free(a, f1, p1, p2), R = find_free(a, f1, p2, p1);
        const int G = f2 ? find_free(a, f2, p1, p2) : -1, H = f2 ? find_free(a, f2, p2, p1) : -1;
        if ((F < 0 && R < 0) || (f2 && G < 0 && H < 0)) state = 3;
        const int rel = e - fe + 1;
        auto take = [&](int k, int side) {
            if (k >= 0) a.entries[k].edge = rel, a.entries[k].side = side;
        };
        if ((H >= 0) + (F >= 0) < (G >= 0) + (R >= 0)) {
            take(R, 1);
            take(G, 2);
            continue;
        }
        if (F >= 0) {
            take(F, 1);
        } else if (R >= 0) {
            take(R, 1);
            if (state == 0) state = 2;
        }
        if (!f2) continue;
        if (H >= 0) {
            take(H, 2);
        } else if (G >= 0) {
            take(G, 2);
            if (state == 0) state = 2;
        }
    }
    for (int k = 0; k < a.count; ++k)
        if (a.entries[k].edge == 0) state = 3;
    a.state = state == 0 ? 1 : state;
}

}  // namespace

int geom_face_topology_build(ProjectModel* model, int part)
{
    if (part < 1 || part > model->parts.count) return -8002;
    if (model_part_cache_create(model, PART_CACHE_ADJACENCY) < 0) return -8001;
    EdgeAdjacency* a = record(model, part);
    if (!a) return -8001;
    if (a->state != 0) return 1;
    model_part_edge_adjacency_free(model, part);
    if (int rc = fill_entries(model, part, *a); rc < 0) {
        model_part_edge_adjacency_free(model, part);
        return rc;
    }
    match_edges(model, part, *a);
    return 0;
}

int geom_face_topology_state(ProjectModel* model, int part)
{
    const EdgeAdjacency* a = record(model, part);
    return a ? a->state : 0;
}

int geom_face_edge_count(ProjectModel* model, int part, int face, int a, int b)
{
    const EdgeAdjacency* r = record(model, part);
    if (!r || r->state == 0) return 0;
    const int fb = model_part_first_face(model, part) - 1, pb = model_part_first_point(model, part) - 1;
    const int f = face - fb, from = a - pb, to = b - pb;
    int n = 0;
    for (int k = lower_index(*r, f, from, to); k >= 0 && k < r->count && same_key(r->entries[k], f, from, to); ++k) ++n;
    return n;
}

int geom_face_edge_direction(ProjectModel* model, int part, int face, int a, int b)
{
    return geom_face_edge_count(model, part, face, a, b) - geom_face_edge_count(model, part, face, b, a);
}

int geom_face_corner_edge(ProjectModel* model, int part, int face, int a, int b)
{
    const EdgeAdjacency* r = record(model, part);
    if (!r || r->state == 0) return 0;
    const int fb = model_part_first_face(model, part) - 1, pb = model_part_first_point(model, part) - 1;
    const int k = lower_index(*r, face - fb, a - pb, b - pb);
    return k >= 0 ? r->entries[k].edge : 0;
}

int geom_loop_edge_position(int a, int b, int* position, int count, const int32_t* refs)
{
    for (int i = 1; i <= count; ++i) {
        const int prev = std::abs(refs[i]), cur = std::abs(refs[i % count + 1]);
        if (prev == a && cur == b) return *position = i, 1;
        if (prev == b && cur == a) return *position = i, -1;
    }
    *position = count > 0 ? count : 0;
    return 0;
}

int geom_face_edge_position(ProjectModel* model, int face, int a, int b, int* position)
{
    const int n = model_face_vertex_count(model, 0, face);
    if (n <= 0) return *position = 0, 0;
    int32_t* refs = static_cast<int32_t*>(mem_heap_calloc(size_t(n) + 1, sizeof(int32_t)));
    if (!refs) return *position = n, 0;
    for (int k = 0; k < n; ++k) refs[k + 1] = model_face_vertex_at(model, 0, face, k);
    const int rc = geom_loop_edge_position(a, b, position, n, refs);
    mem_heap_free(refs);
    return rc;
}
