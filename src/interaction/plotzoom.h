// The album commands of the plot view: switching between the model and the album, and
// the zooms that pick on the sheet (the animated zoom to a rectangle).
#pragma once
#include <cstdint>

struct ProjectModel;

// The user-facing steps of a rectangle pick on the plot view, replaceable by tests.
struct PlotPickSteps {
    // The first corner, snapped, in sheet units: 0, or negative when the input ended
    // otherwise (-3 cancelled). *modifier 1 when a modifier key was held.
    int (*corner)(ProjectModel* model, double* x, double* y, int* modifier);
    // The rectangle dragged from (x, y): 0 confirmed with its signed extents, -1 cancelled.
    int (*drag)(ProjectModel* model, double x, double y, double* dx, double* dy, int* modifier);
};
// Null restores the interactive steps; returns the previous table.
const PlotPickSteps* plot_pick_steps_set(const PlotPickSteps* steps);

// A rectangle on the plot view with the prompt: 0 with the sorted corners, -1 without a
// plot view or when the rectangle has no extent on an axis (2^-20 or less), -3 when the
// user cancelled (the outputs then untouched). *modifier 1 when the first pick or the
// drag had a modifier key held.
int plot_pick_rect(ProjectModel* model, int prompt_id, int* modifier, double* x0, double* y0, double* x1,
                   double* y1);
// Picks a rectangle and zooms the plot view to it in steps: one with the modifier, 40
// when a redraw takes no measurable time, else the view animation's duration over the
// time of one redraw. 0, or the pick's or the input layer's refusal (negative).
int plot_zoom_window_animated(ProjectModel* model);
// Steps of the animated zoom: 1 with the modifier, 40 when one redraw took 0 ms, else
// seconds x 100 / ms within 1..1000.
int plot_zoom_step_count(double seconds, uint32_t redraw_ms, int modifier);
// Shows the album at the current sheet (1 without one), or the model when the album is
// shown; message 22968 when the album has no sheets (the display then unchanged).
void plot_album_toggle(ProjectModel* model);
// Shows the album at a sheet (out of range: the current one, or 1).
void plot_album_show_sheet(ProjectModel* model, int sheet);
// The album commands of the dispatcher: 40025 model or album, 40718 zoom rectangle, 40720
// zoom to all, 40724 the displayed sheet current, 40725 the current sheet shown, 42146 the
// zoom percentage of the double argument.
void plot_commands_install();
