#include "model/docdefaults.h"

#include "appearance/apptables.h"
#include "core/str.h"
#include "model/header.h"
#include "model/loadblocks.h"
#include "model/model.h"
#include "model/options.h"
#include "model/optload.h"

void app_document_defaults(ProjectModel* model, int with_background)
{
    pen_load_screen_settings(model);
    pen_load_plot_settings(model);
    opt_read_render_settings(model);
    if (with_background) scene_background_load_settings(model);
    opt_background_item_reset(model);
    // The camera keeps its values; a new document starts with it switched off.
    scene_camera_enable_set(model, 0);
    layer_defaults_load(model);
    for (int i = 0; i < model_header_field_count(); ++i) model_header_field_value_set(model, i, u"");
    model_loaded_flag_set(model, 0);  // a new or reset document came from no file
    double x = 0, z = 0;
    opt_axo_angles_get(model, &x, &z);
    opt_view_angles_set(model, x, z);
    opt_current_layer_set(model, 1);
    opt_current_layer_copy_set(model, 1);
    opt_current_pen_set(model, 1);
    opt_current_linetype_set(model, 1);
    opt_pattern_length_set(model, opt_pattern_length_default_get(model));
    if (opt_part_unit_use_start_get(model)) opt_part_unit_number_set(model, opt_part_unit_start_get(model));
    // Dash textures were cut for the previous document's pattern length.
    ogl2_linetype_textures_free_all();
}

const char16_t* app_default_doc_name(ProjectModel* model)
{
    static char16_t name[260];
    const char16_t* base = opt_default_name_base_get(model);
    str_copy_bounded(name, base[0] ? base : u"NEW", 255);
    size_t n = str_len(name);
    str_copy_bounded(name + n, opt_project_extension_get(model) == 3 ? u".omox" : u".omo", 260 - n);
    return name;
}
