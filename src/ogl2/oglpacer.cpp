/*
 * Turns clock readings into the progress of an animation, up to 1. Starting fills the pacer with
 * the time, the budget and assumed frame times; each later step swaps one of these for a measured
 * time and predicts from their mean. The _at forms take the time from the caller, in counts of the
 * given frequency.
 */
#include "ogl2/oglpacer.h"

#include <wx/display.h>
#include <wx/window.h>

#include <chrono>

namespace {

int64_t clock_now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

double ogl2_view_refresh_period(void* window)
{
    int index = window ? wxDisplay::GetFromWindow(static_cast<wxWindow*>(window)) : 0;
    if (index == wxNOT_FOUND) index = 0;
    // Also catches a system reporting no display, where even index 0 is out of range.
    if ((unsigned)index >= wxDisplay::GetCount()) return 1.0 / 60;
    const int hz = wxDisplay((unsigned)index).GetCurrentMode().refresh;
    return hz > 0 ? 1.0 / hz : 1.0 / 60;
}

void ogl2_frame_pacer_start_at(FramePacer* p, double budget_seconds, double period, int64_t now, int64_t frequency)
{
    if (period <= 0) period = 1.0 / 60;
    p->frequency = frequency;
    p->start = p->last = now;
    // A script's duration is outside input: a huge or non-finite one is held at what the
    // tick counter can count (a run of centuries), not cast out of range.
    const double ticks = double(frequency) * budget_seconds;
    // NaN fails the first comparison and gives 0, which makes the first step return 1.
    p->budget = ticks > 0 ? (ticks < 0x1p62 ? (int64_t)ticks : int64_t(1) << 62) : 0;
    // Seeded with the refresh period, so the first steps have a mean to predict from.
    for (int64_t& slot : p->ring) slot = (int64_t)(frequency * period);
    p->ring_index = -1;
}

double ogl2_frame_pacer_step_at(FramePacer* p, int64_t now)
{
    // The first step has no finished frame to record, only the time since the start.
    if (p->ring_index != -1) p->ring[p->ring_index] = now - p->last;
    // At 60 Hz with a 0.5 s budget, a step right at the start gives about 16.7 / 500 ms = 0.033.
    const int64_t expected = (now - p->start) + (int64_t)(0.25 * (double)(p->ring[0] + p->ring[1] + p->ring[2] + p->ring[3]));
    p->last = now;
    p->ring_index = (p->ring_index + 1) % 4;
    // Tested before the division, so a zero budget never divides.
    if (expected > p->budget || p->budget <= 0) return 1.0;
    return (double)expected / (double)p->budget;
}

void ogl2_frame_pacer_start(FramePacer* p, double budget_seconds, void* window)
{
    ogl2_frame_pacer_start_at(p, budget_seconds, ogl2_view_refresh_period(window), clock_now(), 1000000000);
}

double ogl2_frame_pacer_step(FramePacer* p) { return ogl2_frame_pacer_step_at(p, clock_now()); }
