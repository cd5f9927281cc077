// Dragging a rectangle out from a point of a view window: the rubber band follows the
// pointer inside its own input session until the drag is confirmed or cancelled.
#pragma once

struct PickContext;
struct ProjectModel;

// mode 2 drags in the plot view, any other mode in the 3-D view. The signed extents go
// to dx/dy; with square, |dy| = |dx| with the pointer's sign of dy. With mark_leftward a
// drag to the left draws in the leftward pen and sets *leftward_out. The modifier
// outputs are Shift, Ctrl and Alt of the last event. 0 confirmed, -1 cancelled.
int model_drag_rect_input(ProjectModel* model, PickContext* pick, int mode, double x, double y, double* dx_out,
                          double* dy_out, int mark_leftward, int* leftward_out, int* mod_a_out, int* mod_b_out,
                          int* mod_c_out, int square);
// The same from start[2] without the square constraint; on confirmation the normalised
// corners (min_out, max_out). The outputs stay untouched when it is cancelled (-1).
int model_drag_rect_box(ProjectModel* model, int mode, const double* start, double* min_out, double* max_out,
                        int mark_leftward, int* leftward_out, int* mod_b_out);
