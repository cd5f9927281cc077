// A project of one million triangles (83,333 boxes) in the 3-D view at 1280 x 1024:
//   open_first_frame  read the file and draw the first frame (faces and edges) into an
//                     off-screen framebuffer, finished on the GPU
//   orbit             turn the camera about the model one step per frame
//   orbit_floor       the same triangles and edges drawn as simply as GL allows, the same turns
// With a reference viewer on the PATH (f3d), the same triangles are written as binary
// STL and the viewer renders them off-screen at the same size, start to exit; the
// summary prints both times and their ratio (goal: at most 0.8). The orbit reports
// frames per second (goal: 20 on llvmpipe with LP_NUM_THREADS=8) beside the floor of
// the GL at hand (orbit_floor). Needs a display.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "expr/expreval.h"
#include "geometry/oglrect.h"
#include "geometry/oglview.h"
#include "model/fmtinput.h"
#include "model/model.h"
#include "ogl2/oglcontext.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglpassreg.h"
#include "ogl2/oglrender.h"
#include "ogl2/oglstart.h"
#include "ogl2/ogltrafoblk.h"
#include "platform/memtune.h"
#include "projfile/pfload.h"
#include "support/projscene.h"
#include "support/wxsession.h"
#include "ogl2/testfbo.h"  // tests/ogl2

namespace {

constexpr int kBoxes = 83333;
constexpr int kWidth = 1280, kHeight = 1024;
constexpr double kPitch = 620, kRowLength = 289;  // boxes per row: a square floor plan

constexpr double kBoxSize[3] = {600, 560, 720};

std::array<double, 3> box_origin(int i) { return {kPitch * (i % int(kRowLength)), 600.0 * (i / int(kRowLength)), 0}; }

const std::string& project_path()
{
    static std::string path;
    if (path.empty()) {
        ProjScene s;
        for (int i = 0; i < kBoxes; ++i)
            s.add_box(box_origin(i), {kBoxSize[0], kBoxSize[1], kBoxSize[2]}, u"Box", 0, 1 + i % 140);
        path = s.writer().write("bench-viewframe.omo", PwOrder::Little);
    }
    return path;
}

// Every box's corners as x, y, z floats: three per triangle (12 a box) or two per edge
// (12 a box). Corner k has bit 0 for x, bit 1 for y, bit 2 for z.
std::vector<float> box_corners(bool edges)
{
    static const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    static const int lines[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                     {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    std::vector<float> out;
    out.reserve(size_t(kBoxes) * (edges ? 24 : 36) * 3);
    for (int b = 0; b < kBoxes; ++b) {
        const auto o = box_origin(b);
        auto corner = [&](int k) {
            for (int c = 0; c < 3; ++c) out.push_back(float(o[c] + kBoxSize[c] * ((k >> c) & 1)));
        };
        if (edges)
            for (const auto& e : lines)
                for (int k : e) corner(k);
        else
            for (const auto& q : quads)
                for (int t = 0; t < 2; ++t)
                    for (int k : {q[0], q[1 + t], q[2 + t]}) corner(k);
    }
    return out;
}

// The same triangles for the reference viewer.
std::string stl_path()
{
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/bench-viewframe.stl";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return {};
    const std::vector<float> corners = box_corners(false);
    char header[80] = "boxes";
    const uint32_t count = uint32_t(corners.size() / 9);
    std::fwrite(header, 1, 80, f);
    std::fwrite(&count, 4, 1, f);
    for (size_t t = 0; t < count; ++t) {
        float record[12] = {};  // the normal stays zero: readers compute it
        std::copy_n(corners.data() + 9 * t, 9, record + 3);
        std::fwrite(record, 4, 12, f);
        const uint16_t attributes = 0;
        std::fwrite(&attributes, 2, 1, f);
    }
    std::fclose(f);
    return path;
}

// The frame preparation stage, run before the clearing as the window's render does.
Ogl2PassFn frame_prepare_pass = nullptr;

struct Viewer {
    TestFbo framebuffer{kWidth, kHeight, GL_SRGB8_ALPHA8};
    DisplayRecord display{};
    ViewRecord record{};
    ViewTransform vt{};
    ViewAxes axes{};
    ViewRect rect{0, 0, kWidth, kHeight, double(kWidth) / kHeight};
    FrameBufferBinding binding{};
    int frames = 0;

    Viewer()
    {
        ogl2_view_record_init(&record);
        ogl2_view_axes_init(&axes);
        display.render_flags = RENDER_MODEL | RENDER_SHADED | RENDER_EDGES;
        display.render_mode = RENDER_MODE_VIEW;
        display.pen_scale = 1;
        display.dpi = 96;
        display.dots_factor = 1;
        binding.window_samples = 1;
    }

    // The camera at the given angle about the model's centre.
    void look(double angle)
    {
        const double cx = kPitch * kRowLength / 2, cy = 600.0 * (kBoxes / kRowLength) / 2;
        const double radius = 2.2 * cx;
        const double eye[3] = {cx + radius * std::cos(angle), cy + radius * std::sin(angle), radius * 0.7};
        const double target[3] = {cx, cy, 0};
        ogl2_view_transform_init(&vt);
        ogl2_view_modelview_look_at(&vt, eye, target, 0);
        const double half = cx * 1.3;
        ogl2_view_projection_set(&vt, VT_ORTHO, -half, half, -half / rect.aspect, half / rect.aspect, 1, 4 * radius);
        ogl2_view_combined_update(&vt);
    }

    // One frame seen from the given angle, finished.
    void frame(double angle)
    {
        look(angle);
        ViewRenderState state{};
        Ogl2PassCall prepare{PASS_FRAME_PREPARE, ++frames, model_static(), &display, &binding, nullptr, &record,
                             &rect, &vt, &axes, &state, 0, 0};
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.fbo);
        glViewport(0, 0, kWidth, kHeight);
        if (frame_prepare_pass) frame_prepare_pass(&prepare);
        glEnable(GL_FRAMEBUFFER_SRGB);
        glClearColor(0.8f, 0.85f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        ogl2_trafo_block_upload(&rect, &vt);
        render_ogl2_proj_one_sample(model_static(), &display, &binding, nullptr, &record, &rect, &vt, &axes, &state,
                                    0, 0);
        glDisable(GL_FRAMEBUFFER_SRGB);
        glFinish();
    }
};

double open_first_frame_seconds = 0;
double reference_seconds = -1;
double orbit_fps = 0, orbit_floor_fps = 0;

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_open_first_frame(benchmark::State& st)
{
    const std::string& path = project_path();
    const std::u16string wide(path.begin(), path.end());
    for (auto _ : st) {
        model_free_all(model_static());
        const auto t0 = std::chrono::steady_clock::now();
        int shown = 0;
        if (projfile_load(model_static(), wide.c_str(), 1, 1, 1, 1, 0, &shown) != 0) {
            st.SkipWithError("the project did not load");
            return;
        }
        const auto t1 = std::chrono::steady_clock::now();
        Viewer v;
        v.frame(0.6);
        const auto t2 = std::chrono::steady_clock::now();
        open_first_frame_seconds = std::chrono::duration<double>(t2 - t0).count();
        st.SetIterationTime(open_first_frame_seconds);
        // Where the time goes: the file's load, then the first frame's build, upload and draw.
        st.counters["load_s"] = std::chrono::duration<double>(t1 - t0).count();
        st.counters["first_frame_s"] = std::chrono::duration<double>(t2 - t1).count();
    }
    st.counters["triangles"] = double(kBoxes) * 12;
}

// Turns the camera one step per iteration, draw(angle) making the frame; frames per
// second of wall time (a frame lasts until the rasteriser threads finish).
template <class Draw>
double orbit_turns(benchmark::State& st, Draw draw)
{
    double angle = 0;
    int64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : st) {
        angle += 0.05;
        draw(angle);
        ++n;
    }
    st.counters["frames_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
    return double(n) / seconds_since(t0);
}

void BM_orbit(benchmark::State& st)
{
    const std::string& path = project_path();
    const std::u16string wide(path.begin(), path.end());
    model_free_all(model_static());
    int shown = 0;
    if (projfile_load(model_static(), wide.c_str(), 1, 1, 1, 1, 0, &shown) != 0) {
        st.SkipWithError("the project did not load");
        return;
    }
    Viewer v;
    v.frame(0);
    orbit_fps = orbit_turns(st, [&](double angle) { v.frame(angle); });
}

// The floor of this GL implementation: the same triangles and box edges, each from one
// buffer, a vertex program that only transforms, a fragment program of one colour and
// one-pixel lines. No viewer drawing this scene orbits faster on the same GL.
const char* const kFloorVertex = "#version 150\nin vec3 p; uniform mat4 m;\n"
                                 "void main() { gl_Position = m * vec4(p, 1.0); }\n";
const char* const kFloorFragment = "#version 150\nout vec4 c; uniform vec4 colour;\nvoid main() { c = colour; }\n";

GLuint floor_program()
{
    const GLuint program = glCreateProgram();
    for (auto [kind, text] : {std::pair{GL_VERTEX_SHADER, kFloorVertex}, std::pair{GL_FRAGMENT_SHADER, kFloorFragment}}) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    return program;
}

struct FloorMesh {
    GLuint array = 0, buffer = 0;
    GLsizei vertices = 0;

    explicit FloorMesh(const std::vector<float>& xyz)
    {
        vertices = GLsizei(xyz.size() / 3);
        glGenVertexArrays(1, &array);
        glBindVertexArray(array);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(xyz.size() * sizeof(float)), xyz.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindVertexArray(0);
    }
    ~FloorMesh()
    {
        glDeleteBuffers(1, &buffer);
        glDeleteVertexArrays(1, &array);
    }
    void draw(GLenum mode) const
    {
        glBindVertexArray(array);
        glDrawArrays(mode, 0, vertices);
    }
};

void BM_orbit_floor(benchmark::State& st)
{
    Viewer v;
    const FloorMesh faces(box_corners(false)), edges_mesh(box_corners(true));
    const GLuint program = floor_program();
    glUseProgram(program);
    const GLint matrix = glGetUniformLocation(program, "m"), colour = glGetUniformLocation(program, "colour");
    glBindFramebuffer(GL_FRAMEBUFFER, v.framebuffer.fbo);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    orbit_floor_fps = orbit_turns(st, [&](double angle) {
        v.look(angle);
        float m[16];
        for (int i = 0; i < 16; ++i) m[i] = float(v.vt.combined[i]);
        glUniformMatrix4fv(matrix, 1, GL_FALSE, m);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUniform4f(colour, 0.6f, 0.6f, 0.6f, 1);
        faces.draw(GL_TRIANGLES);
        glUniform4f(colour, 0, 0, 0, 1);
        edges_mesh.draw(GL_LINES);
        glFinish();
    });
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
    glBindVertexArray(0);
    glDeleteProgram(program);
}

// Start to exit, the median of three runs: one run varies by half a second here.
void reference_viewer()
{
    if (std::system("command -v f3d >/dev/null 2>&1") != 0) {
        std::printf("reference viewer: f3d not installed, skipped\n");
        return;
    }
    const std::string stl = stl_path();
    const std::string png = stl + ".png";
    const std::string cmd = "f3d --output=" + png + " --resolution=" + std::to_string(kWidth) + "," +
                            std::to_string(kHeight) + " " + stl + " >/dev/null 2>&1";
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) return;
        runs.push_back(seconds_since(t0));
    }
    std::sort(runs.begin(), runs.end());
    reference_seconds = runs[1];
}

} // namespace

BENCHMARK(BM_open_first_frame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
// Real time: a frame lasts until the rasteriser threads finish, not the main thread's CPU time.
BENCHMARK(BM_orbit)->MinTime(5.0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_orbit_floor)->MinTime(5.0)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Linked as the viewer is (ormix_use_heap), so the figures are the viewer's.
    std::printf("heap: huge pages %s\n", mem_tune_huge_pages() ? "on" : "off");
    fmt_evaluate_hook_set(expr_evaluate_text);
    WxSession wx;
    if (!wx.ok || CreateDumvaZevuroz() != 0) {
        std::fprintf(stderr, "bench_viewframe: no GL display\n");
        return 1;
    }
    ogl2_create_hard_coded_textures();
    frame_prepare_pass = ogl2_render_pass_set(PASS_FRAME_PREPARE, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    reference_viewer();
    std::printf("open + first frame: %.3f s\n", open_first_frame_seconds);
    if (reference_seconds > 0)
        std::printf("reference viewer: %.3f s, ratio %.2f (goal <= 0.80)\n", reference_seconds,
                    open_first_frame_seconds / reference_seconds);
    if (orbit_fps > 0)
        std::printf("orbit: %.1f frames/s (goal >= 20); the same faces and edges drawn as simply as this GL allows: "
                    "%.1f frames/s\n",
                    orbit_fps, orbit_floor_fps);
    benchmark::Shutdown();
    model_free_all(model_static());
    ogl2_destroy_hard_coded_textures();
    ogl2_dummy_context_destroy();
    return 0;
}
