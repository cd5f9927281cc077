#include "app/docdefaults.h"

#include "app/optload.h"
#include "app/options.h"
#include "appearance/apptables.h"
#include "model/header.h"
#include "model/model.h"

// Axonometry defaults of the view angles, in degrees.
constexpr double kAxoAboutX = 23.0;
constexpr double kAxoAboutZ = 50.0;

void app_document_defaults(ProjectModel* model, int with_background)
{
    layer_defaults_set(model);
    scene_camera_load_settings(model);
    scene_render_settings_load(model);
    if (with_background) scene_background_load_settings(model);
    for (int i = 0; i < model_header_field_count(); ++i) model_header_field_value_set(model, i, u"");
    opt_view_angles_set(model, kAxoAboutX, kAxoAboutZ);
    opt_current_layer_set(model, 1);
    opt_current_pen_set(model, 1);
    opt_current_linetype_set(model, 1);
}
