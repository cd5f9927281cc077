/*
 * Holds the accessors of the option fields inside a ProjectModel, plus the routine that gives them
 * their start values. Macros expand the field lists of the header into plain getter and setter
 * pairs, while fields with a range or a side effect are written out by hand. Some of those correct
 * a bad value when it is stored, others when it is read, so code that touches a field directly can
 * see a value the getter would never return. State lives in the model passed in, apart from one
 * static name buffer, and opt_fields_start_values should run before the getters are relied on.
 */
#include "model/options.h"
#include "model/optframe.h"

#include <cmath>
#include <cstring>

#include "appearance/layer.h"
#include "core/mathdeg.h"
#include "core/path.h"
#include "core/str.h"
#include "geometry/oglview.h"
#include "platform/dirs.h"
#include "model/model.h"

namespace {

// The lower bound is tested first, and lo must not exceed hi. With bounds 1 and 125, 0 gives 1 and
// 200 gives 125.
int clamp_int(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Brings an angle in degrees into one positive turn, for the axonometry setters.
double angle_reduced(double a)
{
    // fmod keeps the sign of its first argument, hence the correction in the next step: 750 gives
    // 30 directly, while -30 stays -30 and then becomes 330.
    double r = std::fmod(a, 360.0);
    return r < 0 ? r + 360.0 : r;
}

// Floor for display factors as they are read; the stored value is left as it was.
double at_least_tenth(double v) { return v < 0.1 ? 0.1 : v; }

}  // namespace

// The accessors of the listed plain fields.
#define OPT_DEFINE_INT(name, start)                                                       \
    int opt_##name##_get(ProjectModel* model) { return model->options.name; }             \
    void opt_##name##_set(ProjectModel* model, int value) { model->options.name = value; }
// Doubles are stored unchecked. A field that needs a range belongs among the handwritten
// accessors, not in the list.
#define OPT_DEFINE_DOUBLE(name, start)                                                    \
    double opt_##name##_get(ProjectModel* model) { return model->options.name; }          \
    void opt_##name##_set(ProjectModel* model, double value) { model->options.name = value; }
// The comparison comes before the narrowing to one byte, so 256 stores 1 instead of losing its
// high bits and becoming 0.
#define OPT_DEFINE_FLAG(name, start)                                                      \
    int opt_##name##_get(ProjectModel* model) { return model->options.name; }             \
    void opt_##name##_set(ProjectModel* model, int value) { model->options.name = value != 0; }
// Here the argument is narrowed without a comparison: 256 stores 0, 2 stays 2, and -1 reads back
// as 255.
#define OPT_DEFINE_BYTE(name, start)                                                      \
    int opt_##name##_get(ProjectModel* model) { return model->options.name; }             \
    void opt_##name##_set(ProjectModel* model, int value) { model->options.name = uint8_t(value); }
// Each list entry yields its struct member, declarations, accessors and start value from the same
// line, so adding a field means editing the list alone. The accessor macros ignore the start
// argument.
OPT_INT_FIELDS(OPT_DEFINE_INT)
OPT_DOUBLE_FIELDS(OPT_DEFINE_DOUBLE)
OPT_FLAG_FIELDS(OPT_DEFINE_FLAG)
OPT_BYTE_FIELDS(OPT_DEFINE_BYTE)

double opt_dash_join_angle_get(ProjectModel* model) { return opt_rounding_angle_get(model); }

// Fields not named here, such as window_rect, menu_mode, flat_text and the folder names, keep what
// they held, so the region has to be zeroed beforehand for them to start empty.
void opt_fields_start_values(ProjectModel* model)
{
    OptionFields& o = model->options;
#define OPT_START(name, start) o.name = start;
    // The lists go first because they put show_texts, show_dims and show_workshop_parts at 0; the
    // view state call after them raises these to 1. In the other order they would end at 0.
    OPT_INT_FIELDS(OPT_START)
    OPT_DOUBLE_FIELDS(OPT_START)
    OPT_FLAG_FIELDS(OPT_START)
    OPT_BYTE_FIELDS(OPT_START)
#undef OPT_START
    // The display of texts, dimensions and workshop parts starts on.
    opt_view_state_init(model);
    // From here the fields are mostly written directly, past their setters, so a changed start
    // value must already lie in the range the accessors keep.
    o.current_layer = 1;
    o.current_world = 0;
    o.current_pen = 1;
    o.current_linetype = 1;
    o.pattern_length = 0.5;
    o.pick_level = 4;
    o.measure_mode = 0;
    // The four views start as the views' own default (plan under front, side beside it);
    // the start preset then sets the single view.
    ogl2_view_kinds_default(o.view_layout.kinds);
    // The current view angles and the project's axonometric defaults start equal, 23 about x and
    // 50 about z, but are separate fields and can drift apart later.
    o.view_angles[0] = o.axo_angles[0] = opt_axo_angle_x_default();
    o.view_angles[1] = o.axo_angles[1] = opt_axo_angle_z_default();
    // Axes count from 1, so slot 0 of both arrays is left alone.
    for (int axis = 1; axis <= 3; ++axis) o.grid_steps[axis] = o.grid_steps_saved[axis] = 250.0;
    // The limits passed to the bounded copies match the lengths of the destination arrays and must
    // change together with them.
    str_copy_bounded(o.default_name, u"NEW", 260);
    str_copy_bounded(o.default_unit_name, u"mm", 16);
    std::memset(o.view_toggles, 0, sizeof o.view_toggles);
    o.numbers_factor = o.hu_display_factor = o.ax_display_factor = o.dots_display_factor = 1.0;
    o.ambient_light = 0.45;
    o.pick_radius = 0.02;
    o.workshop_flat_auto_update = 0;
    o.dim_text_mode = 0;
    o.life_balance_interval = 45;
    o.want_separators = 1;
    o.menubar_always_visible = 1;
    o.project_extension = 1;
    o.network_write_mode = 1;
    // Also the upper limit that opt_first_arc_pen_set allows.
    o.first_arc_pen = 125;
    o.construction_scale = 20.0;
    o.import_circle_segments = o.import_arc_segments = 72;
    o.import_segment_extra = 1;
    o.camera_distance_factor = 1.25;
    // The same pair, -1 and 1.0, is restored by opt_background_item_reset; keep the two places in
    // step.
    o.background_item = -1;
    o.background_factor = 1.0;
    str_copy_bounded(o.screen_font_name, u"Arial", 256);
    str_copy_bounded(o.plot_sheet_font_name, u"Arial", 256);
    o.undo_flag = 1;
    o.undo_depth = 100;
    o.plot_sfu = o.plot_sfu_step = o.hlin_sfu = 1;
}

// Current drawing attributes.
int opt_current_layer_get(ProjectModel* model)
{
    // The setter has no upper limit, so the range is checked on reading: a stored 300 reads as 1,
    // and the field still holds 300.
    int layer = model->options.current_layer;
    return layer >= 1 && layer <= 256 ? layer : 1;
}

// Zero and negative layers are ignored and the previous layer stays current.
void opt_current_layer_set(ProjectModel* model, int layer)
{
    if (layer > 0) model->options.current_layer = layer;
}

void opt_current_layer_select(ProjectModel* model, int layer)
{
    // An invalid layer leaves everything untouched, visibility included. The upper limit comes
    // from the layer table, not from a constant here.
    if (layer < 1 || layer > layer_count()) return;
    // Must be fetched before the set below, otherwise the comparison would find no change and pen
    // and line type would never follow the layer.
    const int previous = model->options.current_layer;
    // Done before the comparison, so selecting the layer that is already current still makes it
    // visible.
    layer_visible_set(model, layer, 1);
    opt_current_layer_set(model, layer);
    // Choosing the same layer again keeps a pen or line type that was set by hand since.
    if (layer == previous) return;
    // Going through the setters folds the layer's pen into range and lifts a line type of 0 or
    // less to 1.
    opt_current_pen_set(model, layer_pen_get(model, layer));
    opt_current_linetype_set(model, layer_linetype_get(model, layer));
}

int opt_current_world_get(ProjectModel* model) { return model->options.current_world; }

int opt_current_pen_get(ProjectModel* model)
{
    // Guards against a stored value outside 1..128, which reads as pen 1 without being rewritten.
    int pen = model->options.current_pen;
    return pen >= 1 && pen <= 128 ? pen : 1;
}

int opt_current_pen_set(ProjectModel* model, int pen)
{
    int previous = model->options.current_pen;
    // Widened to 64 bits so that subtracting 1 from the smallest int can't overflow. The remainder
    // takes the sign of the dividend: pen 130 gives r = 1 and stores 2, while pen -5 gives r = -6
    // and stores -6 + 129 = 123.
    int r = int((int64_t(pen) - 1) % 128);
    model->options.current_pen = r + 1 < 0 ? r + 129 : r + 1;
    return previous;
}

int opt_current_linetype_get(ProjectModel* model)
{
    // Repeats the lower limit of the setter, which covers a field that was written directly or is
    // still zero.
    return model->options.current_linetype >= 1 ? model->options.current_linetype : 1;
}

void opt_current_linetype_set(ProjectModel* model, int linetype)
{
    model->options.current_linetype = linetype <= 0 ? 1 : linetype;
}

double opt_pattern_length_get(ProjectModel* model)
{
    // The setter stores any length, so this is where zero, tiny and negative lengths turn into
    // 0.5.
    double v = model->options.pattern_length;
    return v < math_tolerance ? 0.5 : v;
}

void opt_pattern_length_set(ProjectModel* model, double mm) { model->options.pattern_length = mm; }

int opt_pick_level_get(ProjectModel* model)
{
    // A reference, so an invalid level is repaired in the model itself: after a set to 9, the
    // first read returns 4 and leaves 4 stored.
    int& level = model->options.pick_level;
    if (level < 1 || level > 7) level = 4;
    return level;
}

void opt_pick_level_set(ProjectModel* model, int level) { model->options.pick_level = level; }
int opt_measure_mode_get(ProjectModel* model) { return model->options.measure_mode; }
// Leaving the measuring mode also hides the preview line; switching between non-zero modes doesn't
// touch it.
void opt_measure_mode_set(ProjectModel* model, int mode)
{
    model->options.measure_mode = mode;
    if (mode == 0) model->interaction.preview.shown = 0;  // the preview line goes with the mode
}
// This getter and the two after it return 0 for any model and don't look at the pointer.
int opt_extents_mode_get(ProjectModel*) { return 0; }
int opt_tree_show_machining_get(ProjectModel*) { return 0; }
int opt_anim_current_object_get(ProjectModel*) { return 0; }
// The whole record is copied out, so changes to the caller's copy take effect only after
// opt_view_layout_set.
void opt_view_layout_get(ProjectModel* model, ViewLayout* layout) { *layout = model->options.view_layout; }
void opt_view_layout_set(ProjectModel* model, const ViewLayout* layout) { model->options.view_layout = *layout; }

// Angles are stored as given, without the reduction that the axonometry setters apply: -30 stays
// -30 here.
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

// The axis indexes an array of four directly, so callers must pass 1..3.
double opt_grid_step_get(ProjectModel* model, int axis) { return model->options.grid_steps[axis]; }
void opt_grid_step_set(ProjectModel* model, int axis, double step) { model->options.grid_steps[axis] = step; }
void opt_grid_step_saved_set(ProjectModel* model, int axis, double step) { model->options.grid_steps_saved[axis] = step; }
// Copies in one direction, from grid_steps to grid_steps_saved; the steps in use don't change.
void app_grid_step_apply(ProjectModel* model)
{
    for (int axis = 1; axis <= 3; ++axis) opt_grid_step_saved_set(model, axis, opt_grid_step_get(model, axis));
}

// The name is copied first and shortened inside the field, so the caller's string isn't modified.
void opt_default_name_set(ProjectModel* model, const char16_t* name)
{
    char16_t* field = model->options.default_name;
    str_copy_bounded(field, name, 260);
    file_path_strip_ext(field);
}

const char16_t* opt_default_name_base_get(ProjectModel* model)
{
    // One buffer serves all models and calls. The next call overwrites it, so a caller that needs
    // the name longer must copy it.
    static char16_t base[260];
    str_copy_bounded(base, model->options.default_name, 260);
    file_path_strip_ext(base);
    return base;
}

void opt_default_unit_name_set(ProjectModel* model, const char16_t* text)
{
    str_copy_bounded(model->options.default_unit_name, text, 16);
}

const char16_t* opt_default_unit_name_get(ProjectModel* model) { return model->options.default_unit_name; }

void opt_background_item_reset(ProjectModel* model)
{
    model->options.background_item = -1;
    model->options.background_factor = 1.0;
}

int opt_position_numbers_forced_get(ProjectModel*) { return 0; }
int opt_dim_name_prefix_always_get(ProjectModel*) { return 0; }
int opt_snap_variant_flag_get(ProjectModel*) { return 0; }
int opt_edge_filter_get(ProjectModel*) { return 0; }
int opt_dim_filter_get(ProjectModel*) { return 0; }

namespace {

// The index isn't checked; the eleven setters below pass fixed numbers that fit the array.
void view_toggle_store(ProjectModel* model, int index, int value) { model->options.view_toggles[index] = value; }

}  // namespace

void opt_view_toggle_1_set(ProjectModel* model, int value) { view_toggle_store(model, 1, value); }
void opt_view_toggle_2_set(ProjectModel* model, int value) { view_toggle_store(model, 2, value); }
void opt_view_toggle_3_set(ProjectModel* model, int value) { view_toggle_store(model, 3, value); }
void opt_view_toggle_4_set(ProjectModel* model, int value) { view_toggle_store(model, 4, value); }
void opt_view_toggle_5_set(ProjectModel* model, int value) { view_toggle_store(model, 5, value); }
void opt_view_toggle_6_set(ProjectModel* model, int value) { view_toggle_store(model, 6, value); }
void opt_view_toggle_7_set(ProjectModel* model, int value) { view_toggle_store(model, 7, value); }
void opt_view_toggle_8_set(ProjectModel* model, int value) { view_toggle_store(model, 8, value); }
void opt_view_toggle_9_set(ProjectModel* model, int value) { view_toggle_store(model, 9, value); }
void opt_view_toggle_10_set(ProjectModel* model, int value) { view_toggle_store(model, 10, value); }
void opt_view_toggle_11_set(ProjectModel* model, int value) { view_toggle_store(model, 11, value); }

// The index equals the toggle number. Entry 0 is null and must not be called, so loops over the
// table start at 1.
const OptViewToggleSetter opt_view_toggle_setters[12] = {
    nullptr,               opt_view_toggle_1_set, opt_view_toggle_2_set,  opt_view_toggle_3_set,
    opt_view_toggle_4_set, opt_view_toggle_5_set, opt_view_toggle_6_set,  opt_view_toggle_7_set,
    opt_view_toggle_8_set, opt_view_toggle_9_set, opt_view_toggle_10_set, opt_view_toggle_11_set,
};

int opt_view_toggle_get(const ProjectModel* model, int index)
{
    // Index 0 is refused although the array has that slot, and 12 would lie past its end; both
    // give 0.
    return index >= 1 && index <= 11 ? model->options.view_toggles[index] : 0;
}

void opt_document_toggles_clear(ProjectModel* model)
{
    opt_show_position_numbers_set(model, 0);
    opt_points_flag_set(model, 0);
    // Stops at 9, so toggles 10 and 11 keep their values across a document reset.
    for (int i = 1; i <= 9; ++i) opt_view_toggle_setters[i](model, 0);
}

void opt_view_state_init(ProjectModel* model)
{
    OptionFields& o = model->options;
    // The start-value routine calls this after its lists, and it can also be called alone to show
    // texts, dimensions and workshop parts again.
    o.show_texts = o.show_dims = o.show_workshop_parts = 1;
    o.view_state_extra = 0;
}

// Display factors and the look of the views.
double opt_numbers_factor_get(ProjectModel* model) { return at_least_tenth(model->options.numbers_factor); }
// Stored unchecked, as with the two factors below; a value of 0.02 stays in the field but is read
// as 0.1.
void opt_numbers_factor_set(ProjectModel* model, double value) { model->options.numbers_factor = value; }
double opt_hu_display_factor_get(ProjectModel* model) { return at_least_tenth(model->options.hu_display_factor); }
void opt_hu_display_factor_set(ProjectModel* model, double value) { model->options.hu_display_factor = value; }
double opt_ax_display_factor_get(ProjectModel* model) { return at_least_tenth(model->options.ax_display_factor); }
void opt_ax_display_factor_set(ProjectModel* model, double value) { model->options.ax_display_factor = value; }

double opt_dots_display_factor_get(ProjectModel* model)
{
    double v = model->options.dots_display_factor;
    // The absolute value is tested, so this factor may be negative: -2 is returned as -2, while
    // 0.03 reads as 1.0 rather than being raised to a minimum.
    return std::fabs(v) < 0.05 ? 1.0 : v;
}

void opt_dots_display_factor_set(ProjectModel* model, double value) { model->options.dots_display_factor = value; }
double opt_ambient_light_get(ProjectModel* model) { return model->options.ambient_light; }

void opt_ambient_light_set(ProjectModel* model, double value)
{
    // Limited when stored, so the getter can return the field directly: 1.7 becomes 1 and -0.2
    // becomes 0.
    model->options.ambient_light = value < 0 ? 0 : value > 1 ? 1 : value;
}

double opt_pick_radius_get(ProjectModel* model)
{
    double v = model->options.pick_radius;
    // The same limits as in the setter, applied again because a field still at zero would
    // otherwise give a zero radius.
    return v < 0.001 ? 0.001 : v > 0.2 ? 0.2 : v;
}

void opt_pick_radius_set(ProjectModel* model, double value)
{
    model->options.pick_radius = value < 0.001 ? 0.001 : value > 0.2 ? 0.2 : value;
}

int opt_workshop_flat_auto_update_get(ProjectModel* model) { return model->options.workshop_flat_auto_update; }

int opt_workshop_flat_auto_update_set(ProjectModel* model, int value)
{
    // Saved before the write so that the caller can put the old state back later.
    const int previous = model->options.workshop_flat_auto_update;
    model->options.workshop_flat_auto_update = value != 0;
    return previous;
}

// Dimensions, editing and program options.
int opt_dim_text_mode_get(ProjectModel* model) { return model->options.dim_text_mode; }
// The cast makes negative modes huge, so one comparison catches both ends: -1 and 3 both store 0,
// and 2 stays 2.
void opt_dim_text_mode_set(ProjectModel* model, int mode) { model->options.dim_text_mode = unsigned(mode) > 2 ? 0 : mode; }
int opt_life_balance_interval_get(ProjectModel* model) { return model->options.life_balance_interval; }
void opt_life_balance_interval_set(ProjectModel* model, int value) { model->options.life_balance_interval = value < 1 ? 1 : value; }
int opt_want_separators_get(ProjectModel* model) { return model->options.want_separators != 0; }
// Keeps the low byte, which the getter then reduces to 0 or 1: 2 reads as 1, but 256 stores 0 and
// reads as 0.
void opt_want_separators_set(ProjectModel* model, int value) { model->options.want_separators = uint8_t(value); }
int opt_menubar_always_visible_get(ProjectModel* model) { return model->options.menubar_always_visible; }

int opt_menubar_always_visible_set(ProjectModel* model, int value)
{
    const int previous = model->options.menubar_always_visible;
    // Stored as given, not reduced to 0 or 1 as the workshop switch is.
    model->options.menubar_always_visible = value;
    return previous;
}

// Anything other than 3 reads as 1, including a field that was never filled.
int opt_project_extension_get(ProjectModel* model) { return model->options.project_extension == 3 ? 3 : 1; }

void opt_project_extension_set(ProjectModel* model, int value)
{
    // Values other than 1 and 3 fall back to 1 instead of leaving the old setting, so 2 stores 1.
    model->options.project_extension = value == 1 || value == 3 ? value : 1;
}

int opt_network_write_mode_get(ProjectModel* model) { return model->options.network_write_mode; }
// Uses the same unsigned comparison as the dimension text mode: values outside 0..2 store 0, which
// differs from the start value 1.
void opt_network_write_mode_set(ProjectModel* model, int value) { model->options.network_write_mode = unsigned(value) > 2 ? 0 : value; }
int opt_first_arc_pen_get(ProjectModel* model) { return model->options.first_arc_pen; }
void opt_first_arc_pen_set(ProjectModel* model, int pen) { model->options.first_arc_pen = clamp_int(pen, 1, 125); }
// Returns the model's own array, so writing through the pointer changes the option, and the
// pointer is valid only as long as the model.
int* opt_window_rect_get(ProjectModel* model) { return model->options.window_rect; }
// Takes no model and uses the one from model_static(), so it shares its four numbers with
// opt_window_rect_get for that model.
int* opt_frame_rect_get() { return opt_window_rect_get(model_static()); }
int opt_window_left_get(ProjectModel* model) { return model->options.window_rect[0]; }
int opt_window_top_get(ProjectModel* model) { return model->options.window_rect[1]; }
int opt_window_right_get(ProjectModel* model) { return model->options.window_rect[2]; }
int opt_window_bottom_get(ProjectModel* model) { return model->options.window_rect[3]; }
int opt_window_show_state_get(ProjectModel*) { return 0; }
int opt_tooltips_off_get(ProjectModel*) { return 0; }
const char16_t* opt_screen_font_name_get(ProjectModel* model) { return model->options.screen_font_name; }
int opt_current_plist_get(ProjectModel* model) { return model->options.current_plist_id; }
void opt_current_plist_set(ProjectModel* model, int id) { model->options.current_plist_id = id; }
void opt_screen_font_name_set(ProjectModel* model, const char16_t* name) { str_copy_bounded(model->options.screen_font_name, name, 256); }
const char16_t* opt_plot_sheet_font_name_get(ProjectModel* model) { return model->options.plot_sheet_font_name; }

void opt_plot_sheet_font_name_set(ProjectModel* model, const char16_t* name)
{
    str_copy_bounded(model->options.plot_sheet_font_name, name, 256);
}

void opt_attribute_list_folder_set(ProjectModel* model, const char16_t* folder)
{
    str_copy_bounded(model->options.attribute_list_folder, folder, 260);
}

void opt_dragdrop_library_set(ProjectModel* model, const char16_t* library)
{
    str_copy_bounded(model->options.dragdrop_library, library, 260);
}

// Returns 0 regardless of what new_part_text contains; the text itself has its own getter below.
int opt_new_part_text_enabled_get(ProjectModel*) { return 0; }
const char16_t* opt_new_part_text_get(ProjectModel* model) { return model->options.new_part_text; }
int opt_banding_text_flag_get(ProjectModel*) { return 0; }
int opt_axis_option_a_get(ProjectModel*) { return 0; }
int opt_axis_option_b_get(ProjectModel*) { return 0; }
int opt_overlay_option_get(ProjectModel*) { return 0; }
int opt_defaults_option_get(ProjectModel*) { return 0; }
// Records the number and does nothing else, so visible icons have to be rebuilt elsewhere.
void opt_icon_set_apply(ProjectModel* model, int icon_set) { model->options.icon_set = icon_set; }

// Import, scale and unit numbers.
void opt_construction_scale_set(ProjectModel* model, double scale)
{
    // A scale too close to zero is dropped and the old one stays. The test uses the magnitude, so
    // negative scales are stored.
    if (std::fabs(scale) >= math_tolerance) model->options.construction_scale = scale;
}

double opt_construction_scale_get(ProjectModel* model) { return model->options.construction_scale; }
int opt_import_circle_segments_get(ProjectModel* model) { return model->options.import_circle_segments; }
// Three is the smallest number of sides that encloses an area. A value of 2 becomes 3 and 5000
// becomes 1000.
void opt_import_circle_segments_set(ProjectModel* model, int value) { model->options.import_circle_segments = clamp_int(value, 3, 1000); }
int opt_import_arc_segments_get(ProjectModel* model) { return model->options.import_arc_segments; }
void opt_import_arc_segments_set(ProjectModel* model, int value) { model->options.import_arc_segments = clamp_int(value, 3, 1000); }
int opt_import_segment_extra_get(ProjectModel* model) { return model->options.import_segment_extra; }
void opt_import_segment_extra_set(ProjectModel* model, int value) { model->options.import_segment_extra = clamp_int(value, 1, 1000); }

int opt_part_unit_advance(ProjectModel* model, int base)
{
    // The new number depends on base, not on the number stored before: with step 1, base 7 gives 8
    // however often it is called. To count on, pass the last returned number as the next base.
    model->options.part_unit_number = base + model->options.part_unit_step;
    return model->options.part_unit_number;
}

// Camera and axonometry.
double opt_axo_angle_x_default() { return 23.0; }
double opt_axo_angle_z_default() { return 50.0; }

// Reduced when stored, so 400 becomes 40 and the getter needs no check.
void opt_axo_angle_x_set(ProjectModel* model, double angle) { model->options.axo_angles[0] = angle_reduced(angle); }
void opt_axo_angle_z_set(ProjectModel* model, double angle) { model->options.axo_angles[1] = angle_reduced(angle); }

// Without a document (view records made before one exists) the built-in defaults.
void opt_axo_angles_get(ProjectModel* model, double* about_x, double* about_z)
{
    *about_x = model ? model->options.axo_angles[0] : opt_axo_angle_x_default();
    *about_z = model ? model->options.axo_angles[1] : opt_axo_angle_z_default();
}

// Needs a real model, because the current angles are read first; the null case that
// opt_axo_angles_get handles doesn't extend to this function.
void view_axo_angles_get(ProjectModel* model, double* tilt, double* turn)
{
    opt_view_angles_get(model, tilt, turn);
    // Both angles must be near zero for the defaults to replace them. A tilt of 0 with a turn of
    // 90 is a deliberate view and is returned unchanged.
    if (std::fabs(*tilt) < math_tolerance && std::fabs(*turn) < math_tolerance) opt_axo_angles_get(model, tilt, turn);
}

double opt_camera_distance_factor_get(ProjectModel* model) { return model->options.camera_distance_factor; }

void opt_camera_distance_factor_set(ProjectModel* model, double value)
{
    // Zero, tiny and negative factors are replaced by 1.0, which isn't the start value of 1.25.
    model->options.camera_distance_factor = value > math_tolerance ? value : 1.0;
}

// Records.
FlatTextSettings* opt_flat_text_ptr(ProjectModel* model) { return &model->options.flat_text; }
// Copies the record but leaves flat_text_valid alone, so the caller has to set that flag
// separately.
void opt_flat_text_set(ProjectModel* model, const FlatTextSettings* record) { model->options.flat_text = *record; }
int opt_flat_text_valid_get(ProjectModel* model) { return model->options.flat_text_valid; }
void opt_flat_text_valid_set(ProjectModel* model, int valid) { model->options.flat_text_valid = valid; }

int opt_default_material_flag(ProjectModel* model) { return model->options.default_material_flag; }
const char16_t* opt_default_material_name(ProjectModel* model) { return model->options.default_material_name; }
void opt_known_folder_cache_clear() { dirs_cache_clear(); }

void opt_menu_mode_set(ProjectModel* model, int mode)
{
    model->options.menu_mode = mode;
    // Each mode change drops the keep flag, even when the mode stays the same. A caller that wants
    // the flag set must call opt_menu_keep_set afterwards.
    model->options.menu_keep = 0;
}

int opt_menu_mode_get(ProjectModel* model) { return model->options.menu_mode; }
void opt_menu_keep_set(ProjectModel* model, int value) { model->options.menu_keep = value; }
int opt_menu_keep_get(ProjectModel* model) { return model->options.menu_keep; }
