// The 3-D view on a project of one million triangles (83,333 boxes) and one of 10,000 boxes:
//   open + first frame  each program launched on an X server of the bench's own, timed
//                       from its launch to the first picture of the model on the screen
//                       (read back from outside, see screenwatch.h): the viewer with its
//                       own settings on the project, and as references the f3d viewer
//                       (when on the PATH) on the same boxes as binary STL in a window of
//                       the viewer's drawing size, once plain and once with --edges (the
//                       viewer draws edges too); the median of five runs each, taken in
//                       rounds of all three in turn after one unmeasured run each (it
//                       fills the disk and shader caches), and the ratios ours / f3d and
//                       ours / f3d --edges. The launches run on all the bench's cores,
//                       then again on four (taskset -c 0-3, the launched programs only)
//                       where the bench has more. Goals, for the million triangles: on 15
//                       cores or more, ours / f3d at most 1.00 and ours / f3d --edges at
//                       most 0.85; on 4 cores, ours / f3d --edges at most 1.20
//   orbit               turn the camera about the model one step per frame, in process,
//                       on the whole scene and zoomed in on part of it
//   orbit_floor         the same triangles and edges drawn as simply as GL allows, the
//                       same turns (goal: orbit / floor at least 0.9 whole, above 1 zoomed)
// Needs a display for the in-process part and Xvfb for the launches.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/parfor.h"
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
#include "screenwatch.h"

namespace {

constexpr int kBoxes = 83333;  // the orbit's scene: one million triangles
constexpr int kWidth = 1280, kHeight = 1024;
constexpr double kPitch = 620, kRowLength = 289;  // boxes per row: a square floor plan

constexpr double kBoxSize[3] = {600, 560, 720};

// Boxes in rows of kRowLength, whatever their count, so that a smaller scene is a part
// of the larger one.
std::array<double, 3> box_origin(int i) { return {kPitch * (i % int(kRowLength)), 600.0 * (i / int(kRowLength)), 0}; }

std::string temp_folder() { return std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp"; }

// Written beside the STL and kept after the run, so that both can be opened by hand.
std::string project_path(int boxes)
{
    ProjScene s;
    for (int i = 0; i < boxes; ++i)
        s.add_box(box_origin(i), {kBoxSize[0], kBoxSize[1], kBoxSize[2]}, u"Box", 0, 1 + i % 140);
    const std::vector<uint8_t> bytes = s.writer().build(PwOrder::Little);
    const std::string path = temp_folder() + "/bench-viewframe-" + std::to_string(boxes) + ".omo";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return {};
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok ? path : std::string();
}

const std::string& orbit_project_path()
{
    static const std::string path = project_path(kBoxes);
    return path;
}

// Every box's corners as x, y, z floats: three per triangle (12 a box) or two per edge
// (12 a box). Corner k has bit 0 for x, bit 1 for y, bit 2 for z.
std::vector<float> box_corners(bool edges, int boxes = kBoxes)
{
    static const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    static const int lines[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                     {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    std::vector<float> out;
    out.reserve(size_t(boxes) * (edges ? 24 : 36) * 3);
    for (int b = 0; b < boxes; ++b) {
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
std::string stl_path(int boxes)
{
    const std::string path = temp_folder() + "/bench-viewframe-" + std::to_string(boxes) + ".stl";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return {};
    const std::vector<float> corners = box_corners(false, boxes);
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
    double zoom = 1;  // 4: a quarter of the width in view, most boxes outside it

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
        const double half = cx * 1.3 / zoom;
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

double orbit_fps[2] = {}, orbit_floor_fps[2] = {};  // whole scene, zoomed in

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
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

// Argument 0: the whole scene; 1: zoomed in.
void BM_orbit(benchmark::State& st)
{
    const std::string& path = orbit_project_path();
    const std::u16string wide(path.begin(), path.end());
    if (model_part_count(model_static()) == 0) {
        int shown = 0;
        if (projfile_load(model_static(), wide.c_str(), 1, 1, 1, 1, 0, &shown) != 0) {
            st.SkipWithError("the project did not load");
            return;
        }
    }
    Viewer v;
    v.zoom = st.range(0) ? 4 : 1;
    v.frame(0);
    orbit_fps[st.range(0)] = orbit_turns(st, [&](double angle) { v.frame(angle); });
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
    model_free_all(model_static());  // the orbit's project is not needed from here on
    Viewer v;
    v.zoom = st.range(0) ? 4 : 1;
    const FloorMesh faces(box_corners(false)), edges_mesh(box_corners(true));
    const GLuint program = floor_program();
    glUseProgram(program);
    const GLint matrix = glGetUniformLocation(program, "m"), colour = glGetUniformLocation(program, "colour");
    glBindFramebuffer(GL_FRAMEBUFFER, v.framebuffer.fbo);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    orbit_floor_fps[st.range(0)] = orbit_turns(st, [&](double angle) {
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

// Launch timings of the programs on each scene, side by side; printed after the
// benchmark table with the orbit figures.
std::string launch_summary;

void say(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    launch_summary += line;
}

// One program of the launch rounds: its name in the printout, its command line and
// its measured runs.
struct LaunchSide {
    std::string name;
    std::vector<std::string> argv;
    std::vector<double> runs;
    bool shown = true;  // false once a launch of it showed nothing settled
};

double median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One launch; false (and a line saying so) when the program showed nothing settled.
bool launch_once(ScreenWatch* watch, const LaunchSide& side, const std::vector<std::string>& env, LaunchTiming* out)
{
    if (screen_watch_launch(watch, side.argv, env, 180, out) == 0 && out->first_picture_s > 0) return true;
    say("launch of %s: no settled picture\n", side.name.c_str());
    return false;
}

// The most ours / f3d and ours / f3d --edges may be for the launches' core count; 0
// where none is set. Goals stand for the two counts measured: many idle cores, where
// the drawing thread bounds the first picture, and four, where the rasteriser's CPU
// does. Counts in between (and below four) get the ratios without a goal: neither
// measurement holds for them, and the nearest goal would pass or fail by where the line
// between them is drawn.
struct LaunchGoals {
    double plain = 0, edges = 0;
};

LaunchGoals launch_goals(int cores)
{
    if (cores >= 15) return {1.00, 0.85};
    if (cores == 4) return {0, 1.20};
    return {};
}

void say_ratio(const LaunchSide& ours, const LaunchSide& ref, double goal)
{
    say("ours / %s %.2f", ref.name.c_str(), median(ours.runs) / median(ref.runs));
    if (goal > 0) say(" (goal <= %.2f)", goal);
}

// The medians, the ratios to each reference and every run, of the programs that showed
// their picture each time.
void say_scene(int boxes, const std::string& size, const std::vector<LaunchSide>& sides, LaunchGoals goals)
{
    say("open + first frame from launch, %d boxes (%d triangles), view %s:\n", boxes, boxes * 12, size.c_str());
    const char* gap = "  ";
    for (const LaunchSide& side : sides)
        if (side.shown) {
            say("%s%s %.3f s", gap, side.name.c_str(), median(side.runs));
            gap = ", ";
        }
    gap = "\n  ";
    for (size_t r = 1; r < sides.size(); ++r)
        if (sides[0].shown && sides[r].shown) {
            say("%s", gap);
            say_ratio(sides[0], sides[r], r == 1 ? goals.plain : goals.edges);
            gap = ", ";
        }
    gap = "\n  runs (s): ";
    for (const LaunchSide& side : sides)
        if (side.shown) {
            say("%s%s", gap, side.name.c_str());
            for (double r : side.runs) say(" %.3f", r);
            gap = "; ";
        }
    say("\n");
}

// Each program once unmeasured, then five rounds of all of them in turn (a machine whose
// load changes moves single runs by a sixth, and alike for the programs of one round);
// the reference viewer gets the drawing size the viewer's window had. pin comes before
// every command line (the core set the launches run on).
void launch_scene(ScreenWatch* watch, int boxes, const std::vector<std::string>& env, bool reference,
                  const std::vector<std::string>& pin, LaunchGoals goals)
{
    auto command = [&](std::vector<std::string> argv) {
        argv.insert(argv.begin(), pin.begin(), pin.end());
        return argv;
    };
    std::vector<LaunchSide> sides{{"ours", command({ORMIX_VIEWER_PATH, project_path(boxes)}), {}}};
    LaunchTiming t;
    if (!launch_once(watch, sides[0], env, &t)) return;
    const std::string size = std::to_string(t.view_width) + "," + std::to_string(t.view_height);
    if (reference) {
        const std::string stl = stl_path(boxes);
        sides.push_back({"f3d", command({"f3d", "--resolution=" + size, stl}), {}});
        sides.push_back({"f3d --edges", command({"f3d", "--edges", "--resolution=" + size, stl}), {}});
        for (size_t r = 1; r < sides.size(); ++r) sides[r].shown = launch_once(watch, sides[r], env, &t);
    }
    for (int run = 0; run < 5; ++run)
        for (LaunchSide& side : sides) {
            if (!side.shown) continue;
            side.shown = launch_once(watch, side, env, &t);
            if (side.shown)
                side.runs.push_back(t.first_picture_s);
            else if (&side == &sides[0])
                return;
        }
    say_scene(boxes, size, sides, goals);
}

// Both scenes with the launched programs on the given cores.
void launch_round(ScreenWatch* watch, const std::vector<std::string>& env, bool reference,
                  const std::vector<std::string>& pin, int cores)
{
    const LaunchGoals goals = launch_goals(cores);
    std::string how;
    for (const std::string& word : pin) how += (how.empty() ? " (" : " ") + word;
    if (!how.empty()) how += ")";
    say("launches on %d cores%s%s\n", cores, how.c_str(),
        goals.plain > 0 || goals.edges > 0 ? "" : ", no goal for this count");
    // The goals are the million triangles'; the smaller scene shows how the start scales.
    for (int boxes : {kBoxes, 10000})
        launch_scene(watch, boxes, env, reference, pin, boxes == kBoxes ? goals : LaunchGoals{});
}

// Settings and caches of the launched programs in a folder of the bench's own, the
// viewer's terms counted as accepted so that no dialog stands before the model.
std::vector<std::string> launch_environment()
{
    const std::string base = temp_folder() + "/bench-viewframe-home";
    const std::string marker_folder = base + "/config/ormix-viewer/ORMIX26.0";
    const std::string cmd = "mkdir -p '" + marker_folder + "' '" + base + "/cache'";
    if (std::system(cmd.c_str()) != 0) return {};
    if (FILE* f = std::fopen((marker_folder + "/TERMS_AND_CONDITIONS_ACCEPTED.txt").c_str(), "wb")) {
        std::fputs("2026-01-01T00:00:00.000Z", f);
        std::fclose(f);
    }
    return {"XDG_CONFIG_HOME=" + base + "/config", "XDG_CACHE_HOME=" + base + "/cache", "NO_AT_BRIDGE=1"};
}

// One iteration: both scenes on all the bench's cores, then on four where it has more,
// each program launched six times a scene and round; the figures are printed at the
// end. A benchmark of its own so that --benchmark_filter can leave it out.
void BM_open_first_frame_from_launch(benchmark::State& st)
{
    for (auto _ : st) {
        ScreenWatch* watch = nullptr;
        if (screen_watch_open(&watch) != 0) {
            st.SkipWithError("no X server of our own (Xvfb)");
            return;
        }
        const bool reference = std::system("command -v f3d >/dev/null 2>&1") == 0;
        if (!reference) say("reference viewer: f3d not installed, ours only\n");
        const std::vector<std::string> env = launch_environment();
        const int cores = par_for_cores();
        launch_round(watch, env, reference, {}, cores);
        if (cores > 4) {
            // Only the launched programs are pinned: the bench and its X server keep
            // their cores, as the first round had them.
            if (std::system("command -v taskset >/dev/null 2>&1") == 0)
                launch_round(watch, env, reference, {"taskset", "-c", "0-3"}, 4);
            else
                say("taskset not installed: no launches on 4 cores\n");
        }
        screen_watch_close(watch);
    }
}

} // namespace

// Real time: a frame lasts until the rasteriser threads finish, not the main thread's CPU time.
BENCHMARK(BM_orbit)->Arg(0)->Arg(1)->MinTime(5.0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_orbit_floor)->Arg(0)->Arg(1)->MinTime(5.0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_first_frame_from_launch)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    // Linked as the viewer is (ormix_use_heap), so the figures are the viewer's.
    std::printf("heap: huge pages %s\n", mem_tune_huge_pages() ? "on" : "off");
    // The first launch round inherits the bench's cores: its figures hold for this many.
    std::printf("cores: %d of the machine's %ld\n", par_for_cores(), sysconf(_SC_NPROCESSORS_ONLN));
    WxSession wx;
    if (!wx.ok || CreateDumvaZevuroz() != 0) {
        std::fprintf(stderr, "bench_viewframe: no GL display\n");
        return 1;
    }
    ogl2_create_hard_coded_textures();
    frame_prepare_pass = ogl2_render_pass_set(PASS_FRAME_PREPARE, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::fputs(launch_summary.c_str(), stdout);
    const char* names[2] = {"whole scene", "zoomed in"};
    const char* goals[2] = {">= 0.90", "> 1.00"};
    for (int z = 0; z < 2; ++z)
        if (orbit_fps[z] > 0 && orbit_floor_fps[z] > 0)
            std::printf("orbit, %s: ours %.1f frames/s, floor %.1f frames/s, ratio %.2f (goal %s)\n", names[z],
                        orbit_fps[z], orbit_floor_fps[z], orbit_fps[z] / orbit_floor_fps[z], goals[z]);
    benchmark::Shutdown();
    ogl2_destroy_hard_coded_textures();
    ogl2_dummy_context_destroy();
    return 0;
}
