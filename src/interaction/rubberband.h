// The rubber band: a rectangle in view-window coordinates that the view overlay draws
// while the user drags it out, and the cursor cross-hair of the overlay.
#pragma once
#include <cstdint>

struct ProjectModel;

struct RubberBand {
    int32_t kind;  // 0: nothing shown
    double x, y;   // start corner
    double width, height;  // signed extents
    int32_t pen;
};

void view_rubber_band_set(ProjectModel* model, double x, double y, double width, double height, int kind, int pen);
// The kind of the record, which is cleared (nothing is drawn afterwards).
int view_rubber_band_take(ProjectModel* model);
const RubberBand* view_rubber_band_get(ProjectModel* model);
// Switches the cursor cross-hair; the previous state.
int view_crosshair_set(int on);
