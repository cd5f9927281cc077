// The control list against bare toolkit calls, under a display:
//   items_*      100,000 items appended through ui2_control_item_insert to a list box, and
//                10,000 to a drop-down, beside plain Append on bare controls (goal: ratio
//                <= 1.2); GTK's drop-down takes time quadratic in its items, bare or not,
//                so 100,000 would run for many minutes on either side
//   relayout_*   relayout of a dialog holding that filled drop-down, items unchanged,
//                beside the same dialog with an empty one (goal: ratio <= 1.2)
//   grid_*       relayout of 500 controls in five columns, beside one GetBestSize and
//                SetSize per control in one Freeze/Thaw (goal: ratio <= 1.5)
// The summary prints each pair's times and ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>

#include "support/wxsession.h"
#include "ui2/ctllist.h"

namespace {

// item_texts() holds exactly this many strings and is indexed without a bounds check, so no item
// loop may run past this count. kDropItems has to stay at or below it too.
constexpr int kItems = 100000;
constexpr int kDropItems = 10000;
constexpr int kGridControls = 500;

// Seconds per iteration, keyed by the name given to record(). The names passed to ratio() in main
// must match these keys letter for letter, because a lookup with operator[] answers an unknown key
// with 0 instead of failing.
std::map<std::string, double> seconds;

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The texts are built on the first call and never changed afterwards, so the c_str() pointers
// handed to the inserts stay valid for the whole run.
const std::vector<std::u16string>& item_texts()
{
    static std::vector<std::u16string> texts;
    if (texts.empty())
        for (int i = 0; i < kItems; ++i) {
            const std::string s = "Item " + std::to_string(i);
            // The text is plain ASCII, so copying each char into a char16_t already gives correct
            // UTF-16.
            texts.emplace_back(s.begin(), s.end());
        }
    return texts;
}

// Ties a control list to the dialog it fills. The dialog member is initialised first because the
// constructor body passes it to ui2_controls_init.
struct Owner {
    wxDialog* dialog = new wxDialog(nullptr, wxID_ANY, "bench");
    ControlList list{};
    Owner() { ui2_controls_init(&list, dialog); }
    ~Owner()
    {
        // The list goes before the dialog, in the reverse order of construction.
        ui2_controls_free(&list);
        dialog->Destroy();
        // Destroy() on a top-level window only queues it for deletion in idle processing, hence
        // the pump before the next dialog is made.
        WxSession::pump(1);
    }
    // A copy would free the same list and destroy the same dialog a second time.
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    int add(int kind, int column)
    {
        int id = 0;
        ui2_controls_add(&list, kind, column, column, u"Text", &id, 0, 0);
        return id;
    }
};

// Hands the measured time to the library, which UseManualTime() requires in every iteration, and
// adds that iteration's share to the mean. Three iterations of 30, 33 and 36 ms add 10, 11 and 12,
// which leaves 33 ms. The sum is a mean only while each name is run once; the fixed Iterations()
// counts help here by sparing the calibration runs.
void record(benchmark::State& st, const char* name, double s)
{
    st.SetIterationTime(s);
    seconds[name] += s / double(st.max_iterations);
}

int item_count(int kind) { return kind == CTL_DROP_LIST ? kDropItems : kItems; }

// Each iteration fills a new, empty control. The Owner is built before the clock starts and torn
// down after record(), so only the inserts are timed.
void BM_items_list(benchmark::State& st, int kind, const char* name)
{
    for (auto _ : st) {
        Owner o;
        const int id = o.add(kind, 1);
        const int n = item_count(kind);
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) ui2_control_item_insert(&o.list, id, item_texts()[size_t(i)].c_str(), 0);
        record(st, name, since(t0));
    }
}

// The control is a child of the dialog, so wxWidgets deletes it along with its parent and nothing
// here deletes it directly.
template <class Control>
void items_bare(benchmark::State& st, const char* name, int n)
{
    for (auto _ : st) {
        auto* dialog = new wxDialog(nullptr, wxID_ANY, "bench");
        auto* control = new Control(dialog, wxID_ANY);
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) {
            const std::u16string& text = item_texts()[size_t(i)];
            // The conversion to wxString is part of the timed work. Narrowing char16_t to char
            // loses nothing because the item texts are ASCII.
            control->Append(wxString::FromUTF8(std::string(text.begin(), text.end())));
        }
        record(st, name, since(t0));
        dialog->Destroy();
        WxSession::pump(1);
    }
}

void BM_items_bare_list_box(benchmark::State& st) { items_bare<wxListBox>(st, "items_bare_list_box", kItems); }
void BM_items_bare_drop_down(benchmark::State& st) { items_bare<wxChoice>(st, "items_bare_drop_down", kDropItems); }

// Called with kDropItems and with 0 items, so the two runs differ only in what the drop-down
// holds. Filling it is not timed.
void BM_relayout_drop(benchmark::State& st, int items, const char* name)
{
    Owner o;
    o.add(CTL_LABEL, 1);
    const int drop = o.add(CTL_DROP_LIST, 2);
    o.add(CTL_OK, 1);
    for (int i = 0; i < items; ++i) ui2_control_item_insert(&o.list, drop, item_texts()[size_t(i)].c_str(), 0);
    // One layout is done before timing, so that the timed calls repeat a layout whose controls and
    // items have not changed.
    ui2_controls_relayout(&o.list);
    for (auto _ : st) {
        const auto t0 = Clock::now();
        ui2_controls_relayout(&o.list);
        record(st, name, since(t0));
    }
}

void BM_grid_list(benchmark::State& st)
{
    Owner o;
    const int kinds[] = {CTL_LABEL, CTL_EDIT, CTL_PUSH, CTL_CHECK3, CTL_DROP_LIST};
    // The same remainder picks the kind and the column, so each column holds a single kind in 100
    // rows. Control 7, for instance, is a CTL_PUSH in column 3.
    for (int i = 0; i < kGridControls; ++i) o.add(kinds[i % 5], 1 + i % 5);
    ui2_controls_relayout(&o.list);
    for (auto _ : st) {
        const auto t0 = Clock::now();
        ui2_controls_relayout(&o.list);
        record(st, "grid_list", since(t0));
    }
}

void BM_grid_bare(benchmark::State& st)
{
    Owner o;
    const int kinds[] = {CTL_LABEL, CTL_EDIT, CTL_PUSH, CTL_CHECK3, CTL_DROP_LIST};
    std::vector<wxWindow*> windows;
    // The windows come from a control list with the same kinds and columns as in BM_grid_list, so
    // both sides lay out the same set of controls and only the layout code differs.
    for (int i = 0; i < kGridControls; ++i) windows.push_back(ui2_control_hwnd_get(&o.list, o.add(kinds[i % 5], 1 + i % 5)));
    for (auto _ : st) {
        const auto t0 = Clock::now();
        o.dialog->Freeze();
        int y = 0;
        for (size_t i = 0; i < windows.size(); ++i) {
            const wxSize best = windows[i]->GetBestSize();
            windows[i]->SetSize(int(i % 5) * 100, y, best.x, best.y);
            // The row moves down after its fifth control, by the best height of that drop-down
            // alone. Control 7 therefore lands at x = 200 and at a y equal to the best height of
            // control 4.
            if (i % 5 == 4) y += best.y;
        }
        o.dialog->Thaw();
        record(st, "grid_bare", since(t0));
    }
}

void ratio(const char* what, const char* ours, const char* bare, double goal)
{
    const double a = seconds[ours], b = seconds[bare];
    // A benchmark left out by a command-line filter has no time. Its line is then dropped, which
    // also avoids dividing by zero.
    if (b <= 0) return;
    // The goal is only printed: a ratio above it does not change the exit code. Stored times of
    // 0.12 s and 0.10 s print as 120.000 ms vs 100.000 ms, ratio 1.20.
    std::printf("%-40s %10.3f ms vs %10.3f ms  ratio %.2f (goal <= %.1f)\n", what, a * 1e3, b * 1e3, a / b, goal);
}

}  // namespace

BENCHMARK(BM_items_bare_list_box)
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_items_list, list_box, int(CTL_LIST_BOX), "items_list_box")
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_items_list, drop_down, int(CTL_DROP_LIST), "items_drop_down")
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_items_bare_drop_down)
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_relayout_drop, filled, kDropItems, "relayout_filled")
    ->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_relayout_drop, empty, 0, "relayout_empty")
    ->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_grid_list)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_grid_bare)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The session has to exist before the benchmarks create any dialog, and as a local of main it
    // outlives them all.
    WxSession wx;
    if (!wx.ok) {
        std::fprintf(stderr, "bench_controls: no display\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The ratios read what record() stored, so they must come after RunSpecifiedBenchmarks().
    ratio("100,000 items, list box", "items_list_box", "items_bare_list_box", 1.2);
    ratio("10,000 items, drop-down", "items_drop_down", "items_bare_drop_down", 1.2);
    ratio("relayout with the filled drop-down", "relayout_filled", "relayout_empty", 1.2);
    ratio("relayout of 500 controls in 5 columns", "grid_list", "grid_bare", 1.5);
    benchmark::Shutdown();
    return 0;
}
