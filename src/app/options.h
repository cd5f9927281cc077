// Option fields and per-run view state of the open document, with their built-in
// defaults. The fields live in the project model (ProjectModel::options).
#pragma once
#include <cstdint>

struct ProjectModel;
struct IntList;

struct OptionFields {
    char16_t default_name[260];   // base of a new document's name; empty = built-in "NEW"
    int32_t save_format;          // 3 = ".omox", else ".omo"
    int32_t private_mode;         // "private_mode": no history entry for new documents
    char16_t unit_text[16];       // unit text of the view state; empty = "mm"
    int32_t length_decimals;      // decimal places of lengths
    int32_t current_layer;        // 1..256; 0 = 1
    int32_t sl_id_current;        // last given unit number
    int32_t sl_id_step;           // unit-number increment; 0 = 1
    int32_t default_material_flag;
    char16_t default_material_name[260];
    int32_t show_position_numbers;
    int32_t pen_table_status;
    int32_t menu_mode;            // 1 model view, 44 plot view, 47 a further workspace
    int32_t menu_keep;            // set before every command; cleared by a workspace switch or an open
    int32_t cursor_reset;         // set by the clean-up after a command: the next command resets the cursor
    int32_t undo_flag;            // "Undo_flag", 1
    int32_t undo_depth;           // "Undo_tiefe", 100
    char16_t undo_folder[260];
    int32_t plot_sfu;             // "do_plot_sfu", 1
    int32_t plot_sfu_step;        // "plot_sfu_step_ctr", 1
    int32_t hlin_sfu;             // "do_hlin_kurv_sfu", 1
    int32_t current_pen;          // 1..128; other values read 1
    int32_t current_linetype;     // >= 1; other values read 1
    int32_t show_milling;         // "Zeige_fraes_saege"
    int32_t show_banding;         // "Zeige_umleimer"
    int32_t milling_line_pen;     // "fraeslinien_stift"
    int32_t banding_line_pen;     // "umleimer_linien_stift"
    int32_t part_check;           // run the post-load range check
    int32_t imperial_style;       // "imperial_style": 1 inch fractions, 2 decimal inches, 3 feet and inches, 4 decimal feet
    int32_t imperial_potenz;      // "imperial_potenz": finest fraction 1/2^p
    uint8_t want_separators;      // "want_separators": "'" between digit groups
    int32_t length_unit;          // decimals of the project unit
    int32_t current_layer_copy;
    int32_t view_flag_4096;       // a view flag carried by the project file
    double grid_steps[4];         // 1..3: grid step along x, y, z; index 0 holds nothing
    double grid_steps_saved[4];
    double view_angles[2];        // about x, about z (degrees)
    double axo_angles[2];         // "Axo_phi2_um_x" 23, "Axo_phi1_um_z" 50
    double pattern_length;        // "basic_pattern_length_mm": dash pattern base length; below tolerance reads 0.5
    int32_t use_default_material; // "use_default_material", 1
    int32_t always_start_in_model;
    double pick_radius;           // "GenauRadius": 0.001..0.2
    uint8_t find_in_picking;      // "find_in_picking": snap while the mouse moves during picking
    int32_t max_find_points;      // "max_find_points": that search only up to this many points
};

// The default document file name: the base followed by ".omo", or ".omox" for save format 3.
const char16_t* opt_default_doc_name(ProjectModel* model);
int opt_private_mode_get(ProjectModel* model);
void opt_default_unit_name_set(ProjectModel* model, const char16_t* text);
void opt_length_decimals_set(ProjectModel* model, int n);
int opt_current_layer_get(ProjectModel* model);
// previous + the unit-number step, stored as the last given unit number.
int opt_part_unit_advance(ProjectModel* model, int previous);
int opt_default_material_flag(ProjectModel* model);
const char16_t* opt_default_material_name(ProjectModel* model);
void opt_scale_lists_load(ProjectModel* model);
void opt_import_settings_load(ProjectModel* model);
void opt_scale_list_free(ProjectModel* model);
void opt_known_folder_cache_clear();
void opt_show_position_numbers_set(ProjectModel* model, int value);
void opt_pen_table_status_set(ProjectModel* model, int status);
// Sets the menu mode and clears the keep flag.
void opt_menu_mode_set(ProjectModel* model, int mode);
int opt_menu_mode_get(ProjectModel* model);
void opt_menu_keep_set(ProjectModel* model, int value);
int opt_menu_keep_get(ProjectModel* model);
void opt_cursor_reset_set(ProjectModel* model, int value);
int opt_cursor_reset_get(ProjectModel* model);

int opt_current_pen_get(ProjectModel* model);
// Folds pen into 1..128 as (pen - 1) mod 128 + 1 (0 and -128 store 0, which reads 1);
// the previous stored value.
int opt_current_pen_set(ProjectModel* model, int pen);
int opt_current_linetype_get(ProjectModel* model);
void opt_current_linetype_set(ProjectModel* model, int linetype);
int opt_show_milling_get(ProjectModel* model);
void opt_show_milling_set(ProjectModel* model, int value);
int opt_show_banding_get(ProjectModel* model);
void opt_show_banding_set(ProjectModel* model, int value);
int opt_milling_line_pen_get(ProjectModel* model);
void opt_milling_line_pen_set(ProjectModel* model, int pen);
int opt_banding_line_pen_get(ProjectModel* model);
void opt_banding_line_pen_set(ProjectModel* model, int pen);
int opt_part_check_get(ProjectModel* model);
void opt_part_check_set(ProjectModel* model, int value);

// Design world, view and display options read by the document model.
// The current design-world id, given to new groups and objects as their world.
int opt_current_world_get(ProjectModel* model);
// "Zeige_schnitte_in_axo" (default 0): section parts shown in axonometric views.
int opt_sections_in_axo_get(ProjectModel* model);
void opt_sections_in_axo_set(ProjectModel* model, int value);
// "fast_graphics" (default 0).
int opt_fast_graphics_get(ProjectModel* model);
// Start layout: a mode (1 one view, 2 quad) and five view kinds, slot 0 for the
// single view and slots 1..4 for the quad.
struct ViewLayout {
    int32_t kinds[5];
};
void opt_view_layout_get(ProjectModel* model, ViewLayout* layout);
void opt_view_layout_set(ProjectModel* model, const ViewLayout* layout);
int opt_view_layout_mode_get(ProjectModel* model);
void opt_view_layout_mode_set(ProjectModel* model, int mode);
// "werkstatt_sl2_flat_auto_update" (default 0).
int opt_wsl_flat_update_get(ProjectModel* model);
void opt_wsl_flat_update_set(ProjectModel* model, int value);
// Option "quick_texture_align" and the rounding angle in degrees.
int opt_quick_texture_align_get(ProjectModel* model);
void opt_quick_texture_align_set(ProjectModel* model, int value);
double opt_rounding_angle_get(ProjectModel* model);
// The attributes dialog for the listed objects of an entity kind.
int attr_dialog_objects_edit(ProjectModel* model, const IntList* objects, int kind, int mode);
int opt_find_in_picking_get(ProjectModel* model);
void opt_find_in_picking_set(ProjectModel* model, int value);
int opt_max_find_points_get(ProjectModel* model);
void opt_max_find_points_set(ProjectModel* model, int value);

// Option "IconSet": the toolbar icon set 0, 1 or 2; apply also refreshes the toolbar.
int opt_icon_set_get(ProjectModel* model);
void opt_icon_set_apply(ProjectModel* model, int icon_set);
int opt_imperial_style_get(ProjectModel* model);
void opt_imperial_style_set(ProjectModel* model, int value);
int opt_imperial_potenz_get(ProjectModel* model);
void opt_imperial_potenz_set(ProjectModel* model, int value);
int opt_want_separators_get(ProjectModel* model);
void opt_want_separators_set(ProjectModel* model, int value);
int opt_length_unit_get(ProjectModel* model);
void opt_length_unit_set(ProjectModel* model, int value);
void opt_current_layer_select_copy_set(ProjectModel* model, int layer);
double opt_grid_step_get(ProjectModel* model, int axis);
void opt_view_angles_get(ProjectModel* model, double* about_x, double* about_z);
void opt_axo_angles_get(ProjectModel* model, double* about_x, double* about_z);
void opt_axo_angles_set(ProjectModel* model, double about_x, double about_z);
double opt_axo_angle_x_default();
double opt_axo_angle_z_default();
int opt_view_flag_4096_get(ProjectModel* model);
void opt_use_default_material_set(ProjectModel* model, int value);
void opt_always_start_in_model_set(ProjectModel* model, int value);
double opt_pick_radius_get(ProjectModel* model);
void opt_pick_radius_set(ProjectModel* model, double value);
