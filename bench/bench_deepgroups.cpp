// Opening projects whose groups nest deeper and deeper, 20 boxes at the bottom: the load
// and the start view's fit (the axonometric view's 2-D extents, reference points
// included), which asks every group whether it is shown. Goal: the time per level stays
// flat from 1,000 to 30,000 levels (it grew with the square of the depth and more: 3,000
// levels took a minute).
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "geometry/viewext.h"
#include "model/dlgmsg.h"
#include "model/model.h"
#include "projfile/pfload.h"
#include "support/projscene.h"
#include "support/projwriter.h"

namespace {

const std::u16string& deep_path(int levels)
{
    static std::map<int, std::u16string> paths;
    auto it = paths.find(levels);
    if (it != paths.end()) return it->second;
    ProjScene s;
    for (int g = 1; g <= levels; ++g) s.groups.push_back({u"", g - 1});
    for (int b = 0; b < 20; ++b) s.add_box({700.0 * b, 0, 0}, {600, 560, 720}, u"Box", levels);
    const std::string path = s.writer().write("deep-" + std::to_string(levels) + ".omo", PwOrder::Little);
    return paths.emplace(levels, std::u16string(path.begin(), path.end())).first->second;
}

void BM_DeepGroupsOpenAndFit(benchmark::State& state)
{
    const int levels = int(state.range(0));
    const std::u16string& path = deep_path(levels);
    for (auto _ : state) {
        ProjectModel* model = nullptr;
        model_create(&model, 1);
        int shown = 0;
        if (projfile_load(model, path.c_str(), 1, 1, 1, 1, 0, &shown) != 0) state.SkipWithError("load failed");
        double rect[4];
        view_extents_2d_get(model, 23, 50, rect, 1, 0, nullptr, 0, 0);
        benchmark::DoNotOptimize(rect[0]);
        model_release(model);
        dlg_messages_clear();
    }
    state.counters["s_per_level"] =
        benchmark::Counter(double(levels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}

}  // namespace

BENCHMARK(BM_DeepGroupsOpenAndFit)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
