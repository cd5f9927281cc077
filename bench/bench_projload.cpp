// Loading a project of 100,000 box parts through the whole driver, next to reading the
// same file whole into memory: both as bytes per second of the file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/model.h"
#include "projfile/pfload.h"
#include "support/projscene.h"
#include "ui2/dlgmsg.h"

namespace {

constexpr int kBoxes = 100000;

const std::string& project_path()
{
    static const std::string path = [] {
        ProjScene s;
        s.groups = {{u"All", 0}};
        for (int i = 0; i < kBoxes; ++i)
            s.add_box({620.0 * (i % 100), 600.0 * (i / 100), 0}, {600, 560, 720}, u"Box", 1, 1 + i % 140);
        return s.writer().write("bench-100k.omo", PwOrder::Little);
    }();
    return path;
}

int64_t file_size(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    const int64_t n = std::ftell(f);
    std::fclose(f);
    return n;
}

void BM_ReadWhole(benchmark::State& state)
{
    const std::string& path = project_path();
    std::vector<char> buffer(size_t(file_size(path)));
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(got);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(buffer.size()));
}

void BM_ProjfileLoad(benchmark::State& state)
{
    const std::string& path = project_path();
    const std::u16string wide(path.begin(), path.end());
    ProjectModel* model = nullptr;
    model_create(&model, 1);
    for (auto _ : state) {
        int shown = 0;
        const int rc = projfile_load(model, wide.c_str(), 1, 1, 1, 1, 0, &shown);
        if (rc != 0 || model_part_count(model) != kBoxes) state.SkipWithError("the load failed");
        dlg_messages_clear();
    }
    state.SetBytesProcessed(state.iterations() * file_size(path));
    state.counters["parts"] = model_part_count(model);
    model_release(model);
}

}  // namespace

BENCHMARK(BM_ReadWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjfileLoad)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
