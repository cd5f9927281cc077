#include "app/options.h"

#include "core/str.h"
#include "model/model.h"

const char16_t* opt_default_doc_name(ProjectModel* model)
{
    static char16_t name[260];
    const OptionFields& o = model->options;
    const char16_t* base = o.default_name[0] ? o.default_name : u"NEW";
    str_copy_bounded(name, base, 255);
    size_t n = str_len(name);
    str_copy_bounded(name + n, o.save_format == 3 ? u".omox" : u".omo", 260 - n);
    return name;
}

int opt_private_mode_get(ProjectModel* model) { return model->options.private_mode; }

void opt_default_unit_name_set(ProjectModel* model, const char16_t* text)
{
    str_copy_bounded(model->options.unit_text, text, 16);
}

void opt_length_decimals_set(ProjectModel* model, int n) { model->options.length_decimals = n; }

int opt_current_layer_get(ProjectModel* model)
{
    int layer = model->options.current_layer;
    return layer >= 1 && layer <= 256 ? layer : 1;
}

int opt_part_unit_advance(ProjectModel* model, int previous)
{
    int step = model->options.sl_id_step ? model->options.sl_id_step : 1;
    model->options.sl_id_current = previous + step;
    return model->options.sl_id_current;
}

int opt_default_material_flag(ProjectModel* model) { return model->options.default_material_flag; }
const char16_t* opt_default_material_name(ProjectModel* model) { return model->options.default_material_name; }

// The scale list and the import settings come with the option reader.
void opt_scale_lists_load(ProjectModel*) {}
void opt_import_settings_load(ProjectModel*) {}
void opt_scale_list_free(ProjectModel*) {}
void opt_known_folder_cache_clear() {}

void opt_show_position_numbers_set(ProjectModel* model, int value) { model->options.show_position_numbers = value; }
void opt_pen_table_status_set(ProjectModel* model, int status) { model->options.pen_table_status = status; }
void opt_menu_mode_set(ProjectModel* model, int mode)
{
    model->options.menu_mode = mode;
    model->options.menu_keep = 0;
}
int opt_menu_mode_get(ProjectModel* model) { return model->options.menu_mode; }
void opt_menu_keep_set(ProjectModel* model, int value) { model->options.menu_keep = value; }
int opt_menu_keep_get(ProjectModel* model) { return model->options.menu_keep; }
void opt_cursor_reset_set(ProjectModel* model, int value) { model->options.cursor_reset = value; }
int opt_cursor_reset_get(ProjectModel* model) { return model->options.cursor_reset; }

int opt_current_pen_get(ProjectModel* model)
{
    int pen = model->options.current_pen;
    return pen >= 1 && pen <= 128 ? pen : 1;
}
int opt_current_pen_set(ProjectModel* model, int pen)
{
    int previous = model->options.current_pen;
    int r = int((int64_t(pen) - 1) % 128);
    model->options.current_pen = r + 1 < 0 ? r + 129 : r + 1;
    return previous;
}
int opt_current_linetype_get(ProjectModel* model)
{
    return model->options.current_linetype >= 1 ? model->options.current_linetype : 1;
}
void opt_current_linetype_set(ProjectModel* model, int linetype) { model->options.current_linetype = linetype <= 0 ? 1 : linetype; }
int opt_show_milling_get(ProjectModel* model) { return model->options.show_milling != 0 ? 1 : 0; }
void opt_show_milling_set(ProjectModel* model, int value) { model->options.show_milling = value; }
int opt_show_banding_get(ProjectModel* model) { return model->options.show_banding != 0 ? 1 : 0; }
void opt_show_banding_set(ProjectModel* model, int value) { model->options.show_banding = value; }
int opt_milling_line_pen_get(ProjectModel* model) { return model->options.milling_line_pen; }
void opt_milling_line_pen_set(ProjectModel* model, int pen) { model->options.milling_line_pen = pen; }
int opt_banding_line_pen_get(ProjectModel* model) { return model->options.banding_line_pen; }
void opt_banding_line_pen_set(ProjectModel* model, int pen) { model->options.banding_line_pen = pen; }
int opt_part_check_get(ProjectModel* model) { return model->options.part_check; }
void opt_part_check_set(ProjectModel* model, int value) { model->options.part_check = value; }
int opt_find_in_picking_get(ProjectModel* model) { return model->options.find_in_picking; }
void opt_find_in_picking_set(ProjectModel* model, int value) { model->options.find_in_picking = value != 0; }
int opt_max_find_points_get(ProjectModel* model) { return model->options.max_find_points; }
void opt_max_find_points_set(ProjectModel* model, int value) { model->options.max_find_points = value; }
int opt_imperial_style_get(ProjectModel* model) { return model->options.imperial_style; }
void opt_imperial_style_set(ProjectModel* model, int value) { model->options.imperial_style = value; }
int opt_imperial_potenz_get(ProjectModel* model) { return model->options.imperial_potenz; }
void opt_imperial_potenz_set(ProjectModel* model, int value) { model->options.imperial_potenz = value; }
int opt_want_separators_get(ProjectModel* model) { return model->options.want_separators; }
void opt_want_separators_set(ProjectModel* model, int value) { model->options.want_separators = value != 0; }
int opt_length_unit_get(ProjectModel* model) { return model->options.length_unit; }
void opt_length_unit_set(ProjectModel* model, int value) { model->options.length_unit = value; }
