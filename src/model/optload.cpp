/*
 * Fills a project model's options from the application profile. The readers ask the profile for a
 * key together with a default, replace some values that fall outside the usable range, and hand
 * the result to a setter or write it straight into the model's option fields. opt_read_all is the
 * broad pass and calls the snap, display factor and environment readers itself; the import, scale,
 * pen and flat text readers are separate entry points. The shared state is the ProjectModel, so
 * order matters wherever a default depends on something already set in it, such as the unit.
 */
#include "model/optload.h"

#include <cmath>
#include <cstdio>

#include "model/options.h"
#include "model/profile.h"
#include "appearance/camset.h"
#include "appearance/linetype.h"
#include "appearance/pen.h"
#include "core/enc.h"
#include "core/mathdeg.h"
#include "core/str.h"
#include "model/dispreset.h"
#include "model/header.h"
#include "model/model.h"
#include "model/dlgmsg.h"
#include "platform/dirs.h"
#include "platform/strtab.h"

namespace {

constexpr const char* kMain = "TesmaApp";

// ((v - 1) mod 128) + 1 with a truncating remainder: 0 folds to 0, -1 to -127.
int pen_folded(int v) { return int((int64_t(v) - 1) % 128 + 1); }

// The undo folder under this version's key.
void undo_folder_read(ProjectModel* model)
{
    // The read below is offered one element less than the array holds, which leaves a place for
    // the separator appended afterwards.
    char16_t folder[260];
    app_profile_text(kMain, str_wide_to_utf8_ring(dirs_undo_key_name(), -1), u"", folder, 259);
    size_t n = str_len(folder);
    // An empty folder stays empty instead of turning into a lone backslash, and a path already
    // ending in either kind of slash is left as it is.
    if (n > 0 && folder[n - 1] != u'\\' && folder[n - 1] != u'/') {
        folder[n] = u'\\';
        folder[n + 1] = 0;
    }
    model_undo_folder_set(model, folder);
}

}  // namespace

void opt_read_all(ProjectModel* model)
{
    OptionFields& o = model->options;
    // The profile answers every key with its default: the start values of the lists.
    const double construction_scale = o.construction_scale;
    opt_fields_start_values(model);
    // The scale the model had before the reset wins over the start value. One that is zero within
    // the tolerance counts as not set, so the start value stands.
    if (std::fabs(construction_scale) >= math_tolerance) o.construction_scale = construction_scale;
    o.plot_label_mode = app_profile_int(kMain, "plot_label_mode", 1);
    // Only modes 1 and 2 exist here; anything else falls back to 1.
    if (o.plot_label_mode < 1 || o.plot_label_mode > 2) o.plot_label_mode = 1;
    opt_workshop_flat_auto_update_set(model, app_profile_int(kMain, "werkstatt_sl2_flat_auto_update", 0) != 0);

    axis_choices_load();
    msg_suppressed_load();
    opt_view_options_reset();
    opt_menubar_always_visible_set(model, app_profile_int(kMain, "menubar_always_visible2", 1) != 0);
    model_display_preset_apply(model, app_profile_int(kMain, "Start_grafik2", 5));
    model_undo_flag_set(model, app_profile_int(kMain, "Undo_flag", 1));
    model_undo_depth_set(model, app_profile_int(kMain, "Undo_tiefe", 100));
    linetype_scale_set(model, app_profile_double_get(kMain, "basic_pattern_length_mm", 0.5));
    // Folding keeps the pen within 128 for positive input: 17 stays 17, and 145 becomes 17 as
    // well.
    o.hidden_edge_pen = pen_folded(app_profile_int(kMain, "UkpenSolid", 17));

    // The unit the model holds at this moment decides both the grid default and which plot grid
    // key is read. opt_read_scale_settings sets that unit and is not called from here.
    const bool imperial = model_unit_is_imperial(model) != 0;
    const double grid = imperial ? 10.0 : 250.0;
    // Axes count from 1, so slot 0 is only a filler.
    const char* grid_keys[] = {nullptr, "Raster_x", "Raster_y", "Raster_z"};
    for (int axis = 1; axis <= 3; ++axis) opt_grid_step_set(model, axis, app_profile_double_get(kMain, grid_keys[axis], grid));
    // Comes after the loop so that all three axis steps are already set when they are applied.
    app_grid_step_apply(model);
    o.plot_grid_step = app_profile_double_get(kMain, imperial ? "plot_raster_pu_in" : "plot_raster_pu", 200.0);

    // The ruler angles are not read from the profile here. Zero, negative or tiny values are
    // replaced, so that a usable step of 5 or 10 remains.
    if (o.ruler_angle_fine < 0.0001) o.ruler_angle_fine = 5.0;
    if (o.ruler_angle_coarse < 0.0001) o.ruler_angle_coarse = 10.0;
    o.plot_sheet_pen = pen_folded(app_profile_int(kMain, "PlotBlattStift", 3));
    opt_read_snap_settings(model);

    undo_folder_read(model);
    char16_t name[260];
    // The bound of 255 leaves room in the 260 elements for the four characters of the extension
    // and the terminator.
    str_copy_bounded(name, strtab_load(20763), 255);
    size_t n = str_len(name);
    str_copy_bounded(name + n, u".omo", 260 - n);
    // The composed name is both the default and the destination buffer, so it has to be complete
    // before this call.
    app_profile_text(kMain, "Default_name", name, name, 260);
    opt_default_name_set(model, name);

    // The key numbers run crosswise to the axes: phi2 belongs to x and phi1 to z.
    double x = app_profile_double_get("Axo_Einsteller", "Axo_phi2_um_x", opt_axo_angle_x_default());
    double z = app_profile_double_get("Axo_Einsteller", "Axo_phi1_um_z", opt_axo_angle_z_default());
    opt_axo_angle_x_set(model, x);
    opt_axo_angle_z_set(model, z);
    scene_camera_load_settings(model);
    opt_camera_distance_factor_set(model, app_profile_double_get("Kamera_Einsteller", "Kamera_Abstand", 1.25));
    opt_read_render_settings(model);
    scene_background_load_settings(model);
    opt_read_display_factors(model);
    opt_read_env_settings(model);
    // These three pens are stored as read, without the folding used for the hidden edge and plot
    // sheet pens, and default to special pen ids.
    o.milling_line_pen = app_profile_int("Fraesdaten", "fraeslinien_stift", pen_special_id_5());
    o.banding_text_pen = app_profile_int("Umleimer", "umleimer_text_stift", pen_special_id_16());
    o.banding_line_pen = app_profile_int("Umleimer", "umleimer_linien_stift", pen_special_id_16());
    opt_network_write_mode_set(model, app_profile_int(kMain, "omo_network_write_mode", 1));
}

// Each factor in the first table has a real-valued key and an integer key. The real one is asked
// with -1 as a marker for "not there"; any negative answer leads to the integer key, whose default
// is 1. With no real key and an integer key of 3, the factor becomes 3.0. A stored zero is
// accepted and does not trigger the fallback.
void opt_read_display_factors(ProjectModel* model)
{
    struct Pair {
        const char* real_key;
        const char* int_key;
        void (*set)(ProjectModel*, double);
    } pairs[] = {
        {"hu_display_factor_d", "hu_display_factor", opt_hu_display_factor_set},
        {"ax_display_factor_d", "ax_display_factor", opt_ax_display_factor_set},
        {"dots_display_factor_d", "dots_display_factor", opt_dots_display_factor_set},
        {"norms_display_factor_d", "norms_display_factor", opt_norms_display_factor_set},
    };
    for (const Pair& p : pairs) {
        double v = app_profile_double_get(kMain, p.real_key, -1);
        if (v < 0) v = app_profile_int(kMain, p.int_key, 1);
        p.set(model, v);
    }
    struct Single {
        const char* key;
        void (*set)(ProjectModel*, double);
    } singles[] = {
        {"numbers_factor_d", opt_numbers_factor_set},
        {"hlin_factor_d", opt_hlin_factor_set},
        {"hlin_font_factor_d", opt_hlin_font_factor_set},
    };
    // These factors have no integer key to fall back on, so a negative value becomes 1 directly.
    for (const Single& s : singles) {
        double v = app_profile_double_get(kMain, s.key, 1);
        s.set(model, v < 0 ? 1 : v);
    }
}

void opt_read_env_settings(ProjectModel* model)
{
    const char* env = "EnvSettings";
    model_plot_sfu_set(model, app_profile_int(env, "do_plot_sfu", 1));
    model_plot_sfu_step_set(model, app_profile_int(env, "plot_sfu_step_ctr", 1));
    model_hlin_sfu_set(model, app_profile_int(env, "do_hlin_kurv_sfu", 1));
    // The profile holds milliseconds and the option seconds: the default 500 becomes 0.5.
    opt_view_animation_seconds_set(model, app_profile_int(env, "graphics_smooth_duration_ms", 500) * 0.001);
    int scroll = app_profile_int(env, "scroll_richtung", -1);
    // Only an exact 1 selects the positive direction; 0, 5 or a missing key all give -1.
    opt_scroll_direction_set(model, scroll == 1 ? 1 : -1);
    opt_first_arc_pen_set(model, app_profile_int(env, "first_arc_pen", pen_count() - 3));
}

void opt_read_snap_settings(ProjectModel* model)
{
    // Every switch keeps the default of its list; the search limit is a plain count.
    opt_max_find_points_set(model, app_profile_int("SnapMagnets", "max_find_points", 10000000));
}

void opt_read_import_settings(ProjectModel* model)
{
    const char* imp = "Import_settings";
    int circle = std::abs(app_profile_int(imp, "KreisSegmente", 72));
    // A circle needs at least three segments. The sign is dropped first, so -72 gives 72, while 2
    // is raised to 3.
    opt_import_circle_segments_set(model, circle < 3 ? 3 : circle);
    opt_import_arc_segments_set(model, std::abs(app_profile_int(imp, "settings_import_kreis_segmente", 72)));
    opt_import_segment_extra_set(model, 1);
    double rounding = app_profile_double_get(imp, "DF_RundungsWinkel", 22);
    // An angle above 90 is replaced by 35, which is neither the limit nor the default of 22 for a
    // missing key.
    opt_rounding_angle_set(model, rounding > 90 ? 35 : rounding);
    opt_analysis_distance_set(model, app_profile_double_get(imp, "AnalyseDistanz", 0.1));
    opt_report_broken_dims_set(model, app_profile_int(imp, "Masse_defekt", 0));
    opt_report_broken_drawing_set(model, app_profile_int(imp, "Zeichnung_defekt", 0));
    double pattern = app_profile_double_get(imp, "basic_pattern_length_mm", 0.5);
    opt_pattern_length_default_set(model, pattern < math_tolerance ? 0.5 : pattern);

    opt_part_unit_use_start_set(model, app_profile_int(kMain, "unit_number_always_use_start_value", 0));
    opt_part_unit_step_set(model, app_profile_int(kMain, "unit_number_inkrement", 1));
    int number = app_profile_int(kMain, "unit_number", 0);
    int start = app_profile_int(kMain, "unit_start_pid", 0);
    // The switch is read back from the model, so it must be set before this test. When it is on,
    // the start value replaces the stored number: with number 12 and start 100, numbering
    // continues from 100. When it is off, the start value read is not passed on.
    if (opt_part_unit_use_start_get(model)) {
        opt_part_unit_start_set(model, start);
        number = start;
    }
    opt_part_unit_number_set(model, number);
}

void opt_read_scale_settings(ProjectModel* model)
{
    opt_scale_list_load_builtin(model);
    int builtin_count = 0;
    const double* builtin = opt_scale_builtin_get(&builtin_count);
    int count = app_profile_int("scale", "massstabslisten_laenge", builtin_count);
    // The profile's list replaces the built-in one only when it is longer; an equal or shorter
    // length leaves the list loaded above untouched.
    if (count > builtin_count) {
        opt_scale_list_clear(model);
        for (int i = 1; i <= count; ++i) {
            char key[64];
            std::snprintf(key, sizeof key, "massstabslisten_wert %d", i);
            // Keys and the built-in table are both indexed from 1. Past the end of the table its
            // last value serves as default, so with 10 built-in scales entry 12 defaults to the
            // tenth.
            double value = app_profile_double_get("scale", key, builtin[i <= builtin_count ? i : builtin_count]);
            std::snprintf(key, sizeof key, "massstabslisten_zeit %d", i);
            double time = app_profile_double_get("scale", key, 1);
            bool is_builtin = false;
            for (int k = 1; k <= builtin_count; ++k) is_builtin = is_builtin || value == builtin[k];
            // A time of -1 is kept only for values that exactly equal a built-in scale; on any
            // other entry it becomes 1000.
            if (std::fabs(time + 1) < math_tolerance && !is_builtin) time = 1000;
            // A negative result ends the loading; entries appended before it stay in the list.
            if (list_doublepair_append(value, time, opt_scale_list_get(model)) < 0) break;
        }
    }
    double scale = app_profile_double_get("MasstabBasics", "massstab_in_construction", 20);
    opt_construction_scale_set(model, scale);
    model_scale_set(model, scale);
    char16_t unit[16];
    app_profile_text("MasstabBasics", "Dimension", u"mm", unit, 16);
    opt_default_unit_name_set(model, unit);
    model_unit_set(model, unit);
    opt_imperial_style_set(model, app_profile_int("MasstabBasics", "imperial_style", 1));
    opt_imperial_potenz_set(model, app_profile_int("MasstabBasics", "imperial_potenz", 6));
}

void pen_load_screen_settings(ProjectModel* model)
{
    double rgb[3];
    // Defaults go in first for every pen id, because the second pass uses the current colour as
    // its fallback.
    for (int pen = 1; pen <= pen_max_id(); ++pen) {
        pen_default_color_get(pen, &rgb[0], &rgb[1], &rgb[2]);
        pen_screen_color_set(model, pen, rgb[0], rgb[1], rgb[2]);
    }
    // A nonzero entry here keeps the default colours and skips the stored ones.
    if (app_profile_int("Monitorstift_data", "neue_stiftzahl", 0) != 0) return;
    for (int pen = 1; pen <= pen_palette_size(); ++pen)
        for (int c = 0; c < 3; ++c) {
            char key[32];
            // One key per colour component, for example "rgb 5 2" for the third component of pen
            // 5. A missing key keeps the component already set.
            std::snprintf(key, sizeof key, "rgb %d %d", pen, c);
            pen_screen_color_set_component(model, pen, c,
                                           app_profile_double_get("Monitorstift_data", key, pen_screen_color_component(model, pen, c)));
        }
}

void pen_load_plot_settings(ProjectModel* model)
{
    pen_plot_defaults_set(model);
    // The profile answers with the palette's own values: nothing further changes.
}

// The profile is read only while the model's flat text record is not marked valid. Later calls
// copy the stored record, so profile changes stay unseen until that mark is cleared.
void opt_layflat_read(ProjectModel* model, FlatTextSettings* record)
{
    if (opt_flat_text_valid_get(model)) {
        *record = *opt_flat_text_ptr(model);
        return;
    }
    const char* sec = "LayFlat";
    FlatTextSettings r{};
    r.height_mm = app_profile_double_get(sec, "flachtext_font_hoehe_mm", 3);
    const double metres = model_unit_meters(model);
    // The default height is 15 mm expressed in model units: 15 for millimetres, 0.015 for metres,
    // about 0.59 for inches. A unit length that is not positive gives plain 15 and avoids dividing
    // by zero.
    const double default_height = metres > 0 ? 15.0 / (metres * 1000.0) : 15.0;
    r.height_model = app_profile_double_get(sec, "flachtext_font_hoehe_ou", default_height);
    app_profile_text(sec, "flachtext_font_name", u"Arial", r.font_name, 32);
    // Covers a key that is present but empty, for which the default would not step in.
    if (!r.font_name[0]) str_copy_bounded(r.font_name, u"Arial", 32);
    r.width_ratio = app_profile_double_get(sec, "flachtext_font_bzuh", 0);
    r.bold = app_profile_int(sec, "flachtext_font_is_bold", 0);
    r.italic = app_profile_int(sec, "flachtext_font_is_italic", 0);
    r.text_pen = pen_folded(app_profile_int(sec, "flachtext_stift", 4));
    // Folding leaves 0 at 0 and can return negative numbers, so the lower bound is checked
    // afterwards: 130 becomes pen 2, 0 becomes pen 4.
    if (r.text_pen < 1) r.text_pen = 4;
    r.line_pen = pen_folded(app_profile_int(sec, "flachlinien_stift", 5));
    if (r.line_pen < 1) r.line_pen = 5;
    *record = r;
    // The record is stored before it is marked valid, since the mark makes later calls rely on it.
    opt_flat_text_set(model, &r);
    opt_flat_text_valid_set(model, 1);
}
