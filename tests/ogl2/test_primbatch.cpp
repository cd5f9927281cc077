// The primitive batcher on the software rasteriser: draw calls counted per run (block
// size, kind, width and line type end a run; pens do not), polylines connected across
// flushes, dash distances, and the bitmap texture cache telling pictures apart.
#include "ogl2/primbatch.h"

#include <cstring>
#include <functional>
#include <vector>

#include "appearance/img.h"
#include "appearance/pen.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/pentex.h"
#include "support/failalloc.h"

#include "scenegl.h"
#include "testfbo.h"

namespace {

using scenegl::SceneGl;

constexpr int N = 16;

struct PrimBatch : SceneGl {
    ViewTransform vt{};
    ViewRect rect{0, 0, N, N, 1.0};
    std::unique_ptr<TestFbo> fbo;
    PrimBatcher b{};

    void SetUp() override
    {
        SceneGl::SetUp();
        pen_screen_color_set(model(), 5, 1, 0, 0);
        scenegl::fixed_pens_setup(model());
        fbo = std::make_unique<TestFbo>(N, N);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // One unit a pixel.
        ogl2_view_transform_init(&vt);
        ogl2_view_projection_set(&vt, VT_ORTHO, 0, N, 0, N, -1, 1);
        ogl2_view_combined_update(&vt);
        ASSERT_EQ(ogl2_batch_init(model(), &b, 1, rect, vt), 0);
    }
    void TearDown() override
    {
        ogl2_batch_free(&b);
        fbo.reset();
        scenegl::fixed_pens_free();
        SceneGl::TearDown();
    }
    std::vector<uint8_t> pixels()
    {
        std::vector<uint8_t> p(N * N * 4);
        glReadPixels(0, 0, N, N, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
    const float* vertex(int k) const { return reinterpret_cast<const float*>(b.start + k * PRIM_VERTEX_BYTES); }
};

// 1,000 segments along row 8: four blocks, and not a pixel off the row (a polyline
// restarted from anywhere but its last point would leave one).
TEST_F(PrimBatch, PolylineConnectedAcrossFlushes)
{
    ogl2_batch_pen_set(&b, 5, 0);
    ogl2_batch_move_to_2d(&b, 0.5, 8.5);
    for (int i = 1; i <= 1000; ++i) ogl2_batch_line_to_2d(&b, 0.5 + 15.0 * i / 1000, 8.5);
    ogl2_batch_flush(&b);
    EXPECT_EQ(b.draw_calls, 4);
    const std::vector<uint8_t> px = pixels();
    for (int y = 0; y < N; ++y)
        for (int x = 1; x < N - 1; ++x) EXPECT_EQ(px[size_t(y * N + x) * 4], y == 8 ? 255 : 0) << x << "," << y;
}

// Solid lines carry no dash distance; a dashed type sums the segment lengths, and
// setting the same type again restarts the pattern without ending the run.
TEST_F(PrimBatch, DashDistances)
{
    ogl2_batch_move_to_2d(&b, 0, 0);
    ogl2_batch_line_to_2d(&b, 3, 4);
    EXPECT_EQ(vertex(1)[5], 0);
    ogl2_batch_line_type_set(&b, 2);
    EXPECT_EQ(b.draw_calls, 1);
    ogl2_batch_line_to_2d(&b, 3, 8);
    ogl2_batch_line_to_2d(&b, 6, 12);
    ogl2_batch_line_type_set(&b, 2);
    ogl2_batch_line_to_2d(&b, 6, 13);
    EXPECT_EQ(b.draw_calls, 1);
    EXPECT_FLOAT_EQ(vertex(1)[5], 4);
    EXPECT_FLOAT_EQ(vertex(3)[5], 9);
    EXPECT_FLOAT_EQ(vertex(4)[5], 0) << "restarted";
    EXPECT_FLOAT_EQ(vertex(5)[5], 1);
}

// What ends a pending run of lines.
TEST_F(PrimBatch, WhatEndsARun)
{
    const TexturedTriangleDesc pen_only{5, nullptr, nullptr, nullptr, {}};
    const struct {
        const char* what;
        std::function<void(PrimBatcher*)> change;
        int flushes;
    } rows[] = {
        {"pen", [](PrimBatcher* p) { ogl2_batch_pen_set(p, 5, 0); }, 0},
        {"same width", [](PrimBatcher* p) { ogl2_batch_line_width_set(p, 0, 0); }, 0},
        {"width", [](PrimBatcher* p) { ogl2_batch_line_width_set(p, 0, 2); }, 1},
        {"line type", [](PrimBatcher* p) { ogl2_batch_line_type_set(p, 3); }, 1},
        {"kind, there and back", [&](PrimBatcher* p) { ogl2_batch_textured_triangle(p, 0, 0, 1, 0, 0, 1, pen_only); }, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        PrimBatcher q{};
        ASSERT_EQ(ogl2_batch_init(model(), &q, 1, rect, vt), 0);
        ogl2_batch_segment(&q, 1, 1, 5, 5);
        r.change(&q);
        ogl2_batch_segment(&q, 5, 5, 9, 1);
        EXPECT_EQ(q.draw_calls, r.flushes);
        ogl2_batch_free(&q);
    }
    ogl2_batch_line_width_set(&b, 0, 2);
    ogl2_batch_line_width_set(&b, 0, 0);
    EXPECT_EQ(b.line_width, 1.0f) << "pen 0 has no width of its own";
}

// A bitmap becomes one texture for all its triangles; a new picture at the same
// address (same size) is a new texture, not the old picture again.
TEST_F(PrimBatch, BitmapTextureFollowsThePixels)
{
    std::vector<uint8_t> bgra(4 * 4 * 4);
    auto fill = [&](uint8_t bl, uint8_t g, uint8_t r) {
        for (size_t i = 0; i < bgra.size(); i += 4) bgra[i] = bl, bgra[i + 1] = g, bgra[i + 2] = r, bgra[i + 3] = 255;
    };
    ImageInfo info{};
    info.width = info.height = 4;
    TexturedTriangleDesc d{1, nullptr, &info, bgra.data(), {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}};
    auto quad = [&] {
        ogl2_batch_textured_triangle(&b, 0, 0, N, 0, N, N, d);
        d.corner[1] = {1, 1, 1}, d.corner[2] = {0, 1, 1};
        ogl2_batch_textured_triangle(&b, 0, 0, N, N, 0, N, d);
        d.corner[1] = {1, 0, 1}, d.corner[2] = {1, 1, 1};
        ogl2_batch_flush(&b);
    };
    fill(0, 0, 255);
    quad();
    EXPECT_EQ(b.draw_calls, 1) << "both triangles on one texture";
    EXPECT_GT(pixels()[size_t(8 * N + 8) * 4], 200);
    fill(0, 255, 0);
    quad();
    const std::vector<uint8_t> px = pixels();
    EXPECT_LT(px[size_t(8 * N + 8) * 4], 40);
    EXPECT_GT(px[size_t(8 * N + 8) * 4 + 1], 200);
}

TEST_F(PrimBatch, NoBlockNoBatcher)
{
    PrimBatcher q{};
    {
        FailAlloc fail(1);
        EXPECT_EQ(ogl2_batch_init(model(), &q, 1, rect, vt), -1);
    }
    EXPECT_EQ(q.start, nullptr);
    ogl2_batch_free(&q);
}

} // namespace
