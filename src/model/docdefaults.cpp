#include "model/docdefaults.h"

#include "model/optload.h"
#include "model/options.h"
#include "appearance/apptables.h"
#include "model/header.h"
#include "model/model.h"

void app_document_defaults(ProjectModel* model, int with_background)
{
    pen_load_screen_settings(model);
    pen_load_plot_settings(model);
    layer_defaults_set(model);
    scene_camera_load_settings(model);
    scene_render_settings_load(model);
    if (with_background) scene_background_load_settings(model);
    for (int i = 0; i < model_header_field_count(); ++i) model_header_field_value_set(model, i, u"");
    double x = 0, z = 0;
    opt_axo_angles_get(model, &x, &z);
    opt_view_angles_set(model, x, z);
    opt_current_layer_set(model, 1);
    opt_current_layer_copy_set(model, 1);
    opt_current_pen_set(model, 1);
    opt_current_linetype_set(model, 1);
    opt_pattern_length_set(model, opt_pattern_length_default_get(model));
    if (opt_part_unit_use_start_get(model)) opt_part_unit_number_set(model, opt_part_unit_start_get(model));
}
