// Frame pacing of animated view changes: the fraction of a time budget that will have
// passed at the end of the next frame, from the average of the last four frame times.
#pragma once
#include <cstdint>

struct FramePacer {
    int64_t frequency;  // counts per second
    int64_t start;
    int64_t last;
    int64_t budget;  // counts
    int64_t ring[4];
    int ring_index;  // -1 before the first step
};

// period: the monitor's refresh period in seconds (0 or less: 1/60).
void ogl2_frame_pacer_start_at(FramePacer* pacer, double budget_seconds, double period, int64_t now,
                               int64_t frequency);
double ogl2_frame_pacer_step_at(FramePacer* pacer, int64_t now);
// The same with the steady clock and the refresh period of the window's display.
void ogl2_frame_pacer_start(FramePacer* pacer, double budget_seconds, void* window);
double ogl2_frame_pacer_step(FramePacer* pacer);
// Refresh period of the display showing a wxWindow (null: the first display); 1/60 when unknown.
double ogl2_view_refresh_period(void* window);
