// Display presets and the main view's per-run display toggles.
#pragma once

struct ProjectModel;

// Resets the main view's display toggles (run by the document reset).
void model_view_toggles_reset(ProjectModel* model);
