// Widgets under a display:
//   files_*   a folder of kFiles files into the file list (scan on the thread pool,
//             batches into the sorted drop-down) beside std::filesystem's listing plus
//             one Append of all names to the same drop-down (goal: ratio <= 1.5); GTK's
//             drop-down takes time quadratic in its items on both sides (2,000 names take
//             0.6 s bare, 20,000 more than five minutes), which bounds kFiles
//   checks_*  a check list of 100,000 rows scrolled to its end and painted beside the
//             same on 100 rows (goal: ratio <= 1.2)
// The summary prints each pair's times and ratio.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <wx/choice.h>
#include <wx/frame.h>

#include "core/enc.h"
#include "platform/workpool.h"
#include "support/wxsession.h"
#include "ui2/checklist.h"
#include "ui2/filelist.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;
constexpr int kRows = 100000;

// Keyed by the names that main passes to ratio(); each value ends as the mean seconds of one
// iteration.
std::map<std::string, double> seconds;

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Hands s to the library, which cannot time these runs itself under UseManualTime, and adds the
// iteration's share to the named mean: over 3 iterations of 0.6 s, each call adds 0.2 and the
// entry ends at 0.6.
void record(benchmark::State& st, const char* name, double s)
{
    st.SetIterationTime(s);
    seconds[name] += s / double(st.max_iterations);
}

// The first call makes the folder and fills it with kFiles one-byte files; later calls return the
// same path, so both file benchmarks list the same names.
const fs::path& folder()
{
    static fs::path dir;
    if (dir.empty()) {
        // A writable array, not a literal: mkdtemp replaces the X's in place.
        char name[] = "/tmp/bench_widgets_XXXXXX";
        dir = mkdtemp(name);
        for (int i = 0; i < kFiles; ++i) std::ofstream(dir / ("project " + std::to_string(i) + ".omo")) << "x";
    }
    return dir;
}

// A fresh window for each owner. Destroy() on a top-level window only queues the deletion, so the
// destructor pumps events afterwards to let it take place.
struct Frame {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(400, 600));
    ~Frame()
    {
        frame->Destroy();
        WxSession::pump(1);
    }
};

wxChoice* sorted_choice(wxWindow* parent)
{
    return new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
}

void BM_files_list(benchmark::State& st)
{
    char16_t dir[1024];
    str_utf8_to_wide_into(folder().string().c_str(), -1, dir, 1024);
    for (auto _ : st) {
        Frame f;
        wxChoice* choice = sorted_choice(f.frame);
        ui2_file_list_install(choice);
        // The clock starts once the window and the drop-down stand, so their creation is not
        // counted.
        const auto t0 = Clock::now();
        ui2_file_list_folder_set(choice, dir, 1);
        // Ends only when all kFiles names are in the drop-down, so the folder must hold at least
        // that many; each turn drains the pool, then runs the events pending on this thread.
        while (choice->GetCount() < unsigned(kFiles)) {
            work_pool_drain();
            wxTheApp->ProcessPendingEvents();
        }
        record(st, "files_list", since(t0));
    }
}

void BM_files_bare(benchmark::State& st)
{
    for (auto _ : st) {
        Frame f;
        wxChoice* choice = sorted_choice(f.frame);
        const auto t0 = Clock::now();
        wxArrayString names;
        for (const fs::directory_entry& e : fs::directory_iterator(folder()))
            names.Add(wxString::FromUTF8(e.path().stem().string()));
        choice->Append(names);
        record(st, "files_bare", since(t0));
    }
}

void BM_checks(benchmark::State& st, int rows, const char* name)
{
    Frame f;
    auto* list = new COmCheckListBox(f.frame, wxID_ANY, wxPoint(0, 0), wxSize(380, 560));
    f.frame->Bind(UI2_EVT_CHECKLIST, [](wxCommandEvent& e) {
        // For code 2 the row's state is written back into the notification itself: set for rows 0,
        // 3, 6 and so on.
        auto* n = static_cast<CheckListNotify*>(e.GetClientData());
        if (n->code == 2) n->state = n->row % 3 == 0;
    });
    for (int i = 0; i < rows; ++i) list->Append(wxString::Format("Sheet %d", i), i);
    f.frame->Show();
    WxSession::pump(3);
    for (auto _ : st) {
        // Back to the top and painted before the clock starts; otherwise every iteration after the
        // first would begin at the end already.
        list->ScrollToRow(0);
        list->Update();
        const auto t0 = Clock::now();
        list->ScrollToRow(size_t(rows - 1));
        // Refresh() only marks the window for repainting; Update() paints it at once, which brings
        // the painting inside the measured time.
        list->Refresh();
        list->Update();
        record(st, name, since(t0));
    }
}

void ratio(const char* what, const char* ours, const char* bare, double goal)
{
    const double a = seconds[ours], b = seconds[bare];
    // A benchmark that was filtered out leaves 0 here, and without a reference time there is no
    // ratio to print.
    if (b <= 0) return;
    std::printf("%-48s %10.3f ms vs %10.3f ms  ratio %.2f (goal <= %.1f)\n", what, a * 1e3, b * 1e3, a / b, goal);
}

}  // namespace

BENCHMARK(BM_files_bare)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_files_list)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
// The last argument is the key under which the time is recorded and must match the one main gives
// to ratio().
BENCHMARK_CAPTURE(BM_checks, rows_100000, kRows, "checks_many")
    ->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_checks, rows_100, 100, "checks_few")
    ->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    WxSession wx;
    if (!wx.ok) {
        std::fprintf(stderr, "bench_widgets: no display\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    char files[64];
    std::snprintf(files, sizeof files, "%d files into the file list", kFiles);
    ratio(files, "files_list", "files_bare", 1.5);
    ratio("check list to its end and painted, 100,000 / 100", "checks_many", "checks_few", 1.2);
    fs::remove_all(folder());
    benchmark::Shutdown();
    return 0;
}
