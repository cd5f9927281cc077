/*
 * Merges the coincident points of a part in three steps that must run in order. Resolving turns
 * cluster numbers into the position of one representative each, compaction closes the gaps left by
 * the other points and fills an index map, and remapping sends face and edge references through
 * that map. Remapping must run once per map, since a second pass would take new indexes for old
 * ones.
 */
#include "geometry/pfmerge.h"

#include <algorithm>
#include <cstdlib>

#include "core/memheap.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/model.h"

namespace {

constexpr double kTolerance = 0x1p-20;

bool is_edge_link(const PointClusterRecord& r) { return r.links[0].kind == 2 && r.links[1].kind == 0; }

// Whether record r replaces the candidate c.
bool replaces(const PointClusterRecord& r, const PointClusterRecord& c, int direction)
{
    // Near-equal values are settled by the links: an edge link is kept once found, otherwise any
    // difference in link kinds lets r take over. Without links all kinds are 0, so nothing
    // replaces the first record.
    if (std::abs(r.value - c.value) <= kTolerance) {
        if (is_edge_link(c)) return false;
        return is_edge_link(r) || r.links[0].kind != c.links[0].kind || r.links[1].kind != c.links[1].kind;
    }
    // A positive direction prefers smaller values, a negative one larger; 0 skips both tests.
    if (direction > 0 && r.value > c.value) return false;
    if (direction < 0 && r.value < c.value) return false;
    return r.links[0].kind != 0;
}

}  // namespace

void points_cluster_pick(int n, PointClusterRecord* records, int direction)
{
    if (n < 1) return;
    auto* taken = static_cast<unsigned char*>(mem_heap_calloc(size_t(n), 1));
    int candidate = 0;
    // i only moves the start of j; the comparison is with the current candidate, so later passes
    // give records that lost to an earlier candidate another try.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            // A record that has been candidate cannot return, so tied records with different links
            // do not displace each other in turn.
            if ((taken && taken[j]) || j == candidate) continue;
            if (replaces(records[j], records[candidate], direction)) {
                if (taken) taken[j] = 1;
                candidate = j;
            }
        }
    mem_heap_free(taken);
    const int32_t chosen = records[candidate].position;
    for (int k = 0; k < n; ++k) records[k].cluster = chosen;
}

int points_clusters_resolve(ProjectModel* model, int count, int32_t* cluster_map, int first_point, int direction,
                            const double* values)
{
    if (count <= 0) return 0;
    auto* rec = static_cast<PointClusterRecord*>(mem_heap_calloc(size_t(count), sizeof(PointClusterRecord)));
    if (!rec) return -8001;
    const bool links = model_point_links_exist(model) == 1;
    for (int pos = 0; pos < count; ++pos) {
        PointClusterRecord& r = rec[pos];
        r.cluster = cluster_map[pos];
        r.position = pos;
        r.value = values ? values[pos] : 0.0;
        if (links)
            for (int k = 0; k < 2; ++k) {
                r.links[k].kind = model_point_link_kind(model, 0, first_point + pos, k);
                r.links[k].id = model_point_link_id(model, 0, first_point + pos, k);
            }
    }
    // Brings each cluster into one run with positions ascending. Without links, clusters {5, 7, 5}
    // form the runs (0, 2) and (1), and the map ends as {0, 1, 0}.
    std::sort(rec, rec + count, [](const PointClusterRecord& a, const PointClusterRecord& b) {
        return a.cluster != b.cluster ? a.cluster < b.cluster : a.position < b.position;
    });
    for (int a = 0; a < count;) {
        int b = a + 1;
        while (b < count && rec[b].cluster == rec[a].cluster) ++b;
        if (b - a >= 2)
            points_cluster_pick(b - a, rec + a, direction);
        else
            rec[a].cluster = rec[a].position;  // a point alone represents itself
        a = b;
    }
    for (int k = 0; k < count; ++k) cluster_map[rec[k].position] = rec[k].cluster;
    mem_heap_free(rec);
    return 0;
}

int points_compact(ProjectModel* model, int part, const int32_t* cluster_map, int32_t* index_map, int* removed,
                   int keep_length, int link_copy, double* values)
{
    int first = 0, last = 0;
    model_part_point_range(model, part, &first, &last);
    const int n = last - first + 1;
    *removed = 0;
    if (n <= 0) return 0;
    auto kept = [&](int pos) { return cluster_map[pos] == pos || cluster_map[pos] < 0 || cluster_map[pos] >= n; };
    int next = first;
    // Must go upward: next never passes first + pos, so a point is copied before its slot is
    // overwritten.
    for (int pos = 0; pos < n; ++pos) {
        if (!kept(pos)) continue;
        if (next != first + pos) {
            model_point_copy_from(model, next, model, first + pos, link_copy, 0);
            if (values) values[next - first] = values[pos];
        }
        index_map[pos] = next++;
    }
    // Runs second because a representative may lie behind the point it stands for. With first 10,
    // cluster_map {0, 0, 2, 2} gives index_map {10, 10, 11, 11} and two points removed.
    for (int pos = 0; pos < n; ++pos) {
        if (kept(pos)) continue;
        int rep = cluster_map[pos];
        // A representative that is itself represented leads on to the kept one.
        for (int step = 0; step < n && !kept(rep); ++step) rep = cluster_map[rep];
        // The step limit ends a ring of positions without a kept point; such a point keeps its old
        // index.
        index_map[pos] = kept(rep) ? index_map[rep] : first + pos;
    }
    const int new_last = next - 1;
    if (!keep_length) {
        model_part_last_point_set(model, part, new_last);
        model_point_count_set(model, new_last);
    }
    *removed = last - new_last;
    return 0;
}

int points_refs_remap(ProjectModel* model, int part, const int32_t* index_map, int map_count)
{
    int first_edge = 0, last_edge = 0;
    model_part_edge_range(model, part, &first_edge, &last_edge);
    if (first_edge == 0 && last_edge == 0) return 0;
    int first = 0, last = 0;
    model_part_point_range(model, part, &first, &last);
    // With first 10 and map {10, 10, 11, 11}, -13 becomes -11. The 64-bit magnitude lets the most
    // negative int be negated without overflow.
    auto remap = [&](int r) {
        const int64_t m = r < 0 ? -int64_t(r) : int64_t(r);
        if (m < first || m - first >= map_count) return r;
        const int to = index_map[m - first];
        return r < 0 ? -to : to;
    };
    int first_face = 0, last_face = 0;
    model_part_face_range(model, part, &first_face, &last_face);
    for (int f = first_face; f <= last_face; ++f) {
        int start = 0, count = 0;
        model_face_vertex_span(model, 0, f, &start, &count);
        for (int k = 0; k < count; ++k) {
            const int r = model_face_vertex_read(model, start + k);
            const int to = remap(r);
            if (to != r) model_face_vertex_write(model, start + k, to);
        }
    }
    for (int e = first_edge; e <= last_edge; ++e) {
        int p1, p2;
        model_edge_points_raw(model, e, &p1, &p2);
        const int q1 = remap(p1), q2 = remap(p2);
        if (q1 != p1 || q2 != p2) model_edge_points_store(model, e, q1, q2);
    }
    return 0;
}
