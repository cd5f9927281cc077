// The primitive batcher's cost against the draw call it saves the caller from:
//   batcher   1,000,000 dashed segments through the batcher (a flush every 252)
//   one_draw  the same 2,000,000 vertices from one buffer in one glDrawArrays
// both into a 1280 x 1024 framebuffer with the same fixed-function line state, timed
// to glFinish. Goal: batcher <= 1.5 x one_draw, checked in a summary after the
// benchmarks (best of seven turns each). Needs a display (Xvfb).
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "geometry/oglrect.h"
#include "geometry/oglview.h"
#include "ogl2/gltest.h"  // tests/ogl2: the GL context of the renderer tests
#include "ogl2/penfixed.h"
#include "ogl2/primbatch.h"
#include "ogl2/testfbo.h"

namespace {

constexpr int kW = 1280, kH = 1024, kSegments = 1000000;

struct Scene {
    TestFbo fbo{kW, kH};
    ViewRect rect{0, 0, kW, kH, double(kW) / kH};
    ViewTransform vt{};
    Scene()
    {
        ogl2_view_transform_init(&vt);
        ogl2_view_projection_set(&vt, VT_ORTHO, 0, kW, 0, kH, -1, 1);
        ogl2_view_combined_update(&vt);
    }
};

// Segment k: a short stroke on a grid over the window, its dash distance running on.
void segment(int k, float* a, float* b)
{
    const float x = float(k % 1200) + 20, y = float((k / 1200) % 1000) + 10;
    a[0] = x, a[1] = y, b[0] = x + 0.8f, b[1] = y + 0.6f;
}

double timed(void (*fn)(Scene&), Scene& s)
{
    glFinish();
    const auto t0 = std::chrono::steady_clock::now();
    fn(s);
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void batcher_run(Scene& s)
{
    PrimBatcher b;
    if (ogl2_batch_init(nullptr, &b, 1, s.rect, s.vt) < 0) return;
    ogl2_batch_line_type_set(&b, 2);
    for (int k = 0; k < kSegments; ++k) {
        float p[2], q[2];
        segment(k, p, q);
        ogl2_batch_move_to_2d_dist(&b, p[0], p[1], k);
        ogl2_batch_line_to_2d_dist(&b, q[0], q[1], k + 1.0);
    }
    ogl2_batch_free(&b);
}

// The reference: the vertices the batcher would make, uploaded once, drawn once.
struct Prebuilt {
    GLuint buffer = 0;
    Prebuilt()
    {
        std::vector<float> v(size_t(kSegments) * 2 * 8);
        for (int k = 0; k < kSegments; ++k) {
            float p[2], q[2];
            segment(k, p, q);
            const float a[8] = {p[0], p[1], 0, 1, 1, float(k), 0, 0}, c[8] = {q[0], q[1], 0, 1, 1, float(k + 1), 0, 0};
            std::copy(a, a + 8, &v[size_t(k) * 16]);
            std::copy(c, c + 8, &v[size_t(k) * 16 + 8]);
        }
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ~Prebuilt() { glDeleteBuffers(1, &buffer); }
};
Prebuilt* prebuilt;

void one_draw_run(Scene& s)
{
    glUseProgram(0);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(s.vt.projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(s.vt.modelview);
    ogl2_pen_color_lookup_fixed();
    ogl2_linetype_begin_fixed();
    glBindBuffer(GL_ARRAY_BUFFER, prebuilt->buffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, 32, nullptr);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(1, GL_FLOAT, 32, reinterpret_cast<const void*>(16));
    glClientActiveTexture(GL_TEXTURE1);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(1, GL_FLOAT, 32, reinterpret_cast<const void*>(20));
    ogl2_linetype_texture_bind(2, 1, 1);
    glDrawArrays(GL_LINES, 0, kSegments * 2);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ogl2_linetype_end();
    ogl2_linetype_end_fixed();
}

Scene* scene;

void BM_Batcher(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(timed(batcher_run, *scene));
}

void BM_OneDraw(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(timed(one_draw_run, *scene));
}

BENCHMARK(BM_Batcher)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDraw)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    GlTestContext gl;
    if (!gl.ok()) {
        std::fprintf(stderr, "bench_overlays: no GL 3.2 context (run under a display or xvfb-run)\n");
        return 1;
    }
    Scene s;
    Prebuilt p;
    scene = &s, prebuilt = &p;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double batcher = 1e9, one = 1e9;
    for (int round = 0; round < 7; ++round) {
        batcher = std::min(batcher, timed(batcher_run, s));
        one = std::min(one, timed(one_draw_run, s));
    }
    std::printf("%d dashed segments: batcher %.1f ms / one glDrawArrays %.1f ms = %.2f (goal <= 1.50)\n", kSegments,
                batcher * 1e3, one * 1e3, batcher / one);
    return 0;
}
