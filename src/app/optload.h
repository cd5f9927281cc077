// Option fields that a project file carries and the view start-up options.
#pragma once
struct ProjectModel;

void opt_view_flag_4096_set(ProjectModel* model, int on);
void opt_current_layer_set(ProjectModel* model, int layer);
void opt_grid_step_set(ProjectModel* model, int axis, double step);
void opt_view_angles_set(ProjectModel* model, double about_x, double about_z);
// Option "basic_pattern_length_mm": base length of line-type patterns (0.5 when the
// stored value is below the tolerance).
void opt_pattern_length_set(ProjectModel* model, double mm);
double opt_pattern_length_get(ProjectModel* model);
int opt_use_default_material_get(ProjectModel* model);
int opt_always_start_in_model_get(ProjectModel* model);
void app_main_view_invalidate();
