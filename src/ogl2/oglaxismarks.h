// Axis marks of orthographic views: the two user axes the view shows as infinite lines
// through the origin with ticks at a decimal step, every tenth one long, drawn into the
// scene with stencil bit 0x20 set where they lie.
#pragma once

struct DisplayRecord;
struct PrimBatcher;
struct ProjectModel;
struct ViewAxes;
struct ViewRecord;
struct ViewRect;
struct ViewTransform;

struct AxisMarks {
    int axis_h, axis_v;       // user axes (0..2) shown horizontally and vertically
    int pen_h, pen_v;
    double step;              // tick distance in user units; no ticks when not above 0
    int long_every;           // every n-th tick is long
    double tick_unit;         // user units of one tick unit (a pixel)
    int sign;                 // -1 mirrors the horizontal axis (the views -1 to -3)
};

// Lines and ticks through a batcher in user coordinates; ticks from the origin to each
// window edge, at most 5,000 each way, none at the origin, and only for an axis whose
// origin lies inside the window across it. The ticks drawn (the long ones in *long_ticks).
int ogl2_axis_marks_draw(PrimBatcher* b, const ViewTransform& transform, const ViewAxes& axes, const AxisMarks& m,
                         int* long_ticks);
// The stage: with all axes shown, the marks of the view kind's two axes.
void ogl2_axis_marks_ortho(ProjectModel* model, const ViewRect& rect, const ViewRecord& record,
                           const ViewTransform& transform, const DisplayRecord& display, const ViewAxes& axes);
