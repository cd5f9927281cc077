// The measuring tool's live overlays in a 3-D view: the cross-hair through the point
// measured from and the marker line of the current measurement, both kept by the model in
// view-window units and drawn flat on the screen at the end of every frame.
#pragma once

struct DisplayRecord;
struct ProjectModel;
struct ViewAxes;
struct ViewRecord;
struct ViewRect;
struct ViewTransform;

// Two lines across the whole view through the cross-hair point: the horizontal one in
// the pen of the axis the view shows horizontally, the vertical one in the other's.
// 1 drawn, 0 when the cross-hair is off or no batcher could be had.
int model_measure_arc_draw(ProjectModel* model, const ViewRect& rect, const ViewRecord& record,
                           const ViewTransform& transform, const DisplayRecord& display, const ViewAxes& axes);
// The marker line in special pen 16 with a 15-pixel circle about each end, the active
// end's drawn wider. 1 drawn, else 0.
int model_measure_marker_draw(ProjectModel* model, const ViewRect& rect, const ViewRecord& record,
                              const ViewTransform& transform, const DisplayRecord& display);
