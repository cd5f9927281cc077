#include "app/optload.h"

void opt_view_flag_4096_set(ProjectModel* model, int on) {}

void opt_current_layer_set(ProjectModel* model, int layer) {}

void opt_grid_step_set(ProjectModel* model, int axis, double step) {}

void opt_view_angles_set(ProjectModel* model, double about_x, double about_z) {}

int opt_use_default_material_get(ProjectModel* model)
{
    return 0;
}

int opt_always_start_in_model_get(ProjectModel* model)
{
    return 0;
}

void app_main_view_invalidate() {}
