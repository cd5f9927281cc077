// A model fixture that appends parts from point and face lists written
// relative to the part (1 = its first point), with optional edges.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/model.h"

namespace geomtest {

using P3 = std::array<double, 3>;
using Face = std::vector<int>;
// Edge between part points a and b with part faces f1 and f2 (0: none).
struct Edge {
    int a, b, f1, f2;
};

// The six sides of an axis-aligned box of the corners box() gives, outward.
inline const std::vector<Face> kBoxFaces = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                            {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};

inline std::vector<P3> box(double x, double y, double z)
{
    return {{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}, {0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}};
}

// The edges of a closed outward-oriented mesh: the first face runs a -> b.
inline std::vector<Edge> edges_of(const std::vector<Face>& faces)
{
    std::map<std::pair<int, int>, int> runs;  // (from, to) -> face
    for (size_t f = 0; f < faces.size(); ++f)
        for (size_t k = 0; k < faces[f].size(); ++k)
            runs[{faces[f][k], faces[f][(k + 1) % faces[f].size()]}] = int(f) + 1;
    std::vector<Edge> edges;
    for (auto [key, face] : runs)
        if (key.first < key.second) edges.push_back({key.first, key.second, face, runs[{key.second, key.first}]});
    return edges;
}

struct PartModel : ::testing::Test {
    ProjectModel model{};
    ~PartModel() override { model_free_all(&model); }

    int add_part(const std::vector<P3>& pts, const std::vector<Face>& faces, const std::vector<Edge>& edges = {})
    {
        const int fp = model.points.count + 1;
        for (const P3& p : pts) EXPECT_GT(model_part_point_append(&model, 0, p[0], p[1], p[2], 0), 0);
        const int ff = model.faces.count + 1;
        for (const Face& f : faces) {
            int face = 0;
            EXPECT_EQ(0, model_face_append(&model, int(f.size()), &face));
            std::vector<int32_t> refs(f.size() + 1);
            for (size_t k = 0; k < f.size(); ++k) refs[k + 1] = f[k] < 0 ? f[k] - (fp - 1) : f[k] + fp - 1;
            model_face_vertices_write(&model, 0, model_face_vertex_first(&model, 0, face), int(f.size()),
                                      refs.data());
        }
        const int fe = model.edges.count + 1;
        for (const Edge& e : edges) {
            EXPECT_EQ(model_edge_append_empty(&model, 0, 0), 0);
            const int edge = model.edges.count;
            model_edge_set(&model, 0, edge, e.a + fp - 1, e.b + fp - 1, e.f1 ? e.f1 + ff - 1 : 0,
                           e.f2 ? e.f2 + ff - 1 : 0, 1, 1);
        }
        const int part = model_part_append_with_data(&model, 0, 0, 1, fp, model.points.count, ff, model.faces.count,
                                                     edges.empty() ? 0 : fe, edges.empty() ? 0 : model.edges.count);
        EXPECT_GT(part, 0);
        return part;
    }
};

}  // namespace geomtest
