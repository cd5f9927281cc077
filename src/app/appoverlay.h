// What the views' interactive overlays draw, gathered from the input sessions and the
// interaction records for the renderer, which sits below both.
#pragma once

struct OverlayInput;
struct ProjectModel;

// The target view, last mouse position, cursor shape bits and rubber band.
void app_overlay_input_fill(ProjectModel* model, OverlayInput* out);
