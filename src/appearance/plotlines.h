// The line records that plot views collect (hatch lines and the hidden-line input) in
// one growable 1-based list owned by the caller.
#pragma once
#include <cstdint>

struct PlotLine {
    double x1, y1, z1, x2, y2, z2;
    int32_t pen;
    int32_t line_type;
    int32_t layer;
    int32_t face;
    int32_t face2;  // hatch lines repeat the face here
};

struct PlotLineList {
    int32_t count;
    int32_t capacity;
    PlotLine* items;  // 1-based
};

enum : int { PLOT_LINES_GROW = 5000 };

// Room for `extra` more records beyond the capacity, zeroed; 0, or -8001 when memory runs
// out or the capacity would leave int32 (the list is kept).
int list_plot_lines_reserve(PlotLineList* list, int extra);
// Appends a zeroed record, growing by PLOT_LINES_GROW when fewer than four free records
// remain; the record, or null when memory runs out.
PlotLine* plot_lines_append(PlotLineList* list);
void plot_lines_free(PlotLineList* list);
