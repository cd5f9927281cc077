// Loading generated projects of box parts through the whole driver, side by side with
// two floors: reading the file whole, and reading its block directory and copying
// every block into an array of its own (what any loader must at least do). All three
// report bytes per second of the file; the load also reports its cost per part and
// the resident memory it adds, peak and after, as a multiple of the file size.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "blockfile/bfcontainer.h"
#include "model/model.h"
#include "projfile/pfload.h"
#include "support/projscene.h"
#include "model/dlgmsg.h"

namespace {

constexpr int kBoxes = 100000;

int64_t file_size(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    const int64_t n = std::ftell(f);
    std::fclose(f);
    return n;
}

// VmRSS or VmHWM of this process in bytes.
int64_t status_bytes(const char* field)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    int64_t kb = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0) kb = std::atoll(line + n + 1);
    std::fclose(f);
    return kb * 1024;
}

// Starts a new peak: the kernel resets VmHWM to the current resident size.
void peak_reset()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

void BM_ReadWhole(benchmark::State& state)
{
    const std::string& path = projscene_bench_boxes_path(kBoxes);
    std::vector<char> buffer(size_t(file_size(path)));
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(got);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(buffer.size()));
}

// The floor of any loader: the directory, then every block into an array of its own.
void BM_BlockCopy(benchmark::State& state)
{
    const std::string& path = projscene_bench_boxes_path(kBoxes);
    auto reader = std::make_unique<ProjFileReader>();
    int64_t copied = 0;
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        projfile_reader_init(reader.get());
        reader->file_size = file_size(path);
        if (!f || projfile_read_magic(f, reader.get()) < 0) {
            state.SkipWithError("the directory could not be read");
            if (f) std::fclose(f);
            break;
        }
        std::vector<std::unique_ptr<unsigned char[]>> blocks;
        copied = 0;
        for (int id = 1; id <= PROJFILE_DIRECTORY_SLOTS; ++id) {
            const BlockEntry& e = reader->directory[id];
            const int size = projfile_type_size(e.type);
            if (!e.name[0] || e.count <= 0 || size == 0) continue;
            std::unique_ptr<unsigned char[]> data(new unsigned char[size_t(e.count) * size_t(size)]);
            if (projfile_block_read(f, data.get(), int(e.count), e.type, id, reader.get()) < 0) continue;
            copied += e.count * size;
            blocks.push_back(std::move(data));
        }
        std::fclose(f);
        projfile_reader_clear(reader.get());
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetBytesProcessed(state.iterations() * file_size(path));
    state.counters["copied_MB"] = double(copied) / 1e6;
}

void BM_ProjfileLoad(benchmark::State& state)
{
    const int boxes = int(state.range(0));
    const std::string& path = projscene_bench_boxes_path(boxes);
    const std::u16string wide(path.begin(), path.end());
    const double bytes = double(file_size(path));
    double peak = 0, after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const int64_t base = status_bytes("VmRSS:");
        peak_reset();
        ProjectModel* model = nullptr;
        model_create(&model, 1);
        state.ResumeTiming();
        int shown = 0;
        const int rc = projfile_load(model, wide.c_str(), 1, 1, 1, 1, 0, &shown);
        state.PauseTiming();
        if (rc != 0 || model_part_count(model) != boxes) state.SkipWithError("the load failed");
        peak = double(status_bytes("VmHWM:") - base) / bytes;
        after = double(status_bytes("VmRSS:") - base) / bytes;
        dlg_messages_clear();
        model_release(model);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
    state.counters["parts"] = boxes;
    state.counters["us/part"] = benchmark::Counter(double(state.iterations()) * boxes * 1e-6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak/file"] = peak;
    state.counters["rss/file"] = after;
}

}  // namespace

BENCHMARK(BM_ReadWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjfileLoad)->Arg(10000)->Arg(50000)->Arg(kBoxes)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
