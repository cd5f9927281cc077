// What the overlays cost per paint, each against the least a paint can do:
//   overlay   a repaint of the sample kitchen's view with only the overlay changed (the
//             cursor cross and its text, a measurement), as the 3-D window paints it: the
//             picture composed at the last scene change (background, finished scene and
//             its texts) presented, the overlay drawn over it
//   present   the finished scene as one full-window quad and nothing else
//   batcher   1,000,000 dashed segments through the batcher (a flush every 252)
//   one_draw  the same 2,000,000 vertices from one buffer in one glDrawArrays
//   plot step one step of panning and zooming the plot view over the A0 benchmark sheet
//             (bench/plotsheet.h) while the movement lasts: the drawing made when it
//             began re-composed for the new window
//   plain     the least frame: a full-window texture uploaded, laid as one quad
// all into a 1280 x 1024 framebuffer, timed to glFinish. Goals: overlay <= 1.25 x
// present, batcher <= 1.5 x one_draw (best of seven turns each), plot step <= 1.5 x plain
// (medians of 40 steps), checked in a summary after the benchmarks. Needs a display (Xvfb).
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <string>

#include "geometry/oglrect.h"
#include "geometry/oglview.h"
#include "model/model.h"
#include "model/modelbox.h"
#include "model/options.h"
#include "ogl2/gltest.h"  // tests/ogl2: the GL context of the renderer tests
#include "ogl2/oglaxes.h"
#include "ogl2/oglbackground.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/oglcompose.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglfbo.h"
#include "ogl2/ogloverlay.h"
#include "ogl2/oglprojview.h"
#include "ogl2/oglstart.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/penfixed.h"
#include "ogl2/pentex.h"
#include "ogl2/primbatch.h"
#include "ogl2/testfbo.h"
#include "plotgl/plotglkeep.h"
#include "plotsheet.h"
#include "projfile/pfload.h"
#include "support/projscene.h"
#include "support/projwriter.h"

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

// The 3-D window's state for an overlay-only paint: the finished scene target and its
// text canvas, the overlay canvas, and one view looking at the kitchen from the front.
struct ViewPaint {
    FrameBuffer fb{};
    RenderTarget target{};
    OverlayCanvas scene_canvas{}, overlay_canvas{};
    ComposedScene composed{};
    FrameBufferBinding binding{};
    DisplayRecord display{};
    ViewRecord record{};
    ViewTransform vt{};
    ViewAxes axes{};
    ViewRect rect{0, 0, kW, kH, double(kW) / kH};
    int dirty[4] = {PROJ_RECT_EMPTY_MIN, PROJ_RECT_EMPTY_MIN, 0, 0};
    int window = 0;  // names the view for the overlay's target test
    double mouse = 0.3;
    ViewPaint()
    {
        ogl2_framebuffer_create(&fb);
        ogl2_fbo_resize(&fb, kW, kH);
        ogl2_target_create(&target);
        ogl2_target_resize(&target, kW, kH, &fb);
        ogl2_canvas_create(&scene_canvas, kW, kH);
        ogl2_canvas_create(&overlay_canvas, kW, kH);
        binding.window_samples = 1;
        display.render_flags = ogl2_render_flags_from_options() & ~RENDER_ANTI_ALIASING;
        display.render_mode = RENDER_MODE_VIEW;
        display.pen_scale = 1;
        display.dpi = 96;
        display.dots_factor = 1;
        ogl2_view_record_init(&record);
        record.kind = 2;
        ogl2_view_axes_init(&axes);
        ogl2_view_transform_init(&vt);
        const double eye[3] = {825, -5000, 1150}, at[3] = {825, 0, 1150};
        ogl2_view_modelview_look_at(&vt, eye, at, 0);
        ogl2_view_projection_set(&vt, VT_ORTHO, -1533, 1533, -1226, 1226, 10, 20000);
        ogl2_view_combined_update(&vt);
    }
    ~ViewPaint()
    {
        ogl2_compose_free(&composed);
        ogl2_canvas_free(&overlay_canvas);
        ogl2_canvas_free(&scene_canvas);
        ogl2_target_free(&target);
    }
};
ViewPaint* paint;

// The mouse over the view with the cross and its text, a measurement across the kitchen.
void overlay_input(ProjectModel*, OverlayInput* in)
{
    *in = OverlayInput{};
    in->target = {&paint->window, 0};
    in->mouse_x = paint->mouse, in->mouse_y = 0.4;
    in->shape_bits = CURSOR_CIRCLE_CROSS | CURSOR_AXIS_STROKES;
    in->cursor_text_shown = 1;
    const char16_t text[] = u"x 1234.5  z 678.9";
    std::copy(text, text + sizeof text / sizeof text[0], in->cursor_text);
    in->measure.shown = 1;
    const double a[3] = {0, 0, 900}, b[3] = {1650, 0, 900};
    std::copy(a, a + 3, in->measure.start);
    std::copy(b, b + 3, in->measure.end);
    const char16_t length[] = u"1650.0";
    std::copy(length, length + sizeof length / sizeof length[0], in->measure.text);
}

// The scene as one quad over the window.
void present_run(Scene&)
{
    glBindFramebuffer(GL_FRAMEBUFFER, scene->fbo.fbo);
    glViewport(0, 0, kW, kH);
    ogl2_target_blit(&paint->target, 0, 0, kW, kH, 0, 1.0, 0);
}

// As the 3-D window paints when only the overlay changed: the kept picture of the scene
// and its texts presented, last paint's overlay texts erased, the overlay drawn.
void overlay_run(Scene&)
{
    ViewPaint& p = *paint;
    ProjectModel* model = model_static();
    p.mouse = p.mouse > 0.7 ? 0.3 : p.mouse + 0.01;  // the mouse moves on every paint
    glBindFramebuffer(GL_FRAMEBUFFER, scene->fbo.fbo);
    ComposeKey key;
    ogl2_compose_key_fill(model, &key, kW, kH, PROJ_LAYOUT_SINGLE, p.display);
    if (ogl2_compose_begin(&p.composed, key, 0) > 0) {
        ogl2_view_background_draw(&p.display, &p.axes, &p.rect, &p.vt);
        ogl2_target_blit(&p.target, 0, 0, kW, kH, 0, 1.0, 1);
        ogl2_canvas_draw(&p.scene_canvas, 0);
        ogl2_compose_end(&p.composed);
    }
    glViewport(0, 0, kW, kH);
    ogl2_compose_present(&p.composed);
    ogl2_canvas_dirty_restart(&p.overlay_canvas, p.dirty);
    ogl2_canvas_clip_region(&p.overlay_canvas, 0, 0, kW, kH);
    ogl2_view_overlay_draw(model, &p.display, p.binding, p.overlay_canvas, {&p.window, 0}, p.rect, p.record, p.vt,
                           p.axes, p.dirty);
    glViewport(0, 0, kW, kH);
    ogl2_canvas_dirty_show(&p.overlay_canvas, p.dirty);
}

void BM_OverlayRepaint(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(timed(overlay_run, *scene));
}

void BM_PlainPresent(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(timed(present_run, *scene));
}

void BM_Batcher(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(timed(batcher_run, *scene));
}

void BM_OneDraw(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(timed(one_draw_run, *scene));
}

BENCHMARK(BM_OverlayRepaint)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPresent)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Batcher)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDraw)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The least frame a plot view can show: the window's pixels uploaded into a texture and
// laid onto the window as one quad.
struct PlainFrame {
    GLuint texture = 0;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kW) * kH, 0xff808080u);
    PlainFrame()
    {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    ~PlainFrame() { glDeleteTextures(1, &texture); }
    void run(GLuint fbo)
    {
        pixels[size_t(kW) * (kH / 2)] += 1;  // a changed frame each time
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, kW, kH);
        glUseProgram(0);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        const float quad[16] = {-1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
        ogl2_client_quad_draw(quad, 4, 0);
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
};

double median_of(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double p95_of(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(0.95 * double(v.size())))];
}

// Part (c): the plot view's pan/zoom steps on the A0 sheet against the plain frame,
// interleaved so that the machine's load falls on both alike. A step while the movement
// lasts re-composes the drawing made when it began; the drawing the view makes when the
// movement ends (and the cost of every step before) is shown beside it.
void plot_step_summary()
{
    ogl2_create_hard_coded_textures();
    ogl2_builtin_textures_create();
    PlotSheetBench sheet(kW, kH);
    if (!sheet.make()) {
        std::fprintf(stderr, "bench_overlays: the A0 sheet could not be made\n");
        return;
    }
    PlainFrame plain;
    sheet.window_of(0);
    sheet.sheet_frame();  // programs, pen textures, glyphs and pictures made once
    auto time = [](auto&& fn) {
        glFinish();
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    std::vector<double> step, drawing, least;
    for (int f = 1; f < kPlotSheetFrames; ++f) {
        sheet.window_of(0);
        drawing.push_back(time([&] { sheet.sheet_frame(); }));
        sheet.window_of(f);
        step.push_back(time([&] { sheet.moving_frame(); }));
        least.push_back(time([&] { plain.run(sheet.window.fbo); }));
    }
    std::printf("plot pan/zoom step on the A0 sheet: median %.1f ms (p95 %.1f) / plain frame median %.1f ms "
                "(p95 %.1f) = %.2f (goal <= 1.50); the sheet drawn when the movement ends: median %.1f ms "
                "(p95 %.1f)\n",
                median_of(step), p95_of(step), median_of(least), p95_of(least), median_of(step) / median_of(least),
                median_of(drawing), p95_of(drawing));
}

} // namespace

int main(int argc, char** argv)
{
    GlTestContext gl;
    if (!gl.ok()) {
        std::fprintf(stderr, "bench_overlays: no GL 3.2 context (run under a display or xvfb-run)\n");
        return 1;
    }
    ProjectModel* model = model_static();
    opt_fields_start_values(model);
    if (CreateDumvaZevuroz() != 0) {
        std::fprintf(stderr, "bench_overlays: the renderer did not start\n");
        return 1;
    }
    const std::vector<uint8_t> bytes = projscene_kitchen().writer().build(PwOrder::Little);
    const std::string path = pw_write_bytes("", bytes);
    const std::u16string wide(path.begin(), path.end());
    int shown = 0;
    if (projfile_load(model, wide.c_str(), 1, 1, 1, 1, 0, &shown) != 0) {
        std::fprintf(stderr, "bench_overlays: cannot load the sample kitchen\n");
        return 1;
    }
    ogl2_pen_color_texture_update_model(model);
    ogl2_pen_width_texture_update_mode(model, 0);
    Scene s;
    ViewPaint v;
    Prebuilt p;
    scene = &s, paint = &v, prebuilt = &p;
    ogl2_overlay_input_hook_set(overlay_input);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double overlay = 1e9, present = 1e9, batcher = 1e9, one = 1e9;
    for (int round = 0; round < 7; ++round) {
        overlay = std::min(overlay, timed(overlay_run, s));
        present = std::min(present, timed(present_run, s));
        batcher = std::min(batcher, timed(batcher_run, s));
        one = std::min(one, timed(one_draw_run, s));
    }
    std::printf("overlay-only repaint of the kitchen: ours %.2f ms / plain present %.2f ms = %.2f (goal <= 1.25)\n",
                overlay * 1e3, present * 1e3, overlay / present);
    std::printf("%d dashed segments: batcher %.1f ms / one glDrawArrays %.1f ms = %.2f (goal <= 1.50)\n", kSegments,
                batcher * 1e3, one * 1e3, batcher / one);
    ogl2_overlay_input_hook_set(nullptr);
    plot_step_summary();
    plotdev_gl_keep_release();
    return 0;
}
