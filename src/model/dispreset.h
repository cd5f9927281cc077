// Display presets of the view layout, the main view's per-run display toggles, the
// captions of entity kinds, and a frame perpendicular to a normal.
#pragma once

struct ProjectModel;

// Presets -3..7: 0 keeps the arrangement the main view shows, 4 the quad {5, 1, 2, 3, 5},
// 7 the same with slot 3 at -3, any other one view of that kind. Others change nothing.
void model_display_preset_apply(ProjectModel* model, int preset);
// The document reset's display toggles: with the option fast_graphics the main view shows
// edges only (solid, shaded, hatching and hatch islands off); position numbers go off.
void model_view_toggles_reset(ProjectModel* model);
// The caption of an entity kind used in plot text fields; empty for kinds without one.
const char16_t* model_kind_caption(int kind);
// n normalised (or (0, 0, 1) when it has no length), u perpendicular to it in the xy
// plane where possible, v = n x u. All 1-based vectors.
void model_frame_from_normal(double* u, double* v, double* n);
// Stores the option and returns the previous value.
int model_wsl_flat_update_set(ProjectModel* model, int value);
