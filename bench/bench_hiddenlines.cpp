// Hidden-line removal of a plot view against the plain pass over the same parts (every
// point projected, every drawn edge appended): a generated kitchen run of 100 and of
// 1,000 box parts, base and wall units with doors, in an axonometric and a front view.
// After the benchmarks a summary prints both times of each case and their ratio. The hatch
// lines of the same runs, every face hatched, are made in one call for all the parts, as
// the hidden-line pass makes them, against one call per part, as it made them before:
// each call converts every model point and builds the view's regions again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "appearance/hatchlines.h"
#include "appearance/plotlines.h"
#include "core/listrec.h"
#include "geometry/camsetup.h"
#include "geometry/geombox.h"
#include "geometry/oglview.h"
#include "geometry/viewproj.h"
#include "model/model.h"
#include "model/pointtab.h"
#include "plot/hiddenline.h"
#include "plot/plotviewdraw.h"
#include "support/hatchfix.h"
#include "support/projscene.h"
#include "support/viewfit.h"
#include "benchload.h"

namespace {

// The kitchen run of that many parts; hatched, a model of its own with every face hatched
// with lines 20 apart.
ProjectModel* project(int parts, bool hatched = false)
{
    static std::map<std::pair<int, bool>, ProjectModel*> models;
    if (auto it = models.find({parts, hatched}); it != models.end()) return it->second;
    const std::string path =
        projscene_kitchen_run(parts).writer().write("bench-kitchen-" + std::to_string(parts) + ".omo", PwOrder::Little);
    ProjectModel* m = bench_model_load(path);
    if (m && hatched) hatch_fix_lines(m, 20, 45, 3, 1, m->faces.count);
    return models.emplace(std::make_pair(parts, hatched), m).first->second;
}

// The view of the kind fitted about every part (5% margin).
ViewTransform view_of(ProjectModel* model, int kind)
{
    double all[6] = {HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int p = 1; p <= model->parts.count; ++p) {
        double box[6];
        geom_part_box_get(model, p, box);
        for (int a = 0; a < 3; ++a) all[a] = std::min(all[a], box[a]), all[a + 3] = std::max(all[a + 3], box[a + 3]);
    }
    ViewRecord rec;
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    view_fit_box(model, rec, vt, kind, all, 0.05);
    return vt;
}

int hidden_pass(ProjectModel* model, const ViewTransform* vt, int kind)
{
    HiddenLineRequest r{};
    r.view_kind = kind;
    r.vt = vt;
    r.remove_hidden = 1;
    HiddenLineResult out{};
    hidden_lines_compute(model, &r, &out);
    const int n = out.visible.count + out.hidden.count;
    hidden_line_result_free(&out);
    return n;
}

// The plain pass: every point projected and appended, every drawn edge appended.
int plain_pass(ProjectModel* model, const ViewTransform* vt, int kind, const IntList* parts)
{
    RecordList points{}, segments{};
    const int n = model_point_count(model);
    for (int i = 1; i <= n; ++i) {
        ViewLinePoint p{};
        geom_point_to_screen(model, vt, i, &p.x, &p.y);
        list_rec56_append(&p, &points);
    }
    plot_view_edges_collect(model, 0, 0, kind, parts, &segments);
    const int count = segments.count;
    list_int_free(&points);
    list_int_free(&segments);
    return count;
}

struct Case {
    ProjectModel* model;
    ViewTransform vt;
    std::vector<int32_t> items;  // items[0] unused
    IntList parts;
};

Case case_of(int parts, int kind, bool hatched = false)
{
    Case c{project(parts, hatched), {}, {}, {}};
    if (!c.model) return c;
    c.vt = view_of(c.model, kind);
    c.items.resize(size_t(c.model->parts.count) + 1);
    for (int i = 1; i <= c.model->parts.count; ++i) c.items[size_t(i)] = i;
    c.parts = {c.model->parts.count, c.model->parts.count, c.items.data()};
    return c;
}

void BM_HiddenLines(benchmark::State& state)
{
    const int kind = int(state.range(1));
    Case c = case_of(int(state.range(0)), kind);
    if (!c.model) return state.SkipWithError("the load failed");
    for (auto _ : state) benchmark::DoNotOptimize(hidden_pass(c.model, &c.vt, kind));
}

void BM_PlainPass(benchmark::State& state)
{
    const int kind = int(state.range(1));
    Case c = case_of(int(state.range(0)), kind);
    if (!c.model) return state.SkipWithError("the load failed");
    for (auto _ : state) benchmark::DoNotOptimize(plain_pass(c.model, &c.vt, kind, &c.parts));
}

// The hatch lines of all the case's parts, with the view's texts and dimensions cut out:
// in one call, or in one call per part. The line count.
int hatch_lines(Case& c, int kind, bool per_part)
{
    int n = 0;
    const int count = c.parts.count;
    for (int first = 1; first <= count; first += per_part ? 1 : count) {
        PlotLineList lines{};
        hatch_lines_parts(c.model, c.items.data() + first, per_part ? 1 : count, kind, 0, 0, &c.vt, &lines, 1, 0, 0);
        n += lines.count;
        plot_lines_free(&lines);
    }
    return n;
}

void BM_HatchLines(benchmark::State& state)
{
    const int kind = int(state.range(1));
    Case c = case_of(int(state.range(0)), kind, true);
    if (!c.model) return state.SkipWithError("the load failed");
    for (auto _ : state) benchmark::DoNotOptimize(hatch_lines(c, kind, state.range(2) != 0));
}

// Views: 5 axonometric, 2 front.
BENCHMARK(BM_HatchLines)->ArgsProduct({{100, 1000}, {5}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiddenLines)->ArgsProduct({{100, 1000}, {5, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPass)->ArgsProduct({{100, 1000}, {5, 2}})->Unit(benchmark::kMicrosecond);

// The fastest of a few runs after one that builds the model's caches, in milliseconds.
template <typename Fn>
double best_ms(Fn fn)
{
    fn();
    double best = HUGE_VAL;
    for (int i = 0; i < 7; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void summary()
{
    std::printf("\n%-12s %6s %12s %12s %8s %8s\n", "view", "parts", "hidden ms", "plain ms", "ratio", "pieces");
    for (int parts : {100, 1000})
        for (int kind : {5, 2}) {
            Case c = case_of(parts, kind);
            if (!c.model) continue;
            const int pieces = hidden_pass(c.model, &c.vt, kind);
            const double h = best_ms([&] { hidden_pass(c.model, &c.vt, kind); });
            const double p = best_ms([&] { plain_pass(c.model, &c.vt, kind, &c.parts); });
            std::printf("%-12s %6d %12.3f %12.3f %8.1f %8d\n", kind == 5 ? "axonometric" : "front", parts, h, p, h / p,
                        pieces);
        }
    std::printf("target: hidden-line removal under 10 ms a view and within 100x the plain pass (100 parts)\n");
    std::printf("\n%-12s %6s %14s %14s %8s %8s %8s\n", "hatch lines", "parts", "one call ms", "per part ms", "ratio",
                "lines", "(each)");
    for (int parts : {100, 1000}) {
        Case c = case_of(parts, 5, true);
        if (!c.model) continue;
        // A hatch line through a loop corner nudges that edge at random, so the two counts
        // may differ by a line or two.
        const int lines = hatch_lines(c, 5, false), each_lines = hatch_lines(c, 5, true);
        const double one = best_ms([&] { hatch_lines(c, 5, false); });
        const double each = best_ms([&] { hatch_lines(c, 5, true); });
        std::printf("%-12s %6d %14.3f %14.3f %8.1f %8d %8d\n", "axonometric", parts, one, each, each / one, lines,
                    each_lines);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summary();
    return 0;
}
