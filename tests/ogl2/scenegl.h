// Display-test fixture of the scene renderer: the shared GL context made at start-up,
// a project of box parts read into the document model, and helpers to append parts by
// hand and read back what the GPU store holds.
#pragma once
#include "model/options.h"
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "appearance/texwatch.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "ogl2/gpustore.h"
#include "ogl2/oglcontext.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/pentex.h"
#include "projfile/pfload.h"
#include "support/projscene.h"
#include "support/projwriter.h"
#include "support/glcontextend.h"
#include "support/wxsession.h"

namespace scenegl {

using P3 = std::array<double, 3>;
struct Edge {
    int a, b, f1, f2;  // part points, part faces (0 none)
};

struct ChunkData {
    GpuChunkInfo info;
    std::array<int32_t, 4> key;
    std::vector<unsigned char> bytes;  // the used elements
};

inline std::vector<ChunkData> chunks(int kind)
{
    std::vector<ChunkData> out;
    GpuStoreEntry* e = nullptr;
    GpuChunk* c = nullptr;
    const unsigned char* key = nullptr;
    while (ogl2_gpu_store_next_chunk(ogl2_gpu_store(), kind, &e, &c, &key)) {
        ChunkData d;
        ogl2_gpu_chunk_info(c, &d.info);
        std::memcpy(d.key.data(), key, 16);
        d.bytes.resize(size_t(d.info.used) * d.info.stride);
        glBindBuffer(GL_ARRAY_BUFFER, d.info.buffer);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(d.bytes.size()), d.bytes.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        out.push_back(std::move(d));
    }
    return out;
}

inline int elements(int kind)
{
    int n = 0;
    for (const ChunkData& c : chunks(kind)) n += c.info.used;
    return n;
}

struct SceneGl : ::testing::Test {
    WxSession wx;

    void SetUp() override
    {
        ASSERT_TRUE(wx.ok);
        ASSERT_EQ(CreateDumvaZevuroz(), 0);
        opt_fields_start_values(model_static());  // the options as a started program has them
    }
    void TearDown() override
    {
        model_free_all(model_static());
        ogl2_texture_cache_free();
        tex_watch_close_all();  // the watch thread must not outlive the test
        gl_test_context_end();
        WxSession::pump();
    }

    static ProjectModel* model() { return model_static(); }

    void load(const ProjScene& scene)
    {
        std::vector<uint8_t> bytes = scene.writer().build(PwOrder::Little);
        std::string path = pw_write_bytes("", bytes);
        std::u16string wide(path.begin(), path.end());
        int shown = 0;
        ASSERT_EQ(projfile_load(model(), wide.c_str(), 1, 1, 1, 1, 0, &shown), 0);
    }

    // A part from points and faces written relative to the part (1 = its first point).
    int add_part(const std::vector<P3>& pts, const std::vector<std::vector<int>>& faces,
                 const std::vector<Edge>& edges = {})
    {
        ProjectModel* m = model();
        const int fp = m->points.count + 1;
        for (const P3& p : pts) EXPECT_GT(model_part_point_append(m, 0, p[0], p[1], p[2], 0), 0);
        const int ff = m->faces.count + 1;
        for (const auto& f : faces) {
            int face = 0;
            EXPECT_EQ(0, model_face_append(m, int(f.size()), &face));
            std::vector<int32_t> refs(f.size() + 1);
            for (size_t k = 0; k < f.size(); ++k) refs[k + 1] = f[k] + fp - 1;
            model_face_vertices_write(m, 0, model_face_vertex_first(m, 0, face), int(f.size()), refs.data());
        }
        const int fe = m->edges.count + 1;
        for (const Edge& e : edges) {
            EXPECT_EQ(model_edge_append_empty(m, 0, 0), 0);
            model_edge_set(m, 0, m->edges.count, e.a + fp - 1, e.b + fp - 1, e.f1 ? e.f1 + ff - 1 : 0,
                           e.f2 ? e.f2 + ff - 1 : 0, 1, 1);
        }
        const int part = model_part_append_with_data(m, 0, 0, 1, fp, m->points.count, faces.empty() ? 0 : ff,
                                                     faces.empty() ? 0 : m->faces.count, edges.empty() ? 0 : fe,
                                                     edges.empty() ? 0 : m->edges.count);
        EXPECT_GT(part, 0);
        return part;
    }
};

// The box of projscene_row(1) (600 x 560 x 720 at the origin) as the second part, after a
// box of its own far beside the views that look at it.
inline ProjScene projscene_second_box()
{
    ProjScene s;
    s.add_box({-20000, -20000, 0}, {600, 560, 720}, u"Box 0");
    s.add_box({0, 0, 0}, {600, 560, 720}, u"Box 1");
    return s;
}

// A unit cube's corners and outward quads (counter-clockwise seen from outside).
inline std::vector<P3> cube_points(P3 o, double s)
{
    std::vector<P3> p;
    for (int k = 0; k < 8; ++k) p.push_back({o[0] + s * (k & 1), o[1] + s * ((k >> 1) & 1), o[2] + s * (k >> 2)});
    return p;
}
inline std::vector<std::vector<int>> cube_faces(bool inside_out = false)
{
    std::vector<std::vector<int>> f = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
    if (inside_out)
        for (auto& q : f) std::swap(q[1], q[3]);
    return f;
}
// The twelve edges of the cube with both faces.
inline std::vector<Edge> cube_edges(const std::vector<std::vector<int>>& faces)
{
    std::vector<Edge> out;
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k) {
            int a = faces[f][k], b = faces[f][(k + 1) % 4];
            if (a > b) continue;
            for (int g = 0; g < 6; ++g)
                for (int j = 0; j < 4; ++j)
                    if (g != f && faces[g][j] == b && faces[g][(j + 1) % 4] == a) out.push_back({a, b, f + 1, g + 1});
        }
    return out;
}

// The cube without its last face (+x), and its edges with the faces left: those of the
// missing face keep one.
inline std::vector<std::vector<int>> cube_faces_open()
{
    std::vector<std::vector<int>> f = cube_faces();
    f.pop_back();
    return f;
}
inline std::vector<Edge> cube_edges_open()
{
    std::vector<Edge> out = cube_edges(cube_faces());
    for (Edge& e : out)
        if (e.f2 == 6) e.f2 = 0;
        else if (e.f1 == 6) e.f1 = e.f2, e.f2 = 0;
    return out;
}

// The built-in textures and the model's pen textures that fixed-function drawing reads.
inline void fixed_pens_setup(ProjectModel* m)
{
    ogl2_builtin_textures_create();
    ogl2_pen_textures_invalidate();
    ogl2_pen_color_texture_update_model(m);
    ogl2_pen_width_texture_update_mode(m, 0);
}
inline void fixed_pens_free()
{
    ogl2_pen_textures_free();
    ogl2_builtin_textures_free();
}

} // namespace scenegl
