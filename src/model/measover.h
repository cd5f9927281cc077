// The measuring tool's two live overlays, kept in the model in view coordinates: the
// cross-hair through the point being measured from, and the marker line between the two
// ends of the current measurement. The 3-D view draws both at the end of every frame.
#pragma once
#include <cstdint>

struct ProjectModel;

struct MeasureCrosshair {
    int32_t active;
    double x, y;
};

struct MeasureMarkerLine {
    int32_t active;
    double x1, y1, x2, y2;
    int32_t active_end;  // 1 or 2: the end the mouse moves
};

MeasureCrosshair measure_crosshair_get(const ProjectModel* model);
// A point that is not finite switches the cross-hair off.
void measure_crosshair_set(ProjectModel* model, int active, double x, double y);
MeasureMarkerLine measure_marker_line_get(const ProjectModel* model);
// Ends that are not finite switch the line off; an active end other than 2 is 1.
void measure_marker_line_set(ProjectModel* model, int active, double x1, double y1, double x2, double y2,
                             int active_end);
// Both off (a new document, the measuring tool left).
void measure_overlays_clear(ProjectModel* model);
