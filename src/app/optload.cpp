#include "app/optload.h"

#include <cmath>

#include "app/options.h"
#include "appearance/penload.h"
#include "core/mathdeg.h"
#include "model/header.h"
#include "model/model.h"

namespace {

double angle_reduced(double a)
{
    double r = std::fmod(a, 360.0);
    return r < 0 ? r + 360.0 : r;
}

}  // namespace

void opt_view_flag_4096_set(ProjectModel* model, int on) { model->options.view_flag_4096 = on != 0; }
int opt_view_flag_4096_get(ProjectModel* model) { return model->options.view_flag_4096; }

void opt_current_layer_set(ProjectModel* model, int layer)
{
    if (layer > 0) model->options.current_layer = layer;
}

void opt_current_layer_select_copy_set(ProjectModel* model, int layer) { model->options.current_layer_copy = layer; }

void opt_grid_step_set(ProjectModel* model, int axis, double step)
{
    if (axis >= 1 && axis <= 3) model->options.grid_steps[axis] = step;
}

double opt_grid_step_get(ProjectModel* model, int axis)
{
    return axis >= 1 && axis <= 3 ? model->options.grid_steps[axis] : 0.0;
}

void opt_view_angles_set(ProjectModel* model, double about_x, double about_z)
{
    model->options.view_angles[0] = about_x;
    model->options.view_angles[1] = about_z;
}

void opt_view_angles_get(ProjectModel* model, double* about_x, double* about_z)
{
    *about_x = model->options.view_angles[0];
    *about_z = model->options.view_angles[1];
}

double opt_axo_angle_x_default() { return 23.0; }
double opt_axo_angle_z_default() { return 50.0; }

void opt_axo_angles_set(ProjectModel* model, double about_x, double about_z)
{
    model->options.axo_angles[0] = angle_reduced(about_x);
    model->options.axo_angles[1] = angle_reduced(about_z);
}

// Without a document (view records made before one exists) the built-in defaults.
void opt_axo_angles_get(ProjectModel* model, double* about_x, double* about_z)
{
    if (!model) {
        *about_x = opt_axo_angle_x_default();
        *about_z = opt_axo_angle_z_default();
        return;
    }
    *about_x = model->options.axo_angles[0];
    *about_z = model->options.axo_angles[1];
}

void opt_pattern_length_set(ProjectModel* model, double mm) { model->options.pattern_length = mm; }

double opt_pattern_length_get(ProjectModel* model)
{
    double v = model->options.pattern_length;
    return v < math_tolerance ? 0.5 : v;
}

int opt_use_default_material_get(ProjectModel* model) { return model->options.use_default_material; }
void opt_use_default_material_set(ProjectModel* model, int value) { model->options.use_default_material = value; }
int opt_always_start_in_model_get(ProjectModel* model) { return model->options.always_start_in_model; }
void opt_always_start_in_model_set(ProjectModel* model, int value) { model->options.always_start_in_model = value; }

double opt_pick_radius_get(ProjectModel* model)
{
    double v = model->options.pick_radius;
    return v < 0.001 ? 0.001 : v > 0.2 ? 0.2 : v;
}

void opt_pick_radius_set(ProjectModel* model, double value)
{
    model->options.pick_radius = value < 0.001 ? 0.001 : value > 0.2 ? 0.2 : value;
}

void opt_read_all(ProjectModel* model)
{
    OptionFields& o = model->options;
    pen_load_screen_settings(model);
    opt_current_layer_set(model, 1);
    o.current_layer_copy = 1;
    if (o.current_pen == 0) o.current_pen = 1;
    if (o.current_linetype == 0) o.current_linetype = 1;
    o.pattern_length = 0.5;
    o.use_default_material = 1;
    o.always_start_in_model = 0;
    o.pick_radius = 0.02;
    const double grid = model_unit_is_imperial(model) ? 10.0 : 250.0;
    for (int axis = 1; axis <= 3; ++axis) o.grid_steps[axis] = o.grid_steps_saved[axis] = grid;
    opt_axo_angles_set(model, opt_axo_angle_x_default(), opt_axo_angle_z_default());
    o.milling_line_pen = 133;
    o.banding_line_pen = 144;
    o.part_check = 1;
    o.undo_flag = 1;
    o.undo_depth = 100;
    o.plot_sfu = 1;
    o.plot_sfu_step = 1;
    o.hlin_sfu = 1;
    o.imperial_style = 1;
    o.imperial_potenz = 6;
    o.want_separators = 1;
    o.length_unit = 2;
    o.find_in_picking = 1;
    o.max_find_points = 10000000;
}
