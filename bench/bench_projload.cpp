// Loading generated projects of box parts through the whole driver, side by side with
// two floors: reading the file whole, and reading its block directory and copying
// every block into an array of its own (what any loader must at least do). All three
// report bytes per second of the file; the load also reports its cost per part and
// the resident memory it adds, peak and after, as a multiple of the file size. A summary
// after the runs sets the figures beside their goals.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "blockfile/bfcontainer.h"
#include "model/model.h"
#include "platform/memtune.h"
#include "projfile/pfload.h"
#include "support/projscene.h"
#include "model/dlgmsg.h"

namespace {

constexpr int kBoxes = 100000;

// Figures for the summary printed after the runs.
double block_copy_ms = 0;
std::map<int, double> load_ms, us_per_part, peak_per_file, faults_per_load;

double ms_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The middle of the runs' times: on a machine shared with other work a few slow runs
// move the mean far more than the median.
double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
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

// Page faults of this process so far (fresh pages the kernel had to hand out).
int64_t page_faults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return int64_t(u.ru_minflt) + int64_t(u.ru_majflt);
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
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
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
        blocks.clear();
        times.push_back(ms_since(t0));
    }
    state.SetBytesProcessed(state.iterations() * file_size(path));
    state.counters["copied_MB"] = double(copied) / 1e6;
    block_copy_ms = median(times);
}

// One load into a fresh model, its time added to *ms; the peak and the resident memory it
// leaves, as multiples of the file size, go to *peak and *after when given. 0 on success.
int load_once(const std::u16string& path, int boxes, double bytes, double* ms, double* peak, double* after)
{
    int64_t base = 0;
    if (peak) {
        // A clean start: the heap hands its freed pages back, the kernel starts a new peak.
        mem_tune_heap_release();
        base = status_bytes("VmRSS:");
        peak_reset();
    }
    ProjectModel* model = nullptr;
    model_create(&model, 1);
    int shown = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = projfile_load(model, path.c_str(), 1, 1, 1, 1, 0, &shown);
    *ms += ms_since(t0);
    const int ok = rc == 0 && model_part_count(model) == boxes;
    if (peak) {
        *peak = double(status_bytes("VmHWM:") - base) / bytes;
        *after = double(status_bytes("VmRSS:") - base) / bytes;
    }
    dlg_messages_clear();
    model_release(model);
    return ok ? 0 : -1;
}

// The memory figures come from one load on a heap that starts clean; the timed loads
// follow one another as the viewer's do (the last model freed just before the next
// load), so they reuse the pages the heap keeps.
void BM_ProjfileLoad(benchmark::State& state)
{
    const int boxes = int(state.range(0));
    const std::string& path = projscene_bench_boxes_path(boxes);
    const std::u16string wide(path.begin(), path.end());
    const double bytes = double(file_size(path));
    double peak = 0, after = 0, first_ms = 0;
    std::vector<double> times;
    if (load_once(wide, boxes, bytes, &first_ms, &peak, &after) < 0) state.SkipWithError("the load failed");
    const int64_t faults0 = page_faults();
    for (auto _ : state) {
        // The summary counts the load alone, not the model's creation and release.
        double ms = 0;
        if (load_once(wide, boxes, bytes, &ms, nullptr, nullptr) < 0) state.SkipWithError("the load failed");
        times.push_back(ms);
    }
    faults_per_load[boxes] = double(page_faults() - faults0) / double(state.iterations());
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
    state.counters["parts"] = boxes;
    state.counters["us/part"] = benchmark::Counter(double(state.iterations()) * boxes * 1e-6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak/file"] = peak;
    state.counters["rss/file"] = after;
    load_ms[boxes] = median(times);
    us_per_part[boxes] = 1e3 * load_ms[boxes] / boxes;
    peak_per_file[boxes] = peak;
}

void summary_print()
{
    if (block_copy_ms > 0 && load_ms.count(kBoxes))
        std::printf("repeated load of %d parts / block-copy floor (medians): %.1f ms / %.1f ms = %.1f (goal <= 3)\n", kBoxes,
                    load_ms[kBoxes], block_copy_ms, load_ms[kBoxes] / block_copy_ms);
    double lo = 0, hi = 0;
    std::printf("cost per part:");
    for (const auto& [parts, us] : us_per_part) {
        std::printf(" %dk %.2f us", parts / 1000, us);
        lo = lo == 0 ? us : std::min(lo, us);
        hi = std::max(hi, us);
    }
    if (lo > 0) std::printf("; largest / smallest %.2f (goal <= 1.15)", hi / lo);
    std::printf("\npeak resident memory of a load / file size:");
    for (const auto& [parts, peak] : peak_per_file) std::printf(" %dk %.2f", parts / 1000, peak);
    std::printf(" (goal <= 1.3)\npage faults per repeated load:");
    for (const auto& [parts, faults] : faults_per_load) std::printf(" %dk %.0f", parts / 1000, faults);
    std::printf("\n");
}

}  // namespace

BENCHMARK(BM_ReadWhole)->Unit(benchmark::kMillisecond);
// Enough runs each for a median.
BENCHMARK(BM_BlockCopy)->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjfileLoad)->Arg(10000)->Arg(50000)->Arg(kBoxes)->Arg(200000)->MinTime(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    summary_print();
    benchmark::Shutdown();
    return 0;
}
