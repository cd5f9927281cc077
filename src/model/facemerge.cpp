// Merging faces across dissolved edges. Every group is linked and walked before
// anything is written, so a group that is no consistent surface leaves the whole part
// as it was.
#include "model/facemerge.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/list.h"
#include "geometry/geompart.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/partmeasure.h"
#include "model/parttab.h"
#include "model/rangeshift.h"

namespace {

// Returned when a listed edge has no face on one side, when a face does not walk the edge as its
// records say, when both sides run the same way, or when no boundary is left. All these checks run
// before the first write to the model.
constexpr int kBadSurface = -8005;

using Refs = std::vector<int32_t>;

// Order the link step relies on: the records of one face lie together, and two records of that
// face with the same end points are neighbours, so the second is found at r + 1.
auto group_key(const FaceMergeRecord& r) { return std::tie(r.group, r.face, r.low_point, r.high_point); }
// Lookup order for Group::side, led by the face being left. Direction comes last and tells the two
// records apart when both sides of an edge lie on the same face.
auto side_key(const FaceMergeRecord& r) { return std::tie(r.other_face, r.low_point, r.high_point, r.direction); }

// Reads the face's vertex run into a 0-based copy. Positive values are points; negative ones
// separate the loops. An empty span gives an empty vector.
Refs face_refs(ProjectModel* model, int face)
{
    int first = 0, n = 0;
    model_face_vertex_span(model, 0, face, &first, &n);
    Refs refs(size_t(std::max(n, 0)));
    if (n > 0) model_face_vertex_list_read(model, first, n, refs.data());
    return refs;
}

// First position of the loop holding position e: after the nearest negative before it.
int loop_first(const Refs& refs, int e)
{
    for (int k = e - 1; k >= 0; --k)
        if (refs[size_t(k)] < 0) return k + 1;
    // With no negative before e, the position is in the outer loop, which starts the run.
    return 0;
}

// The position after e along its loop.
int next_position(const Refs& refs, int e)
{
    // In 1 2 3 4 -1 5 6 7 -5, position 3 meets the negative at 4 and goes back to 0, while
    // position 7 meets the one at 8 and goes back to 5. Wrapping to 0 at the end of the run serves
    // a face without holes, whose run has no closing negative.
    const int h = e + 1 < int(refs.size()) ? e + 1 : 0;
    return refs[size_t(h)] < 0 ? loop_first(refs, e) : h;
}

struct GroupFace {
    int face;
    int offset;  // of its first vertex among the group's
    Refs refs;
};

// One group while it is merged: its records in side order and its faces ascending.
struct Group {
    std::vector<FaceMergeRecord> sides;
    std::vector<GroupFace> faces;
    // One flag per vertex position over all faces, indexed by GroupFace::offset plus the position
    // in that face.
    std::vector<char> visited;

    // Binary search, so faces must be ascending and distinct; -1 when the face is not in the
    // group.
    int face_slot(int face) const
    {
        auto it = std::lower_bound(faces.begin(), faces.end(), face,
                                   [](const GroupFace& f, int v) { return f.face < v; });
        return it != faces.end() && it->face == face ? int(it - faces.begin()) : -1;
    }

    // The neighbour's record when the side x -> y of face a is a dissolved edge.
    const FaceMergeRecord* side(int a, int x, int y) const
    {
        FaceMergeRecord key{};
        key.other_face = a;
        key.low_point = std::min(std::abs(x), std::abs(y));
        key.high_point = std::max(std::abs(x), std::abs(y));
        // The neighbour walks y -> x, so its direction is 1 when y is the lower point. For a side
        // 2 -> 3 of face a the key asks for direction -1, the record of the face that walks 3 ->
        // 2.
        key.direction = std::abs(y) == key.low_point ? 1 : -1;
        auto it = std::lower_bound(sides.begin(), sides.end(), key,
                                   [](const FaceMergeRecord& r, const FaceMergeRecord& k) { return side_key(r) < side_key(k); });
        return it != sides.end() && side_key(*it) == side_key(key) ? &*it : nullptr;
    }
};

// Walks one boundary loop of the union from position b of face slot fi into loop:
// the points, then -first and 0. 1 when b starts no boundary side.
int model_face_merge_walk(Group* g, int fi, int b, Refs* loop, int limit)
{
    const Refs& start_refs = g->faces[size_t(fi)].refs;
    const int c = start_refs[size_t(b)];
    if (c < 0) return 1;
    // A start on a dissolved side would trace no boundary. Refusing it also ensures that the first
    // step below stays on the starting face.
    if (g->side(g->faces[size_t(fi)].face, c, start_refs[size_t(next_position(start_refs, b))])) return 1;
    const size_t base = loop->size();
    loop->push_back(c);
    int cur = fi, e = b;
    for (int steps = 0;; ++steps) {
        // Stops a walk that circles without ever coming back to its start position.
        if (steps > limit) return kBadSurface;
        const Refs& refs = g->faces[size_t(cur)].refs;
        int h = next_position(refs, e);
        if (const FaceMergeRecord* r = g->side(g->faces[size_t(cur)].face, refs[size_t(e)], refs[size_t(h)])) {
            // The neighbour walks the same edge the other way: go on from its copy of the point.
            cur = g->face_slot(r->face);
            h = r->position;
            if (cur < 0 || loop->size() <= base) return kBadSurface;
            // The point was pushed from the face being left and is pushed again below from the
            // neighbour's copy. Faces 1 2 3 4 and 2 5 6 3 sharing edge 2-3 give 1 2 5 6 3 4, with
            // 2 and 3 once each.
            loop->pop_back();
        }
        // Tested after the hop, because the start can be reached from another face; the pop has
        // then already taken off the repeated first point.
        if (cur == fi && h == b) break;
        const GroupFace& f = g->faces[size_t(cur)];
        loop->push_back(f.refs[size_t(h)]);
        // Marks copies reached by a hop as well, so the caller does not trace the same loop again
        // from any position on it.
        g->visited[size_t(f.offset + h)] = 1;
        e = h;
    }
    loop->push_back(-c);
    loop->push_back(0);
    return 0;
}

// The merged run of one group: the largest loop outer, the others holes.
struct GroupResult {
    // Face that takes over the merged run; absorbed lists the group's other faces, which are
    // removed later.
    int kept;
    std::vector<int> absorbed;
    Refs run;
};

// Merges one group into its smallest face, in out only: the model is written once every
// group has merged. 0 or -8005.
int model_face_group_merge(ProjectModel* model, FaceMergeRecord* records, int n, GroupResult* out)
{
    // Fills position and direction, which side_key and the walk need, so it must come before the
    // copy and sort.
    if (int rc = model_face_merge_link(model, records, n); rc < 0) return rc;
    Group g;
    g.sides.assign(records, records + n);
    std::sort(g.sides.begin(), g.sides.end(),
              [](const FaceMergeRecord& a, const FaceMergeRecord& b) { return side_key(a) < side_key(b); });
    // Both faces of a dissolved edge must walk it, each the other way.
    for (const FaceMergeRecord& r : g.sides) {
        // If r.face walks 2 -> 3, side() must find the other face's record walking 3 -> 2. The
        // walk would otherwise have no matching place to continue.
        const bool up = r.direction > 0;
        if (!g.side(r.face, up ? r.low_point : r.high_point, up ? r.high_point : r.low_point)) return kBadSurface;
    }
    int total = 0;
    for (const FaceMergeRecord& r : g.sides) {
        // The sides are ordered by other_face, so equal faces are adjacent. Each edge has a record
        // from both of its faces, so every face of the group turns up here.
        if (!g.faces.empty() && g.faces.back().face == r.other_face) continue;
        g.faces.push_back({r.other_face, total, face_refs(model, r.other_face)});
        total += int(g.faces.back().refs.size());
    }
    std::sort(g.faces.begin(), g.faces.end(), [](const GroupFace& a, const GroupFace& b) { return a.face < b.face; });
    total = 0;
    for (GroupFace& f : g.faces) {
        f.offset = total;
        total += int(f.refs.size());
    }
    g.visited.assign(size_t(total), 0);

    std::vector<Refs> loops;
    size_t largest = 0;
    double largest_area = -1;
    for (int fi = 0; fi < int(g.faces.size()); ++fi) {
        for (int b = 0; b < int(g.faces[size_t(fi)].refs.size()); ++b) {
            char& seen = g.visited[size_t(g.faces[size_t(fi)].offset + b)];
            if (seen) continue;
            seen = 1;
            Refs loop;
            // The bound exceeds the number of vertex positions in the group, so a proper loop ends
            // well before it.
            const int rc = model_face_merge_walk(&g, fi, b, &loop, 2 * total + 2);
            if (rc < 0) return rc;
            if (rc == 1) continue;
            loop.resize(loop.size() - 2);  // -first and 0
            Refs points(1, 0);  // 1-based for the area
            points.insert(points.end(), loop.begin(), loop.end());
            const double area = model_points_polygon_area(model, int(loop.size()), points.data());
            // Starting from -1 lets even a loop of zero area be chosen; on equal areas the earlier
            // loop stays the outer one.
            if (area > largest_area) largest_area = area, largest = loops.size();
            loops.push_back(std::move(loop));
        }
    }
    // A closed group has no boundary left to be a face.
    if (loops.empty()) return kBadSurface;
    // Brings the outer loop to the front and keeps the others in cyclic order: with the largest at
    // 1, loops 0 1 2 become 1 2 0.
    std::rotate(loops.begin(), loops.begin() + std::ptrdiff_t(largest), loops.end());
    const int32_t outer_first = loops[0][0];
    out->run = loops[0];
    for (size_t k = 1; k < loops.size(); ++k) {
        // Each hole is preceded by the negated first point of the outer loop and followed by its
        // own. Outer 1 2 3 4 with holes 5 6 7 and 8 9 10 gives 1 2 3 4 -1 5 6 7 -5 -1 8 9 10 -8. A
        // single loop gets no negatives.
        out->run.push_back(k == 1 ? -outer_first : -loops[k - 1][0]);
        if (k > 1) out->run.push_back(-outer_first);
        out->run.insert(out->run.end(), loops[k].begin(), loops[k].end());
    }
    if (loops.size() > 1) out->run.push_back(-loops.back()[0]);
    // The faces are ascending, so slot 0 is the smallest index.
    out->kept = g.faces[0].face;
    for (size_t k = 1; k < g.faces.size(); ++k) out->absorbed.push_back(g.faces[k].face);
    return 0;
}

// Records of the listed edges, two per edge, labelled with their connected group and in
// group order.
int build_records(ProjectModel* model, int part, const IntList* edges, std::vector<FaceMergeRecord>* out)
{
    int first = 0, last = -1;
    model_part_edge_range(model, part, &first, &last);
    for (int k = 1; k <= edges->count; ++k) {
        const int e = edges->items[k];
        // The list is 1-based and may name only edges of this part; an empty edge range rejects
        // every entry.
        if (e < first || e > last || first < 1) return -8002;
        int f1 = 0, f2 = 0, p1 = 0, p2 = 0;
        model_edge_faces(model, part, e, &f1, &f2);
        model_edge_points(model, part, e, &p1, &p2);
        // A dissolved edge lies between two faces.
        if (f1 <= 0 || f2 <= 0) return kBadSurface;
        const int lo = std::min(std::abs(p1), std::abs(p2)), hi = std::max(std::abs(p1), std::abs(p2));
        out->push_back({f1, f2, e, lo, hi, 0, -1, 0});
        out->push_back({f2, f1, e, lo, hi, 0, -1, 0});
    }
    std::stable_sort(out->begin(), out->end(),
                     [](const FaceMergeRecord& a, const FaceMergeRecord& b) { return a.face < b.face; });
    // Faces joined by a record share a group; groups are numbered by their first record.
    std::unordered_map<int, int> parent;
    // Follows parents up to a face that is its own parent; a face seen for the first time becomes
    // its own root.
    auto root = [&parent](int f) {
        auto it = parent.emplace(f, f).first;
        while (it->second != f) {
            f = it->second;
            it = parent.find(f);
        }
        return f;
    };
    for (const FaceMergeRecord& r : *out) {
        const int a = root(r.face), b = root(r.other_face);
        if (a != b) parent[b] = a;
    }
    std::unordered_map<int, int> numbers;
    // The size is read before the insertion, so new roots get 1, 2, 3 and so on, while a known
    // root keeps its number. Pairs 3-5 and 4-9 become groups 1 and 2.
    for (FaceMergeRecord& r : *out) r.group = numbers.emplace(root(r.face), int(numbers.size()) + 1).first->second;
    // The callers cut the array into runs of equal group, and the link step cuts those into runs
    // of equal face.
    std::stable_sort(out->begin(), out->end(),
                     [](const FaceMergeRecord& a, const FaceMergeRecord& b) { return group_key(a) < group_key(b); });
    return 0;
}

// A 1-based copy of sorted, distinct values for the removal calls.
Refs one_based(std::vector<int> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    // Slot 0 is a filler, so the count to pass on is size() - 1.
    Refs list(1, 0);
    list.insert(list.end(), values.begin(), values.end());
    return list;
}

}  // namespace

// Walks each face's loops and gives every record the place where its side ends and the way it is
// walked. Records must be in group_key order. Returns -8005 when a record's edge is not found on
// its face.
int model_face_merge_link(ProjectModel* model, FaceMergeRecord* records, int n)
{
    for (int i = 0; i < n; ++i) records[i].position = -1;
    for (int s = 0; s < n;) {
        int t = s;
        while (t < n && records[t].face == records[s].face) ++t;
        const Refs refs = face_refs(model, records[s].face);
        if (refs.size() < 2) return kBadSurface;
        for (int k = 0; k < int(refs.size()); ++k) {
            const int d = refs[size_t(k)];
            if (d < 0) continue;
            const int h = next_position(refs, k);
            const int g = std::abs(refs[size_t(h)]);
            const int lo = std::min(d, g), hi = std::max(d, g);
            FaceMergeRecord* r = std::find_if(records + s, records + t, [&](const FaceMergeRecord& x) {
                return x.low_point == lo && x.high_point == hi;
            });
            if (r == records + t) continue;  // a side that stays
            const int direction = d == lo ? 1 : -1;
            if (r->position >= 0) {
                // The edge's second side on this face: walked once each way, never three times.
                FaceMergeRecord* twin = r + 1;
                if (twin == records + t || twin->group != r->group || twin->low_point != lo || twin->high_point != hi ||
                    twin->position >= 0 || r->direction == direction)
                    return kBadSurface;
                r = twin;
            }
            // The position is that of the side's end point, which is where a walk arriving from
            // the other face continues.
            r->position = h;
            r->direction = direction;
        }
        for (int i = s; i < t; ++i)
            if (records[i].position < 0) return kBadSurface;
        s = t;
    }
    return 0;
}

// Appends, in ascending order, the points whose every edge is listed. It counts edge ends per
// point over the whole part and takes off those of the listed edges: a point with three edges, two
// of them listed, keeps 1 and stays.
int model_part_points_freed(ProjectModel* model, IntList* out, int part, const IntList* edges)
{
    int p_first = 0, p_last = -1, e_first = 0, e_last = -1;
    model_part_point_range(model, part, &p_first, &p_last);
    model_part_edge_range(model, part, &e_first, &e_last);
    if (p_first < 1 || p_last < p_first) return 0;
    std::vector<int> ends(size_t(p_last - p_first + 1), 0);
    auto count = [&](int e, int delta, std::vector<char>* freed) {
        int p[2] = {0, 0};
        model_edge_points(model, part, e, &p[0], &p[1]);
        for (int q : p) {
            q = std::abs(q);
            if (q < p_first || q > p_last) continue;
            int& c = ends[size_t(q - p_first)];
            c += delta;
            // Set only while subtracting, so a point that had no edges to begin with is not
            // reported.
            if (freed && c == 0) (*freed)[size_t(q - p_first)] = 1;
        }
    };
    for (int e = std::max(e_first, 1); e <= e_last; ++e) count(e, 1, nullptr);
    std::vector<char> freed(ends.size(), 0);
    // Duplicates are dropped, since an edge subtracted twice would make its points look free too
    // early.
    const Refs listed = one_based(std::vector<int>(edges->items + 1, edges->items + 1 + edges->count));
    for (size_t k = 1; k < listed.size(); ++k)
        if (listed[k] >= e_first && listed[k] <= e_last) count(listed[k], -1, &freed);
    for (size_t i = 0; i < freed.size(); ++i)
        if (freed[i] && list_int_append(p_first + int(i), out) < 0) return -8001;
    return 0;
}

int model_part_faces_merge(ProjectModel* model, int part, const IntList* edges, IntList* merged)
{
    if (!edges || edges->count <= 0) return 0;
    std::vector<FaceMergeRecord> records;
    if (int rc = build_records(model, part, edges, &records); rc < 0) return rc;

    std::vector<GroupResult> results;
    // Every group is merged in memory first; the model is still untouched when one of them fails.
    for (size_t s = 0; s < records.size();) {
        size_t t = s;
        while (t < records.size() && records[t].group == records[s].group) ++t;
        results.emplace_back();
        if (int rc = model_face_group_merge(model, records.data() + s, int(t - s), &results.back()); rc < 0) return rc;
        s = t;
    }

    std::unordered_map<int, int> kept_of;
    std::vector<int> absorbed;
    const int merged_before = merged->count;
    for (GroupResult& r : results) {
        if (int rc = model_face_vertex_count_change(model, r.kept, int(r.run.size())); rc < 0) return rc;
        r.run.insert(r.run.begin(), 0);
        // The start of the run is looked up after the resize, not before. The filler put in front
        // makes the run 1-based, hence the size less one.
        model_face_vertices_write(model, part, model_face_vertex_first(model, part, r.kept), int(r.run.size()) - 1,
                                  r.run.data());
        if (list_int_append(r.kept, merged) < 0) return -8001;
        for (int f : r.absorbed) {
            absorbed.push_back(f);
            kept_of[f] = r.kept;
        }
    }
    int e_first = 0, e_last = -1;
    model_part_edge_range(model, part, &e_first, &e_last);
    // Edges that bordered an absorbed face must name the kept one before the absorbed faces are
    // removed. Faces outside the map, and 0, stay as they are.
    for (int e = std::max(e_first, 1); e <= e_last; ++e) {
        int f[2] = {0, 0};
        model_edge_faces(model, part, e, &f[0], &f[1]);
        bool changed = false;
        for (int& x : f) {
            auto it = kept_of.find(x);
            if (it != kept_of.end()) x = it->second, changed = true;
        }
        if (changed) model_edge_faces_set(model, part, e, f[0], f[1]);
    }
    IntList freed{};
    // Must come before the edges are removed, because it counts the ends of the dissolved edges by
    // their present indices.
    if (int rc = model_part_points_freed(model, &freed, part, edges); rc < 0) {
        list_int_free(&freed);
        return rc;
    }
    const Refs dissolved = one_based(std::vector<int>(edges->items + 1, edges->items + 1 + edges->count));
    geom_part_edges_remove(model, part, int(dissolved.size()) - 1, dissolved.data());
    Refs faces = one_based(absorbed);
    int rc = model_part_faces_remove(model, part, int(faces.size()) - 1, faces.data(), 0);
    // Points go last, once the dissolved edges and absorbed faces that used them are gone, and
    // only if the faces could be removed.
    if (rc >= 0 && freed.count > 0) geom_part_points_remove(model, part, freed.count, freed.items, 1);
    list_int_free(&freed);
    for (int k = merged_before + 1; k <= merged->count; ++k) {
        // Lowers each face added by this call by the number of removed faces below it: with 4 and
        // 7 removed, 6 becomes 5 and 9 becomes 7. Entries already in the list before the call are
        // not changed.
        const int f = merged->items[k];
        merged->items[k] = f - int(std::lower_bound(faces.begin() + 1, faces.end(), f) - (faces.begin() + 1));
    }
    return rc < 0 ? rc : 0;
}
