// Per-part caches on the generated box projects: filling the main edge pen, the
// thickness and the material flags of every part, and reading them back, next to a
// plain loop over the same stored fields. The fill reports its cost per part, so
// that twice the parts can be compared with the base size.
#include <benchmark/benchmark.h>


#include <map>
#include <string>
#include <vector>

#include "model/geomcache.h"
#include "model/matflags.h"
#include "model/model.h"
#include "projfile/pfload.h"
#include "support/projscene.h"
#include "benchload.h"
#include "model/dlgmsg.h"

namespace {

// Loads each box count once and hands the same model to later callers, so the benchmarks share one
// model and whatever caches an earlier one left in it. A failed load is stored as null too, and is
// returned again without another try.
ProjectModel* project(int boxes)
{
    static std::map<int, ProjectModel*> models;
    if (auto it = models.find(boxes); it != models.end()) return it->second;
    return models.emplace(boxes, bench_model_load(projscene_bench_boxes_path(boxes))).first->second;
}

// Parts are numbered from 1, so the loop includes count itself. Material flags are not dropped
// here, because they live in the caller's array and fill releases them.
void drop_caches(ProjectModel* model)
{
    for (int i = 1; i <= model->parts.count; ++i) {
        model_part_main_edge_pen_drop(model, i);
        model_part_thickness_invalidate(model, i);
    }
}

// Needs flags to hold count + 1 entries, since it is indexed by part number and entry 0 stays
// unused.
void fill(ProjectModel* model, std::vector<MaterialFlags>& flags)
{
    const int n = model->parts.count;
    model_parts_main_edge_pen_fill(model);
    for (int i = 1; i <= n; ++i) {
        model_part_thickness_compute(model, i, 0);
        // From the second iteration on, the entry still holds the previous result, which has to be
        // released before it is written again. On the first pass it is a zeroed record, which is
        // why the callers value-initialize the vector.
        model_material_flags_free(&flags[size_t(i)]);
        model_part_material_flags(model, i, &flags[size_t(i)], 0);
    }
}

void BM_CacheFill(benchmark::State& state)
{
    ProjectModel* model = project(int(state.range(0)));
    if (!model) {
        state.SkipWithError("the load failed");
        return;
    }
    std::vector<MaterialFlags> flags(size_t(model->parts.count) + 1, MaterialFlags{});
    for (auto _ : state) {
        // Dropping the caches walks every part as well, so it is kept out of the measured time.
        state.PauseTiming();
        drop_caches(model);
        state.ResumeTiming();
        fill(model, flags);
    }
    for (MaterialFlags& f : flags) model_material_flags_free(&f);
    // Rate and invert together give time divided by parts filled: 300,000 fills in 0.06 s come to
    // 2e-7 s, which the console shows as 200n.
    state.counters["ns_per_part"] = benchmark::Counter(double(model->parts.count) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Reading back through the cache getters.
void BM_CacheRead(benchmark::State& state)
{
    ProjectModel* model = project(int(state.range(0)));
    if (!model) {
        state.SkipWithError("the load failed");
        return;
    }
    std::vector<MaterialFlags> flags(size_t(model->parts.count) + 1, MaterialFlags{});
    fill(model, flags);
    for (auto _ : state) {
        int64_t sum = 0;
        double thickness = 0;
        for (int i = 1; i <= model->parts.count; ++i) {
            // Only the pen and the thickness go through getters; the flags are read straight from
            // the local array, as in the plain loop.
            sum += model_part_main_edge_pen(model, i) + flags[size_t(i)].flags;
            thickness += model_part_thickness_cached(model, i);
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(thickness);
    }
    for (MaterialFlags& f : flags) model_material_flags_free(&f);
}

// The floor: the same stored fields read in a plain loop.
void BM_PlainFields(benchmark::State& state)
{
    ProjectModel* model = project(int(state.range(0)));
    if (!model) {
        state.SkipWithError("the load failed");
        return;
    }
    std::vector<MaterialFlags> flags(size_t(model->parts.count) + 1, MaterialFlags{});
    fill(model, flags);
    // Taken after fill, so that the pointers refer to the arrays as the fill left them.
    const int32_t* pens = model->partdata.main_edge_pens.items;
    const ThicknessRecord* t = model->parts.thickness.items;
    for (auto _ : state) {
        int64_t sum = 0;
        double thickness = 0;
        for (int i = 1; i <= model->parts.count; ++i) {
            sum += pens[i] + flags[size_t(i)].flags;
            thickness += t[i].valid ? t[i].thickness : 0;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(thickness);
    }
    for (MaterialFlags& f : flags) model_material_flags_free(&f);
}

}  // namespace

// The iteration count is fixed because paused time does not count towards the library's minimum
// run time, and the untimed drops would prolong an automatic run.
BENCHMARK(BM_CacheFill)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CacheRead)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFields)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
