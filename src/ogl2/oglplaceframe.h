// The interactive placement frame in a view's overlay: its outline, centre cross, side
// marks, knobs and highlighted corner, drawn on a screen batcher (view-window units).
#pragma once

struct PrimBatcher;
struct ProjectModel;

// 1 when the model's placement frame is active.
int ogl2_placement_frame_active(ProjectModel* model);
// Lays the frame out for the scale (pixels per view-window unit) and draws it; 1 when
// drawn, 0 when the frame is not active.
int ogl2_placement_frame_draw(ProjectModel* model, double pixels_per_unit, PrimBatcher* b);
// The closed outline through four points (x, y each).
void ogl2_batch_quad_outline(const double (*points)[2], PrimBatcher* b);
