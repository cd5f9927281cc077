// Option fields: the user options and the small pieces of program state of the
// application, a region of the project model (ProjectModel::options). Every other module
// reaches them through the accessors below; nothing is written back to any store.
//
// Plain fields are listed once in the OPT_*_FIELDS lists (name, start value, settings
// key in the comment); each gets opt_<name>_get(model) and opt_<name>_set(model, v),
// generated in options.cpp, and opt_read_all gives it the start value. Fields with
// rules of their own are declared and written out by hand further down.
#pragma once
#include <cstdint>

#include "core/listpair.h"
#include "core/liststr.h"

struct ProjectModel;

// int32 fields: stored and read as given.
#define OPT_INT_FIELDS(X)                                                                         \
    X(current_layer_copy, 1)                                                                      \
    X(pen_table_status, 0)         /* 0 the project's pen table was read, -1 not */              \
    X(file_grid_display, 0)        /* grid switch of the last read project */                    \
    X(file_intinfo_value, 0)                                                                      \
    X(command_cursor_reset, 0)     /* every command and input step resets the cursor */          \
    X(model_modified, 0)                                                                          \
    X(current_sheet_id, 0)                                                                        \
    X(popup_first_item, 0)                                                                        \
    X(popup_last_item, 0)                                                                         \
    X(view_layout_mode, 1)         /* 1 one view, 2 four views */                                \
    X(length_unit, 2)              /* decimals of the project unit */                            \
    X(show_texts, 0)               /* 1 from opt_view_state_init */                              \
    X(show_dims, 0)                /* 1 from opt_view_state_init */                              \
    X(show_workshop_parts, 0)      /* 1 from opt_view_state_init */                              \
    X(show_symbols, 0)                                                                            \
    X(show_lights, 0)                                                                             \
    X(show_position_numbers, 0)                                                                   \
    X(marker_point_shown, 0)                                                                      \
    X(aux_geometry_present, 0)                                                                    \
    X(aux_marks_present, 0)                                                                       \
    X(points_flag, 0)                                                                             \
    X(view_state_extra, 0)                                                                        \
    X(command_flag_1, 0)                                                                          \
    X(command_flag_2, 0)                                                                          \
    X(object_edges_line_width, -1)     /* "globale_zeichendicken.objektkante" */                 \
    X(cursor_line_width, 0)            /* "globale_zeichendicken.cursor" */                      \
    X(cursor_fade, 0)                  /* the cursor's axis strokes fade out to nothing */        \
    X(axis_cross_line_width, 2)        /* "globale_zeichendicken.achsenkreuz" */                 \
    X(grid_line_width, 1)              /* "globale_zeichendicken.raster" */                      \
    X(gizmo_line_width, 2)             /* "globale_zeichendicken.gizmo_dicke" */                 \
    X(separator_cross_line_width, 3)   /* "globale_zeichendicken.trennkreuz" */                  \
    X(camera_line_width, 3)            /* "globale_zeichendicken.kamera_line_width" */           \
    X(aux_lines_line_width, 1)         /* "globale_zeichendicken.hilfslinien2" */                \
    X(aux_highlight_line_width, 3)     /* "globale_zeichendicken.hilfslinien_highlight" */       \
    X(ruler_line_width, 2)             /* "globale_zeichendicken.lineal" */                      \
    X(curve_line_width, 1)             /* "globale_zeichendicken.curve" */                       \
    X(axis_labels_continuous, 0)       /* "achslabel_continuous" */                              \
    X(highlight_factor, 2)             /* "highlight_faktor" */                                  \
    X(hidden_edge_pen, 17)             /* "UkpenSolid", folded into 1..128 by the reader */      \
    X(hidden_edge_linetype, 4)         /* "UkLtSolid" */                                         \
    X(fast_graphics, 0)                /* "fast_graphics" */                                     \
    X(show_image_plate_border, 0)      /* "Zeige_bildplattenrand" */                             \
    X(show_banding, 0)                 /* "Zeige_umleimer" */                                    \
    X(show_milling, 0)                 /* "Zeige_fraes_saege" */                                 \
    X(show_section_lines, 1)           /* "ZeigeAssLinien" */                                    \
    X(show_sections_in_axo, 0)         /* "Zeige_schnitte_in_axo" */                             \
    X(quick_texture_align, 0)          /* "quick_texture_align" */                               \
    X(label_text_mode, 2)              /* "label_text_mode" */                                   \
    X(plot_label_mode, 1)              /* "plot_label_mode", 1..2 */                             \
    X(only_outlines, 0)                /* "only_outlines" */                                     \
    X(triangulate_rotations, 0)        /* "triangulate_rotations" */                             \
    X(hide_invisible_dims, 1)          /* "hide_invisible_masse" */                              \
    X(axo_dim_text_3d, 1)              /* "axo_masstext_3d" */                                   \
    X(default_group_mode, 0)           /* "default_gruppenmodus" */                              \
    X(default_light_mode, 0)           /* "default_lichtquellenmodus" */                         \
    X(dim_edge_midpoint, 1)            /* "mass_kantenmitte" */                                  \
    X(snap_dim_to_dim, 1)              /* "snap_mass_auf_mass" */                                \
    X(snap_dim_to_dist, 0)             /* "snap_mass_to_dist" */                                 \
    X(auto_dim_single, 0)              /* "automatik_mass_einzeln" */                            \
    X(keep_dim_text_pos_on_transfer, 0) /* "keep_mass_textpos_beim_uebertragen" */               \
    X(copy_layers_on_transfer, 0)      /* "copy_layers_beim_uebertrag" */                        \
    X(work_layer_instead_of_fixed, 1)  /* "work_layer_instead_of_fixed_layer" */                 \
    X(refpoint_input, 1)               /* "RefpTesmabe" */                                       \
    X(foot_point, 1)                   /* "FussPunkt" */                                         \
    X(perma_mode, 0)                   /* "PermaMode" */                                         \
    X(ask_articles, 0)                 /* "ArtikelFragen" */                                     \
    X(acoustic_signals, 1)             /* "acoustic_signals" */                                  \
    X(move_copy_preview, 1)            /* "Bewege_kopiere_preview" */                            \
    X(position_rubberband, 1)          /* "position_23_rubberband" */                            \
    X(copy_keepset_mode, 0)            /* "kopieren_keepset_mode" */                             \
    X(move_keepset_mode, 0)            /* "bewegen_keepset_mode" */                              \
    X(rotate_angle_continuous, 0)      /* "rota_winkel_conti" */                                 \
    X(curve_points, 16)                /* "KurvenPkte" */                                        \
    X(inc_group_on_copy, 0)            /* "inc_group_on_copy" */                                 \
    X(inc_group_on_dnd, 0)             /* "inc_group_on_dnd" */                                  \
    X(block_units, 0)                  /* "block_units" */                                       \
    X(sections_fix_in_xy, 1)           /* "sections_fix_in_xy" */                                \
    X(strand_dialog_permanent, 1)      /* "strang_dlg_perma" */                                  \
    X(drill_pattern_index, 1)          /* "bohrbild_merk_index" */                               \
    X(drill_pattern_filter, 0)         /* "bb_merk_filter" */                                    \
    X(drill_dialog_permanent, 0)       /* "bohrbild_dialog_dauermodus" */                        \
    X(log_hidden, 0)                   /* "log_hidden" */                                        \
    X(expert_mode, 0)                  /* "expert_mode" */                                       \
    X(private_mode, 0)                 /* "private_mode" */                                      \
    X(start_with_group_tree, 1)        /* "start_projektbaum" */                                 \
    X(small_dialogs, 0)                /* "kleine_dialoge" */                                    \
    X(input_area_bottom, 0)            /* the input area docks at the bottom edge */             \
    X(check_part_ranges, 1)            /* "PruefeOmoGueltigkeit" */                              \
    X(ignore_legacy_lights, 0)         /* "ignore_legacy_lichtquellen" */                        \
    X(mru_size, 13)                    /* "EnvSettings" / "number_of_mru_files" */               \
    X(plot_sheet_pen, 3)               /* "PlotBlattStift", folded into 1..128 by the reader */  \
    X(milling_line_pen, 133)           /* "Fraesdaten" / "fraeslinien_stift" */                  \
    X(banding_text_pen, 144)           /* "Umleimer" / "umleimer_text_stift" */                  \
    X(banding_line_pen, 144)           /* "Umleimer" / "umleimer_linien_stift" */                \
    X(shader_stage, 0)                 /* 2 once the GL programs are built */                    \
    X(bold_menu, 1)                    /* "vmenu_fett" */                                        \
    X(scroll_direction, -1)            /* "scroll_richtung": -1 or 1 */                          \
    X(input_line_pos, 0)               /* "InputLinePos" */                                      \
    X(icon_set, 0)                     /* "IconSet" */                                           \
    X(always_start_in_model, 0)        /* "always_start_in_model" */                             \
    X(use_default_material, 1)         /* "use_default_material" */                              \
    X(icon_layout, 1)                  /* "IconLayout" */                                        \
    X(aux_line_pen, 3)                 /* "hilfslinien_stift" */                                 \
    X(aux_lines_continuous, 0)         /* "HilfslinienStetig" */                                 \
    X(curve_continuous, 1)             /* "KurveStetig" */                                       \
    X(dd_angle_continuous, 0)          /* "dd_winkel_conti" */                                   \
    X(assoc_live_update, 0)            /* "AssoLiveUpdate" */                                    \
    X(assoc_plot_live_update, 0)       /* "AssoPlotLiveUpdate" */                                \
    X(foops_live_update, 1)            /* "TesmaApp" / "FoopsLiveUpdate" */                      \
    X(lock_on_load, 0)                 /* "omo_sperren_beim_laden" */                            \
    X(axo_to_persp_in_render_menu, 0)  /* "axo2persp_in_rendering_menu_2" */                     \
    X(report_broken_dims, 0)           /* "Import_settings" / "Masse_defekt" */                  \
    X(report_broken_drawing, 0)        /* "Import_settings" / "Zeichnung_defekt" */              \
    X(imperial_potenz, 6)              /* "MasstabBasics" / "imperial_potenz" */                 \
    X(imperial_style, 1)               /* "MasstabBasics" / "imperial_style" */                  \
    X(part_unit_number, 0)             /* "unit_number" */                                       \
    X(part_unit_start, 0)              /* "unit_start_pid" */                                    \
    X(part_unit_step, 1)               /* "unit_number_inkrement" */                             \
    X(camera_pattern, 1)               /* "Kamera_Einsteller" / "muster" */                      \
    X(max_find_points, 10000000)       /* "SnapMagnets" / "max_find_points" */

// double fields.
#define OPT_DOUBLE_FIELDS(X)                                                                      \
    X(pattern_length_default, 0.5)     /* "Import_settings" / "basic_pattern_length_mm" */       \
    X(norms_display_factor, 1.0)       /* "norms_display_factor_d", else "norms_display_factor" */ \
    X(hlin_factor, 1.0)                /* "hlin_factor_d" */                                     \
    X(hlin_font_factor, 1.0)           /* "hlin_font_factor_d" */                                \
    X(axis_mark_spacing, 1000.0)       /* "achsmarken_abstand" */                                \
    X(snap_dist_first, 12.0)           /* "snap_dist_1st" */                                     \
    X(snap_dist_next, 8.0)             /* "snap_dist_next" */                                    \
    X(auto_dim_distance, 0.15)         /* "auto_mass_distance" */                                \
    X(dnd_angle, 15.0)                 /* "dnd_winkel" */                                        \
    X(rotate_angle_step, 15.0)         /* "rota_winkel_raster" */                                \
    X(ruler_angle_fine, 5.0)           /* "LinealWinkelFein" */                                  \
    X(ruler_angle_coarse, 10.0)        /* "LinealWinkelGrob" */                                  \
    X(curve_angle_step, 15.0)          /* "KurveWinkelRaster" */                                 \
    X(unfold_angle, 10.0)              /* "auto_abwicklungs_winkel" */                           \
    X(plot_grid_step, 200.0)           /* "plot_raster_pu" or, imperial, "plot_raster_pu_in" */  \
    X(plot_sheet_font_height, 3.0)     /* "PlotBlattFontHoehe" */                                \
    X(plot_sheet_font_ratio, 0.0)      /* "PlotBlattFontBzuh" */                                 \
    X(view_animation_seconds, 0.5)     /* "graphics_smooth_duration_ms" times 0.001 */           \
    X(bool_user_angle, 0.2)            /* "bool_user_winkel" */                                  \
    X(rounding_angle, 22.0)            /* "Import_settings" / "DF_RundungsWinkel", above 90 -> 35 */ \
    X(analysis_distance, 0.1)          /* "Import_settings" / "AnalyseDistanz" */                \
    X(camera_phi_x, 85.0)              /* "Kamera_Einsteller" / "Kamera_Phix" */                 \
    X(camera_phi_z, 250.0)             /* "Kamera_Einsteller" / "Kamera_Phiz" */

// Switches whose setter stores 1 for any non-zero value.
#define OPT_FLAG_FIELDS(X)                                                                        \
    X(axes_coloured, 1)                /* "AchsenFarbig" */                                      \
    X(arc_dim_din, 0)                  /* "bogenmass_nach_din" */                                \
    X(dim_tick_new_din, 1)             /* "massstrich_neue_din" */                               \
    X(dwg_group, 1)                    /* "dwg_gruppieren" */                                    \
    X(dwg_polyline_closed, 1)          /* "dwg_sl_closed" */                                     \
    X(dwg_face_closed, 1)              /* "dwg_fn_closed" */                                     \
    X(album_view_active, 0)                                                                       \
    X(part_unit_use_start, 0)          /* "unit_number_always_use_start_value" */                \
    X(snap_point, 1)                   /* "SnapMagnets" / "snap_punkt" */                        \
    X(snap_reference_point, 1)         /* "snap_referenzpunkt" */                                \
    X(snap_edge, 1)                    /* "snap_kante" */                                        \
    X(snap_edge_middle, 1)             /* "snap_kantenmitte" */                                  \
    X(snap_grid, 0)                    /* "snap_raster" */                                       \
    X(snap_axis_tick, 1)               /* "snap_axtic" */                                        \
    X(snap_aux_point, 1)               /* "snap_hilfspunkt" */                                   \
    X(snap_show_coordinates, 1)        /* "snap_koordinaten_anzeigen" */                         \
    X(snap_face_in_wireframe, 1)       /* "snap_flaeche_in_drahtmodell" */                       \
    X(snap_part_in_wireframe, 1)       /* "snap_bauteil_in_drahtmodell" */                       \
    X(find_in_picking, 1)              /* "find_in_picking" */

// One-byte switches whose setter stores the low byte of the argument unchanged.
#define OPT_BYTE_FIELDS(X)                                                                        \
    X(defaults_loaded, 1)                                                                         \
    X(copy_position_numbers, 0)        /* "positions_nummern_kopieren" */                        \
    X(dd_dialog_visible, 1)            /* "dd_dialog_sichtbar" */                                \
    X(dd_permanent, 1)                 /* "dd_permanent" */                                      \
    X(dd_rotatable, 0)                 /* "dd_drehbar" */                                        \
    X(dd_extendable, 1)                /* "dd_extendbar" */                                      \
    X(dd_ok_isometric, 0)              /* "dd_okisori" */                                        \
    X(life_balance_verbose, 1)         /* "Feature_Life_Bal_Verbose" */                          \
    X(life_balance_active, 0)          /* "Feature_Life_Bal_Aktiv" */                            \
    X(suppress_safety, 1)              /* "suppress_safety" */                                   \
    X(plot_sheet_bold, 0)              /* "PlotBlattBold" */                                     \
    X(plot_sheet_italic, 0)            /* "PlotBlattItalic" */                                   \
    X(view_switch_smooth, 1)           /* "EnvSettings" / "wechsel_smooth" */                    \
    X(zoom_rect_smooth, 1)             /* "lupen_einsteller_lupe_smooth" */                      \
    X(change_locked, 0)                /* "change_locked" */                                     \
    X(centre_dialog_old_style, 0)      /* "zentrieren_dlg_oldstyle" */

// Start layout: five view kinds, slot 0 for the single view and 1..4 for the quad.
struct ViewLayout {
    int32_t kinds[5];
};

// The flat-text settings ("LayFlat"), read once per run on first use.
struct FlatTextSettings {
    double height_model;   // "flachtext_font_hoehe_ou": 15 mm in model units
    double height_mm;      // "flachtext_font_hoehe_mm": 3
    int32_t line_pen;      // "flachlinien_stift": 5
    int32_t text_pen;      // "flachtext_stift": 4
    double width_ratio;    // "flachtext_font_bzuh": 0
    int32_t bold;          // "flachtext_font_is_bold"
    int32_t italic;        // "flachtext_font_is_italic"
    char16_t font_name[32];  // "flachtext_font_name": "Arial"
};

// The part of the view state that an open into a non-empty document starts afresh.
struct OpenState {
    int32_t fresh;  // 1 right after a reset
};

struct OptionFields {
#define OPT_FIELD_INT(name, start) int32_t name;
#define OPT_FIELD_DOUBLE(name, start) double name;
#define OPT_FIELD_BYTE(name, start) uint8_t name;
    OPT_INT_FIELDS(OPT_FIELD_INT)
    OPT_DOUBLE_FIELDS(OPT_FIELD_DOUBLE)
    OPT_FLAG_FIELDS(OPT_FIELD_BYTE)
    OPT_BYTE_FIELDS(OPT_FIELD_BYTE)
#undef OPT_FIELD_INT
#undef OPT_FIELD_DOUBLE
#undef OPT_FIELD_BYTE

    // Fields with rules of their own (accessors below).
    int32_t current_layer;        // 1..256; set ignores values <= 0
    int32_t current_world;        // design world of new objects and of the 3D view; nothing sets it
    int32_t current_pen;          // 1..128; other values read 1
    int32_t current_linetype;     // >= 1
    double pattern_length;        // below tolerance reads 0.5
    int32_t pick_level;           // 1..7; other values read (and become) 4
    int32_t measure_mode;         // 0 off, 1 measuring command, 2 distance dialog
    ViewLayout view_layout;
    double view_angles[2];        // about x, about z (degrees)
    double axo_angles[2];         // "Axo_phi2_um_x" 23, "Axo_phi1_um_z" 50; [0, 360)
    double grid_steps[4];         // 1..3 ("Raster_x" ...); index 0 holds nothing
    double grid_steps_saved[4];
    char16_t default_name[260];   // "Default_name" without its extension
    char16_t default_unit_name[16];
    int32_t view_toggles[12];     // 1..11
    double numbers_factor;        // get >= 0.1
    double hu_display_factor;     // get >= 0.1
    double ax_display_factor;     // get >= 0.1
    double dots_display_factor;   // get 1.0 when |v| < 0.05
    double ambient_light;         // 0..1
    double pick_radius;           // 0.001..0.2
    uint8_t workshop_flat_auto_update;
    int32_t dim_text_mode;        // 0..2
    int32_t life_balance_interval;  // >= 1
    uint8_t want_separators;      // low byte; reads 1 for any non-zero value
    int32_t menubar_always_visible;
    int32_t project_extension;    // 1 or 3
    int32_t network_write_mode;   // 0..2
    int32_t first_arc_pen;        // 1..125
    double construction_scale;    // ignores values below tolerance
    int32_t import_circle_segments;  // 3..1000
    int32_t import_arc_segments;     // 3..1000
    int32_t import_segment_extra;    // 1..1000
    double camera_distance_factor;   // 1.0 unless above tolerance
    int32_t background_item;      // current item of the project's background data
    int32_t current_plist_id;     // id of the parts list last made current
    double background_factor;
    int32_t window_rect[4];
    char16_t screen_font_name[256];
    char16_t plot_sheet_font_name[256];
    char16_t attribute_list_folder[260];
    char16_t dragdrop_library[260];
    char16_t new_part_text[260];
    DoublePairList scale_list;    // 1-based (scale, time); time -1 marks a built-in scale
    FlatTextSettings flat_text;
    int32_t flat_text_valid;

    // State of the application shell kept with the options.
    int32_t menu_mode;            // 1 model view, 44 plot view, 47 a further workspace
    int32_t menu_keep;            // set before every command; cleared by a workspace switch or an open
    int32_t default_material_flag;
    char16_t default_material_name[260];
    int32_t undo_flag;            // "Undo_flag", 1
    int32_t undo_depth;           // "Undo_tiefe", 100
    char16_t undo_folder[260];
    int32_t plot_sfu;             // "do_plot_sfu", 1
    int32_t plot_sfu_step;        // "plot_sfu_step_ctr", 1
    int32_t hlin_sfu;             // "do_hlin_kurv_sfu", 1
    OpenState open_state;
};

#define OPT_DECLARE_INT(name, start)                  \
    int opt_##name##_get(ProjectModel* model);        \
    void opt_##name##_set(ProjectModel* model, int value);
#define OPT_DECLARE_DOUBLE(name, start)               \
    double opt_##name##_get(ProjectModel* model);     \
    void opt_##name##_set(ProjectModel* model, double value);
OPT_INT_FIELDS(OPT_DECLARE_INT)
OPT_DOUBLE_FIELDS(OPT_DECLARE_DOUBLE)
OPT_FLAG_FIELDS(OPT_DECLARE_INT)
OPT_BYTE_FIELDS(OPT_DECLARE_INT)
#undef OPT_DECLARE_INT
#undef OPT_DECLARE_DOUBLE

// Every field at its start value (the zeroed region filled from the lists and rules).
void opt_fields_start_values(ProjectModel* model);

// Consecutive lines that turn by less than this angle (degrees) run on with their dash
// pattern. It is the rounding angle: the settings keep no angle of their own for it.
double opt_dash_join_angle_get(ProjectModel* model);

// Current drawing attributes.
int opt_current_layer_get(ProjectModel* model);
void opt_current_layer_set(ProjectModel* model, int layer);
// The footer bar's layer change: for 1..256 the layer is made visible and current, and
// when it differs from the previous one, pen and line type become the layer's.
void opt_current_layer_select(ProjectModel* model, int layer);
int opt_current_world_get(ProjectModel* model);
int opt_current_pen_get(ProjectModel* model);
// Folds pen into 1..128 as (pen - 1) mod 128 + 1 (0 and -128 store 0, which reads 1);
// the previous stored value.
int opt_current_pen_set(ProjectModel* model, int pen);
int opt_current_linetype_get(ProjectModel* model);
void opt_current_linetype_set(ProjectModel* model, int linetype);
double opt_pattern_length_get(ProjectModel* model);
void opt_pattern_length_set(ProjectModel* model, double mm);
int opt_pick_level_get(ProjectModel* model);
void opt_pick_level_set(ProjectModel* model, int level);
int opt_measure_mode_get(ProjectModel* model);
void opt_measure_mode_set(ProjectModel* model, int mode);
int opt_extents_mode_get(ProjectModel* model);
int opt_tree_show_machining_get(ProjectModel* model);
int opt_anim_current_object_get(ProjectModel* model);
void opt_view_layout_get(ProjectModel* model, ViewLayout* layout);
void opt_view_layout_set(ProjectModel* model, const ViewLayout* layout);
void opt_view_angles_set(ProjectModel* model, double about_x, double about_z);
void opt_view_angles_get(ProjectModel* model, double* about_x, double* about_z);
// Axes 1..3 (not checked).
double opt_grid_step_get(ProjectModel* model, int axis);
void opt_grid_step_set(ProjectModel* model, int axis, double step);
void opt_grid_step_saved_set(ProjectModel* model, int axis, double step);
// Copies the grid steps of the axes 1..3 as read from the settings into the working
// copies.
void app_grid_step_apply(ProjectModel* model);
// Stores the name without its extension.
void opt_default_name_set(ProjectModel* model, const char16_t* name);
// The stored name without extension, in one shared buffer.
const char16_t* opt_default_name_base_get(ProjectModel* model);
void opt_default_unit_name_set(ProjectModel* model, const char16_t* text);
const char16_t* opt_default_unit_name_get(ProjectModel* model);
// The project's background data: current item -1, factor 1.0.
void opt_background_item_reset(ProjectModel* model);

// Transient view flags that nothing but the command resets changes.
int opt_position_numbers_forced_get(ProjectModel* model);
int opt_dim_name_prefix_always_get(ProjectModel* model);
int opt_snap_variant_flag_get(ProjectModel* model);
int opt_edge_filter_get(ProjectModel* model);
int opt_dim_filter_get(ProjectModel* model);
// Eleven view toggles that the command reset and the view-toggle reset clear (the
// document reset the first nine). Only the resets write them and nothing acts on them.
void opt_view_toggle_1_set(ProjectModel* model, int value);
void opt_view_toggle_2_set(ProjectModel* model, int value);
void opt_view_toggle_3_set(ProjectModel* model, int value);
void opt_view_toggle_4_set(ProjectModel* model, int value);
void opt_view_toggle_5_set(ProjectModel* model, int value);
void opt_view_toggle_6_set(ProjectModel* model, int value);
void opt_view_toggle_7_set(ProjectModel* model, int value);
void opt_view_toggle_8_set(ProjectModel* model, int value);
void opt_view_toggle_9_set(ProjectModel* model, int value);
void opt_view_toggle_10_set(ProjectModel* model, int value);
void opt_view_toggle_11_set(ProjectModel* model, int value);
// The setters by toggle number, entry 0 empty: the resets clear a run of them.
using OptViewToggleSetter = void (*)(ProjectModel* model, int value);
extern const OptViewToggleSetter opt_view_toggle_setters[12];
// Toggle 1..11 as stored; 0 outside that range.
int opt_view_toggle_get(const ProjectModel* model, int index);
// The per-run toggles a new document starts without: position numbers, points shown and
// view toggles 1..9.
void opt_document_toggles_clear(ProjectModel* model);
// show_texts, show_dims and show_workshop_parts 1, view_state_extra 0.
void opt_view_state_init(ProjectModel* model);

// Display factors, line widths and the look of the views.
double opt_numbers_factor_get(ProjectModel* model);
void opt_numbers_factor_set(ProjectModel* model, double value);
double opt_hu_display_factor_get(ProjectModel* model);
void opt_hu_display_factor_set(ProjectModel* model, double value);
double opt_ax_display_factor_get(ProjectModel* model);
void opt_ax_display_factor_set(ProjectModel* model, double value);
double opt_dots_display_factor_get(ProjectModel* model);
void opt_dots_display_factor_set(ProjectModel* model, double value);
double opt_ambient_light_get(ProjectModel* model);
void opt_ambient_light_set(ProjectModel* model, double value);
double opt_pick_radius_get(ProjectModel* model);
void opt_pick_radius_set(ProjectModel* model, double value);
int opt_workshop_flat_auto_update_get(ProjectModel* model);
// Stores 0 or 1 and returns the previous value (the document model's setter).
int opt_workshop_flat_auto_update_set(ProjectModel* model, int value);

// Dimensions, editing and program options with rules.
int opt_dim_text_mode_get(ProjectModel* model);
void opt_dim_text_mode_set(ProjectModel* model, int mode);
int opt_life_balance_interval_get(ProjectModel* model);
void opt_life_balance_interval_set(ProjectModel* model, int value);
int opt_want_separators_get(ProjectModel* model);
void opt_want_separators_set(ProjectModel* model, int value);
int opt_menubar_always_visible_get(ProjectModel* model);
// The previous value.
int opt_menubar_always_visible_set(ProjectModel* model, int value);
int opt_project_extension_get(ProjectModel* model);
void opt_project_extension_set(ProjectModel* model, int value);
int opt_network_write_mode_get(ProjectModel* model);
void opt_network_write_mode_set(ProjectModel* model, int value);
int opt_first_arc_pen_get(ProjectModel* model);
void opt_first_arc_pen_set(ProjectModel* model, int pen);
int* opt_window_rect_get(ProjectModel* model);
int opt_window_left_get(ProjectModel* model);
int opt_window_top_get(ProjectModel* model);
int opt_window_right_get(ProjectModel* model);
int opt_window_bottom_get(ProjectModel* model);
int opt_window_show_state_get(ProjectModel* model);
int opt_tooltips_off_get(ProjectModel* model);
const char16_t* opt_screen_font_name_get(ProjectModel* model);
int opt_current_plist_get(ProjectModel* model);
void opt_current_plist_set(ProjectModel* model, int id);
void opt_screen_font_name_set(ProjectModel* model, const char16_t* name);
const char16_t* opt_plot_sheet_font_name_get(ProjectModel* model);
void opt_plot_sheet_font_name_set(ProjectModel* model, const char16_t* name);
void opt_attribute_list_folder_set(ProjectModel* model, const char16_t* folder);
void opt_dragdrop_library_set(ProjectModel* model, const char16_t* library);
int opt_new_part_text_enabled_get(ProjectModel* model);
const char16_t* opt_new_part_text_get(ProjectModel* model);
int opt_banding_text_flag_get(ProjectModel* model);
int opt_axis_option_a_get(ProjectModel* model);
int opt_axis_option_b_get(ProjectModel* model);
int opt_overlay_option_get(ProjectModel* model);
int opt_defaults_option_get(ProjectModel* model);
// Applies the icon set (the tool bar follows it when it is rebuilt).
void opt_icon_set_apply(ProjectModel* model, int icon_set);

// Import, scale and unit numbers.
void opt_construction_scale_set(ProjectModel* model, double scale);
double opt_construction_scale_get(ProjectModel* model);
int opt_import_circle_segments_get(ProjectModel* model);
void opt_import_circle_segments_set(ProjectModel* model, int value);
int opt_import_arc_segments_get(ProjectModel* model);
void opt_import_arc_segments_set(ProjectModel* model, int value);
int opt_import_segment_extra_get(ProjectModel* model);
void opt_import_segment_extra_set(ProjectModel* model, int value);
// base + the unit-number step, stored as the last given unit number.
int opt_part_unit_advance(ProjectModel* model, int base);

// Camera and axonometry.
void opt_axo_angles_get(ProjectModel* model, double* about_x, double* about_z);
// Each stores its angle reduced to [0, 360).
void opt_axo_angle_x_set(ProjectModel* model, double angle);
void opt_axo_angle_z_set(ProjectModel* model, double angle);
// The current axonometric angles, or the project's defaults when both are zero. The
// dimensions of the model view read it, so it lives beside the options, not in the views.
void view_axo_angles_get(ProjectModel* model, double* tilt, double* turn);
double opt_axo_angle_x_default();
double opt_axo_angle_z_default();
double opt_camera_distance_factor_get(ProjectModel* model);
void opt_camera_distance_factor_set(ProjectModel* model, double value);

// Records.
FlatTextSettings* opt_flat_text_ptr(ProjectModel* model);
void opt_flat_text_set(ProjectModel* model, const FlatTextSettings* record);
int opt_flat_text_valid_get(ProjectModel* model);
void opt_flat_text_valid_set(ProjectModel* model, int valid);

// Scale list (1-based pairs of scale and time).
const double* opt_scale_builtin_get(int* count);
DoublePairList* opt_scale_list_get(ProjectModel* model);
DoublePairList* opt_scale_list_clear(ProjectModel* model);
void opt_scale_list_load_builtin(ProjectModel* model);
int opt_scale_list_count(ProjectModel* model);
double opt_scale_list_value(ProjectModel* model, int i);
// The first entry within tolerance of the model scale; 1 when none is.
int opt_scale_list_current_index(ProjectModel* model);
void opt_scale_list_free(ProjectModel* model);
// The text of a scale as the footer bar shows it, replacing *text (an owned string):
// "M 1:s", "M s:1" for a reduction below 1, "1:s" from 10000 on. With exact 0 the number
// is rounded first: a reduction to reduction_decimals places, other scales to decimals
// places (at least 2 below 10, at least 1 below 100). 0, or -8001 with *text unchanged.
int opt_scale_text(char16_t** text, double scale, int exact, int reduction_decimals, int decimals);
// Makes scale the current scale: every dimension's drawing is rebuilt, the model and the
// construction scale take it and every view is redrawn. Nothing happens when it is the
// current scale within tolerance.
void opt_construction_scale_apply(ProjectModel* model, double scale);
// The entries of the footer bar's scale control into an empty list: the text of every
// scale of the list (exact 0, 2 and 3 places), then "New scale" and "Clean up". The
// count, or -8001 (the list is freed).
int opt_scale_footer_entries(ProjectModel* model, StringList* entries);

int opt_default_material_flag(ProjectModel* model);
const char16_t* opt_default_material_name(ProjectModel* model);
// The known-folder cache goes with every new document.
void opt_known_folder_cache_clear();

// Menu mode and the command flags of the application shell.
// Sets the menu mode and clears the keep flag.
void opt_menu_mode_set(ProjectModel* model, int mode);
int opt_menu_mode_get(ProjectModel* model);
void opt_menu_keep_set(ProjectModel* model, int value);
int opt_menu_keep_get(ProjectModel* model);

// Display options of the 3-D view, module-level: -1 reads, any other value stores 1
// for non-zero and 0 otherwise; each returns the stored value.
int opt_view_reference_points(int value);
int opt_view_all_axes(int value);
int opt_view_small_axes(int value);
int opt_view_hidden_edges(int value);
int opt_view_solid(int value);
int opt_view_edges(int value);
int opt_view_shaded(int value);
int opt_view_shadow_plane(int value);
int opt_view_materials(int value);
int opt_view_transparency(int value);
int opt_view_xray(int value);
int opt_view_anti_aliasing(int value);
int opt_view_grid(int value);
int opt_view_grid_chequered(int value);
int opt_view_hatching(int value);
int opt_view_hatch_islands(int value);
int opt_view_point_shape(int value);
// The start of a view's render-flag word: 0x1 and the bit of every option that is on.
uint32_t opt_view_render_flags();
// All seventeen back to their start values.
void opt_view_options_reset();
