// A small builder of parts with points, faces and edges for the model tests, and
// readers that return the tables as plain vectors.
#pragma once
#include "model/model.h"

#include <array>
#include <vector>

struct FixEdge {
    int p1, p2, f1, f2;
};

struct FixPart {
    int points;                           // points of the part (appended in order)
    std::vector<std::vector<int>> faces;  // vertex references, global point indexes
    std::vector<FixEdge> edges;           // global point and face indexes
};

// The part with its references moved past points and faces of parts ahead of it (parts
// written from point 1 and face 1); a negative point reference (a hole's loop) keeps its sign.
inline FixPart fix_shift(FixPart p, int points, int faces)
{
    const auto point = [points](int& r) { r += r < 0 ? -points : points; };
    for (auto& refs : p.faces)
        for (int& r : refs) point(r);
    for (FixEdge& e : p.edges) {
        point(e.p1);
        point(e.p2);
        if (e.f1 != 0) e.f1 += faces;
        if (e.f2 != 0) e.f2 += faces;
    }
    return p;
}

// Appends the parts to an empty model; point i sits at (i, 0, 0) unless coords are given.
inline void fix_build(ProjectModel* m, const std::vector<FixPart>& parts, const std::vector<std::array<double, 3>>& coords = {})
{
    int total = 0;
    for (const FixPart& p : parts) total += p.points;
    model_point_table_grow(m, total + 10);
    model_point_count_set(m, total);
    for (int i = 1; i <= total; ++i) {
        if (size_t(i) <= coords.size())
            model_point_set(m, 0, i, coords[i - 1][0], coords[i - 1][1], coords[i - 1][2]);
        else
            model_point_set(m, 0, i, i, 0, 0);
    }
    model_edge_table_grow(m, 20, 0, 0);
    int point = 0;
    for (const FixPart& p : parts) {
        const int ff = m->faces.count + 1, fe = m->edges.count + 1;
        for (const auto& refs : p.faces) {
            int f = 0;
            model_face_append(m, int(refs.size()), &f);
            model_face_vertex_list_write(m, model_face_vertex_first(m, 0, f), int(refs.size()), refs.data());
        }
        for (const FixEdge& e : p.edges) {
            model_edge_append_empty(m, 0, 0);
            model_edge_points_store(m, m->edges.count, e.p1, e.p2);
            model_edge_faces_set_raw(m, m->edges.count, e.f1, e.f2);
        }
        model_part_append_with_data(m, 0, 0, 1, point + 1, point + p.points, ff, m->faces.count, fe, m->edges.count);
        point += p.points;
    }
}

inline std::vector<int> fix_face(ProjectModel* m, int f)
{
    int first = 0, n = 0;
    model_face_vertex_span(m, 0, f, &first, &n);
    std::vector<int> v(static_cast<size_t>(n));
    if (n > 0) model_face_vertex_list_read(m, first, n, v.data());
    return v;
}

inline FixEdge fix_edge(ProjectModel* m, int e)
{
    FixEdge r{};
    model_edge_points_signed(m, 0, e, &r.p1, &r.p2);
    model_edge_faces_raw(m, e, &r.f1, &r.f2);
    return r;
}

inline bool operator==(const FixEdge& a, const FixEdge& b)
{
    return a.p1 == b.p1 && a.p2 == b.p2 && a.f1 == b.f1 && a.f2 == b.f2;
}

inline std::array<int, 6> fix_ranges(ProjectModel* m, int part)
{
    std::array<int, 6> r{};
    model_part_point_range(m, part, &r[0], &r[1]);
    model_part_face_range(m, part, &r[2], &r[3]);
    model_part_edge_range(m, part, &r[4], &r[5]);
    return r;
}
